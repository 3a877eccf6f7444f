/*
 * Sets out the grammar of both description files as constant tables: one value list for each
 * record kind, and one table of record forms grouped by section in the order the compilers test
 * them. A lookup by kind indexes that table directly, which a compile-time check guards, and the
 * span of each section is worked out at compile time. Keywords, headers and comment marks are
 * found by substring, either exactly or in any letter case, depending on the form. RecordValues
 * walks a record's value list in order and reads each value through a FieldReader at its declared
 * width. A read that runs off the record's line, or past the file's end, becomes a failure naming
 * the missing value.
 */
#include "compiler/description_grammar.h"

#include <cassert>

#include "base/windows1252.h"
#include "compiler/runtime_failure.h"

namespace {

// The shared text for the fifth field of every value form that has no special wording there; other
// forms put their own phrase in that slot, such as "an empty board".
constexpr const char* kZero = "0";

// ----- the line file's [generale] section -----

constexpr ValueForm kRouteLengthValues[] = {
    {"length", ValueWidth::Long, "m", "0 to 1000000", kZero,
     "length of the route; every position of both files is measured from its start"},
};

// Shared by all three progressive records; only the flag carries a checked range, 0 to 1 in steps
// of 1.
constexpr ValueForm kProgressiveValues[] = {
    {"start", ValueWidth::Long, "m", "a multiple of 50", kZero,
     "route position from which this kilometric reading holds"},
    {"offset", ValueWidth::Long, "m", "a multiple of 50 (after the flag's 100 m)", kZero,
     "added to the route position to give the kilometre reading shown to the driver"},
    {"flag", ValueWidth::Long, "", "0 or 1", kZero, "1 adds 100 m to the offset", {true, 0, 1, 1}},
};

// Shared by the three "sfondo" records.
constexpr ValueForm kBackgroundValues[] = {
    {"selector", ValueWidth::Long, "", "a small whole number", kZero,
     "a scenery choice that only the simulator interprets; the shipped scenario uses 1 for \"sfondo uno\" "
     "and 0 for the other two"},
};

// An end of 0 makes the stored code count 0, whatever digit the keyword holds.
constexpr ValueForm kRepetitionValues[] = {
    {"start", ValueWidth::Long, "m", "a multiple of 50", kZero, "where signal repetition in the cab begins"},
    {"end", ValueWidth::Long, "m", "a multiple of 50", "0: the line has no signal repetition", "where it ends"},
};

// ----- the line file's records -----

constexpr ValueForm kGradientValues[] = {
    {"position", ValueWidth::Long, "m", "0 to route length, ascending", kZero,
     "where the gradient begins; it holds from the cell of metre position / 50 (halves to even)"},
    {"gradient",
     ValueWidth::Long,
     "per mille",
     "-100 to 155; positive climbs",
     kZero,
     "the gradient in force from here to the next gradient record",
     {true, -100, 155, 1}},
};

// The length's check stops at 1000000, the largest route the length record allows.
constexpr ValueForm kCurveValues[] = {
    {"start", ValueWidth::Long, "m", "0 to route length, ascending, not inside the previous curve", kZero,
     "where the curve begins"},
    {"length", ValueWidth::Long, "m", "1 or more", kZero, "how long the track turns", {true, 1, 1000000, 1}},
};

// A type of 11, 12 or 13 is the tunnel type plus 10, and also asks for mountain marks.
constexpr ValueForm kMountainValues[] = {
    {"start", ValueWidth::Long, "m", "a multiple of 50, ascending", kZero, "where the tunnel begins"},
    {"end", ValueWidth::Long, "m", "a multiple of 50, after start", kZero, "where it ends"},
    {"type", ValueWidth::Long, "", "1, 2 or 3; 11, 12 or 13 to add mountain marks", kZero,
     "the kind of tunnel, which only the simulator interprets (the shipped scenario uses 1, 2, 11 and 12); "
     "10 more asks for a mountain mark on every fourth cell of the span"},
};

// The right-hand bounds stop at 495 so that right / 5 fits in the two low decimal digits of the
// packed value; left being a multiple of 5 makes left x 20 a multiple of 100. For example, left
// 110 and right 60 pack to 2200 + 12 = 2212.
constexpr ValueForm kSpeedBoardValues[] = {
    {"position", ValueWidth::Long, "m", "from 50, ascending", kZero, "where the board stands"},
    {"left a",
     ValueWidth::Long,
     "km/h",
     "a multiple of 5, 0 to 1635",
     kZero,
     "speed for trains of category a, on the board on the left (s) side",
     {true, 0, 1635, 5}},
    {"left b",
     ValueWidth::Long,
     "km/h",
     "a multiple of 5, 0 to 1635",
     kZero,
     "the same for category b",
     {true, 0, 1635, 5}},
    {"left c",
     ValueWidth::Long,
     "km/h",
     "a multiple of 5, 0 to 1635",
     kZero,
     "the same for category c",
     {true, 0, 1635, 5}},
    {"left stripes", ValueWidth::Int, "", "0 to 9", kZero, "stripes painted on the left board", {true, 0, 9, 1}},
    {"right a",
     ValueWidth::Long,
     "km/h",
     "a multiple of 5, 0 to 495",
     "0: no board on the right (d) side",
     "speed for category a on the right board",
     {true, 0, 495, 5}},
    {"right b",
     ValueWidth::Long,
     "km/h",
     "a multiple of 5, 0 to 495",
     kZero,
     "the same for category b",
     {true, 0, 495, 5}},
    {"right c",
     ValueWidth::Long,
     "km/h",
     "a multiple of 5, 0 to 495",
     kZero,
     "the same for category c",
     {true, 0, 495, 5}},
    {"right stripes", ValueWidth::Int, "", "0 to 9", kZero, "stripes painted on the right board", {true, 0, 9, 1}},
};

// The text is the last value, so a letter met where a number belongs in this record draws the
// missing-value hint in number().
constexpr ValueForm kIndicationBoardValues[] = {
    {"position", ValueWidth::Long, "m", "from 50, ascending", kZero, "where the board stands"},
    {"text", ValueWidth::Text, "", "no comma; Windows-1252", "an empty board",
     "the board's lines, each in parentheses, blanks inside kept for layout: \"( Cippo )(  Km  )(11+000)\""},
};

// ----- the train file -----

constexpr ValueForm kBrakedMassValues[] = {
    {"percentage", ValueWidth::Long, "%", "a whole number, such as 120", kZero,
     "braked mass of the train as a percentage of its mass"},
};

// No checked range is given here, unlike most counted values.
constexpr ValueForm kCarsValues[] = {
    {"cars", ValueWidth::Long, "", "1 or more", kZero, "number of cars of the train"},
};

// Speed limit and adhesion records use the same cell rule: metre position / 50, halves to even, so
// 1125 m falls in cell 22.
constexpr ValueForm kSpeedLimitValues[] = {
    {"position", ValueWidth::Long, "m", "0 to route length, ascending, one record a 50 m cell", kZero,
     "where the limit begins; it holds from the cell of metre position / 50 (halves to even)"},
    {"speed",
     ValueWidth::Long,
     "km/h",
     "0 to 1275, best a multiple of 5",
     kZero,
     "the train's speed limit from here to the next speed record",
     {true, 0, 1275, 5}},
};

constexpr ValueForm kAdhesionValues[] = {
    {"position", ValueWidth::Long, "m", "0 to route length, ascending, one record a 50 m cell", kZero,
     "where the value begins, by the same cell rule as a speed record"},
    {"adhesion",
     ValueWidth::Long,
     "",
     "0 to 255",
     kZero,
     "rail adhesion, which only the simulator interprets; the shipped scenario uses 92 to 100",
     {true, 0, 255, 1}},
};

// Read at Int width, whereas the station's time of day is read at Long width.
constexpr ValueForm kClockValues[] = {
    {"hours", ValueWidth::Int, "h", "0 to 23", kZero, "the time of day when the run starts", {true, 0, 23, 1}},
    {"minutes", ValueWidth::Int, "min", "0 to 59", kZero, "", {true, 0, 59, 1}},
    {"seconds", ValueWidth::Int, "s", "0 to 59", kZero, "", {true, 0, 59, 1}},
};

// Int width, so a value outside the 16-bit range fails in the reader.
constexpr ValueForm kSandValues[] = {
    {"sand", ValueWidth::Int, "", "a whole number", kZero,
     "the sand the train carries, which only the simulator interprets; the shipped scenario uses 125"},
};

// Eleven values, all numbers, with no text at the end; a failing read in this record never gets
// the missing-value hint.
constexpr ValueForm kSignalValues[] = {
    {"position", ValueWidth::Long, "m", "from 400, ascending, one item a cell", kZero, "where the signal stands"},
    {"sx", ValueWidth::Long, "", "0 to 2", kZero,
     "signal type on the left; 2 also stores the time value. The signal values are aspect codes that only the "
     "simulator interprets; the shipped scenario uses sx 2, s1 2 to 5, s2 0 to 4, s3 0 or 1, rapp 0, dx 0 to 2, "
     "d1 0 to 3, d2 and d3 0 or 1, time 0, 101, 102 or 106. Start from the patterns of 'scengen new' (whose "
     "comments say where each stands) or of the shipped scenario ('scengen documents')"},
    {"s1", ValueWidth::Long, "", "0 to 9", kZero, "first aspect value on the left"},
    {"s2", ValueWidth::Long, "", "0 to 9", kZero, "second aspect value on the left"},
    {"s3", ValueWidth::Long, "", "0 to 9", kZero, "third aspect value on the left"},
    {"rapp", ValueWidth::Long, "", "a small whole number", kZero, "a further code, stored with sx and dx"},
    {"dx", ValueWidth::Long, "", "0 to 2", kZero, "signal type on the right"},
    {"d1", ValueWidth::Long, "", "0 to 9", kZero, "first aspect value on the right"},
    {"d2", ValueWidth::Long, "", "0 to 9", kZero, "second aspect value on the right"},
    {"d3", ValueWidth::Long, "", "0 to 9", kZero, "third aspect value on the right"},
    {"time", ValueWidth::Long, "", "0, or 101 to 255", kZero,
     "a time value kept only when sx is 2; 1 to 100 are read as 101"},
};

// Only speed, length and f_ta carry checked ranges; the checked length may be as small as 1 even
// though the range text asks for 50.
constexpr ValueForm kSlowdownValues[] = {
    {"start", ValueWidth::Long, "m", "above 1500 for a warning board; one item a cell", kZero,
     "where the restricted stretch begins"},
    {"speed",
     ValueWidth::Long,
     "km/h",
     "a whole number; below 110 adds protection points along it",
     kZero,
     "the speed allowed on the stretch",
     {true, 0, 1275, 1}},
    {"length", ValueWidth::Long, "m", "50 or more", kZero, "how long the stretch is", {true, 1, 1000000, 1}},
    {"f_tt", ValueWidth::Long, "", "0 in the shipped scenario", kZero,
     "a value stored with the start and end marks, which only the simulator interprets"},
    {"f_ta",
     ValueWidth::Long,
     "",
     "0 or 1",
     kZero,
     "1 adds a run of four marked cells in front of the warning board",
     {true, 0, 1, 1}},
    {"d_v", ValueWidth::Long, "", "0 in the shipped scenario", kZero,
     "when not 0, stored with the three marks and numbers the warning run; only the simulator interprets it"},
};

// Unlike every other placed item, its cell is position / 50 with no + 1.
constexpr ValueForm kAbatementValues[] = {
    {"position", ValueWidth::Long, "m", "from 100; one item a cell", kZero,
     "where the limit point stands, in the cell of metre position / 50 (halves to even)"},
    {"speed", ValueWidth::Long, "km/h", "0 to 32767", kZero,
     "the speed of the limit point; 0 or less makes a point without a speed"},
};

// Eighteen values at mixed widths, ending with the name as text. The Byte fields make the reader
// enforce 0 to 255, and the name must stay on the record's line or checkLine marks it as read from
// elsewhere.
constexpr ValueForm kStationValues[] = {
    {"position", ValueWidth::Long, "m", "a multiple of 50, ascending", kZero, "where the station stands"},
    {"type", ValueWidth::Byte, "", "0 to 255: 5-6 terminus, 7-8 platform on both sides, 25 and up no stop", kZero,
     "how the platform lies and whether the train stops; every other type below 25 is a stop with a centred "
     "platform, and what else the simulator makes of the number only it knows. The shipped scenario uses 8 "
     "for the first station, 24 for stops, 30 for stations passed without stopping and 6 for the terminus"},
    {"platform length", ValueWidth::Long, "m", "a multiple of 100", kZero, "length of the platform"},
    {"value 4", ValueWidth::Byte, "", "0 to 255", kZero,
     "a station flag that only the simulator interprets; the shipped scenario uses 1 at its larger stations "
     "(platforms of 600 m and more), else 0"},
    {"value 5", ValueWidth::Byte, "", "0 to 255", kZero,
     "a station flag that only the simulator interprets, cleared for the first station and for platforms "
     "shorter than 600 m; the shipped scenario uses it like value 4"},
    {"value 6",
     ValueWidth::Byte,
     "",
     "0 or 1",
     kZero,
     "1 lengthens a centred platform's far end by 50 m; cleared for the first station, terminus and "
     "both-sided types",
     {true, 0, 1, 1}},
    {"value 7", ValueWidth::Int, "", "a whole number", kZero,
     "a station setting that only the simulator interprets; the shipped scenario uses 0 or 1"},
    {"value 8", ValueWidth::Int, "", "a whole number", kZero,
     "a station setting that only the simulator interprets; 0 in the shipped scenario"},
    {"value 9", ValueWidth::Byte, "", "0 to 255", kZero,
     "a station setting that only the simulator interprets; 0 in the shipped scenario"},
    {"value 10", ValueWidth::Int, "", "a whole number", kZero,
     "a station setting that only the simulator interprets; the shipped scenario uses 2 to 4 at stops, "
     "0 where the train passes"},
    {"value 11", ValueWidth::Int, "", "a whole number", kZero,
     "a station setting that only the simulator interprets; the shipped scenario uses 1 at stops, 0 elsewhere"},
    {"value 12", ValueWidth::Int, "", "a whole number", kZero,
     "a station setting that only the simulator interprets; the shipped scenario uses 0 or 1"},
    {"stop", ValueWidth::Byte, "s", "0 to 255", kZero,
     "the stop's length in seconds where the timetable holds the train (60 and 120 in the shipped scenario), "
     "else 0"},
    {"hours",
     ValueWidth::Long,
     "h",
     "0 to 23",
     kZero,
     "the time of day the train is due at the station; times ascend from station to station",
     {true, 0, 23, 1}},
    {"minutes", ValueWidth::Long, "min", "0 to 59", kZero, "", {true, 0, 59, 1}},
    {"seconds", ValueWidth::Long, "s", "0 to 59", kZero, "", {true, 0, 59, 1}},
    {"name", ValueWidth::Text, "", "to the end of the line; no comma", "a station without a name",
     "the station's name as the driver sees it; it must stay on the record's line"},
};

// The record kinds, each section in the order its compiler tests them.
constexpr RecordForm kRecords[] = {
    // ----- line file, [generale] -----
    {RecordKind::RouteLength,
     GrammarSection::LineGeneral,
     "lunghezza percorso",
     nullptr,
     {"percorso", "lunghezza"},
     LetterCase::Either,
     kRouteLengthValues,
     "lunghezza percorso,    30000",
     "the length of the route",
     "sets the route length and builds the grid of 50 m cells, which runs 7000 m beyond it",
     "must come before every record after [generale]: without it the line's records cannot be read",
     true,
     {1}},
    {RecordKind::ProgressiveTre,
     GrammarSection::LineGeneral,
     "progressiva chilometrica tre",
     nullptr,
     {"tre", "progressiva"},
     LetterCase::Exact,
     kProgressiveValues,
     "progressiva chilometrica tre,    0,    0,    0",
     "one of three kilometric progressives (\"uno\", \"due\", \"tre\", in any order): from its start on, the kilometre "
     "reading shown is the route position plus the offset",
     "the three progressives are sorted by start and stored for the simulator; a triple of zeros means none",
     "start and offset are checked to be multiples of 50 m when the train file has been read",
     false,
     {2}},
    {RecordKind::ProgressiveDue,
     GrammarSection::LineGeneral,
     "progressiva chilometrica due",
     nullptr,
     {"due", "progressiva"},
     LetterCase::Exact,
     kProgressiveValues,
     "progressiva chilometrica due,    19500,    -16400,    0",
     "another kilometric progressive",
     "as \"progressiva chilometrica tre\"",
     "as \"progressiva chilometrica tre\"",
     false,
     {2}},
    {RecordKind::ProgressiveUno,
     GrammarSection::LineGeneral,
     "progressiva chilometrica uno",
     nullptr,
     {"uno", "progressiva"},
     LetterCase::Exact,
     kProgressiveValues,
     "progressiva chilometrica uno,    0,    0,    0",
     "another kilometric progressive",
     "as \"progressiva chilometrica tre\"",
     "as \"progressiva chilometrica tre\"",
     false,
     {2}},
    {RecordKind::BackgroundUno,
     GrammarSection::LineGeneral,
     "sfondo uno",
     nullptr,
     {"sfondo", "uno"},
     LetterCase::Exact,
     kBackgroundValues,
     "sfondo uno,    1",
     "the first background selector",
     "stored for the simulator",
     "",
     false,
     {}},
    {RecordKind::BackgroundDue,
     GrammarSection::LineGeneral,
     "sfondo due",
     nullptr,
     {"sfondo", "due"},
     LetterCase::Exact,
     kBackgroundValues,
     "sfondo due,    0",
     "the second background selector",
     "stored for the simulator",
     "",
     false,
     {}},
    {RecordKind::BackgroundTre,
     GrammarSection::LineGeneral,
     "sfondo tre",
     nullptr,
     {"sfondo", "tre"},
     LetterCase::Exact,
     kBackgroundValues,
     "sfondo tre,    0",
     "the third background selector",
     "stored for the simulator",
     "",
     false,
     {}},
    {RecordKind::SignalRepetition,
     GrammarSection::LineGeneral,
     "ripetizione segnali 4 codici",
     nullptr,
     {"segnali", "ripetizione"},
     LetterCase::Exact,
     kRepetitionValues,
     "ripetizione segnali 4 codici,    2100,    28000",
     "the stretch over which signals are repeated in the cab; the keyword itself names the number of codes, "
     "4 or 9",
     "stores start, end and the code count (0 when the end is 0) for the simulator",
     "start and end multiples of 50 m; the keyword must hold the digit 4 or 9",
     false,
     {3, 4, 5}},

    // ----- line file, records -----
    {RecordKind::Gradient,
     GrammarSection::LineRecords,
     "pendenza",
     nullptr,
     {"pendenza", ""},
     LetterCase::Either,
     kGradientValues,
     "pendenza,  600,   -11",
     "a change of gradient",
     "fills the gradient of every cell from the previous gradient record's cell up to the cell before this "
     "one with the previous gradient (0 before the first record); the last gradient holds to the end",
     "ascending positions, at most one record a 50 m cell: a second one in the same cell still takes a cell "
     "and shifts the rest of the profile",
     false,
     {15}},
    {RecordKind::Curve,
     GrammarSection::LineRecords,
     "curvad3",
     "curvas1",
     {"curva", ""},
     LetterCase::Either,
     kCurveValues,
     "curvad3,  2350,  50",
     "a curve: the keyword is \"curva\", then \"s\" for a left or \"d\" for a right curve, then the class 1 "
     "(widest, radius 10000 m) to 6 (sharpest, about 333 m): 2 is 5000 m, 3 2500 m, 4 1000 m, 5 500 m",
     "bends the plan of the track from start over length metres; between curves the track runs straight",
     "ascending starts; a curve that starts inside the previous one is curved only from where that one ends",
     false,
     {15, 103}},
    {RecordKind::Mountain,
     GrammarSection::LineRecords,
     "montagna",
     nullptr,
     {"montagna", ""},
     LetterCase::Either,
     kMountainValues,
     "montagna,   10950,  11000,  2",
     "a tunnel (mountain span)",
     "writes the type into the cells from start / 50 to end / 50 - 1; a tunnel that starts 150 m or less "
     "after the previous one ends becomes type 3",
     "start and end multiples of 50 m, end after start",
     false,
     {15}},
    {RecordKind::SpeedBoard,
     GrammarSection::LineRecords,
     "indicatori_vmax",
     nullptr,
     {"indicatori_v", ""},
     LetterCase::Either,
     kSpeedBoardValues,
     "indicatori_vmax,  1100,  105,  110,  125,  0,  ,  ,  ,  0",
     "a line-side maximum-speed board for the three train categories, on the left side and, optionally, "
     "the right. The board is what the driver sees; the train's own limit comes from the \"velocita\" "
     "records of the train description, so keep the two in agreement (the compile warns when a limit is above "
     "every category of a board where it holds)",
     "takes one cell, at metre position / 50 + 1 (halves to even); the speeds are packed as "
     "right / 5 + left x 20 for each category",
     "one item a cell; speeds multiples of 5",
     false,
     {15, 21}},
    {RecordKind::IndicationBoard,
     GrammarSection::LineRecords,
     "cartello_indicatore",
     nullptr,
     {"indicat", "cartello"},
     LetterCase::Either,
     kIndicationBoardValues,
     "cartello_indicatore,  10950,   ( Cippo )(  Km  )(11+000)",
     "a line-side board with text: a kilometre post, a station or junction name, a tunnel name",
     "takes one cell, at metre position / 50 + 1 (halves to even); its text takes one of the 80 entries "
     "it shares with stations, counting down from 80",
     "one item a cell; stations and boards together at most 80",
     false,
     {15, 6, 10}},

    // ----- train file -----
    {RecordKind::BrakedMass,
     GrammarSection::Train,
     "percentuale massa frenata",
     nullptr,
     {"frenata", "massa"},
     LetterCase::Either,
     kBrakedMassValues,
     "percentuale massa frenata,    120",
     "the train's braked mass",
     "stored for the simulator",
     "",
     true,
     {}},
    {RecordKind::Cars,
     GrammarSection::Train,
     "numero vetture",
     nullptr,
     {"vetture", ""},
     LetterCase::Either,
     kCarsValues,
     "numero vetture,    10",
     "the train's number of cars",
     "stored for the simulator",
     "",
     true,
     {}},
    {RecordKind::SpeedLimit,
     GrammarSection::Train,
     "velocita",
     nullptr,
     {"velocit", ""},
     LetterCase::Either,
     kSpeedLimitValues,
     "velocita,  1100,   110",
     "a change of the train's speed limit",
     "fills the speed limit of every cell from the previous speed record's cell up to the cell before this "
     "one with the previous speed; the last one holds to the end",
     "ascending positions, at most one record a 50 m cell; the first at 0",
     false,
     {15}},
    {RecordKind::Adhesion,
     GrammarSection::Train,
     "aderenza",
     nullptr,
     {"aderenza", ""},
     LetterCase::Either,
     kAdhesionValues,
     "aderenza,       0,    95",
     "a change of rail adhesion",
     "fills the adhesion of the cells the same way as speed records fill the speed limit",
     "ascending positions, at most one record a 50 m cell; the first at 0",
     false,
     {15}},
    {RecordKind::Clock,
     GrammarSection::Train,
     "orologio",
     nullptr,
     {"orologio", ""},
     LetterCase::Either,
     kClockValues,
     "orologio,    18, 23, 30",
     "the time of day at the start of the run",
     "stored for the simulator; the three numbers may also be separated by blanks alone",
     "not later than the first station's time",
     true,
     {}},
    {RecordKind::Sand,
     GrammarSection::Train,
     "sabbia",
     nullptr,
     {"sabbia", ""},
     LetterCase::Either,
     kSandValues,
     "sabbia,    125",
     "the train's sand",
     "stored for the simulator",
     "",
     false,
     {}},
    {RecordKind::Signal,
     GrammarSection::Train,
     "segnale",
     nullptr,
     {"segnale", ""},
     LetterCase::Either,
     kSignalValues,
     "segnale,    1050,   2, 4, 1,  1, 0,    2,  2,1,1, 0",
     "a line-side signal",
     "takes one cell, at metre position / 50 + 1 (halves to even), and puts approach marks into the cells "
     "2, 4, 6 and 8 before it",
     "one item a cell; a signal that stands within 1000 m before a slow-down's warning board gets a "
     "protection point in one of the two cells before it, which must not both be taken",
     false,
     {15, 16, 11, 13, 1250}},
    {RecordKind::Slowdown,
     GrammarSection::Train,
     "rallentamento",
     nullptr,
     {"rallentamento", ""},
     LetterCase::Either,
     kSlowdownValues,
     "rallentamento,   49250,   100, 1000, 0,  0,  0",
     "a temporary speed restriction over a stretch of line",
     "takes the cells of its start (start / 50 + 1) and end ((start + length) / 50 + 1) and, when it starts "
     "beyond 1500 m, of its warning board 1200 m before the start; the placement pass adds protection points "
     "in front of it (see 'scengen help placement')",
     "each of its cells free; its start and end at least 50 m apart",
     false,
     {15, 17, 18, 19, 20, 12, 13}},
    {RecordKind::Abatement,
     GrammarSection::Train,
     "abbattimento",
     nullptr,
     {"abbattimento", ""},
     LetterCase::Either,
     kAbatementValues,
     "abbattimento,  15000,  60",
     "a limit point placed by hand",
     "takes the cell of metre position / 50 (halves to even), not position / 50 + 1 as other items",
     "one item a cell",
     false,
     {15, 7, 1250}},
    {RecordKind::Station,
     GrammarSection::Train,
     "stazione",
     nullptr,
     {"stazione", ""},
     LetterCase::Either,
     kStationValues,
     "stazione,   61000, 24,  500,  0, 0, 0,  0,0,0,  4,1,1,   60,  16, 9, 0, Latina",
     "a station of the train's timetable",
     "takes the next of the 80 entries it shares with board texts; a stopping type gets a stop cell, the cell "
     "before its platform's end, and approach marks in the four cells before that",
     "positions multiples of 50, ascending; platforms multiples of 100, each starting at least 350 m after the "
     "previous one ends; at least 800 m before the end of the grid; times ascending",
     false,
     {15, 8, 9, 22, 24, 10}},
};

// Forms marked Exact, such as the progressive and background records, match only in the given
// case, so "Uno" would not recognise "progressiva chilometrica uno".
bool containsWord(std::string_view field, std::string_view word, LetterCase letterCase) {
  return letterCase == LetterCase::Exact ? containsExact(field, word) : containsAnyCase(field, word);
}

}  // namespace

