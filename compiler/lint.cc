#include "compiler/lint.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "base/windows1252.h"
#include "compiler/description_grammar.h"
#include "compiler/diagnostics.h"
#include "compiler/field_reader.h"
#include "compiler/runtime_failure.h"
#include "compiler/slowdowns.h"
#include "compiler/track_grid.h"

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
  for (const RecordForm& form : recordsOf(section)) {
    for (const char* phrase : {form.keyword, form.otherSpelling}) {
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

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string quoted(std::string_view field) {
  std::string text = trimmed(decodeWindows1252(field));
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return "\"" + text + "\"";
}

const char* recordName(const RecordForm& form) { return recordName(form.kind); }

std::string numberWord(int n) {
  static constexpr const char* kWords[] = {"no",  "one",   "two",   "three", "four", "five",
                                           "six", "seven", "eight", "nine",  "ten"};
  return n >= 0 && n <= 10 ? kWords[n] : std::to_string(n);
}

// One pass over one file: the reader, the warnings and what the pass must
// remember between records.
class Linter {
 public:
  Linter(std::string file, std::string_view bytes, DescriptionRecords* records = nullptr)
      : file_(std::move(file)), reader_(bytes), records_(records) {}

  // Keeps a record read whole, when the caller asked for them.
  void keep(DescriptionRecord record) {
    if (records_ != nullptr) records_->push_back(std::move(record));
  }
  bool keepsRecords() const { return records_ != nullptr; }

  LintWarnings take() { return std::move(warnings_); }
  FieldReader& reader() { return reader_; }

  std::string_view next() { return reader_.readText(); }

  void warn(FieldMark mark, const std::string& message, const std::string& fix = "") {
    LintWarning w;
    w.file = file_;
    w.line = mark.line;
    w.column = mark.column;
    w.lineText = decodeWindows1252(reader_.lineText(mark.line));
    w.message = message;
    w.fix = fix;
    warnings_.push_back(std::move(w));
  }
  void warnHere(const std::string& message, const std::string& fix = "") { warn(markOf(reader_), message, fix); }

  // A keyword field was passed over and warned about: the rest of its line
  // only repeats that.
  void warnPassedOver(const std::string& message, const std::string& fix) {
    warnHere(message, fix);
    lastUnrecognisedLine_ = reader_.fieldLine();
  }

  // A record was read whole: its last field ends the record's line.
  void recordRead(const RecordForm& form) {
    lastRecord_ = recordName(form);  // a keyword of the grammar: no copy
    lastRecordValues_ = static_cast<int>(form.values.size());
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
                   ", and is ignored; a comma inside a number or a text splits it in two",
               "write numbers without a thousands comma, texts without commas, and no value more than the record "
               "takes");
      return;
    }
    if (looksLikeNumber(field)) {
      warnHere("the number " + quoted(field) + " stands where a keyword is expected and is ignored",
               "put it on its record's line, or remove it");
      return;
    }
    std::string message = "the field " + quoted(field) + " matches no keyword " + where + " and is ignored";
    std::string fix = "write a comment as a line that holds a \"-\" and no comma";
    if (std::optional<std::string> phrase = closestKeyword(field, section)) {
      message += "; did you mean \"" + *phrase + "\"?";
      fix = "write the keyword as \"" + *phrase + "\" ('scengen help line' and 'scengen help train' list them)";
    } else {
      message += "; a comment needs a \"-\"";
    }
    warnHere(message, fix);
  }

  // Positions of one kind of record must ascend.
  void checkOrder(const char* name, int32_t position, const std::optional<int32_t>& previous, int previousLine,
                  FieldMark mark) {
    if (previous && position < *previous)
      warn(mark,
           std::string("\"") + name + "\" at " + std::to_string(position) + " m comes after one at " +
               std::to_string(*previous) + " m (line " + std::to_string(previousLine) +
               "): records of one kind must stand in ascending position",
           "move the record to its place in the order of positions");
  }

  // A profile holds one value per cell; a second record in the same cell
  // still writes one cell and shifts the rest of the profile.
  void checkProfileCell(const char* name, int32_t position, const std::optional<int32_t>& previous, FieldMark mark) {
    if (previous && *previous != position && profileCell(position) == profileCell(*previous))
      warn(mark,
           std::string("\"") + name + "\" at " + std::to_string(position) + " m falls in the same 50 m cell (" +
               std::to_string(profileCell(position)) + ") as the one at " + std::to_string(*previous) +
               " m: it still writes one cell, so the rest of the profile moves on by one cell",
           "keep records of one profile at least 50 m apart");
  }

 private:
  std::string file_;
  FieldReader reader_;
  DescriptionRecords* records_;  // null when the caller wants no records
  LintWarnings warnings_;
  const char* lastRecord_ = "";
  int lastRecordValues_ = 0;
  int lastRecordLine_ = 0;
  int lastUnrecognisedLine_ = 0;
};

