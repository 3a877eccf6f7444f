/*
 * Holds the fault catalogue as one constant table. Each entry gives a number, the name of its
 * constant, the stage or file that raises it, a description, the rule behind it, what the compile
 * does next, and how to put it right. findFault scans the table by number, and every other
 * function here builds on it: faultDescription and faultFix read single entries, and followUpText
 * turns the FaultFollowUp value into words. faultNote adds, for placement pass faults, the metre
 * that the recorded cell stands for. A number without an entry gives an empty text, except in
 * faultDescription, which names the number.
 */
#include "compiler/fault_catalogue.h"

#include <string_view>

namespace {

// The one note shared by every fault of an occupied cell.
#define SCENGEN_CELL_RULE                                                                 \
  "an item at metre p takes the 50 m cell p / 50 + 1 (halves to even), one item a cell; " \
  "'scengen dump' on the track data file shows what each cell holds"

// Most occupied-cell entries share the cell rule through adjacent literal concatenation, and some
// append their own clause. The abatement entry spells its own rule because it takes cell p / 50
// without the + 1: an abatement point at metre 100 lands in cell 2, while any other item there
// lands in cell 3. findFault returns the first entry with a matching number, so a duplicated
// number hides the later entry.
constexpr FaultInfo kFaults[] = {
    {kFaultRouteLength, "kFaultRouteLength", "line file", "the route length is negative or above 1000000 m",
     "the route length is metres, 0 to 1000000; the grid of cells is built from it", FaultFollowUp::Abort,
     "give \"lunghezza percorso\" a length from 0 to 1000000"},
    {kFaultProgressiveNotMultiple, "kFaultProgressiveNotMultiple", "train file (end)",
     "a kilometric progressive's start or offset is not a multiple of 50 m",
     "the progressives are the \"progressiva chilometrica uno/due/tre\" records of the line description; "
     "their start and offset (plus 100 m when the flag is 1) must be multiples of 50 m",
     FaultFollowUp::GoOn, "round the start and the offset of each progressive to a multiple of 50"},
    {kFaultRepetitionStart, "kFaultRepetitionStart", "line file",
     "the signal repetition start is not a multiple of 50 m",
     "both positions of \"ripetizione segnali\" are metres that must be multiples of 50", FaultFollowUp::Abort,
     "round the start to a multiple of 50"},
    {kFaultRepetitionEnd, "kFaultRepetitionEnd", "line file", "the signal repetition end is not a multiple of 50 m",
     "both positions of \"ripetizione segnali\" are metres that must be multiples of 50; an end of 0 means no "
     "repetition",
     FaultFollowUp::Abort, "round the end to a multiple of 50"},
    {kFaultRepetitionCodes, "kFaultRepetitionCodes", "line file",
     "the signal repetition keyword names neither 4 nor 9 codes",
     "name the number of codes in the keyword, as in \"ripetizione segnali 4 codici\" (4 or 9)", FaultFollowUp::Abort,
     "write the digit 4 or 9 in the keyword"},
    {kFaultBoardCellTaken, "kFaultBoardCellTaken", "line file",
     "an indication board stands on a cell that already holds an item", SCENGEN_CELL_RULE, FaultFollowUp::Abort,
     "move the board, or the item in its cell, by 50 m or more"},
    {kFaultAbatementCellTaken, "kFaultAbatementCellTaken", "train file",
     "an abatement point stands on a cell that already holds an item",
     "an abatement point at metre p takes the 50 m cell p / 50 (halves to even), one item a cell; "
     "'scengen dump' on the track data file shows what each cell holds",
     FaultFollowUp::Abort, "move the abatement point, or the item in its cell, by 50 m or more"},
    {kFaultStationNotMultiple, "kFaultStationNotMultiple", "train file",
     "the station position is not a multiple of 50 m",
     "a station's position, its first value, is metres and must be a multiple of 50", FaultFollowUp::Abort,
     "round the station's position to a multiple of 50"},
    {kFaultPlatformNotMultiple, "kFaultPlatformNotMultiple", "train file",
     "the platform length is not a multiple of 100 m",
     "a station's third value is its platform length in metres, a multiple of 100", FaultFollowUp::Abort,
     "round the platform length to a multiple of 100"},
    {kFaultEntriesFull, "kFaultEntriesFull", "line or train file",
     "too many stations and indication boards: the 80 entries they share are full",
     "stations take entries 1 upwards and board texts entries 80 downwards: 80 entries in all", FaultFollowUp::Abort,
     "use fewer stations or indication boards: together at most 80 (79 when both kinds are used)"},
    {kFaultSignalUnprotected, "kFaultSignalUnprotected", kPlacementStage,
     "no free or protected cell in the two cells before a signal near a warning board",
     "a signal up to 20 cells (1000 m) before a slow-down's warning board gets a protection point in one of "
     "the two cells before it",
     FaultFollowUp::GoOn, "free one of the two cells before the signal, or move the signal"},
    {kFaultWindowTaken, "kFaultWindowTaken", kPlacementStage,
     "all three candidate cells of a protection window before a slow-down are occupied",
     "a slow-down's start gets a protection point in each window of 5 to 7, 11 to 13 and 18 to 20 cells "
     "before it (250 to 1000 m)",
     FaultFollowUp::GoOn, "free a cell in each window, or move the slow-down"},
    {kFaultWalkTaken, "kFaultWalkTaken", kPlacementStage,
     "no free cell for a protection point along or after a slow-down",
     "a slow-down below 110 km/h gets a protection point every 8 cells (400 m) from its start to its end, and "
     "the first signal up to 12 cells after its end one in the cell before it (or the one before that)",
     FaultFollowUp::GoOn, "free the cells along the slow-down and before the signal after it"},
    {kFaultBeyondGrid, "kFaultBeyondGrid", "line or train file", "the position lies beyond the end of the track grid",
     "the track grid ends 7000 m after the route length; a position must lie at least 100 m "
     "(a station 800 m) before its end",
     FaultFollowUp::EndOfFile, "keep positions within the route length"},
    {kFaultSignalCellTaken, "kFaultSignalCellTaken", "train file", "the signal's cell already holds an item",
     SCENGEN_CELL_RULE, FaultFollowUp::Abort, "move the signal, or the item in its cell, by 50 m or more"},
    {kFaultWarningCellTaken, "kFaultWarningCellTaken", "train file",
     "the slow-down's warning cell already holds an item",
     SCENGEN_CELL_RULE "; a slow-down that starts beyond 1500 m puts its warning board 1200 m before its start",
     FaultFollowUp::Abort, "move the slow-down, or the item 1200 m before it"},
    {kFaultSlowdownStartTaken, "kFaultSlowdownStartTaken", "train file",
     "the slow-down's start cell already holds an item", SCENGEN_CELL_RULE, FaultFollowUp::Abort,
     "move the slow-down, or the item at its start"},
    {kFaultSlowdownEndTaken, "kFaultSlowdownEndTaken", "train file", "the slow-down's end cell already holds an item",
     SCENGEN_CELL_RULE "; the end mark stands at start + length", FaultFollowUp::Abort,
     "change the slow-down's length, or move the item at its end"},
    {kFaultWarningRunTaken, "kFaultWarningRunTaken", "train file",
     "a cell of the slow-down's warning run already holds an item",
     SCENGEN_CELL_RULE "; with f_ta 1 a slow-down marks the four cells just before its warning board",
     FaultFollowUp::Abort, "free the four cells before the warning board, or set f_ta to 0"},
    {kFaultSpeedBoardCellTaken, "kFaultSpeedBoardCellTaken", "line file",
     "the speed board's cell already holds an item", SCENGEN_CELL_RULE, FaultFollowUp::Abort,
     "move the speed board, or the item in its cell, by 50 m or more"},
    {kFaultPlatformTooClose, "kFaultPlatformTooClose", "train file",
     "the platform starts less than 350 m after the previous station's platform ends",
     "each platform must start at least 350 m after the previous station's platform ends", FaultFollowUp::Abort,
     "move the station further on, or shorten one of the two platforms"},
    {kFaultStopCellTooLow, "kFaultStopCellTooLow", "train file",
     "the station's stop cell would be cell 1 or below (platform end at 100 m or less)",
     "the stop cell is the cell before the platform's end; cell 1 holds the scenario's header", FaultFollowUp::Abort,
     "move the station so that its platform ends beyond 100 m"},
    {kFaultUnreadable, "kFaultUnreadable", "line or train file",
     "the file cannot be read: a field is missing, is no whole number or does not fit",
     "every value must be a whole number that fits its field; a record with too few values on its "
     "line reads the missing ones from the next line",
     FaultFollowUp::Abort, "write every value of the record as a whole number, on the record's line"},
    {kFaultNoLineFile, "kFaultNoLineFile", "line file", "the line description file does not exist",
     "the line description is read from the path given with --line; it must be a readable file", FaultFollowUp::Abort,
     "give the path of an existing line description"},
    {kFaultNoGeneralSection, "kFaultNoGeneralSection", "line file",
     "no \"[generale]\" section before the end of the file",
     "a line description starts with a \"[generale]\" line, before every record", FaultFollowUp::Abort,
     "put a \"[generale]\" line at the top"},
    {kFaultCurve, "kFaultCurve", "line file", "a curve without a class digit 1 to 6, or the plan runs past 1000000 m",
     "a curve keyword is \"curva\", then s (left) or d (right), then its class 1 to 6, as in \"curvad3\"",
     FaultFollowUp::Abort, "write the curve's class after its side, or end the curve before 1000000 m"},
    {kFaultHeaderStamp, "kFaultHeaderStamp", "header step", "cell 1 already holds an item where the header goes",
     "cell 1 carries the scenario's header, so nothing may stand there: an item at metre -24 to 24 takes cell 1 "
     "(p / 50 + 1, halves to even), an abatement point at metre 26 to 74 (p / 50), and a protection point "
     "lands there in front of a signal in cell 3 (metre 100)",
     FaultFollowUp::EndsRun, "move items to metre 50 or later, abatement points to metre 100 or later"},
    {kFaultHeaderCode, "kFaultHeaderCode", "header step", "cell 1 already holds a value where the header goes",
     "cell 1 carries the scenario's header, so nothing may stand there", FaultFollowUp::EndsRun,
     "move items to metre 50 or later, abatement points to metre 100 or later"},
};

#undef SCENGEN_CELL_RULE

}  // namespace