namespace {

// The records of each section stand together in the table, in test order.
constexpr std::span<const RecordForm> sectionSpan(GrammarSection section) {
  // Scans to the first form of the section; if the section has no forms, first reaches the table's
  // end and the span comes back empty.
  size_t first = 0;
  while (first < std::size(kRecords) && kRecords[first].section != section) ++first;
  // Stops at the first form of another section, which is why each section's forms must stand
  // together in kRecords.
  size_t end = first;
  while (end < std::size(kRecords) && kRecords[end].section == section) ++end;
  return {kRecords + first, end - first};
}
// Indexed by the GrammarSection value, so the three spans must stay in the enum's order:
// LineGeneral, LineRecords, Train.
constexpr std::span<const RecordForm> kSections[] = {sectionSpan(GrammarSection::LineGeneral),
                                                     sectionSpan(GrammarSection::LineRecords),
                                                     sectionSpan(GrammarSection::Train)};

}  // namespace

// No bounds check: the section must be one of the three listed in kSections.
std::span<const RecordForm> recordsOf(GrammarSection section) { return kSections[static_cast<size_t>(section)]; }

// The table stands in the order of the kinds, so a kind is its own index.
constexpr bool tableInKindOrder() {
  // Each entry's kind must equal its position, so recordForm can index kRecords by kind.
  for (size_t i = 0; i < std::size(kRecords); ++i)
    if (static_cast<size_t>(kRecords[i].kind) != i) return false;
  // The count check also catches a kind added to the enum after Station without a form.
  return std::size(kRecords) == static_cast<size_t>(RecordKind::Station) + 1;
}
// Reordering kRecords, or adding a kind without its form, fails the build here rather than at run
// time.
static_assert(tableInKindOrder());

