// Warnings for the two description files: what compiles without a fault but
// is almost always a mistake. A separate, read-only pass over the files'
// bytes: it reads them with the compilers' FieldReader, the same comment
// skips and the same keyword tests, and changes nothing, so that asking for
// warnings can never change what a compile writes.
//
// What it reports:
// - a field that is read as a keyword field but matches no keyword and is no
//   comment (a misspelt keyword, a keyword in the wrong case or section, a
//   value left over after a record);
// - records of one kind out of ascending order (and overlapping curves);
// - two records of one profile in one 50-metre cell;
// - a station name or board text that holds characters beyond ASCII, which
//   the compiler reads as Windows-1252;
// - a train description without "[generale]", which compiles as empty.
#ifndef SCENGEN_COMPILER_LINT_H_
#define SCENGEN_COMPILER_LINT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LintWarning {
  std::string file;      // as given
  int line = 0;          // 1-based
  int column = 0;        // 1-based, in bytes of the file's line
  std::string lineText;  // the line (UTF-8), for the caret display
  std::string message;   // what is likely wrong, in words
};

using LintWarnings = std::vector<LintWarning>;

// The kinds of record, as DescriptionRecord::kind names them.
namespace record_kind {
inline constexpr char kRouteLength[] = "lunghezza percorso";
inline constexpr char kProgressive[] = "progressiva";
inline constexpr char kBackground[] = "sfondo";
inline constexpr char kSignalRepetition[] = "ripetizione segnali";
inline constexpr char kGradient[] = "pendenza";
inline constexpr char kCurve[] = "curva";
inline constexpr char kMountain[] = "montagna";
inline constexpr char kSpeedBoard[] = "indicatori_vmax";
inline constexpr char kIndicationBoard[] = "cartello_indicatore";
inline constexpr char kBrakedMass[] = "percentuale massa frenata";
inline constexpr char kCars[] = "numero vetture";
inline constexpr char kSpeedLimit[] = "velocita";
inline constexpr char kAdhesion[] = "aderenza";
inline constexpr char kClock[] = "orologio";
inline constexpr char kSand[] = "sabbia";
inline constexpr char kSignal[] = "segnale";
inline constexpr char kSlowdown[] = "rallentamento";
inline constexpr char kAbatement[] = "abbattimento";
inline constexpr char kStation[] = "stazione";
}  // namespace record_kind

// One record as the pass read it, for tools that tell which record put what
// where. A keyword field that passes two keyword tests gives two records.
struct DescriptionRecord {
  std::string kind;             // the record's kind, as the writer spells it ("curva", "segnale")
  std::string keyword;          // the keyword field as written, blanks trimmed, UTF-8 ("curvad3")
  int line = 0;                 // 1-based line of the keyword field
  std::vector<int32_t> values;  // the record's numbers, in file order
  std::string text;             // its text value (station name, board text), UTF-8; "" when none
  std::string lineText;         // the keyword field's line, UTF-8
};

using DescriptionRecords = std::vector<DescriptionRecord>;

// Warnings for a line description (`bytes` as in the file, Windows-1252).
// A read failure ends the pass quietly: the compiler reports it as a fault.
// When `records` is given, every record read whole is appended to it.
LintWarnings lintLineDescription(const std::string& file, std::string_view bytes,
                                 DescriptionRecords* records = nullptr);

// Warnings for a train description.
LintWarnings lintTrainDescription(const std::string& file, std::string_view bytes,
                                  DescriptionRecords* records = nullptr);

#endif  // SCENGEN_COMPILER_LINT_H_
