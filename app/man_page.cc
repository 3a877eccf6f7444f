/*
 * Builds the scengen(1) man page from the same help texts the program prints. manPage parses the
 * program's help and each command's help with helpLayout, then writes NAME, SYNOPSIS, DESCRIPTION,
 * COMMANDS, OPTIONS, EXIT STATUS, FILES and EXAMPLES into one string stream. Prose passes through
 * roffText, while usage forms and list terms pass through styled. Both rest on escapedWord for
 * escaping. Blocks of the program's help are sorted into sections by the shape of their items'
 * terms: all commands, all starting with '-', or all digits.
 */
#include "app/man_page.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <sstream>

#include "app/command_line.h"
#include "app/documents_command.h"
#include "base/file_names.h"
#include "app/help_layout.h"
#include "app/manual.h"
#include "base/shell_word.h"

namespace {

// Printed in bold wherever it appears as a word, and used in the NAME line and the generated-file
// comment.
const char kProgram[] = "scengen";

// Decodes one UTF-8 sequence at text[i]; advances i. An invalid byte is
// taken as U+FFFD.
unsigned codePointAt(const std::string& text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  // The lead byte sets the length: 0xF0 and up is 4, 0xE0 and up is 3, 0xC0 and up is 2, anything
  // lower is 1. A stray continuation byte (0x80 to 0xBF) therefore gets length 1 and falls into
  // the U+FFFD branch below.
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A sequence cut off by the end of the text consumes only its lead byte.
  if (length == 1 || i + length > text.size()) {
    ++i;
    return lead < 0x80 ? lead : 0xFFFD;
  }
  // Keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07 for 4. Example:
  // "é" is C3 A9, so the code starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
  unsigned code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    // On a bad continuation byte only the lead is consumed, so the following byte is decoded
    // afresh on the next call.
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return code;
}

// Escapes every character of text, not just one word. Bytes of 0x80 and up are decoded as UTF-8
// and written as \[uXXXX], so "é" becomes \[u00E9]. The continue skips the ++i because codePointAt
// has already advanced i.
std::string escapedWord(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      char code[16];
      std::snprintf(code, sizeof code, "\\[u%04X]", codePointAt(text, i));
      out += code;
      continue;
    }
    ++i;
    switch (c) {
      // The ASCII marks that roff would print as other glyphs are written as named escapes (\e,
      // \(aq, \(ga, \(ha, \(ti), so each prints as the mark typed.
      case '\\': out += "\\e"; break;
      case '-': out += "\\-"; break;  // a minus, so that options copy as typed
      case '\'': out += "\\(aq"; break;
      case '`': out += "\\(ga"; break;
      case '^': out += "\\(ha"; break;
      case '~': out += "\\(ti"; break;
      default: out += c;
    }
  }
  return out;
}

// A word typed as it stands: the program, a command or a manual topic.
bool isCommand(const std::string& word) {
  // Used twice: in styled to make a word bold, and in manPage to recognise the help block that
  // lists the commands.
  if (word == kProgram || word == "help" || isManualTopic(word)) return true;
  for (const char* command : commandNames())
    if (word == command) return true;
  return false;
}

bool isWordCharacter(char c) {
  // '.' and '-' count as word characters, so an option such as --line or a file name such as x.txt
  // stays one word.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// A usage form or a list item's term, in the convention of man pages: what
// is typed as it stands in bold, placeholders in italics; no word is
// hyphenated (\% at its start).
std::string styled(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // Spaces are copied as they are; they separate words and are the only place where \% gets
    // inserted.
    if (text[i] == ' ') {
      out += text[i++];
      continue;
    }
    // \% at the start of each word keeps roff from hyphenating it. A word that starts with
    // punctuation such as '[' gets it before that character.
    if (i == 0 || text[i - 1] == ' ') out += "\\%";
    if (!isWordCharacter(text[i])) {
      // A lone punctuation character such as '[' or '|' is escaped but keeps the plain font.
      out += escapedWord(std::string(1, text[i++]));
      continue;
    }
    size_t end = i;
    while (end < text.size() && isWordCharacter(text[end])) ++end;
    const std::string word = text.substr(i, end - i);
    i = end;
    // The '-' test comes first, so an option such as --train is bold whatever isCommand says.
    // Other words are italic only when isPlaceholder accepts them.
    if (word[0] == '-' || isCommand(word))
      out += "\\fB" + escapedWord(word) + "\\fR";
    else if (isPlaceholder(word))
      out += "\\fI" + escapedWord(word) + "\\fR";
    else
      out += escapedWord(word);
  }
  return out;
}

