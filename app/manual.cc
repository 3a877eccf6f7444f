/*
 * Produces the author's manual: four topics, each a Markdown text built on request by manualText.
 * Each topic mixes fixed prose with parts generated from the compiler's own tables. Record
 * sections come from recordsOf, fault entries from faultCatalogue, and figures such as the cell
 * length, margins and protection windows are printed from compiler constants, so those numbers
 * follow the code. kTopics is the one list of topics: manualTopics and isManualTopic read it, and
 * the man page lists it under help. The name tests in manualText must stay in step with it.
 */
#include "app/manual.h"

#include <cassert>
#include <sstream>
#include <string_view>

#include "compiler/description_grammar.h"
#include "compiler/fault_catalogue.h"
#include "compiler/slowdowns.h"
#include "output/header_step.h"
#include "output/placement_pass.h"

namespace {

// The order here is the order in which topics are listed. Every name must have a branch in
// manualText, or the assert there fails.
constexpr ManualTopic kTopics[] = {
    {"line", "the line description ROUTE_linea.txt: every record and value"},
    {"train", "the train description ROUTE_TRAIN-.txt: every record and value"},
    {"placement", "what the compiler places by itself, and which cells that takes"},
    {"faults", "every fault number: what it means, what happens next, how to fix it"},
};

// Shorthand for joining fault codes into the Faults line.
std::string str(int64_t n) { return std::to_string(n); }

const char* followUpName(FaultFollowUp next) {
  // These words appear in each fault's "Next" line and in the legend at the top of the faults
  // topic.
  switch (next) {
    case FaultFollowUp::Abort: return "stops";
    case FaultFollowUp::EndOfFile: return "ends the file";
    case FaultFollowUp::GoOn: return "goes on";
    case FaultFollowUp::EndsRun: return "ends the run";
  }
  // Reached only by a value outside the four enumerators.
  return "";
}

// What a value's width adds to its range: the values that can be read at
// all (a larger one is fault 25).
const char* widthWords(ValueWidth width) {
  switch (width) {
    case ValueWidth::Int: return " (read as 16 bits: -32768 to 32767)";
    case ValueWidth::Byte: return " (read as 8 bits: 0 to 255)";
    // A long or text value gets no note: its range already says all there is.
    case ValueWidth::Long:
    case ValueWidth::Text: break;
  }
  return "";
}

std::string recognitionWords(const RecordForm& form) {
  std::string words;
  for (std::string_view word : form.words) {
    // Empty entries are skipped, so they add no empty quotes and no stray " and ". Two words A and
    // B give: the keyword field contains "A" and "B", in any letter case.
    if (word.empty()) continue;
    words += words.empty() ? "" : " and ";
    words += "\"";
    words += word;
    words += "\"";
  }
  return "the keyword field contains " + words +
         (form.letterCase == LetterCase::Exact ? ", written in lower case exactly as here" : ", in any letter case");
}

void writeRecord(std::ostream& out, const RecordForm& form) {
  // The heading names the keyword and, where there is one, its other spelling, then marks the
  // record as required. The sample follows, indented four spaces so Markdown shows it as code.
  out << "### " << form.keyword;
  if (form.otherSpelling != nullptr) out << " / " << form.otherSpelling;
  out << (form.required ? " (required)" : "") << "\n\n";
  out << "    " << form.sample << "\n\n";
  out << "What it is: " << form.meaning << ".\n\n";
  out << "What the compiler does: " << form.effect << ".\n\n";
  out << "| # | value | unit | allowed | empty means | meaning |\n";
  out << "|---|---|---|---|---|---|\n";
  int n = 0;
  for (const ValueForm& value : form.values) {
    // One table row per value, numbered from 1. unit and meaning are C strings: an empty unit
    // prints "-" and an empty meaning prints nothing. A range whose text already contains "255"
    // gets no width note after it.
    out << "| " << ++n << " | " << value.name << " | " << (*value.unit ? value.unit : "-") << " | " << value.range
        << (std::string_view(value.range).find("255") == std::string_view::npos ? widthWords(value.width) : "") << " | "
        << value.empty << " | " << (*value.meaning ? value.meaning : "") << " |\n";
  }
  out << "\n";
  // An empty limits string leaves out the whole Limits line.
  if (*form.limits) out << "Limits: " << form.limits << ".\n\n";
  out << "Recognised when " << recognitionWords(form) << ".\n\n";
  std::string faults;
  for (int32_t code : form.faults) {
    // The fault list ends at the first 0; codes after it are never read. Each code is followed by
    // its description from the catalogue.
    if (code == 0) break;
    faults += (faults.empty() ? "" : ", ") + str(code) + " (" + faultDescription(code) + ")";
  }
  // Fault 25 is added to every record in words rather than through the record's own list.
  out << "Faults: " << (faults.empty() ? "none of its own" : faults)
      << "; any record: 25 when a value is missing or is no whole number.\n\n";
}

void writeRecords(std::ostream& out, GrammarSection section) {
  // Records are written in the order recordsOf returns them for the section.
  for (const RecordForm& form : recordsOf(section)) writeRecord(out, form);
}

// What every description file shares: how a line is read.
void writeReading(std::ostream& out, const std::string& where) {
  // The prose hard-codes 50 in "p / 50 + 1", "at least 50 m apart" and the metre 1075/1125
  // example, while kCellLength is printed separately; the two agree only while kCellLength is 50.
  // The example works out as 1075 / 50 + 1 = 22.5, which rounds to even 22, and 1125 / 50 + 1 =
  // 23.5, which rounds to 24. `where` is spliced into the comment-lines sentence.
  out << "## How the file is read\n\n"
      << "- Text in Windows-1252, one byte a character (save it so from your editor; UTF-8 accents turn into two "
         "strange characters). Lines end with CR LF; LF or CR alone are read too.\n"
      << "- One record a line: a keyword, a comma, then the record's values separated by commas. Blanks before "
         "and after a value do not matter. Numbers are whole numbers: an optional sign and digits, nothing else "
         "(no decimal point, no thousands separator). An empty value (nothing between two commas) reads as 0.\n"
      << "- A text value (a station name, a board text) runs to the next comma or the end of the line, so it "
         "cannot hold a comma.\n"
      << "- The reader takes one field at a time, across line ends: after the keyword it reads exactly the "
         "number of values its record takes. A value missing at the end of a line is taken from the next line, "
         "which breaks that record and the next (fault 25 when the field taken is no number). A field left over "
         "after a record is read as the next keyword and ignored unless it holds one; 'scengen compile -W' warns "
         "about it.\n"
      << "- Keywords are found by what the keyword field contains, not by equality: \"velocita\" is found in "
         "\"velocita massima\" too. A field that contains two keywords is read as both records, one after the "
         "other.\n"
      << "- Comments: a field that contains \"-\" anywhere is passed over. Write a comment as a line of its "
         "own without commas, such as \"--- speed limits ---\" (a comma would split it into fields, and a "
         "part without \"-\" would be read as a keyword). At most "
      << kRecordComments.maxRun << " comment lines in a row are passed over" << where
      << "; the next one is read as a keyword field. A station name or board text may hold \"-\": it is a "
         "value, not a keyword field.\n"
      << "- The field during whose reading the file ends is never examined: end the file with the line "
         "\"[fine]\".\n"
      << "- Positions are metres along the line from its start (metre 0). The compiler divides the line into "
         "cells of "
      << kCellLength
      << " m: an item at metre p goes into cell p / 50 + 1, rounded to the nearest "
         "whole number with halves to the even one (so metre 1075 is cell 22 and metre 1125 cell 24). A cell holds "
         "one item, so items must stand at least 50 m apart; see 'scengen help placement' for the cells the "
         "compiler takes by itself.\n"
      << "- The grid of cells runs " << kGridBeyondRoute
      << " m beyond the route length. A position must lie at "
         "least "
      << kRecordMargin << " m (a station " << kStationMargin
      << " m) before the grid's end, or the file is read no further (fault 15); an item beyond the route length "
         "but inside the grid compiles, though it lies past the end of the route.\n\n";
}

std::string lineTopic() {
  // The sections run: the file name rule, how the file is read, sections, the records of
  // [generale], the later records, then limits.
  std::ostringstream out;
  out << "# The line description: ROUTE_linea.txt\n\n"
      << "The line description says what the railway line is like: its length, how the kilometre posts read, "
         "where it curves, climbs and runs through tunnels, and which speed boards and signposts stand beside "
         "it. The train description (see 'scengen help train') says how the train runs over it. 'scengen new "
         "ROUTE TRAIN' writes a small example of both files to start from; 'scengen documents' writes the "
         "shipped scenario's.\n\n"
      << "The file's name is the route name followed by \"_linea.txt\". 'scengen compile' takes the route name "
         "from it (or from --route); every file it writes is named after the route.\n\n";
  // Here [generale] has its own comment limit, so the shared sentence names both limits.
  writeReading(out, " after [generale] (up to " + std::to_string(kGeneralComments.maxRun) + " inside it)");
  out << "## Sections\n\n"
      << "The file starts with \"[generale]\": every field before it is ignored, and a file without it compiles "
         "nothing (fault 102). [generale] holds one record of each kind below and ends at the next section "
         "header; inside it up to "
      << kGeneralComments.maxRun << " comment lines in a row are passed over. "
      << "After it the headers carry no meaning and records are found wherever they stand, but keep the usual "
         "order, one kind of record a section, each in ascending position:\n\n"
      << "    [generale]\n    [curve]\n    [pendenze]\n    [montagne]\n    [cartelli]\n    [indicazioni]\n"
         "    [fine]\n\n"
      << "Words in [generale] other than \"lunghezza percorso\" must be written in lower case exactly as shown; "
         "the keywords after it may be written in any case.\n\n"
      << "## Records of [generale]\n\n";
  // [generale] records and the later records are separate grammar sections, listed under separate
  // headings.
  writeRecords(out, GrammarSection::LineGeneral);
  out << "## Records after [generale]\n\n";
  writeRecords(out, GrammarSection::LineRecords);
  // Every figure in this list except metre 24 and the fault numbers is printed from a compiler
  // constant.
  out << "## Limits at a glance\n\n"
      << "- Route length 0 to " << kMaxRouteLength << " m; the plan of the track ends at metre " << kMaxPlanIndex
      << " (a curve that reaches it is fault 103).\n"
      << "- One item a " << kCellLength
      << " m cell: speed boards, indication boards, and the train's signals, slow-down marks, stop cells and "
         "abatement points share the cells.\n"
      << "- Nothing in cell 1 (metre 0 up to 24): it carries the scenario's header (fault 1250).\n"
      << "- Stations and indication boards together take at most " << kStationBoardEntries << " entries (fault 10).\n"
      << "- A board text or station name is at most " << kMaxNameBytes << " bytes.\n";
  return out.str();
}

std::string trainTopic() {
  std::ostringstream out;
  // The sections run: name rule, reading rules, sections, records, then station types.
  out << "# The train description: ROUTE_TRAIN-.txt\n\n"
      << "The train description says what the train is and how it runs over the line of the line description "
         "(see 'scengen help line'): its cars, braked mass and sand, the clock at the start, the speed limits "
         "and rail adhesion along the line, the stations of its timetable, temporary slow-downs, the signals "
         "and limit points placed by hand.\n\n"
      << "The file's name is the route name, \"_\", the train name and \"-.txt\": \"Tarsenna_IR 7713-.txt\" "
         "is train \"IR 7713\" on route \"Tarsenna\". 'scengen compile' takes the train name from it (or from "
         "--train-name).\n\n";
  // An empty `where` leaves the shared comment sentence with no section named.
  writeReading(out, "");
  out << "## Sections\n\n"
      << "The file starts with \"[generale]\": every field before it is ignored, and a file without it reads no "
         "record at all. After it the headers carry no meaning; keep the usual order, each kind of record in "
         "ascending position:\n\n"
      << "    [generale]        numero vetture, percentuale massa frenata, sabbia, orologio\n"
         "    [aderenze]        aderenza records\n"
         "    [vel_limite]      velocita records\n"
         "    [stazioni]        stazione records\n"
         "    [rallentamenti]   rallentamento records\n"
         "    [segnali]         segnale records\n"
         "    [fine]\n\n"
      << "## Records\n\n";
  // All train records form one grammar section, so they are listed under one heading.
  writeRecords(out, GrammarSection::Train);
  // int{...} makes kNoStopType print as a number even if its type is a character type.
  out << "## The station types\n\n"
      << "- Types 5 and 6, a terminus: the platform runs from position - length to position + 150 m.\n"
      << "- Types 7 and 8, a platform on both sides: from position - length to position + length.\n"
      << "- Other types below " << int{kNoStopType}
      << ": the platform is centred on the position; value 6 set to 1 lengthens its far end by 50 m.\n"
      << "- Every type below " << int{kNoStopType}
      << " gets a stop cell, the cell before the platform's end, and approach marks in the four cells before "
         "it (not for a terminus). Types "
      << int{kNoStopType}
      << " and up are places the train passes: no "
         "stop cell.\n"
      << "- Each platform must start at least " << kPlatformSpacing
      << " m after the previous station's platform ends (fault 22), and the first station's platform must end "
         "beyond 100 m (fault 24).\n";
  return out.str();
}

std::string placementTopic() {
  std::ostringstream out;
  // The sections run: the header cell, slow-downs, signals, stations, tunnels, then profiles. Cell
  // numbers in the prose use the same p / 50 + 1 rule with halves to even.
  out << "# What the compiler places by itself\n\n"
      << "Besides the items of your records, the compiler fills cells of its own. Each takes the cell as an item "
         "does, so an item of yours that lands on one of them is refused (the fault names the cell), and the "
         "placement pass may find no room for a protection point. Cell k holds the item at metre 50 x (k - 1); "
         "an item at metre p lands in cell p / 50 + 1 (halves to even). 'scengen dump ROUTE_TRAIN.dat' shows "
         "what each cell holds; 'scengen plot' draws it.\n\n"
      << "## The header cell\n\n"
      << "Cell 1 (metre 0) carries the scenario's header: the stamp " << gridStamp
      << " and a competition code computed from the names. Nothing may stand in it: an item at metre -24 to 24, "
         "or an abatement point at metre 26 to 74, ends the run with fault 1250 and no binary file is written. "
         "Start items at metre 50.\n\n"
      << "## A slow-down (rallentamento) at metre x with length l\n\n"
      << "- Its start mark in cell x / 50 + 1 and its end mark in cell (x + l) / 50 + 1; start and end in one "
         "cell (shorter than 50 m) leave only the start mark.\n"
      << "- When x is above " << kWarningFrom << " m: a warning board " << kWarningDistance
      << " m before the start, in cell (x - " << kWarningDistance << ") / 50 + 1. A slow-down at " << kWarningFrom
      << " m or less gets none (the board would stand before the line).\n"
      << "- When f_ta is 1 (and there is a warning board): a warning run of " << kWarningRunCells
      << " cells just before the warning board.\n"
      << "- Protection points, placed after both files are read: one in each of three windows before the start "
         "cell, at ";
  // Joins the windows as "a to b, c to d, ...", in the order of kWindows, which the text calls
  // nearest first.
  bool first = true;
  for (const ProtectionWindow& window : kWindows) {
    out << (first ? "" : ", ") << window.nearest << " to " << window.farthest;
    first = false;
  }
  out << " cells back (the first free cell of each window, nearest first; fault 12 when a window is full).\n"
      << "- When its speed is below " << kWalkSpeedLimit << " km/h: a protection point every " << kWalkInterval
      << " cells (" << kWalkInterval * kCellLength
      << " m) from the start to the end (moved one cell back or on "
         "when taken; fault 13 when all three are), and one before the first signal up to "
      << kSearchReach << " cells after the end.\n"
      << "- Every signal up to " << kLookbackReach << " cells (" << kLookbackReach * kCellLength
      << " m) before the warning board gets a protection point in one of the two cells before it (fault 11 "
         "when both are taken by something that is not a protection point).\n"
      << "- A protection point is a limit point of " << protectionSpeed
      << " km/h; where a limit point already stands, the lower speed stays.\n\n"
      << "So a slow-down at x needs free cells at x, x + l, x - " << kWarningDistance
      << " and, in front of its start, at least one free cell in each window: keep other items out of the "
         "stretch from x - "
      << kWarningDistance + kWarningRunCells * kCellLength << " to x + l where you can.\n\n"
      << "## A signal (segnale) at metre p\n\n"
      << "- The signal in cell p / 50 + 1, and approach marks in the cells 2, 4, 6 and 8 before it. Marks are "
         "not items: they share a cell with an item, and a later mark replaces an earlier one.\n\n"
      << "## A station (stazione)\n\n"
      << "- A type below " << int{kNoStopType}
      << " gets a stop cell, the cell before its platform's end (platform end / 50 - 1), written whatever the "
         "cell held: keep items out of it. Approach marks go into the four cells before the stop cell (not for a "
         "terminus).\n\n"
      << "## A tunnel (montagna)\n\n"
      << "- With a type above 10, a mountain mark in every fourth cell of the span where no item stands. A mark "
         "counts as a free cell: an item placed later replaces it.\n\n"
      << "## Profiles\n\n"
      << "- Gradient, speed limit and adhesion are profiles, not items: every cell holds one value of each, "
         "alongside its item. A profile record at metre p takes effect from cell p / 50 (halves to even).\n";
  return out.str();
}

std::string faultsTopic() {
  std::ostringstream out;
  // The fault topic opens with the shared reporting rules, then a legend of follow-ups, then one
  // section per catalogue entry.
  out << "# Faults\n\n"
      << "A compile reports each fault as \"FILE:LINE: fault N: what is wrong\", with the record's line, a caret "
         "under the value concerned, the rule behind it (note) and how to put it right (fix). The compile "
         "stops reading the file at most faults, but still writes the three files from what it compiled: "
         "the exit status is 3, and the simulator should not be given them. Faults of the placement pass name "
         "the cell and its metre instead of a line. Faults 1250 and 1251 end the run before any binary file is "
         "written (exit status 2).\n\n"
      << "What happens next, in the entries below:\n\n";
  // The legend lists all four follow-ups in a fixed order, each with the longer text from
  // followUpText.
  for (FaultFollowUp next :
       {FaultFollowUp::Abort, FaultFollowUp::EndOfFile, FaultFollowUp::GoOn, FaultFollowUp::EndsRun}) {
    out << "- " << followUpName(next) << ": " << followUpText(next) << ".\n";
  }
  out << "\n";
  // One section per fault, in catalogue order, with the finding stage, code name, rule, follow-up
  // and fix.
  for (const FaultInfo& fault : faultCatalogue()) {
    out << "## Fault " << fault.code << ": " << fault.words << "\n\n"
        << "- Found by: the " << fault.stage << "; in the code " << fault.name << ".\n"
        << "- Rule: " << fault.note << ".\n"
        << "- Next: " << followUpName(fault.next) << ".\n"
        << "- Fix: " << fault.fix << ".\n\n";
  }
  return out.str();
}

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const ManualTopic> manualTopics() { return kTopics; }

bool isManualTopic(const std::string& name) {
  // Matches exact, case-sensitive names only.
  for (const ManualTopic& topic : kTopics)
    if (name == topic.name) return true;
  return false;
}

std::string manualText(const std::string& name) {
  // Callers must pass a name that isManualTopic accepts. The assert checks the last remaining
  // name; with NDEBUG defined, any other name gets the faults topic.
  if (name == "line") return lineTopic();
  if (name == "train") return trainTopic();
  if (name == "placement") return placementTopic();
  assert(name == "faults");
  return faultsTopic();
}