// Whether `text` is valid UTF-8 that holds at least one multi-byte character.
bool isMultiByteUtf8(std::string_view text) {
  bool multi = false;
  for (size_t i = 0; i < text.size();) {
    const Utf8Character c = decodeUtf8(text, i);
    if (!c.codePoint) return false;
    if (c.length > 1) multi = true;
    i += c.length;
  }
  return multi;
}

// Accented letters in Windows-1252 are what the format expects; only bytes
// that read as UTF-8 are almost surely a file saved in the wrong encoding.
void checkNonAscii(Linter& l, const char* what, std::string_view text) {
  if (!isMultiByteUtf8(text)) return;
  l.warnHere(std::string("the ") + what + " " + quoted(text) + " holds bytes that look like UTF-8 for \"" +
                 std::string(text) + "\", but description files are read as Windows-1252: the simulator would show " +
                 quoted(text),
             "save the file in the Windows-1252 (Western European) encoding");
}

// What one pass has seen so far, for the checks that need more than one
// record: per record kind the last position and its line, and the facts
// the file's end checks read.
struct FileFacts {
  static constexpr size_t kKinds = static_cast<size_t>(RecordKind::Station) + 1;
  std::array<std::optional<int32_t>, kKinds> last{};
  std::array<int, kKinds> line{};
  std::array<bool, kKinds> present{};
  int64_t curveEnd = -1;  // metre at which the previous curve ends
  std::optional<int32_t> previousCurveStart;
  LineFacts lineFacts;  // the line's facts; the train pass reads them
  struct SpeedRecord {
    int32_t position, speed;
    FieldMark mark;
  };
  std::vector<SpeedRecord> speeds;
  std::optional<int64_t> clockSeconds;
  FieldMark clockMark;
  std::optional<int64_t> lastStationTime;
  int lastStationLine = 0;
  std::optional<int64_t> firstStationTime;
  int firstStationLine = 0;

  std::optional<int32_t>& lastOf(RecordKind kind) { return last[static_cast<size_t>(kind)]; }
  int& lineOf(RecordKind kind) { return line[static_cast<size_t>(kind)]; }
};

std::string clockText(int64_t seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return buffer;
}

// Whether the first value of a record kind is its position on the line.
bool isPositioned(RecordKind kind) {
  switch (kind) {
    case RecordKind::Gradient:
    case RecordKind::Curve:
    case RecordKind::Mountain:
    case RecordKind::SpeedBoard:
    case RecordKind::IndicationBoard:
    case RecordKind::SpeedLimit:
    case RecordKind::Adhesion:
    case RecordKind::Signal:
    case RecordKind::Slowdown:
    case RecordKind::Abatement:
    case RecordKind::Station: return true;
    default: return false;
  }
}

bool isProfile(RecordKind kind) {
  return kind == RecordKind::Gradient || kind == RecordKind::SpeedLimit || kind == RecordKind::Adhesion;
}

// Records that must be in order of position: all positioned ones but the
// slow-downs and abatement points, which the compiler places one by one.
bool mustAscend(RecordKind kind) {
  return isPositioned(kind) && kind != RecordKind::Slowdown && kind != RecordKind::Abatement &&
         kind != RecordKind::Station;
}

