// The SVG picture of a scenario: the plan view of the track and, under it on
// one distance axis in kilometres, the stations, the speed-limit, gradient
// and adhesion profiles, and lanes for signals, speed boards, indication
// boards, slow-downs with their warning points, tunnels and protection
// points. Every mark carries a <title>, which a browser shows on hover.
#ifndef SCENGEN_APP_PLOT_SVG_H_
#define SCENGEN_APP_PLOT_SVG_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/scenario_record.h"
#include "compiler/track_grid.h"

// What the picture is drawn from.
struct PlotScenario {
  std::string title;     // route and train, as the picture's heading
  std::string source;    // where the data came from, in words
  std::string problem;   // a fault or header error to show in red; "" when none
  TrackGrid grid;        // REQUIRES: allocated
  std::optional<ScenarioRecord> record;  // names of stations and board texts
  // The plan view, point i at metre i (x east, y north, metres); empty when
  // there is no plan. Points that were never computed are left out.
  std::vector<std::pair<double, double>> plan;
  int32_t routeLength = 0;  // metres; the distance axis runs from 0 to it
};

// The route length a scenario without its scenario data file implies: the
// grid runs 7000 m beyond the route.
int32_t routeLengthFromGrid(const TrackGrid& grid);

// The whole SVG document, UTF-8.
std::string renderPlotSvg(const PlotScenario& scenario);

// `text` with the five XML special characters escaped and the control
// characters that XML does not allow replaced by '?'.
std::string xmlEscape(const std::string& text);

#endif  // SCENGEN_APP_PLOT_SVG_H_
