#include "output/header_step.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/windows1252.h"
#include "compiler/conversions.h"
#include "compiler/fault_catalogue.h"

namespace {

constexpr size_t kSummedCharacters = 25;
constexpr int kHeaderCell = 1;

// The Windows-1252 bytes of a name, one per character.
std::string nameBytes(std::string_view utf8) {
  if (std::optional<std::string> bytes = encodeWindows1252(utf8)) return *bytes;
  // Names are checked for Windows-1252 before they get here; should one slip through, each character without a byte
  // counts as "?".
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const Utf8Character c = decodeUtf8(utf8, pos);
    std::optional<std::string> byte = encodeWindows1252(utf8.substr(pos, c.length));
    out += byte ? *byte : std::string("?");
    pos += c.length;
  }
  return out;
}

// c(p) for p = 1 to 25; codeText always holds at least 26 characters.
uint8_t codeAt(const std::string& codeText, size_t p) { return characterCode(codeText, p - 1); }

}  // namespace

std::string buildCodeText(const ScenarioRecord& record) {
  std::string joined = nameBytes(trainNameOf(record)) + nameBytes(routeNameOf(record));
  return lowerWindows1252(joined) + kCodeFiller;
}

int32_t codice_gara_og(const ScenarioRecord& record, std::string& codeText) {
  codeText = buildCodeText(record);
  int32_t sum = 0;
  for (size_t p = 1; p <= kSummedCharacters; ++p) sum += codeAt(codeText, p);
  return sum;
}

int32_t codice_gara_st(const ScenarioRecord& record, std::string& codeText) {
  codeText = buildCodeText(record);
  int32_t sum = 0;
  for (size_t p = 1; p <= kSummedCharacters; ++p) sum += codeAt(codeText, p) * static_cast<int32_t>(p);
  return sum;
}

int32_t runHeaderStep(ScenarioState& state, std::string& codeText) {
  // A grid without cell 1 has no place for the stamps: check 1250 fails rather than touch a missing cell.
  if (!state.grid.contains(kHeaderCell)) return kFaultHeaderStamp;
  TrackCell& cell = state.grid.at(kHeaderCell);

  ScenarioRecord& record = state.record;
  if (headerStampOf(record) != 0 || cell.value1 != 0) return kFaultHeaderStamp;
  headerStampOf(record) = headerStamp;
  cell.value1 = gridStamp;

  if (weightedCodeOf(record) != 0 || cell.value2 != 0) return kFaultHeaderCode;
  weightedCodeOf(record) = codice_gara_st(state.record, codeText);
  cell.value2 = lowBits16(codice_gara_og(state.record, codeText));
  return 0;
}