// Returns a view of the table, which lives in static storage, so the span stays valid for the
// whole run and shows the entries in the order they are written.
std::span<const FaultInfo> faultCatalogue() { return kFaults; }

// Linear scan in table order. It returns nullptr for a number without an entry, and each caller
// below tests for that before reading any field.
const FaultInfo* findFault(int32_t code) {
  for (const FaultInfo& fault : kFaults)
    if (fault.code == code) return &fault;
  return nullptr;
}

// Unlike faultFix and faultNote, an unknown number still gets a text naming it, so a message
// always has a description to show.
std::string faultDescription(int32_t code) {
  if (const FaultInfo* fault = findFault(code)) return fault->words;
  return "fault " + std::to_string(code);
}

// Turns the action a catalogue entry names into the sentence shown to authors; the empty text
// after the switch is returned only for a value with no case here.
const char* followUpText(FaultFollowUp next) {
  switch (next) {
    case FaultFollowUp::Abort:
      return "the compile leaves the file at once; nothing after the record is read (after a line file fault, "
             "the train file neither), and the files are written from what was compiled";
    // In the table only kFaultBeyondGrid uses this action. Unlike Abort, the line file is finished
    // as if it had ended, and the train file is still read after it.
    case FaultFollowUp::EndOfFile:
      return "the file is read no further but finished as at its end; after the line file the train file is "
             "still read";
    // The table gives this action to the progressive check and to the three placement pass faults,
    // whose work continues past the fault.
    case FaultFollowUp::GoOn: return "recorded; the work goes on and the files are written";
    // Only the two header step entries use this action, so they are the faults that stop the
    // binary file from being written.
    case FaultFollowUp::EndsRun: return "the run ends: no binary file is written, exit status 2";
  }
  return "";
}

