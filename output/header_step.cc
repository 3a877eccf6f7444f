#include "output/header_step.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "compiler/conversions.h"
#include "compiler/fault_catalogue.h"
#include "compiler/windows1252.h"

namespace {

constexpr size_t kSummedCharacters = 25;
constexpr int kHeaderCell = 1;

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t sequenceLength(uint8_t lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

bool isContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// The Windows-1252 bytes of a name, one per character.
std::string nameBytes(std::string_view utf8) {
  if (std::optional<std::string> bytes = encodeWindows1252(utf8)) return *bytes;
  // Names are checked for Windows-1252 before they get here; should one slip through, each character without a byte counts as "?".
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t length = std::min(sequenceLength(static_cast<uint8_t>(utf8[pos])), utf8.size() - pos);
    std::string_view piece = utf8.substr(pos, length);
    if (std::optional<std::string> byte = encodeWindows1252(piece)) {
      out += *byte;
      pos += length;
      continue;
    }
    out.push_back('?');
    bool wholeSequence = true;
    for (size_t j = 1; j < piece.size(); ++j) wholeSequence = wholeSequence && isContinuation(piece[j]);
    pos += wholeSequence ? length : 1;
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