// Checks of a record's position against the records before it and the route.
void checkPosition(Linter& l, const RecordForm& form, int32_t p, FieldMark mark, FileFacts& facts) {
  const RecordKind kind = form.kind;
  std::optional<int32_t> previous = facts.lastOf(kind);
  if (mustAscend(kind)) {
    l.checkOrder(recordName(form), p, facts.lastOf(kind), facts.lineOf(kind), mark);
    if (isProfile(kind)) l.checkProfileCell(recordName(form), p, previous, mark);
  }
  facts.lastOf(kind) = p;
  facts.lineOf(kind) = mark.line;
  const std::optional<int32_t>& routeLength = facts.lineFacts.routeLength;
  if (routeLength && p > *routeLength && int64_t{p} <= int64_t{*routeLength} + kGridBeyondRoute - kRecordMargin)
    l.warn(mark,
           "\"" + std::string(recordName(form)) + "\" at " + std::to_string(p) +
               " m lies beyond the end of the route at " + std::to_string(*routeLength) +
               " m: it compiles into the grid's margin, where no train runs",
           "move it to " + std::to_string(*routeLength) + " m or less, or lengthen the route");
}

// The values of one record as read, for the checks after its last value.
struct ReadRecord {
  std::array<int64_t, 17> number{};
  std::string_view text;
  FieldMark position;  // the mark of its first value
};

void checkRecord(Linter& l, const RecordForm& form, const ReadRecord& r, FileFacts& facts) {
  const auto& v = r.number;
  switch (form.kind) {
    case RecordKind::RouteLength:
      if (v[0] >= 0) facts.lineFacts.routeLength = static_cast<int32_t>(v[0]);
      break;
    case RecordKind::Curve: {
      const int32_t s = static_cast<int32_t>(v[0]);
      const std::optional<int32_t> previous = facts.previousCurveStart;
      facts.previousCurveStart = s;
      if (previous && s >= *previous && s < facts.curveEnd)
        l.warn(r.position,
               "the curve starting at " + std::to_string(s) + " m begins before the previous one ends at " +
                   std::to_string(facts.curveEnd) + " m: it overlaps, and only its part from " +
                   std::to_string(facts.curveEnd) + " m on is curved",
               "start it at " + std::to_string(facts.curveEnd) + " m or later");
      facts.curveEnd = std::max<int64_t>(facts.curveEnd, v[0] + v[1]);
      break;
    }
    case RecordKind::SpeedBoard: {
      int64_t highest = 0;
      for (int i : {1, 2, 3, 5, 6, 7}) highest = std::max(highest, v[static_cast<size_t>(i)]);
      facts.lineFacts.speedBoards.push_back({static_cast<int32_t>(v[0]), static_cast<int32_t>(highest),
                                             static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                                             static_cast<int32_t>(v[3])});
      break;
    }
    case RecordKind::IndicationBoard: checkNonAscii(l, "board text", r.text); break;
    case RecordKind::Cars:
    case RecordKind::BrakedMass:
      if (v[0] == 0)
        l.warn(r.position,
               "\"" + std::string(form.keyword) + "\" is 0: the train would have no " +
                   (form.kind == RecordKind::Cars ? "cars" : "braked mass"),
               std::string("give the ") + form.values[0].name + " of the train, as in \"" + form.sample + "\"");
      break;
    case RecordKind::Clock:
      facts.clockSeconds = (v[0] * 60 + v[1]) * 60 + v[2];
      facts.clockMark = r.position;
      break;
    case RecordKind::SpeedLimit:
      facts.speeds.push_back({static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), r.position});
      break;
    case RecordKind::Signal:
      // Approach marks go 2, 4, 6 and 8 cells back; those before cell 0 are dropped.
      if (itemCell(static_cast<int32_t>(v[0])) - 8 < 0 && itemCell(static_cast<int32_t>(v[0])) >= 0)
        l.warn(r.position,
               "the signal at " + std::to_string(v[0]) +
                   " m stands so near the start of the line that some of its approach marks, 2 to 8 cells "
                   "before it, would lie before metre 0 and are dropped",
               "place the signal at 400 m or later");
      break;
    case RecordKind::Slowdown: {
      const int32_t x = static_cast<int32_t>(v[0]), length = static_cast<int32_t>(v[2]);
      if (x <= kWarningFrom)
        l.warn(r.position,
               "the slow-down at " + std::to_string(x) + " m starts within the first " + std::to_string(kWarningFrom) +
                   " m: its warning board, " + std::to_string(kWarningDistance) + " m before it at " +
                   std::to_string(x - kWarningDistance) + " m, is dropped" +
                   (v[4] != 0 ? std::string(", and its warning run with it") : std::string()),
               "start the slow-down beyond " + std::to_string(kWarningFrom) + " m if the driver is to be warned");
      const SlowdownCells cells = slowdownCells(x, length);
      if (cells.s == cells.e)
        l.warn(r.position,
               "the slow-down at " + std::to_string(x) + " m is " + std::to_string(length) +
                   " m long: its start and end fall in one 50 m cell, so it has no end mark",
               "give it a length of 50 m or more");
      break;
    }
    case RecordKind::Station: {
      checkNonAscii(l, "station name", r.text);
      const int64_t time = (v[13] * 60 + v[14]) * 60 + v[15];
      if (facts.lastStationTime && time < *facts.lastStationTime)
        l.warn(r.position,
               "the station's time " + clockText(time) + " is earlier than the previous station's " +
                   clockText(*facts.lastStationTime) + " (line " + std::to_string(facts.lastStationLine) + ")",
               "give the stations their times in the order the train reaches them");
      if (!facts.firstStationTime) {
        facts.firstStationTime = time;
        facts.firstStationLine = r.position.line;
      }
      facts.lastStationTime = time;
      facts.lastStationLine = r.position.line;
      break;
    }
    default: break;
  }
}