// How to put a fault right, from the catalogue.
std::string faultFix(const Diagnostic& d) {
  const FaultInfo* fault = findFault(d.code);
  if (fault == nullptr) return "";
  if (d.code == kFaultUnreadable && d.line == 0 && d.message.find("route length") != std::string::npos)
    return kNoRouteLengthFix;
  // Every other diagnostic gets the catalogue's fix for its number, whatever its line or message.
  return fault->fix;
}

// Fault numbers of the placement pass: their position is a cell times 50.
bool isPlacementFault(const Diagnostic& d) {
  const FaultInfo* fault = findFault(d.code);
  // Both conditions are needed: an empty file name, which marks a diagnostic of the placement
  // pass, and a catalogue stage equal by text to kPlacementStage. A fault raised while reading a
  // description file is therefore never treated as a placement fault.
  return d.file.empty() && fault != nullptr && fault->stage == std::string_view(kPlacementStage);
}

// The rule behind a fault, from the catalogue; "" for a number without an
// entry. A placement pass fault first says which metre its cell stands for.
std::string faultNote(const Diagnostic& d) {
  const FaultInfo* fault = findFault(d.code);
  if (fault == nullptr) return "";
  // A read failure outside a file is the missing route length, or has no rule to tell.
  if (d.code == kFaultUnreadable && d.line == 0) {
    // This is the same substring test as in faultFix, so the route-length fix and the route-length
    // note are chosen for the same diagnostics.
    if (d.message.find("route length") != std::string::npos) return kNoRouteLengthNote;
    return "";
  }
  // The placement pass records cell x 50, so a position of 150 gives cell 3 and metre 100, and in
  // general cell n maps back to metre (n - 1) x 50. This agrees with the header note, where cell 3
  // is metre 100. hasPosition is tested because position means nothing without it.
  if (isPlacementFault(d) && d.hasPosition)
    return "the placement pass records cell x 50 as the position: an item in cell " + std::to_string(d.position / 50) +
           " stands at metre " + std::to_string(d.position - 50) + "; " + fault->note;
  // Every other known fault gets the catalogue's note as written, including the shared cell rule
  // for the occupied-cell faults.
  return fault->note;
}
