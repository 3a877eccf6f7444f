// The grammar of the two description files: the one place that knows their
// sections, how a record is recognised, the values each record takes (name,
// width, unit, range, what an empty field means), the comment rule and the
// limits of the format. The line compiler, the train compiler, the check
// pass behind warnings and the author's manual all read it.
//
// How a file is read (FieldReader does the reading):
// - Fields are read one at a time, across line ends. A record is a keyword
//   field followed by exactly the number of value fields its record takes;
//   whatever is left on the line is read next as a keyword field.
// - Every record kind of a section is tested on each keyword field, in the
//   order of the table, each test independent of the others: a field that
//   holds two keywords is compiled as both records, each reading its own
//   values in turn.
// - A keyword field that holds "-" anywhere is a comment: the next field is
//   examined in its place. In the line file's [generale] section up to ten
//   such fields in a row are passed over, elsewhere up to two; a further one
//   is examined as a keyword field (and, holding no keyword, ignored).
#ifndef SCENGEN_COMPILER_DESCRIPTION_GRAMMAR_H_
#define SCENGEN_COMPILER_DESCRIPTION_GRAMMAR_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "compiler/field_reader.h"

// ----- limits of the format -----

constexpr int32_t kMaxRouteLength = 1000000;     // metres
constexpr int32_t kGridBeyondRoute = 7000;       // metres the grid of cells runs past the route
constexpr int32_t kCellLength = 50;              // metres a cell
constexpr int32_t kRecordMargin = 100;           // metres a position must stay before the grid's last cell
constexpr int32_t kStationMargin = 800;          // the same for a station
constexpr int32_t kMaxPlanIndex = 1000000;       // the last metre of the plan a curve may reach
constexpr size_t kMaxNameBytes = 65535;          // a station name or board text, Windows-1252 bytes
constexpr int32_t kStationBoardEntries = 80;     // entries shared by stations (upwards) and board texts (downwards)
constexpr int64_t kPlatformSpacing = 350;        // metres between a platform's end and the next one's start
constexpr int32_t kProgressiveFlagOffset = 100;  // metres a progressive's flag 1 adds to its offset

// Turning constants of the curve classes 1 to 6, radians per metre.
constexpr std::array<double, 6> kCurvature = {0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003};

// Station types with their own platform rule; types from kNoStopType up get
// neither a stop cell nor approach marks.
constexpr bool isTerminusType(uint8_t type) { return type == 5 || type == 6; }
constexpr bool isPlatformBothSidesType(uint8_t type) { return type == 7 || type == 8; }
constexpr uint8_t kNoStopType = 25;

// ----- sections, records and values -----

enum class DescriptionFile { Line, Train };

// Where a record kind is recognised.
enum class GrammarSection {
  LineGeneral,  // the line file's [generale] section
  LineRecords,  // the line file after [generale]
  Train,        // the train file after [generale]
};

enum class LetterCase { Exact, Either };

// What a value field is read into.
enum class ValueWidth {
  Long,  // signed 32 bits
  Int,   // signed 16 bits
  Byte,  // unsigned 8 bits
  Text,  // to the next comma or the end of the line
};

// The values a number compiles as intended, where the format knows them:
// from min to max, a multiple of step. A value outside is read all the same
// (the check pass warns about it).
struct ValueBounds {
  bool known = false;
  int64_t min = 0, max = 0;
  int64_t step = 1;
};

struct ValueForm {
  const char* name;  // as in messages and the manual: "position"
  ValueWidth width;
  const char* unit;     // "m", "km/h", "per mille", "" for a plain number
  const char* range;    // the values that compile as intended, in words
  const char* empty;    // what an empty field means (a number field reads as 0)
  const char* meaning;  // what the value does
  ValueBounds bounds = {};
};

enum class RecordKind {
  // line file, [generale]
  RouteLength,
  ProgressiveTre,
  ProgressiveDue,
  ProgressiveUno,
  BackgroundUno,
  BackgroundDue,
  BackgroundTre,
  SignalRepetition,
  // line file, records
  Gradient,
  Curve,
  Mountain,
  SpeedBoard,
  IndicationBoard,
  // train file
  BrakedMass,
  Cars,
  SpeedLimit,
  Adhesion,
  Clock,
  Sand,
  Signal,
  Slowdown,
  Abatement,
  Station,
};

struct RecordForm {
  RecordKind kind;
  GrammarSection section;
  const char* keyword;                    // as an author writes it: "lunghezza percorso"
  const char* otherSpelling;              // a second written form ("curvas1"), or nullptr
  std::array<std::string_view, 2> words;  // the field must contain each (empty: unused)
  LetterCase letterCase;                  // how the words are compared
  std::span<const ValueForm> values;      // in file order
  const char* sample;                     // a record line as an author writes it
  const char* meaning;                    // what the record says, in words
  const char* effect;                     // what the compiler makes of it
  const char* limits;                     // what must hold for it to compile as intended
  bool required;                          // a file without it compiles, but not as intended
  std::array<int32_t, 7> faults;          // the fault numbers it can raise besides 25; 0 ends the list
};

