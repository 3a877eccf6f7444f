// The header step: checks 1250 and 1251, the stamps 610 and 5121, and the two
// competition codes.
#ifndef SCENGEN_OUTPUT_HEADER_STEP_H_
#define SCENGEN_OUTPUT_HEADER_STEP_H_

#include <cstdint>
#include <string>

#include "compiler/scenario_record.h"
#include "compiler/scenario_state.h"

// Header stamps: entry 85 setting1 and cell 1 value1.
constexpr int16_t headerStamp = 610;
constexpr int16_t gridStamp = 5121;

// Filler that makes the joined names up to the 25 characters summed.
inline constexpr char kCodeFiller[] = "aabbccddeeffgghhiillmmnnoo";

// Builds codeText: the Windows-1252 bytes of entry 86's name (the train) then
// entry 85's name (the route), lower-cased, followed by the filler.
std::string buildCodeText(const ScenarioRecord& record);

// The plain competition code: the sum of the Windows-1252 codes (0 to 255)
// of the first 25 characters of codeText, at most 6375. Sets codeText.
int32_t codice_gara_og(const ScenarioRecord& record, std::string& codeText);

// The weighted competition code: the sum of c(p) x p over the first 25
// characters of codeText, p = 1 for the first, at most 82875. Sets codeText.
int32_t codice_gara_st(const ScenarioRecord& record, std::string& codeText);

// Returns 0 when both header pairs were written, or the fault 1250 / 1251 at
// which it stopped (the run then reports it and writes no binary file). The
// stamps are written before check 1251, so they stay when it fails.
// REQUIRES: the grid is allocated (a grid without cell 1 fails check 1250).
int32_t runHeaderStep(ScenarioState& state, std::string& codeText);

#endif  // SCENGEN_OUTPUT_HEADER_STEP_H_
