// A compiled route as the things a person looks for along it: stations with
// their times, signals, boards, slow-downs with their warning boards,
// tunnels, protection points and curves, each at its metre. Gathered once
// from the grid, the scenario record and the plan for the SVG plot and the
// interactive page, so that both show the same things in the same places.
#ifndef SCENGEN_PLOT_ROUTE_FEATURES_H_
#define SCENGEN_PLOT_ROUTE_FEATURES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/scenario_record.h"
#include "compiler/track_grid.h"

// A scenario as it is drawn.
struct PlotScenario {
  std::string title;                     // route and train, as the picture's heading
  std::string source;                    // where the data came from, in words
  std::string problem;                   // a fault or header error to show in red; "" when none
  TrackGrid grid;                        // REQUIRES: allocated
  std::optional<ScenarioRecord> record;  // names of stations and board texts
  // The plan view, point i at metre i (x east, y north, metres); empty when
  // there is no plan. Points that were never computed are left out.
  std::vector<std::pair<double, double>> plan;
  int32_t routeLength = 0;  // metres; the distance axis runs from 0 to it
};

// The route length a scenario without its scenario data file implies: the
// grid runs kGridBeyondRoute metres beyond the route.
int32_t routeLengthFromGrid(const TrackGrid& grid);

// An item in cell k stands at metre 50 (k - 1).
int64_t itemMetre(size_t cell);

// What the train does at a station.
enum class StationCall { Start, Stop, Pass, End };

struct Station {
  int64_t position = 0, start = 0, end = 0;  // metres: the station, its platform
  std::string name;
  int entry = 0;                    // its scenario record entry
  bool hasPlatform = false;         // start and end are known (from the record)
  int type = 0;                     // station type code; 0 when unknown
  std::optional<int32_t> time;      // seconds from midnight, from the record
  int dwell = 0;                    // seconds the train stands there
  std::optional<StationCall> call;  // unknown without the record
  std::optional<size_t> stopCell;   // the StationStop cell that names the entry
};

struct Slowdown {
  int64_t start = 0, end = 0;  // metres
  int speed = 0;
  std::optional<int64_t> warning;  // metre of the warning board
};

struct Span {
  int64_t start = 0, end = 0;  // metres
  int type = 0;
};

struct PointItem {
  int64_t metre = 0;
  size_t cell = 0;
  const TrackCell* c = nullptr;
};

// A curve of the plan: the points start + 1 to start + length turn by the
// same angle each metre, to the right (side +1) or the left (side -1).
struct PlanCurve {
  int64_t start = 0, length = 0;  // metres
  int side = 0;
  int curveClass = 0;  // 1 to 6 when the turn is that of a class; 0 otherwise
  double radius = 0;   // metres, from the turn per metre
};

struct RouteFeatures {
  std::vector<Station> stations;
  std::vector<Slowdown> slowdowns;
  std::vector<Span> tunnels;
  std::vector<PointItem> signals, speedBoards, indicationBoards, protectionPoints, warningRuns;
  std::vector<PlanCurve> curves;
};

// Everything along the route. The items point into `scenario.grid`, which
// must outlive the result.
RouteFeatures gatherFeatures(const PlotScenario& scenario);

// The curves of a plan, found from the turn between consecutive steps: a
// run of points that turn alike is one curve. Turns below a millionth of a
// radian a metre are straight track (rounding in the points).
std::vector<PlanCurve> curvesOfPlan(const std::vector<std::pair<double, double>>& plan);

// A station's time of day as "16:09" or "16:09:30".
std::string timeOfDayText(int32_t secondsFromMidnight);

#endif  // SCENGEN_PLOT_ROUTE_FEATURES_H_