// Valid only because of the static_assert above.
const RecordForm& recordForm(RecordKind kind) { return kRecords[static_cast<size_t>(kind)]; }

// A form with a second spelling, of which Curve is the only one in the table, is named by its
// first recognition word, "curva", instead of one spelling such as "curvad3".
const char* recordName(RecordKind kind) {
  const RecordForm& form = recordForm(kind);
  return form.otherSpelling != nullptr ? form.words[0].data() : form.keyword;
}

// Each non-empty word must occur somewhere in the field; an empty second word, as in {"pendenza",
// ""}, is skipped. Matching is by substring, so "pendenza" recognises "  PENDENZA " when the form
// allows either case.
bool recognises(const RecordForm& form, std::string_view field) {
  for (std::string_view word : form.words)
    if (!word.empty() && !containsWord(field, word, form.letterCase)) return false;
  return true;
}

// Digits are tried from 1 upward, so the smallest digit present wins: "curvad3" gives 3, a field
// with both 1 and 3 gives 1, and a field with no digit in range gives 0.
int curveClassOf(std::string_view field) {
  for (int digit = 1; digit <= static_cast<int>(kCurvature.size()); ++digit)
    if (containsExact(field, std::string_view(&"0123456789"[digit], 1))) return digit;
  return 0;
}