// A line right after a station record that holds nothing but a name: a
// name the author meant to go on, which the reader passes over.
void checkNameOnlyLine(Linter& l, int stationLine, std::string_view name) {
  const std::string_view next = l.reader().lineText(stationLine + 1);
  const size_t first = next.find_first_not_of(" \t");
  if (first == std::string_view::npos || next.find(',') != std::string_view::npos) return;
  const unsigned char c = static_cast<unsigned char>(next[first]);
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
  if (!letter || looksLikeSectionHeader(next)) return;
  std::string nameText = decodeWindows1252(name);
  while (!nameText.empty() && (nameText.back() == ' ' || nameText.back() == '\t')) nameText.pop_back();
  l.warn({stationLine + 1, static_cast<int>(first) + 1},
         "this line holds only " + quoted(next) + ", right after the station \"" + nameText + "\" (line " +
             std::to_string(stationLine) + "): a station's name ends with its line, so this is not part of it" +
             (isCommentField(next) ? " and is passed over as a comment" : ""),
         "write the whole name on the station's line");
}

// A value outside what the format gives it compiles into something else
// (a gradient of 180 per mille is stored as -76, a speed of 122 km/h as 120).
void checkBounds(Linter& l, const RecordForm& form, const ValueForm& value, int64_t v, FieldMark mark) {
  const ValueBounds& b = value.bounds;
  const bool outside = v < b.min || v > b.max, offStep = b.step > 1 && v % b.step != 0;
  if (!b.known || (!outside && !offStep)) return;
  const std::string what = "the " + std::string(value.name) + " " + std::to_string(v) +
                           (*value.unit ? std::string(" ") + value.unit : std::string()) + " of \"" + recordName(form) +
                           "\"";
  if (outside) {
    l.warn(mark,
           what + " lies outside " + std::to_string(b.min) + " to " + std::to_string(b.max) +
               ": it does not compile as written",
           "give a value from " + std::to_string(b.min) + " to " + std::to_string(b.max));
  } else if (b.step > 1 && v % b.step != 0) {
    l.warn(mark, what + " is not a multiple of " + std::to_string(b.step) + ": it is stored rounded",
           "give a multiple of " + std::to_string(b.step));
  }
}

