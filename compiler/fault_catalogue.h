// The fault catalogue: every fault number the compilers, the placement pass
// and the header step record, with its name in the code, its words, the rule
// behind it, what happens next and how to put it right. Diagnostics, the JSON
// summary and the manual take their texts from here.
#ifndef SCENGEN_COMPILER_FAULT_CATALOGUE_H_
#define SCENGEN_COMPILER_FAULT_CATALOGUE_H_

#include <cstdint>
#include <span>
#include <string>

#include "compiler/diagnostics.h"

enum FaultCode : int32_t {
  kFaultRouteLength = 1,
  kFaultProgressiveNotMultiple = 2,
  kFaultRepetitionStart = 3,
  kFaultRepetitionEnd = 4,
  kFaultRepetitionCodes = 5,
  kFaultBoardCellTaken = 6,
  kFaultAbatementCellTaken = 7,
  kFaultStationNotMultiple = 8,
  kFaultPlatformNotMultiple = 9,
  kFaultEntriesFull = 10,
  kFaultSignalUnprotected = 11,
  kFaultWindowTaken = 12,
  kFaultWalkTaken = 13,
  kFaultBeyondGrid = 15,
  kFaultSignalCellTaken = 16,
  kFaultWarningCellTaken = 17,
  kFaultSlowdownStartTaken = 18,
  kFaultSlowdownEndTaken = 19,
  kFaultWarningRunTaken = 20,
  kFaultSpeedBoardCellTaken = 21,
  kFaultPlatformTooClose = 22,
  kFaultStopCellTooLow = 24,
  kFaultUnreadable = 25,
  kFaultNoLineFile = 101,
  kFaultNoGeneralSection = 102,
  kFaultCurve = 103,
  kFaultHeaderStamp = 1250,
  kFaultHeaderCode = 1251,
};

// What the compile does after a fault.
enum class FaultFollowUp {
  Abort,      // the file is left at once: nothing after it is read, the train file neither
  EndOfFile,  // the file is read no further, but is finished as at its end; the train file is still read
  GoOn,       // recorded; the work goes on
  EndsRun,    // no binary file is written; exit status 2
};

struct FaultInfo {
  FaultCode code;
  const char* name;   // the constant's name: "kFaultBeyondGrid"
  const char* stage;  // who records it: "line file", "train file", "placement pass", "header step"
  const char* words;  // what is wrong, one line
  const char* note;   // the rule behind it, with the numbers needed to work out where an item lands
  FaultFollowUp next;
  const char* fix;  // how to put it right
};

// The stage of the placement pass's faults, whose position is a cell x 50.
constexpr const char* kPlacementStage = "placement pass";
// The note of a read failure that has no place because the route length,
// which every record of the line needs, was never given.
constexpr const char* kNoRouteLengthNote =
    "the \"lunghezza percorso\" record of [generale] must come before every record of the line";
constexpr const char* kNoRouteLengthFix =
    "add \"lunghezza percorso, LENGTH\" (metres) to [generale], before the first record of the line";

// Every fault, by number.
std::span<const FaultInfo> faultCatalogue();
// The entry of `code`, or nullptr when no fault has that number.
const FaultInfo* findFault(int32_t code);
// The words of `code`; "fault N" for a number without an entry.
std::string faultDescription(int32_t code);
// What happens next, in words.
const char* followUpText(FaultFollowUp next);

// Whether a recorded fault is one of the placement pass, whose position is
// the cell index times 50 (50 m past the metre of the item in that cell).
bool isPlacementFault(const Diagnostic& d);
// The rule behind a recorded fault, from the catalogue, where the message
// alone does not tell how to put it right; "" when it does or for a number
// without an entry.
std::string faultNote(const Diagnostic& d);
// How to put a recorded fault right, from the catalogue; "" for a number
// without an entry.
std::string faultFix(const Diagnostic& d);

#endif  // SCENGEN_COMPILER_FAULT_CATALOGUE_H_