// Any "s" in either case means left: "curvas1" turns left and "curvad3" does not.
bool curveTurnsLeft(std::string_view field) { return containsAnyCase(field, "s"); }

// 4 is tested first, so a keyword holding both digits gives 4, and one holding neither gives 0.
int32_t repetitionCodesOf(std::string_view field) {
  if (containsExact(field, "4")) return 4;
  if (containsExact(field, "9")) return 9;
  return 0;
}

namespace {

// Seven headers for the line file and eight for the train file; both lists end with "[fine]", and
// "[generale]" appears in each.
constexpr const char* kLineHeaders[] = {"[generale]", "[curve]",       "[pendenze]", "[montagne]",
                                        "[cartelli]", "[indicazioni]", "[fine]"};
constexpr const char* kTrainHeaders[] = {"[generale]",      "[aderenze]", "[vel_limite]", "[stazioni]",
                                         "[rallentamenti]", "[segnali]",  "[codici]",     "[fine]"};

}  // namespace

// Any value other than Line gets the train file's list.
std::span<const char* const> sectionHeaders(DescriptionFile file) {
  if (file == DescriptionFile::Line) return kLineHeaders;
  return kTrainHeaders;
}

// Trims blanks and tabs at both ends, then requires the trimmed field to be as long as a header
// and to contain it, which amounts to equality in any letter case: "  [Curve]\t" matches
// "[curve]", while "[curve] x" does not.
bool isKnownSection(DescriptionFile file, std::string_view field) {
  const size_t first = field.find_first_not_of(" \t");
  // An empty or blank-only field is never a section.
  if (first == std::string_view::npos) return false;
  // find_last_not_of cannot return npos here, since a non-blank character was found above.
  const std::string_view trimmed = field.substr(first, field.find_last_not_of(" \t") - first + 1);
  for (const char* header : sectionHeaders(file))
    if (trimmed.size() == std::string_view(header).size() && containsAnyCase(trimmed, header)) return true;
  return false;
}