// Reads one record's values and checks what a record of its kind can get
// wrong without a fault.
void lintRecord(Linter& l, const RecordForm& form, std::string_view field, FileFacts& facts) {
  FieldReader& r = l.reader();
  RecordValues values(r, form);
  ReadRecord read;
  for (size_t i = 0; i < form.values.size(); ++i) {
    const ValueForm& value = form.values[i];
    if (value.width == ValueWidth::Text) {
      read.text = values.text();
    } else {
      read.number[i] = values.number();
      checkBounds(l, form, value, read.number[i], markOf(r));
    }
    if (i == 0) read.position = markOf(r);
  }
  if (values.missingFrom() >= 0) {
    const int held = values.missingFrom();
    l.warn({values.recordLine(), columnAfterLastValue(r, values.recordLine())},
           "a value is missing: the \"" + std::string(recordName(form)) + "\" record takes " +
               std::to_string(form.values.size()) + " values and its line holds " + std::to_string(held) +
               ", so the rest are taken from the next line",
           "write every value of the record on its line; an empty value is written as nothing between two commas");
  }
  facts.present[static_cast<size_t>(form.kind)] = true;
  if (isPositioned(form.kind)) checkPosition(l, form, static_cast<int32_t>(read.number[0]), read.position, facts);
  checkRecord(l, form, read, facts);
  l.recordRead(form);
  if (form.kind == RecordKind::Station && values.missingFrom() < 0)
    checkNameOnlyLine(l, values.recordLine(), read.text);
  if (l.keepsRecords()) {
    DescriptionRecord kept;
    kept.kind = form.kind;
    kept.keyword = trimmed(decodeWindows1252(field));
    kept.line = values.recordLine();
    for (size_t i = 0; i < form.values.size(); ++i)
      if (form.values[i].width != ValueWidth::Text) kept.values.push_back(static_cast<int32_t>(read.number[i]));
    kept.text = decodeWindows1252(read.text);
    kept.lineText = decodeWindows1252(r.lineText(values.recordLine()));
    l.keep(std::move(kept));
  }
}

// Tests `field` against every record kind of `section`, in the compilers'
// order, and reads each record it names. Returns whether any did.
bool lintKeywordField(Linter& l, std::string_view field, GrammarSection section, FileFacts& facts) {
  bool recognised = false;
  for (const RecordForm& form : recordsOf(section)) {
    if (!recognises(form, field)) continue;
    lintRecord(l, form, field, facts);
    recognised = true;
  }
  return recognised;
}

// A keyword field that named no record: says why.
void lintPassedOver(Linter& l, std::string_view field, GrammarSection section, const std::string& where) {
  const CommentRule& rule = commentRuleOf(section);
  if (isCommentField(field))
    l.warnPassedOver("the field " + quoted(field) + " is read as a keyword field: " + where + " passes over at most " +
                         numberWord(rule.maxRun) + " comments in a row (fields that hold \"-\")",
                     "join the comment lines into fewer, or put a record between them");
  else
    l.unrecognised(field, section, "of " + where);
}

// A field that looks like a section header but names none of the file's.
void checkHeader(Linter& l, std::string_view field, DescriptionFile file) {
  if (!looksLikeSectionHeader(field) || isCommentField(field) || isKnownSection(file, field)) return;
  std::string known;
  for (const char* header : sectionHeaders(file)) known += (known.empty() ? "" : ", ") + std::string(header);
  l.warnHere("the section header " + quoted(field) + " is none of this file's sections",
             "use one of " + known + "; the reader does not check sections, so records after it are still read");
}

// Records the file needs but does not have.
void checkRequired(Linter& l, const FileFacts& facts, GrammarSection section, const char* what) {
  for (const RecordForm& form : recordsOf(section)) {
    if (!form.required || facts.present[static_cast<size_t>(form.kind)]) continue;
    const char* consequence = form.kind == RecordKind::Clock ? "the clock starts at 00:00:00"
                              : form.kind == RecordKind::RouteLength
                                  ? "no grid can be built and nothing of the line compiles"
                              : form.kind == RecordKind::Cars ? "the train has no cars"
                                                              : "the braked mass is 0 %";
    l.warn({1, 1}, std::string("the ") + what + " has no \"" + form.keyword + "\" record: " + consequence,
           std::string("add \"") + form.sample + "\" with your own values to [generale]");
  }
}