std::string trimmedLine(const std::string& text) {
  // Drops one trailing newline, for text that must sit on a single request line.
  return text.empty() || text.back() != '\n' ? text : text.substr(0, text.size() - 1);
}

// .PP starts a new paragraph.
void paragraph(std::ostream& out, const std::string& prose) { out << ".PP\n" << roffText(prose) << "\n"; }

void item(std::ostream& out, const std::string& term, const std::string& description) {
  // .TP sets the term on its own line and indents the description below it.
  out << ".TP\n" << styled(term) << "\n" << roffText(description) << "\n";
}

// A path in italics, never hyphenated.
std::string pathText(const std::string& path) { return "\\fI\\%" + escapedWord(path) + "\\fR"; }

void fileItem(std::ostream& out, const std::string& path, const std::string& description) {
  // Works like item, except that the term is a path, set wholly in italics rather than word by
  // word.
  out << ".TP\n" << pathText(path) << "\n" << roffText(description) << "\n";
}

// Commands to type, each on a line of its own, indented.
void literalLines(std::ostream& out, const std::vector<std::string>& lines) {
  // .RS 4 indents the block, and .nf turns off filling so that each command keeps its own line.
  // .fi and .RE restore both.
  out << ".PP\n.RS 4\n.nf\n";
  for (const std::string& line : lines) out << roffText(line) << "\n";
  out << ".fi\n.RE\n";
}

// Usage forms, each filled to the page's width, its later lines indented
// under the first.
void usageForms(std::ostream& out, const std::vector<std::string>& forms) {
  // .ad l keeps lines ragged, and .in +8n indents everything by 8 ens. Each form then pulls its
  // first line back with .ti -8n, so only its continuation lines stay indented. .br separates one
  // form from the next.
  out << ".PP\n.ad l\n.in +8n\n";
  for (size_t i = 0; i < forms.size(); ++i) out << (i == 0 ? "" : ".br\n") << ".ti -8n\n" << styled(forms[i]) << "\n";
  // .in and .ad with no argument return to the previous indent and adjustment.
  out << ".in\n.ad\n";
}

