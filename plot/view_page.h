// The interactive page of `scengen view`: one self-contained HTML file with
// its style, its script and the scenario's data inline, so that it opens
// offline and fetches nothing. The page's template, style and script are the
// files of plot/view/, built into the program.
//
// The data is one JSON object in a <script type="application/json"> element,
// written compactly so that the page stays a few MB for the longest route:
// - cells: each of the eleven fields of every cell, 0 to cellCount, either
//   as {"runs":[cell, value, cell, value, ...]} (the value from that cell up
//   to the next run) or as {"values":[...]} (one value a cell), whichever is
//   shorter;
// - plan: a point every `step` metres and the last point, in decimetres, the
//   first whole and every further one as its difference from the one before;
// - stations, slow-downs, curves, the 87 entries of the scenario record, the
//   records of the descriptions with the cells they name and their lines,
//   and the faults and warnings with their places.
#ifndef SCENGEN_PLOT_VIEW_PAGE_H_
#define SCENGEN_PLOT_VIEW_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/description_details.h"
#include "plot/route_features.h"

// Metres between two points of the plan in the page.
constexpr int kViewPlanStep = 10;

// The page's data, the JSON object described above. `details` is null when
// the scenario was read from binary files.
std::string viewPageData(const PlotScenario& scenario, const DescriptionDetails* details);

// The whole page.
std::string renderViewPage(const PlotScenario& scenario, const DescriptionDetails* details);

// `text` as a JSON string literal that may stand inside an HTML <script>
// element: besides the JSON escapes, "<", ">", "&" and the line and paragraph
// separators U+2028 and U+2029 are written as \u escapes, so that no "</script"
// or "<!--" can appear; bytes that are not UTF-8 become U+FFFD.
std::string scriptJsonString(std::string_view text);

// One field of the cells as its JSON value ({"runs":...} or {"values":...}).
std::string cellFieldJson(const std::vector<int32_t>& values);

// The plan's points every `step` metres, and its last point, in decimetres
// (halves to even): x0, y0, then the differences dx, dy from each point to
// the next. The plan ends before a point that is not finite or lies more
// than 10^9 m from the origin.
std::vector<int64_t> planDeltas(const std::vector<std::pair<double, double>>& plan, int step);

// `html` with each marker of `fills` replaced by its text, once, from left
// to right: text put in is never searched for markers.
std::string fillTemplate(std::string_view html, const std::vector<std::pair<std::string, std::string>>& fills);

#endif  // SCENGEN_PLOT_VIEW_PAGE_H_
