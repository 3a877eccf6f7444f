#include "compiler/lint.h"

#include <algorithm>
#include <array>
#include <optional>

#include "compiler/description_grammar.h"
#include "compiler/field_reader.h"
#include "compiler/runtime_failure.h"
#include "compiler/track_grid.h"
#include "compiler/windows1252.h"

namespace {

// Letters of a field for comparing with a keyword: lower case, without
// blanks, digits and underscores, so that "Curvad3" and "curvas" compare as
// words.
std::string comparable(std::string_view text) {
  std::string out;
  for (char c : lowerAscii(text))
    if (c != ' ' && c != '\t' && c != '_' && (c < '0' || c > '9')) out += c;
  return out;
}

size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The keyword of `section` closest to `field`, when it is close enough to be
// a misspelling.
std::optional<std::string> closestKeyword(std::string_view field, GrammarSection section) {
  const std::string word = comparable(field);
  if (word.size() < 3) return std::nullopt;
  std::optional<std::string> best;
  size_t bestDistance = 0;
  for (const RecordSpec& spec : recordsOf(section)) {
    for (const char* phrase : {spec.keyword, spec.otherSpelling}) {
      if (phrase == nullptr) continue;
      const std::string candidate = comparable(phrase);
      const size_t distance = editDistance(word, candidate);
      const size_t allowed = std::max<size_t>(2, candidate.size() / 5);
      if (distance <= allowed && (!best || distance < bestDistance)) {
        best = phrase;
        bestDistance = distance;
      }
    }
  }
  return best;
}

bool isBlankText(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

bool looksLikeNumber(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  size_t last = text.find_last_not_of(" \t");
  std::string_view t = text.substr(first, last - first + 1);
  if (t[0] == '-' || t[0] == '+') t.remove_prefix(1);
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string quoted(std::string_view field) {
  std::string text = decodeWindows1252(field);
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t");
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return "\"" + text + "\"";
}

// The name a record goes by in messages: its keyword, or for a keyword that
// is written in several forms ("curvad3") the word they share.
const char* recordName(const RecordSpec& spec) {
  return spec.otherSpelling != nullptr ? spec.words[0] : spec.keyword;
}

std::string numberWord(int n) {
  static constexpr const char* kWords[] = {"no", "one", "two", "three", "four", "five",
                                           "six", "seven", "eight", "nine", "ten"};
  return n >= 0 && n <= 10 ? kWords[n] : std::to_string(n);
}

// One pass over one file: the reader, the warnings and what the pass must
// remember between records.
class Linter {
 public:
  Linter(std::string file, std::string_view bytes) : file_(std::move(file)), reader_(bytes) {}

  LintWarnings take() { return std::move(warnings_); }
  FieldReader& reader() { return reader_; }

  std::string_view next() { return reader_.readText(); }

  void warn(int line, int column, const std::string& message) {
    LintWarning w;
    w.file = file_;
    w.line = line;
    w.column = column;
    w.lineText = decodeWindows1252(reader_.lineText(line));
    w.message = message;
    warnings_.push_back(std::move(w));
  }
  void warnHere(const std::string& message) { warn(reader_.fieldLine(), reader_.fieldColumn(), message); }

  // A keyword field was passed over and warned about: the rest of its line
  // only repeats that.
  void warnPassedOver(const std::string& message) {
    warnHere(message);
    lastUnrecognisedLine_ = reader_.fieldLine();
  }

  // A record was read whole: its last field ends the record's line.
  void recordRead(const RecordSpec& spec) {
    lastRecord_ = recordName(spec);
    lastRecordValues_ = static_cast<int>(spec.values.size());
    lastRecordLine_ = reader_.fieldLine();
  }

  // The field last read is a keyword field that matched no test. Says why,
  // as precisely as the field allows; at most one such warning per line, as
  // the rest of a broken line only repeats the first.
  void unrecognised(std::string_view field, GrammarSection section, const std::string& where) {
    const int line = reader_.fieldLine();
    if (line == lastUnrecognisedLine_) return;
    if (line != lastRecordLine_ && isBlankText(field)) return;  // a blank line
    lastUnrecognisedLine_ = line;
    if (line == lastRecordLine_) {
      warnHere("the field " + quoted(field) + " is left over after the \"" + lastRecord_ + "\" record, which takes " +
               std::to_string(lastRecordValues_) + (lastRecordValues_ == 1 ? " value" : " values") +
               ", and is ignored; a comma inside a number or a text splits it in two");
      return;
    }
    if (looksLikeNumber(field)) {
      warnHere("the number " + quoted(field) + " stands where a keyword is expected and is ignored");
      return;
    }
    std::string message = "the field " + quoted(field) + " matches no keyword " + where + " and is ignored";
    if (std::optional<std::string> phrase = closestKeyword(field, section))
      message += "; did you mean \"" + *phrase + "\"?";
    else
      message += "; a comment needs a \"-\"";
    warnHere(message);
  }

  // Positions of one kind of record must ascend.
  void checkOrder(const char* name, int32_t position, std::optional<int32_t>& previous, int& previousLine) {
    if (previous && position < *previous)
      warnHere(std::string("\"") + name + "\" at " + std::to_string(position) + " m comes after one at " +
               std::to_string(*previous) + " m (line " + std::to_string(previousLine) +
               "): records of one kind must stand in ascending position");
    previous = position;
    previousLine = reader_.fieldLine();
  }

  // A profile holds one value per cell; a second record in the same cell
  // still writes one cell and shifts the rest of the profile.
  void checkProfileCell(const char* name, int32_t position, std::optional<int32_t>& previous) {
    if (previous && *previous != position && profileCell(position) == profileCell(*previous))
      warnHere(std::string("\"") + name + "\" at " + std::to_string(position) + " m falls in the same 50 m cell (" +
               std::to_string(profileCell(position)) + ") as the one at " + std::to_string(*previous) +
               " m: it still writes one cell, so the rest of the profile moves on by one cell");
  }

 private:
  std::string file_;
  FieldReader reader_;
  LintWarnings warnings_;
  std::string lastRecord_;
  int lastRecordValues_ = 0;
  int lastRecordLine_ = 0;
  int lastUnrecognisedLine_ = 0;
};

// Whether `text` is valid UTF-8 that holds at least one multi-byte character.
bool isMultiByteUtf8(std::string_view text) {
  bool multi = false;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    if (length > 1) multi = true;
    i += length;
  }
  return multi;
}

void checkNonAscii(Linter& l, const char* what, std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
  std::string message = std::string("the ") + what + " " + quoted(text) +
                        " holds characters beyond ASCII; description files are read as Windows-1252";
  if (isMultiByteUtf8(text))
    message += ", but these bytes look like UTF-8 for \"" + std::string(text) +
               "\": save the file in Windows-1252, or the simulator shows " + quoted(text);
  else
    message += ": check that it reads as intended";
  l.warnHere(message);
}

// Positions seen so far, for the order checks: per record kind, the last
// position and its line.
struct PositionsSeen {
  static constexpr size_t kKinds = static_cast<size_t>(RecordKind::Station) + 1;
  std::array<std::optional<int32_t>, kKinds> last{};
  std::array<int, kKinds> line{};
  int64_t curveEnd = -1;  // metre at which the previous curve ends

  std::optional<int32_t>& lastOf(RecordKind kind) { return last[static_cast<size_t>(kind)]; }
  int& lineOf(RecordKind kind) { return line[static_cast<size_t>(kind)]; }
};

// Reads the first value of a positioned record and checks that the record
// stands in ascending order (and, for a profile, alone in its cell).
int32_t readPosition(Linter& l, RecordValues& values, const RecordSpec& spec, PositionsSeen& seen, bool profile) {
  const int32_t p = values.number();
  std::optional<int32_t> previous = seen.lastOf(spec.kind);
  l.checkOrder(recordName(spec), p, seen.lastOf(spec.kind), seen.lineOf(spec.kind));
  if (profile) l.checkProfileCell(recordName(spec), p, previous);
  return p;
}

// Reads one record's values and checks what a record of its kind can get
// wrong without a fault.
void lintRecord(Linter& l, const RecordSpec& spec, PositionsSeen& seen) {
  FieldReader& r = l.reader();
  RecordValues values(r, spec);
  switch (spec.kind) {
    case RecordKind::Gradient:
    case RecordKind::SpeedLimit:
    case RecordKind::Adhesion: readPosition(l, values, spec, seen, true); break;
    case RecordKind::Curve: {
      std::optional<int32_t> previous = seen.lastOf(spec.kind);
      const int32_t s = readPosition(l, values, spec, seen, false);
      const int startLine = r.fieldLine(), startColumn = r.fieldColumn();
      const int32_t length = values.number();
      if (previous && s >= *previous && s < seen.curveEnd)
        l.warn(startLine, startColumn,
               "the curve starting at " + std::to_string(s) + " m begins before the previous one ends at " +
                   std::to_string(seen.curveEnd) + " m: it overlaps, and only its part from " +
                   std::to_string(seen.curveEnd) + " m on is curved");
      seen.curveEnd = std::max<int64_t>(seen.curveEnd, int64_t{s} + length);
      break;
    }
    case RecordKind::Mountain:
    case RecordKind::SpeedBoard:
    case RecordKind::Signal: readPosition(l, values, spec, seen, false); break;
    case RecordKind::IndicationBoard:
      readPosition(l, values, spec, seen, false);
      checkNonAscii(l, "board text", values.text());
      break;
    case RecordKind::Station:
      for (size_t i = 0; i + 1 < spec.values.size(); ++i) values.number();
      checkNonAscii(l, "station name", values.text());
      break;
    default: break;
  }
  values.skipRest();
  l.recordRead(spec);
}

// Tests `field` against every record kind of `section`, in the compilers'
// order, and reads each record it names. Returns whether any did.
bool lintKeywordField(Linter& l, std::string_view field, GrammarSection section, PositionsSeen& seen) {
  bool recognised = false;
  for (const RecordSpec& spec : recordsOf(section)) {
    if (!recognises(spec, field)) continue;
    lintRecord(l, spec, seen);
    recognised = true;
  }
  return recognised;
}

// A keyword field that named no record: says why.
void lintPassedOver(Linter& l, std::string_view field, GrammarSection section, const std::string& where) {
  const CommentRule& rule = commentRuleOf(section);
  if (isCommentField(field))
    l.warnPassedOver("the field " + quoted(field) + " is read as a keyword field: " + where + " passes over at most " +
                     numberWord(rule.maxRun) + " comments in a row (fields that hold \"-\")");
  else
    l.unrecognised(field, section, "of " + where);
}

// ----- line description -----

// The [generale] section of the line description. Returns when the section
// ends (a header) or the file does.
void lintLineGeneral(Linter& l, PositionsSeen& seen) {
  FieldReader& r = l.reader();
  std::string_view field;
  while (readKeywordField(r, kGeneralComments, &field)) {
    const bool recognised = lintKeywordField(l, field, GrammarSection::LineGeneral, seen);
    if (endsGeneralSection(field)) return;
    if (recognised) continue;

    // Why the field was passed over, from the most to the least specific.
    bool caseOnly = false;
    for (const RecordSpec& spec : recordsOf(GrammarSection::LineGeneral)) {
      if (spec.letterCase != LetterCase::Exact) continue;
      bool allAnyCase = true;
      for (const char* word : spec.words)
        if (word != nullptr && !containsAnyCase(field, word)) allAnyCase = false;
      if (allAnyCase) caseOnly = true;
    }
    if (caseOnly) {
      l.warnPassedOver("the field " + quoted(field) +
                       " is not recognised: in [generale] the words \"progressiva\", \"uno\", \"due\", \"tre\", "
                       "\"sfondo\", \"segnali\" and \"ripetizione\" must be written in lower case");
      continue;
    }
    bool misplaced = false;
    for (const RecordSpec& spec : recordsOf(GrammarSection::LineRecords))
      if (recognises(spec, field)) misplaced = true;
    if (misplaced) {
      l.warnPassedOver("the record " + quoted(field) +
                       " stands in the [generale] section, where it is not read; the section ends at the first "
                       "header such as \"[curve]\"");
      continue;
    }
    lintPassedOver(l, field, GrammarSection::LineGeneral, "the [generale] section");
  }
}

void lintAfterGeneral(Linter& l, GrammarSection section, const std::string& where) {
  PositionsSeen seen;
  std::string_view field;
  while (readKeywordField(l.reader(), kRecordComments, &field)) {
    if (lintKeywordField(l, field, section, seen) || looksLikeSectionHeader(field)) continue;
    lintPassedOver(l, field, section, where);
  }
}

}  // namespace

LintWarnings lintLineDescription(const std::string& file, std::string_view bytes) {
  Linter l(file, bytes);
  try {
    if (!seekGeneralSection(l.reader(), false)) return l.take();  // the compiler reports fault 102
    PositionsSeen seen;
    lintLineGeneral(l, seen);
    lintAfterGeneral(l, GrammarSection::LineRecords, "the line description");
  } catch (const RuntimeFailure&) {
    // The compiler reports the failure as fault 25; nothing after it is read.
  }
  return l.take();
}

LintWarnings lintTrainDescription(const std::string& file, std::string_view bytes) {
  Linter l(file, bytes);
  try {
    if (!seekGeneralSection(l.reader(), true)) {
      if (!bytes.empty())
        l.warn(1, 1, "the file holds no field with \"[generale]\": it compiles as an empty train description, "
                     "and none of its records is read");
      return l.take();
    }
    lintAfterGeneral(l, GrammarSection::Train, "the train description");
  } catch (const RuntimeFailure&) {
    // Reported by the compiler as fault 25.
  }
  return l.take();
}