bool allItems(const HelpBlock& block, bool (*is)(const std::string&)) {
  // An empty item list counts as false, so a prose-only block never matches any class of term.
  return !block.items.empty() &&
         std::all_of(block.items.begin(), block.items.end(), [&](const HelpItem& i) { return is(i.term); });
}
// rfind with position 0 looks only at the start, so this is a starts-with test for '-'.
bool isOptionTerm(const std::string& term) { return term.rfind('-', 0) == 0; }
bool isStatusTerm(const std::string& term) {
  // An empty term is false; otherwise every character must be a digit, as in an exit status such
  // as 3.
  return !term.empty() && std::all_of(term.begin(), term.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void commandSection(std::ostream& out, const std::string& name) {
  // The command's own help text supplies its usage forms, then each block's prose and items in the
  // order they appear.
  const HelpLayout layout = helpLayout(helpText(name));
  out << ".SS " << name << "\n";
  usageForms(out, layout.usage);
  for (const HelpBlock& block : layout.blocks) {
    if (!block.prose.empty()) paragraph(out, block.prose);
    for (const HelpItem& i : block.items) item(out, i.term, i.description);
  }
}

void helpSection(std::ostream& out) {
  out << ".SS help\n";
  // Written here from the manual's topics rather than parsed from a help text; each topic becomes
  // an item with its summary.
  usageForms(out, {"scengen help [COMMAND | TOPIC]"});
  paragraph(out,
            "Prints the program's help, the help of COMMAND (the same as 'scengen COMMAND --help'), or "
            "one topic of the author's manual:");
  for (const ManualTopic& topic : manualTopics()) item(out, topic.name, topic.summary);
  paragraph(out, "The same text is installed as Markdown files: see FILES.");
}

void filesSection(std::ostream& out, const std::string& docFolder) {
  // The placeholder names go through the same name helpers as real files, so the listed paths show
  // the naming pattern.
  const std::string route = "ROUTE", train = "TRAIN";
  paragraph(out,
            "A scenario is named by its route ROUTE and its train TRAIN; all its files lie in one folder. "
            "Text files are Windows-1252 with CR LF line ends; every file is replaced whole.");
  fileItem(out, lineDescriptionName(route), "the line description, which compile reads (scengen help line)");
  fileItem(out, trainDescriptionName(route, train), "the train description, which compile reads (scengen help train)");
  fileItem(out, notesName(route, train), "notes for the driver");
  fileItem(out, slowdownOrderName(route, train), "the slow-down order");
  fileItem(out, timetableName(route, train), "the timetable sheet with the line booklet");
  fileItem(out, lineDataName(route), "line data: the plan of the track, one point per metre");
  fileItem(out, scenarioDataName(route, train), "scenario data: stations and scenario-wide values");
  fileItem(out, trackDataName(route, train), "track data: one record per 50-metre cell");
  fileItem(out, docFolder + "/README.md", "how to build and install scengen, and a walk-through for scenario authors");
  fileItem(out, docFolder + "/docs/TOPIC.md", "the author's manual, as 'scengen help TOPIC' prints it");
}

void examplesSection(std::ostream& out) {
  // Uses the embedded scenario's names and a folder called "work". Each path is passed through
  // shellWord so that a name with a space copies as one shell word.
  const std::string route = kEmbeddedRouteName, train = kEmbeddedTrainName, folder = "work";
  const auto in = [&](const std::string& name) { return shellWord(pathInFolder(folder, name)); };
  paragraph(out,
            "Write the documents of the embedded scenario into a new folder, compile its two descriptions "
            "there and decode the track data written:");
  literalLines(out, {"mkdir " + folder, "scengen documents -o " + folder,
                     "scengen compile --line " + in(lineDescriptionName(route)) + " --train " +
                         in(trainDescriptionName(route, train)) + " -o " + folder,
                     "scengen dump " + in(trackDataName(route, train))});
  paragraph(out, "Draw the scenario from its two descriptions:");
  literalLines(out, {"scengen plot " + in(lineDescriptionName(route)) + " " + in(trainDescriptionName(route, train)) +
                     " -o " + shellWord(route + ".svg")});
  paragraph(out,
            "Write the embedded scenario, documents and binary files, into the current folder "
            "rather than beside the executable:");
  literalLines(out, {"scengen -o ."});
  paragraph(out, "Read what each fault number means and how to fix it:");
  literalLines(out, {"scengen help faults"});
}

}  // namespace

std::string roffText(const std::string& text) {
  std::string out = escapedWord(text);
  // Only a line's first character can start a request. A leading apostrophe has already become
  // \(aq, so only '.' needs the zero-width \& in front.
  return out.rfind('.', 0) == 0 ? "\\&" + out : out;
}

std::string manPage(const std::string& docFolder) {
  const HelpLayout program = helpLayout(helpText(""));
  std::ostringstream out;
  // A roff comment line; .\" is not rendered.
  out << ".\\\" Written by the build from the help texts of " << kProgram << "; edit those, not this file.\n";
  // .TH takes the title, the section, an empty date, the source and the manual name. The version
  // text loses its newline so the request stays on one line.
  out << ".TH SCENGEN 1 \"\" \"" << roffText(trimmedLine(versionText())) << "\" \"User Commands\"\n";
  out << ".SH NAME\n" << kProgram << " \\- write and compile scenarios for a train\\-driving simulator\n";

  out << ".SH SYNOPSIS\n";
  // The synopsis is the program's usage forms followed by every command's forms, in the order
  // commandNames gives.
  std::vector<std::string> forms = program.usage;
  for (const char* command : commandNames()) {
    const std::vector<std::string> more = helpLayout(helpText(command)).usage;
    forms.insert(forms.end(), more.begin(), more.end());
  }
  usageForms(out, forms);

  // The program's help: its prose and its list of commands are the
  // description; its lists of options and exit statuses have their own
  // sections; the hints that send a reader to other help are answered by the
  // sections themselves, and the manual's topics are listed under help.
  out << ".SH DESCRIPTION\n";
  for (const HelpBlock& block : program.blocks) {
    // Prose-only blocks that begin "Run '" point to other help and are skipped. Blocks with items
    // are kept only when every term is a command, so option and exit-status lists land in their
    // own sections below instead.
    if (block.items.empty() ? block.prose.starts_with("Run '") : !allItems(block, isCommand)) continue;
    paragraph(out, block.prose);
    for (const HelpItem& i : block.items) item(out, i.term, i.description);
  }

  out << ".SH COMMANDS\n";
  for (const char* command : commandNames()) commandSection(out, command);
  helpSection(out);

  out << ".SH OPTIONS\n";
  // Only the items are written here; the prose of an option block is not.
  for (const HelpBlock& block : program.blocks)
    if (allItems(block, isOptionTerm))
      for (const HelpItem& i : block.items) item(out, i.term, i.description);

  // Quoted because the section title holds a space.
  out << ".SH \"EXIT STATUS\"\n";
  for (const HelpBlock& block : program.blocks)
    if (allItems(block, isStatusTerm))
      for (const HelpItem& i : block.items) item(out, i.term, i.description);

  out << ".SH FILES\n";
  filesSection(out, docFolder);
  out << ".SH EXAMPLES\n";
  examplesSection(out);
  return out.str();
}
