/*
 * Maps a fault number to a one-line description for the messages to scenario authors. A switch
 * covers the known numbers, and any other number gets a generic text that names it.
 */
#include "compiler/diagnostics.h"

// Each case returns a fixed literal, so the text never depends on where the fault arose or at what
// position. The limits in the words (1000000 m, 50 m, 350 m, 80 entries) are written out rather
// than taken from the constants in description_grammar.h, so a change to a format limit needs the
// same change here.
std::string faultDescription(int32_t code) {
  switch (code) {
    case 1: return "the route length is negative or above 1000000 m";
    case 2: return "a kilometric progressive's start or offset is not a multiple of 50 m";
    case 3: return "the signal repetition start is not a multiple of 50 m";
    case 4: return "the signal repetition end is not a multiple of 50 m";
    case 5: return "the signal repetition keyword names neither 4 nor 9 codes";
    case 6: return "an indication board stands on a cell that already holds an item";
    case 7: return "an abatement point stands on a cell that already holds an item";
    case 8: return "the station position is not a multiple of 50 m";
    case 9: return "the platform length is not a multiple of 100 m";
    case 10: return "too many stations and indication boards: the 80 entries they share are full";
    case 11: return "no free or protected cell in the two cells before a signal near a warning board";
    case 12: return "all three candidate cells of a protection window before a slow-down are occupied";
    case 13: return "no free cell for a protection point along or after a slow-down";
    case 15: return "the position lies beyond the end of the track grid";
    case 16: return "the signal's cell already holds an item";
    case 17: return "the slow-down's warning cell already holds an item";
    case 18: return "the slow-down's start cell already holds an item";
    case 19: return "the slow-down's end cell already holds an item";
    case 20: return "a cell of the slow-down's warning run already holds an item";
    case 21: return "the speed board's cell already holds an item";
    case 22: return "the platform starts less than 350 m after the previous station's platform ends";
    case 24: return "the station's stop cell would be cell 1 or below (platform end at 100 m or less)";
    case 25: return "the file cannot be read: a field is missing, is no whole number or does not fit";
    case 101: return "the line description file does not exist";
    case 102: return "no \"[generale]\" section before the end of the file";
    case 103: return "a curve without a class digit 1 to 6, or the plan runs past 1000000 m";
  }
  // A number without a case, such as 14, 23 or 200, gives "fault 14" and so on, so the caller
  // always gets a non-empty text.
  return "fault " + std::to_string(code);
}