// The boards by position, with the lowest board of any run of them found in
// constant time (a sparse table of the index of the lowest highest speed),
// so that checking every speed limit stays one pass over both lists.
class BoardsByPosition {
 public:
  explicit BoardsByPosition(std::vector<SpeedBoardFact> boards) : boards_(std::move(boards)) {
    // Boards without a speed say nothing about the limit: left out.
    std::erase_if(boards_, [](const SpeedBoardFact& b) { return b.highest <= 0; });
    std::stable_sort(boards_.begin(), boards_.end(),
                     [](const SpeedBoardFact& a, const SpeedBoardFact& b) { return a.position < b.position; });
    std::vector<size_t> level(boards_.size());
    for (size_t i = 0; i < boards_.size(); ++i) level[i] = i;
    table_.push_back(level);
    for (size_t width = 2; width <= boards_.size(); width *= 2) {
      const std::vector<size_t>& below = table_.back();
      std::vector<size_t> next(boards_.size() - width + 1);
      for (size_t i = 0; i < next.size(); ++i) next[i] = lower(below[i], below[i + width / 2]);
      table_.push_back(std::move(next));
    }
  }

  // The lowest board standing from `from` (the one in force there
  // included) to before `to`, metres; nullptr when none.
  const SpeedBoardFact* lowestOver(int64_t from, int64_t to) const {
    auto byPosition = [](const SpeedBoardFact& b, int64_t p) { return b.position < p; };
    size_t first =
        static_cast<size_t>(std::lower_bound(boards_.begin(), boards_.end(), from + 1, byPosition) - boards_.begin());
    if (first > 0) --first;  // the board in force at `from`
    const size_t last =
        static_cast<size_t>(std::lower_bound(boards_.begin(), boards_.end(), to, byPosition) - boards_.begin());
    if (first >= last || boards_[first].position >= to) return nullptr;
    size_t levelIndex = 0;
    while ((size_t{2} << levelIndex) <= last - first) ++levelIndex;
    const size_t width = size_t{1} << levelIndex;
    return &boards_[lower(table_[levelIndex][first], table_[levelIndex][last - width])];
  }

 private:
  size_t lower(size_t a, size_t b) const { return boards_[b].highest < boards_[a].highest ? b : a; }

  std::vector<SpeedBoardFact> boards_;
  std::vector<std::vector<size_t>> table_;
};

// A speed limit above every category of a speed board standing where it holds.
void checkSpeedsAgainstBoards(Linter& l, const FileFacts& facts) {
  const BoardsByPosition boards(facts.lineFacts.speedBoards);
  for (size_t i = 0; i < facts.speeds.size(); ++i) {
    const FileFacts::SpeedRecord& speed = facts.speeds[i];
    // The limit holds up to the next limit: the board in force where it
    // starts and every board up to there.
    const int64_t end = i + 1 < facts.speeds.size() ? facts.speeds[i + 1].position : INT64_MAX;
    if (const SpeedBoardFact* board = boards.lowestOver(speed.position, end); board && speed.speed > board->highest) {
      l.warn(speed.mark,
             "the speed limit of " + std::to_string(speed.speed) + " km/h from " + std::to_string(speed.position) +
                 " m is above every category of the speed board at " + std::to_string(board->position) + " m (" +
                 std::to_string(board->a) + "/" + std::to_string(board->b) + "/" + std::to_string(board->c) + " km/h)",
             "lower the speed limit to " + std::to_string(board->highest) +
                 " km/h where the board stands, or raise the board");
    }
  }
}

// Checks made when a file has been read to its end.
void checkTrainEnd(Linter& l, const FileFacts& facts) {
  checkRequired(l, facts, GrammarSection::Train, "train description");
  checkSpeedsAgainstBoards(l, facts);
  if (facts.clockSeconds && facts.firstStationTime && *facts.clockSeconds > *facts.firstStationTime)
    l.warn(facts.clockMark,
           "the clock starts at " + clockText(*facts.clockSeconds) + ", later than the first station's time " +
               clockText(*facts.firstStationTime) + " (line " + std::to_string(facts.firstStationLine) + ")",
           "set the clock to the first station's time or earlier");
}