// Unlike isKnownSection, this accepts the header anywhere inside a longer field.
bool isGeneralHeader(std::string_view field) { return containsAnyCase(field, kGeneralHeader); }

// Only spaces are skipped before the dash test; a leading tab makes a dashed line count as a
// header. "-- [nota]" does not end the section, while "[curve]" does.
bool endsGeneralSection(std::string_view field) {
  const size_t firstNonBlank = field.find_first_not_of(' ');
  const bool dashed = firstNonBlank != std::string_view::npos && field[firstNonBlank] == '-';
  return looksLikeSectionHeader(field) && !dashed;
}

// Both brackets anywhere, in any order, so "]a[" also counts.
bool looksLikeSectionHeader(std::string_view field) { return containsExact(field, "[") && containsExact(field, "]"); }

// A comment mark anywhere in the field makes the whole field a comment.
bool isCommentField(std::string_view field) { return containsExact(field, kCommentMark); }

// Both the line file's record section and the train file share kRecordComments.
const CommentRule& commentRuleOf(GrammarSection section) {
  return section == GrammarSection::LineGeneral ? kGeneralComments : kRecordComments;
}

// Returns false when the file ends before or right after the first field, so a keyword that is the
// file's last field is never returned.
bool readKeywordField(FieldReader& reader, const CommentRule& rule, std::string_view* field) {
  if (reader.atEnd()) return false;
  *field = reader.readText();
  if (reader.atEnd()) return false;
  // Skips at most rule.maxRun comment fields; after that many, the field returned may itself still
  // be a comment.
  for (int skipped = 0; skipped < rule.maxRun && isCommentField(*field); ++skipped) {
    *field = reader.readText();
    // Without endTestInRun, a comment run may reach the file's end and still return true with the
    // last field read.
    if (rule.endTestInRun && reader.atEnd()) return false;
  }
  return true;
}