// Every record kind of `section`, in the order the compilers test them.
std::span<const RecordForm> recordsOf(GrammarSection section);
// The record kind `kind`.
const RecordForm& recordForm(RecordKind kind);
// The name a record goes by in messages: its keyword, or for a keyword that
// is written in several forms ("curvad3", "curvas1") the word they share.
const char* recordName(RecordKind kind);
// Whether keyword field `field` names a record of `form`.
bool recognises(const RecordForm& form, std::string_view field);

// ----- the keyword field's own values -----

// The class 1 to 6 of a curve keyword field: the first of the digits "1" to
// "6", looked for in that order, that the field holds; 0 when none.
int curveClassOf(std::string_view field);
// Whether a curve keyword field turns left: it holds "s" in either case.
bool curveTurnsLeft(std::string_view field);
// The code count that a signal repetition keyword field names: 4 when it
// holds "4", else 9 when it holds "9", else 0 (no count: refused).
int32_t repetitionCodesOf(std::string_view field);

// ----- sections and comments -----

constexpr std::string_view kGeneralHeader = "[generale]";

// The section headers of a file, in the order its records are written.
std::span<const char* const> sectionHeaders(DescriptionFile file);
// Whether `field`, without blanks around it and in any letter case, is one
// of the file's section headers.
bool isKnownSection(DescriptionFile file, std::string_view field);
constexpr std::string_view kCommentMark = "-";

// Whether `field` is the [generale] header (either case, anywhere in it).
bool isGeneralHeader(std::string_view field);
// Whether `field` ends the line file's [generale] section: it holds "[" and
// "]" and, without its leading spaces, does not begin with "-".
bool endsGeneralSection(std::string_view field);
// Whether `field` holds "[" and "]": a section header after [generale],
// which carries no meaning for the reader.
bool looksLikeSectionHeader(std::string_view field);
// Whether a keyword field is a comment.
bool isCommentField(std::string_view field);

// How many comment fields in a row a section passes over, and whether the
// end of the file is looked for between them.
struct CommentRule {
  int maxRun;
  bool endTestInRun;
};
constexpr CommentRule kGeneralComments = {10, false};
constexpr CommentRule kRecordComments = {2, true};
const CommentRule& commentRuleOf(GrammarSection section);

// Reads the next keyword field of a section into `field`, passing over
// comments by `rule`. Returns false at the end of the file: the field during
// whose reading the end is met is never examined. Throws RuntimeFailure when
// a comment run of [generale] reads past the end.
bool readKeywordField(FieldReader& reader, const CommentRule& rule, std::string_view* field);

// Reads fields up to the first [generale] header. Returns false when the
// file ends first. With `lastFieldCounts` a header in the file's last field
// is found (the train file); without, it is not (the line file).
bool seekGeneralSection(FieldReader& reader, bool lastFieldCounts);

// ----- reading a record's values -----

// Reads the values of one record in order, each with the width the grammar
// gives it. A compiler may stop part-way (a refused value); nothing else
// reads a record's values.
//
// Values belong on the keyword's line. One read from a later line means the
// record's line holds too few: when that read fails, the failure is
// reported at the record's line, after its last value, as a missing value;
// when it succeeds, the value is kept (the compile reads as it always has)
// and missingFrom() tells the check pass.
class RecordValues {
 public:
  // REQUIRES: the record's keyword field is the field `reader` read last.
  RecordValues(FieldReader& reader, const RecordForm& form)
      : reader_(reader), form_(form), recordLine_(reader.fieldLine()) {}

  // The next value, which must be a number, widened to 32 bits.
  int32_t number();
  // The next value, which must be text.
  std::string_view text();
  // Reads every value not read yet.
  void skipRest();
  size_t read() const { return next_; }
  bool complete() const { return next_ == form_.values.size(); }
  // The index of the first value read from a later line than the keyword,
  // or -1 when every value read so far stands on the record's line.
  int missingFrom() const { return missingFrom_; }
  int recordLine() const { return recordLine_; }

 private:
  const ValueForm& take(bool text);
  void checkLine(size_t index);
  [[noreturn]] void failMissing(size_t index, const std::string& why) const;

  FieldReader& reader_;
  const RecordForm& form_;
  int recordLine_;
  size_t next_ = 0;
  int missingFrom_ = -1;
};

// The column just after the last value on line `line` (1-based): where a
// missing value would have stood.
int columnAfterLastValue(const FieldReader& reader, int line);

#endif  // SCENGEN_COMPILER_DESCRIPTION_GRAMMAR_H_