// ----- line description -----

// The [generale] section of the line description. Returns when the section
// ends (a header) or the file does.
void lintLineGeneral(Linter& l, FileFacts& facts) {
  FieldReader& r = l.reader();
  std::string_view field;
  while (readKeywordField(r, kGeneralComments, &field)) {
    const bool recognised = lintKeywordField(l, field, GrammarSection::LineGeneral, facts);
    if (endsGeneralSection(field)) {
      checkHeader(l, field, DescriptionFile::Line);
      return;
    }
    if (recognised) continue;

    // Why the field was passed over, from the most to the least specific.
    bool caseOnly = false;
    for (const RecordForm& form : recordsOf(GrammarSection::LineGeneral)) {
      if (form.letterCase != LetterCase::Exact) continue;
      bool allAnyCase = true;
      for (std::string_view word : form.words)
        if (!word.empty() && !containsAnyCase(field, word)) allAnyCase = false;
      if (allAnyCase) caseOnly = true;
    }
    if (caseOnly) {
      l.warnPassedOver("the field " + quoted(field) +
                           " is not recognised: in [generale] the words \"progressiva\", \"uno\", \"due\", \"tre\", "
                           "\"sfondo\", \"segnali\" and \"ripetizione\" must be written in lower case",
                       "write the keyword in lower case");
      continue;
    }
    bool misplaced = false;
    for (const RecordForm& form : recordsOf(GrammarSection::LineRecords))
      if (recognises(form, field)) misplaced = true;
    if (misplaced) {
      l.warnPassedOver("the record " + quoted(field) +
                           " stands in the [generale] section, where it is not read; the section ends at the first "
                           "header such as \"[curve]\"",
                       "move it below a section header such as \"[curve]\"");
      continue;
    }
    lintPassedOver(l, field, GrammarSection::LineGeneral, "the [generale] section");
  }
}

void lintAfterGeneral(Linter& l, GrammarSection section, DescriptionFile file, const std::string& where,
                      FileFacts& facts) {
  std::string_view field;
  while (readKeywordField(l.reader(), kRecordComments, &field)) {
    if (lintKeywordField(l, field, section, facts)) continue;
    if (looksLikeSectionHeader(field)) {
      checkHeader(l, field, file);
      continue;
    }
    lintPassedOver(l, field, section, where);
  }
}

}  // namespace

LintWarnings lintLineDescription(const std::string& file, std::string_view bytes, LineFacts* lineFacts,
                                 DescriptionRecords* records) {
  Linter l(file, bytes, records);
  FileFacts facts;
  try {
    if (seekGeneralSection(l.reader(), false)) {  // without it the compiler reports fault 102
      lintLineGeneral(l, facts);
      lintAfterGeneral(l, GrammarSection::LineRecords, DescriptionFile::Line, "the line description", facts);
      checkRequired(l, facts, GrammarSection::LineGeneral, "line description");
    }
  } catch (const RuntimeFailure&) {
    // The compiler reports the failure as fault 25; nothing after it is read.
  }
  if (lineFacts != nullptr) *lineFacts = facts.lineFacts;
  return l.take();
}

LintWarnings lintTrainDescription(const std::string& file, std::string_view bytes, const LineFacts& lineFacts,
                                  DescriptionRecords* records) {
  Linter l(file, bytes, records);
  FileFacts facts;
  facts.lineFacts = lineFacts;
  try {
    if (!seekGeneralSection(l.reader(), true)) {
      if (!bytes.empty())
        l.warn({1, 1},
               "the file holds no field with \"[generale]\": it compiles as an empty train description, "
               "and none of its records is read",
               "put a \"[generale]\" line at the top");
      return l.take();
    }
    lintAfterGeneral(l, GrammarSection::Train, DescriptionFile::Train, "the train description", facts);
    checkTrainEnd(l, facts);
  } catch (const RuntimeFailure&) {
    // Reported by the compiler as fault 25.
  }
  return l.take();
}