// Returns true at the first field that contains the general header. When lastFieldCounts is false,
// reaching the file's last field returns false before that field is tested.
bool seekGeneralSection(FieldReader& reader, bool lastFieldCounts) {
  while (!reader.atEnd()) {
    const std::string_view field = reader.readText();
    if (reader.atEnd() && !lastFieldCounts) return false;
    if (isGeneralHeader(field)) return true;
  }
  return false;
}

// Values must be taken strictly in grammar order: next_ advances on every call, and the asserts
// hold only in builds without NDEBUG.
const ValueForm& RecordValues::take(bool text) {
  assert(next_ < form_.values.size() && "a record reads no more values than its grammar gives");
  const ValueForm& value = form_.values[next_++];
  assert((value.width == ValueWidth::Text) == text && "a value is read with its own width");
  (void)text;
  return value;
}

// A 1-based column just past the line's last non-blank character: for "pendenza,  600" that
// character is at index 13, giving column 15. A blank line gives column 1.
int columnAfterLastValue(const FieldReader& reader, int line) {
  const std::string_view text = reader.lineText(line);
  const size_t end = text.find_last_not_of(" \t");
  return end == std::string_view::npos ? 1 : static_cast<int>(end) + 2;
}

// Here index counts the values read so far. A "pendenza" record with only its position gives
// "takes 2 values and its line holds 1". The failure points at the record's own line, after its
// last value.
void RecordValues::failMissing(size_t index, const std::string& why) const {
  const size_t count = form_.values.size();
  std::string message = std::string("a value is missing: the \"") + form_.keyword + "\" record takes " +
                        std::to_string(count) + (count == 1 ? " value" : " values") + " and its line holds " +
                        std::to_string(index) + "; " + why;
  throw RuntimeFailure(message, recordLine_, columnAfterLastValue(reader_, recordLine_),
                       std::string(reader_.lineText(recordLine_)));
}

