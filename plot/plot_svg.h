// The SVG picture of a scenario: the plan view of the track and, under it on
// one distance axis in kilometres, the stations, the speed-limit, gradient
// and adhesion profiles, and lanes for signals, speed boards, indication
// boards, slow-downs with their warning points, tunnels and protection
// points. Every mark carries a <title>, which a browser shows on hover.
#ifndef SCENGEN_PLOT_PLOT_SVG_H_
#define SCENGEN_PLOT_PLOT_SVG_H_

#include <string>

#include "plot/route_features.h"

// The whole SVG document, UTF-8.
std::string renderPlotSvg(const PlotScenario& scenario);

// `text` with the five XML special characters escaped and the control
// characters that XML does not allow replaced by '?'.
std::string xmlEscape(const std::string& text);

#endif  // SCENGEN_PLOT_PLOT_SVG_H_
