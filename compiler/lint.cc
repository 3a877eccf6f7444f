#include "compiler/lint.h"

#include <algorithm>
#include <array>
#include <optional>

#include "compiler/field_reader.h"
#include "compiler/runtime_failure.h"
#include "compiler/track_grid.h"
#include "compiler/windows1252.h"

namespace {

// The keyword phrases as the writer writes them, for suggestions only; the
// recognition itself uses the compilers' tests, repeated below.
constexpr std::array<const char*, 8> kGeneralLinePhrases = {
    "lunghezza percorso", "progressiva chilometrica uno", "progressiva chilometrica due",
    "progressiva chilometrica tre", "sfondo uno", "sfondo due", "sfondo tre", "ripetizione segnali 4 codici"};
constexpr std::array<const char*, 6> kLineRecordPhrases = {"pendenza", "curvas", "curvad", "montagna",
                                                           "indicatori_vmax", "cartello_indicatore"};
constexpr std::array<const char*, 10> kTrainPhrases = {
    "numero vetture", "percentuale massa frenata", "sabbia", "orologio", "aderenza",
    "velocita", "stazione", "rallentamento", "segnale", "abbattimento"};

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

// The phrase closest to `field`, when it is close enough to be a misspelling.
template <size_t N>
std::optional<std::string> closestPhrase(std::string_view field, const std::array<const char*, N>& phrases) {
  const std::string word = comparable(field);
  if (word.size() < 3) return std::nullopt;
  std::optional<std::string> best;
  size_t bestDistance = 0;
  for (const char* phrase : phrases) {
    const std::string candidate = comparable(phrase);
    const size_t distance = editDistance(word, candidate);
    const size_t allowed = std::max<size_t>(2, candidate.size() / 5);
    if (distance <= allowed && (!best || distance < bestDistance)) {
      best = phrase;
      bestDistance = distance;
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

bool isSectionHeader(std::string_view field) { return containsExact(field, "[") && containsExact(field, "]"); }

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

// One pass over one file: the reader, the warnings and what the pass must
// remember between records.
class Linter {
 public:
  Linter(std::string file, std::string_view bytes, DescriptionRecords* records)
      : file_(std::move(file)), reader_(bytes), records_(records) {}

  LintWarnings take() { return std::move(warnings_); }
  FieldReader& reader() { return reader_; }

  // Reads the next field as a keyword field.
  std::string_view next() {
    keywordField_ = reader_.readText();
    keywordLine_ = reader_.fieldLine();
    keywordLineText_ = reader_.fieldLineText();
    return keywordField_;
  }

  // The values of a record, read as the compiler reads them and kept for
  // the record's entry in `records`.
  int32_t readLong() { return keep(reader_.readLong()); }
  int16_t readInt() { return static_cast<int16_t>(keep(reader_.readInt())); }
  uint8_t readByte() { return static_cast<uint8_t>(keep(reader_.readByte())); }
  std::string_view readText() {
    std::string_view text = reader_.readText();
    current_.text = decodeWindows1252(text);
    return text;
  }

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
  void recordRead(const char* name, int values) {
    lastRecord_ = name;
    lastRecordValues_ = values;
    lastRecordLine_ = reader_.fieldLine();
    if (records_) {
      current_.kind = name;
      current_.keyword = trimmed(decodeWindows1252(keywordField_));
      current_.line = keywordLine_;
      current_.lineText = decodeWindows1252(keywordLineText_);
      records_->push_back(std::move(current_));
    }
    current_ = {};
  }

  // The field last read is a keyword field that matched no test. Says why,
  // as precisely as the field allows; at most one such warning per line, as
  // the rest of a broken line only repeats the first.
  template <size_t N>
  void unrecognised(std::string_view field, const std::array<const char*, N>& phrases, const std::string& where) {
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
    if (std::optional<std::string> phrase = closestPhrase(field, phrases))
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
  int32_t keep(int32_t value) {
    current_.values.push_back(value);
    return value;
  }

  std::string file_;
  FieldReader reader_;
  DescriptionRecords* records_;  // null when the caller wants no records
  DescriptionRecord current_;    // the record being read
  std::string_view keywordField_;
  int keywordLine_ = 0;
  std::string_view keywordLineText_;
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

// ----- line description -----

struct LineOrder {
  std::optional<int32_t> gradient, curve, mountain, speedBoard, board;
  int gradientLine = 0, curveLine = 0, mountainLine = 0, speedBoardLine = 0, boardLine = 0;
  int64_t curveEnd = -1;  // metre at which the previous curve ends
};

// The [generale] section of the line description. Returns when the section
// ends (a header) or the file does.
void lintLineGeneral(Linter& l) {
  FieldReader& r = l.reader();
  for (;;) {
    if (r.atEnd()) return;
    std::string_view field = l.next();
    if (r.atEnd()) return;
    for (int i = 0; i < 10; ++i)
      if (containsExact(field, "-")) field = l.next();

    bool recognised = false;
    if (containsAnyCase(field, "percorso") && containsAnyCase(field, "lunghezza")) {
      l.readLong();
      l.recordRead(record_kind::kRouteLength, 1);
      recognised = true;
    }
    for (const char* word : {"tre", "due", "uno"}) {
      if (containsExact(field, word) && containsExact(field, "progressiva")) {
        l.readLong();
        l.readLong();
        l.readLong();
        l.recordRead(record_kind::kProgressive, 3);
        recognised = true;
      }
    }
    for (const char* word : {"uno", "due", "tre"}) {
      if (containsExact(field, "sfondo") && containsExact(field, word)) {
        l.readLong();
        l.recordRead(record_kind::kBackground, 1);
        recognised = true;
      }
    }
    if (containsExact(field, "segnali") && containsExact(field, "ripetizione")) {
      l.readLong();
      l.readLong();
      l.recordRead(record_kind::kSignalRepetition, 2);
      recognised = true;
    }
    size_t firstNonBlank = field.find_first_not_of(' ');
    const bool dashed = firstNonBlank != std::string_view::npos && field[firstNonBlank] == '-';
    if (isSectionHeader(field) && !dashed) return;
    if (recognised) continue;

    // Why the field was passed over, from the most to the least specific.
    bool caseOnly = false;
    for (const char* word : {"progressiva", "sfondo", "ripetizione", "segnali"})
      if (containsAnyCase(field, word) && !containsExact(field, word)) caseOnly = true;
    if (caseOnly) {
      l.warnPassedOver("the field " + quoted(field) +
                 " is not recognised: in [generale] the words \"progressiva\", \"uno\", \"due\", \"tre\", "
                 "\"sfondo\", \"segnali\" and \"ripetizione\" must be written in lower case");
      continue;
    }
    for (const char* word : {"pendenza", "curva", "montagna", "indicatori_v", "cartello"}) {
      if (containsAnyCase(field, word)) {
        l.warnPassedOver("the record " + quoted(field) +
                         " stands in the [generale] section, where it is not read; the section ends at the first "
                         "header such as \"[curve]\"");
        caseOnly = true;
        break;
      }
    }
    if (caseOnly) continue;
    if (containsExact(field, "-"))
      l.warnPassedOver("the field " + quoted(field) +
                       " is read as a keyword field: [generale] passes over at most ten comments in a row");
    else
      l.unrecognised(field, kGeneralLinePhrases, "of the [generale] section");
  }
}

void lintLineRecord(Linter& l, std::string_view field, LineOrder& order) {
  FieldReader& r = l.reader();
  bool recognised = false;
  if (containsAnyCase(field, "pendenza")) {
    const int32_t p = l.readLong();
    std::optional<int32_t> previous = order.gradient;
    l.checkOrder(record_kind::kGradient, p, order.gradient, order.gradientLine);
    l.checkProfileCell(record_kind::kGradient, p, previous);
    l.readLong();
    l.recordRead(record_kind::kGradient, 2);
    recognised = true;
  }
  if (containsAnyCase(field, "curva")) {
    const int32_t s = l.readLong();
    const int startLine = r.fieldLine(), startColumn = r.fieldColumn();
    std::optional<int32_t> previous = order.curve;
    l.checkOrder(record_kind::kCurve, s, order.curve, order.curveLine);
    const int32_t length = l.readLong();
    if (previous && s >= *previous && s < order.curveEnd)
      l.warn(startLine, startColumn,
             "the curve starting at " + std::to_string(s) + " m begins before the previous one ends at " +
                 std::to_string(order.curveEnd) + " m: it overlaps, and only its part from " +
                 std::to_string(order.curveEnd) + " m on is curved");
    order.curveEnd = std::max<int64_t>(order.curveEnd, int64_t{s} + length);
    l.recordRead(record_kind::kCurve, 2);
    recognised = true;
  }
  if (containsAnyCase(field, "montagna")) {
    const int32_t start = l.readLong();
    l.checkOrder(record_kind::kMountain, start, order.mountain, order.mountainLine);
    l.readLong();
    l.readLong();
    l.recordRead(record_kind::kMountain, 3);
    recognised = true;
  }
  if (containsAnyCase(field, "indicatori_v")) {
    const int32_t p = l.readLong();
    l.checkOrder(record_kind::kSpeedBoard, p, order.speedBoard, order.speedBoardLine);
    for (int i = 0; i < 3; ++i) l.readLong();
    l.readInt();
    for (int i = 0; i < 3; ++i) l.readLong();
    l.readInt();
    l.recordRead(record_kind::kSpeedBoard, 9);
    recognised = true;
  }
  if (containsAnyCase(field, "indicat") && containsAnyCase(field, "cartello")) {
    const int32_t p = l.readLong();
    l.checkOrder(record_kind::kIndicationBoard, p, order.board, order.boardLine);
    std::string_view text = l.readText();
    checkNonAscii(l, "board text", text);
    l.recordRead(record_kind::kIndicationBoard, 2);
    recognised = true;
  }
  if (recognised || isSectionHeader(field)) return;
  if (containsExact(field, "-"))
    l.warnPassedOver("the field " + quoted(field) +
                     " is read as a keyword field: after [generale] at most two comments in a row are passed over");
  else
    l.unrecognised(field, kLineRecordPhrases, "of the line description");
}

// ----- train description -----

struct TrainOrder {
  std::optional<int32_t> speed, adhesion, signal;
  int speedLine = 0, adhesionLine = 0, signalLine = 0;
};

void lintTrainRecord(Linter& l, std::string_view field, TrainOrder& order) {
  bool recognised = false;
  auto readValues = [&](int n) {
    for (int i = 0; i < n; ++i) l.readLong();
  };
  if (containsAnyCase(field, "frenata") && containsAnyCase(field, "massa")) {
    readValues(1);
    l.recordRead(record_kind::kBrakedMass, 1);
    recognised = true;
  }
  if (containsAnyCase(field, "vetture")) {
    readValues(1);
    l.recordRead(record_kind::kCars, 1);
    recognised = true;
  }
  // A profile record: a position, checked for order and for a second
  // record in its cell, then the value.
  auto readProfile = [&](const char* name, std::optional<int32_t>& last, int& lastLine) {
    const int32_t p = l.readLong();
    std::optional<int32_t> previous = last;
    l.checkOrder(name, p, last, lastLine);
    l.checkProfileCell(name, p, previous);
    l.readLong();
    l.recordRead(name, 2);
    recognised = true;
  };
  if (containsAnyCase(field, "velocit")) readProfile(record_kind::kSpeedLimit, order.speed, order.speedLine);
  if (containsAnyCase(field, "aderenza")) readProfile(record_kind::kAdhesion, order.adhesion, order.adhesionLine);
  if (containsAnyCase(field, "orologio")) {
    l.readInt();
    l.readInt();
    l.readInt();
    l.recordRead(record_kind::kClock, 3);
    recognised = true;
  }
  if (containsAnyCase(field, "sabbia")) {
    l.readInt();
    l.recordRead(record_kind::kSand, 1);
    recognised = true;
  }
  if (containsAnyCase(field, "segnale")) {
    const int32_t p = l.readLong();
    l.checkOrder(record_kind::kSignal, p, order.signal, order.signalLine);
    readValues(10);
    l.recordRead(record_kind::kSignal, 11);
    recognised = true;
  }
  if (containsAnyCase(field, "rallentamento")) {
    readValues(6);
    l.recordRead(record_kind::kSlowdown, 6);
    recognised = true;
  }
  if (containsAnyCase(field, "abbattimento")) {
    readValues(2);
    l.recordRead(record_kind::kAbatement, 2);
    recognised = true;
  }
  if (containsAnyCase(field, "stazione")) {
    l.readLong();   // position
    l.readByte();   // type
    l.readLong();   // platform length
    for (int i = 0; i < 3; ++i) l.readByte();
    l.readInt();
    l.readInt();
    l.readByte();
    for (int i = 0; i < 3; ++i) l.readInt();
    l.readByte();
    readValues(3);  // hours, minutes, seconds
    std::string_view name = l.readText();
    checkNonAscii(l, "station name", name);
    l.recordRead(record_kind::kStation, 17);
    recognised = true;
  }
  if (recognised || isSectionHeader(field)) return;
  if (containsExact(field, "-"))
    l.warnPassedOver("the field " + quoted(field) +
                     " is read as a keyword field: at most two fields with \"-\" in a row are passed over as comments");
  else
    l.unrecognised(field, kTrainPhrases, "of the train description");
}

}  // namespace

LintWarnings lintLineDescription(const std::string& file, std::string_view bytes, DescriptionRecords* records) {
  Linter l(file, bytes, records);
  FieldReader& r = l.reader();
  try {
    for (;;) {
      if (r.atEnd()) return l.take();  // the compiler reports fault 102
      std::string_view field = l.next();
      if (r.atEnd()) return l.take();
      if (containsAnyCase(field, "[generale]")) break;
    }
    lintLineGeneral(l);
    LineOrder order;
    for (;;) {
      if (r.atEnd()) break;
      std::string_view field = l.next();
      if (r.atEnd()) break;
      if (containsExact(field, "-")) {
        field = l.next();
        if (r.atEnd()) break;
        if (containsExact(field, "-")) {
          field = l.next();
          if (r.atEnd()) break;
        }
      }
      lintLineRecord(l, field, order);
    }
  } catch (const RuntimeFailure&) {
    // The compiler reports the failure as fault 25; nothing after it is read.
  }
  return l.take();
}

LintWarnings lintTrainDescription(const std::string& file, std::string_view bytes, DescriptionRecords* records) {
  Linter l(file, bytes, records);
  FieldReader& r = l.reader();
  try {
    bool found = false;
    while (!r.atEnd()) {
      if (containsAnyCase(l.next(), "[generale]")) {
        found = true;
        break;
      }
    }
    if (!found) {
      if (!bytes.empty())
        l.warn(1, 1, "the file holds no field with \"[generale]\": it compiles as an empty train description, "
                     "and none of its records is read");
      return l.take();
    }
    TrainOrder order;
    while (!r.atEnd()) {
      std::string_view field = l.next();
      if (r.atEnd()) break;
      bool ended = false;
      for (int skipped = 0; skipped < 2 && containsExact(field, "-"); ++skipped) {
        field = l.next();
        if (r.atEnd()) {
          ended = true;
          break;
        }
      }
      if (ended) break;
      lintTrainRecord(l, field, order);
    }
  } catch (const RuntimeFailure&) {
    // Reported by the compiler as fault 25.
  }
  return l.take();
}