// Remembers, once, the index of the first value whose field came from a line other than the
// record's; later values do not move it.
void RecordValues::checkLine(size_t index) {
  if (missingFrom_ < 0 && reader_.fieldLine() != recordLine_) missingFrom_ = static_cast<int>(index);
}

int32_t RecordValues::number() {
  // Saved before take advances next_, so failures name this value's own position.
  const size_t index = next_;
  const ValueWidth width = take(false).width;
  // Checked before the read, so reaching the end of the file reports the missing value rather than
  // the reader's own failure.
  if (reader_.atEnd()) failMissing(index, "the file ends there");
  int32_t value = 0;
  try {
    switch (width) {
      case ValueWidth::Int: value = reader_.readInt(); break;
      case ValueWidth::Byte: value = reader_.readByte(); break;
      // Text is listed so that the switch covers every width; take(false) has already asserted
      // that it does not occur.
      case ValueWidth::Long:
      case ValueWidth::Text: value = reader_.readLong(); break;
    }
  } catch (const RuntimeFailure& failure) {
    // The first read that fails on a later line is taken as proof that this record's line ran out,
    // and is reported as a missing value with the reader's message attached.
    if (failure.line != recordLine_ && missingFrom_ < 0)
      failMissing(index, "read in its place from line " + std::to_string(failure.line) + ": " + failure.what());
    // Text where a number belongs, in a record that ends with a text: most
    // likely a value missing before it, so that the text moved forward.
    const ValueForm& last = form_.values[form_.values.size() - 1];
    // The failure's column is 1-based; a column of 0 points past the line so that no character is
    // tested.
    const size_t at = failure.column > 0 ? static_cast<size_t>(failure.column - 1) : failure.lineText.size();
    const unsigned char first = at < failure.lineText.size() ? static_cast<unsigned char>(failure.lineText[at]) : 0;
    // ASCII letters, or bytes from 0xC0 upward, which in Windows-1252 are mostly accented letters.
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first >= 0xC0;
    // For example, a station record that lacks one number has its name "Latina" land where
    // "seconds" belongs; the message then adds that the record takes 17 numbers and then its name.
    if (failure.line == recordLine_ && letter && last.width == ValueWidth::Text && index + 1 < form_.values.size())
      throw RuntimeFailure(std::string(failure.what()) + "; if a value is missing before it: the \"" + form_.keyword +
                               "\" record takes " + std::to_string(form_.values.size() - 1) + " numbers, then its " +
                               last.name + ", and this is number " + std::to_string(index + 1),
                           failure.line, failure.column, failure.lineText);
    // Any other failure passes on unchanged.
    throw;
  }
  // Reached only after a successful read, so a failed read never sets missingFrom_.
  checkLine(index);
  return value;
}

// The missing-value test mirrors number(), though a text read raises no failure for the hint
// logic.
std::string_view RecordValues::text() {
  const size_t index = next_;
  take(true);
  if (reader_.atEnd()) failMissing(index, "the file ends there");
  const std::string_view value = reader_.readText();
  checkLine(index);
  return value;
}

// Consumes every remaining value at its own width, so a value missing from the end of a record
// still fails through failMissing.
void RecordValues::skipRest() {
  while (!complete()) {
    if (form_.values[next_].width == ValueWidth::Text)
      text();
    else
      number();
  }
}
