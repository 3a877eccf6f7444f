/*
 * Renders one scenario as a standalone SVG page: a plan view of the track turned to run left to
 * right, then a station lane, the speed, gradient and adhesion profiles, seven lanes of point
 * items, a distance axis and a legend. renderPlotSvg gathers the route features and builds an Axis
 * that maps metres to x. It then draws each part top to bottom into one Svg body; each part's top
 * comes from the one above, and everything below the plan waits on the height drawPlan returns.
 * Picture carries the drawing state every panel shares, and Lane also collects a lane's items past
 * the route's end for beyondEnd to count at the right edge. The document head is written last
 * because the root element needs the total height.
 */
#include "plot/plot_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "base/windows1252.h"

namespace {

// Page geometry, in SVG user units (pixels at 100%).
constexpr double kWidth = 1600;
// The plot area starts 180 units from the left edge and ends 40 from the right, so every panel and
// lane has kPlotWidth = 1600 - 180 - 40 = 1380 units of distance axis.
constexpr double kLeft = 180;  // room for the lane and panel labels
constexpr double kRight = 40;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
// The heights add up to less than 1000 with the tallest plan panel, so that
// the whole picture fits a browser window of 1000 pixels at 100%.
constexpr double kPlanMaxHeight = 210;  // the plan panel shrinks to fit a flat line
// Height of the plan panel when there are fewer than two usable plan points and only a notice is
// drawn.
constexpr double kPlanEmptyHeight = 70;
constexpr double kStationLaneHeight = 140;
constexpr double kSpeedHeight = 118;
constexpr double kGradientHeight = 84;
constexpr double kAdhesionHeight = 46;
// Height of each of the seven point-item lanes; a lane's marks stand on its middle, 11 units below
// its top.
constexpr double kLaneHeight = 22;
constexpr double kPanelGap = 12;
constexpr double kCharWidth = 6.9;        // average advance of the 11 px label font, generously
constexpr double kLegendCharWidth = 6.3;  // the same, closer, for the legend's one row
constexpr double kNameCharWidth = 6.3;    // the same, for cutting a station name to its room

const char* const kFont = "DejaVu Sans, Verdana, Arial, sans-serif";

// Colours: one per kind of thing, the same in every panel and the legend.
const char* const kTrackColour = "#2b2b2b";
const char* const kStationColour = "#1f5fa8";
const char* const kSpeedColour = "#1b7f3b";
const char* const kUphillColour = "#c8702a";
const char* const kDownhillColour = "#3a86c8";
const char* const kAdhesionColour = "#7a4fa3";
const char* const kSignalColour = "#b3261e";
const char* const kBoardColour = "#2f6f6f";
const char* const kIndicationColour = "#8a6d1f";
const char* const kSlowdownColour = "#d62828";
const char* const kTunnelColour = "#555555";
const char* const kProtectionColour = "#e07b00";
const char* const kGridColour = "#e4e4e4";
const char* const kRightCurveColour = "#6b5bb5";
const char* const kLeftCurveColour = "#2e9c8f";
const char* const kBeyondColour = "#b3261e";

constexpr double kPi = 3.14159265358979323846;
// Station labels rise at this angle (radians) from the distance axis.
constexpr double kLabelTurn = 62 * kPi / 180;

std::string fmt(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  std::string text = buffer;
  if (text == "-0.0") text = "0.0";
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

// Kilometres with up to three decimals and no trailing zeros: 12, 1.1, 0.05.
std::string kmText(double metres) {
  // Trailing zeros are stripped only back to the decimal point, so the integer part keeps its
  // zeros: 10000 m gives "10.000", then "10.", then "10". A tiny negative such as -0.4 m ends as
  // "-0" and is shown as "0".
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", metres / 1000);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// Picks the singular only for exactly 1, so 0 and 2 both take the plural: counted(0, "station",
// "stations") gives "0 stations".
std::string counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Metres with the same distance in kilometres: 1250 gives "1250 m (km 1.25)".
std::string metresText(int64_t metres) {
  return std::to_string(metres) + " m (km " + kmText(static_cast<double>(metres)) + ")";
}

// A step of 1, 2 or 5 times a power of ten that gives about `count` ticks over `span`.
double niceStep(double span, double count) {
  // A span of zero or less returns 1 before log10 sees it. For span 23000 and count 12, raw is
  // about 1916.7 and power is 1000; 1 x 1000 is too small, so 2 x 1000 = 2000 is returned.
  if (span <= 0) return 1;
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

struct Box {
  double x0, y0, x1, y1;
  // The comparisons are strict, so two boxes that only share an edge do not count as overlapping.
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Builds the SVG body as text, one element per line. Text content and hover titles are escaped;
// attribute strings are passed through exactly as given, so callers build them from literals and
// numbers.
class Svg {
 public:
  std::string text;

  void raw(const std::string& s) { text += s; }

  void label(double x, double y, const std::string& content, const std::string& attributes = "") {
    text += "<text x=\"" + fmt(x) + "\" y=\"" + fmt(y) + "\"" + (attributes.empty() ? "" : " " + attributes) + ">" +
            xmlEscape(content) + "</text>\n";
  }
  void line(double x1, double y1, double x2, double y2, const std::string& style) {
    text += "<line x1=\"" + fmt(x1) + "\" y1=\"" + fmt(y1) + "\" x2=\"" + fmt(x2) + "\" y2=\"" + fmt(y2) + "\" " +
            style + "/>\n";
  }
  void rect(double x, double y, double w, double h, const std::string& style, const std::string& title = "") {
    // A negative width or height is written as 0, so a mark whose end maps left of its start still
    // gives a valid rectangle.
    text += "<rect x=\"" + fmt(x) + "\" y=\"" + fmt(y) + "\" width=\"" + fmt(std::max(w, 0.0)) + "\" height=\"" +
            fmt(std::max(h, 0.0)) + "\" " + style;
    closeWithTitle(title, "rect");
  }
  void circle(double x, double y, double r, const std::string& style, const std::string& title = "") {
    text += "<circle cx=\"" + fmt(x) + "\" cy=\"" + fmt(y) + "\" r=\"" + fmt(r) + "\" " + style;
    closeWithTitle(title, "circle");
  }
  void path(const std::string& d, const std::string& style, const std::string& title = "") {
    text += "<path d=\"" + d + "\" " + style;
    closeWithTitle(title, "path");
  }

 private:
  // A non-empty title becomes a child title element, which browsers show as hover text. Without a
  // title the element is closed in place.
  void closeWithTitle(const std::string& title, const char* element) {
    if (title.empty()) {
      text += "/>\n";
    } else {
      text += "><title>" + xmlEscape(title) + "</title></" + element + ">\n";
    }
  }
};

// A closed polygon through `points`, as the path data of an SVG path
// (appended piece by piece: GCC 12 warns falsely, -Wrestrict, about the same
// text joined with operator+ after a literal).
std::string polygon(std::initializer_list<std::pair<double, double>> points) {
  // The first point starts the path with M, each later point adds an L, and Z closes it: {{0, 0},
  // {7, 5}} gives "M0 0L7 5Z".
  std::string d;
  for (const auto& [x, y] : points) {
    d += d.empty() ? "M" : "L";
    d += fmt(x);
    d += ' ';
    d += fmt(y);
  }
  d += 'Z';
  return d;
}

// The distance axis: metres along the line to x.
struct Axis {
  double length;
  // Metres are clamped to 0..length, so anything past the route's end sits at the right edge. The
  // length must be positive, and renderPlotSvg makes it at least 50. Example: length 10000 and
  // metre 2500 give 180 + 0.25 x 1380 = 525.
  double x(double metres) const { return kLeft + std::clamp(metres, 0.0, length) / length * kPlotWidth; }
};

// A profile value per cell, up to the cell that holds the route's end.
template <typename ValueOf>
std::vector<double> profile(const TrackGrid& grid, const Axis& axis, ValueOf valueOf) {
  std::vector<double> values;
  // One value per 50 m cell, capped both by the grid's size and by floor(length / 50) + 1. A 1000
  // m axis takes cells 0 to 20, and cell 20 holds metre 1000.
  const size_t cells = std::min(grid.cells.size(), static_cast<size_t>(axis.length / 50) + 1);
  for (size_t k = 0; k < cells; ++k) values.push_back(valueOf(grid.cells[k]));
  return values;
}

// A panel's value axis: values low to high onto top + height up to top.
struct Scale {
  double top, height, low, high;
  // high maps to top and low to top + height, with values clamped into that range. Every caller
  // keeps high above low, so the division never meets zero.
  double y(double v) const { return top + height - (std::clamp(v, low, high) - low) / (high - low) * height; }
};

// A step path: value i holds from metre 50 i to 50 (i + 1).
std::string stepPath(const std::vector<double>& values, const Axis& axis, const Scale& scale) {
  // A run of equal values becomes one horizontal stroke: H is written only where the next value
  // differs or the series ends, and V only where the value changes. For {3, 3, 5} the path is M at
  // x(0), y(3), then H x(100), V y(5), H x(150).
  std::string d;
  for (size_t i = 0; i < values.size(); ++i) {
    const double x0 = axis.x(50.0 * static_cast<double>(i));
    const double x1 = axis.x(50.0 * static_cast<double>(i + 1));
    if (i == 0) {
      // Appended piece by piece: "X" + std::string trips a false -Wrestrict of GCC 12.
      d += 'M';
      d += fmt(x0);
      d += ' ';
      d += fmt(scale.y(values[i]));
    } else if (values[i] != values[i - 1]) {
      d += 'V';
      d += fmt(scale.y(values[i]));
    }
    if (i + 1 == values.size() || values[i + 1] != values[i]) {
      d += 'H';
      d += fmt(x1);
    }
  }
  return d;
}

// Draws the panel's background and border over the plot width, with its title and unit
// right-aligned 40 units left of the plot area.
void panelFrame(Svg& svg, double top, double height, const std::string& title, const std::string& unit) {
  svg.rect(kLeft, top, kPlotWidth, height, "fill=\"#fbfbfb\" stroke=\"#c8c8c8\"");
  svg.label(kLeft - 40, top + 16, title, "font-size=\"13\" font-weight=\"bold\" text-anchor=\"end\"");
  if (!unit.empty()) svg.label(kLeft - 40, top + 32, unit, "font-size=\"11\" fill=\"#666\" text-anchor=\"end\"");
}

void yTicks(Svg& svg, const Scale& scale, double step, const std::string& suffix = "") {
  // Starts at the first multiple of step at or above low. The 1e-9 lets a tick land exactly on
  // high despite rounding: low -10, high 10 and step 5 give ticks at -10, -5, 0, 5 and 10.
  for (double v = std::ceil(scale.low / step) * step; v <= scale.high + 1e-9; v += step) {
    const double y = scale.y(v);
    svg.line(kLeft, y, kLeft + kPlotWidth, y, std::string("stroke=\"") + kGridColour + "\"");
    svg.label(kLeft - 6, y + 4, fmt(v) + suffix, "font-size=\"10\" fill=\"#555\" text-anchor=\"end\"");
  }
}

// Each lane has a faint centre line, its title, and its item count just left of the plot area.
void laneFrame(Svg& svg, double top, const std::string& title, size_t count) {
  svg.line(kLeft, top + kLaneHeight / 2, kLeft + kPlotWidth, top + kLaneHeight / 2, "stroke=\"#dddddd\"");
  svg.label(kLeft - 34, top + kLaneHeight / 2 + 4, title, "font-size=\"12\" text-anchor=\"end\"");
  svg.label(kLeft - 8, top + kLaneHeight / 2 + 4, std::to_string(count),
            "font-size=\"10\" fill=\"#777\" text-anchor=\"end\"");
}

std::string speedPair(int16_t packed) {
  // The packed value holds two speeds in steps of 5 km/h, the hundreds and above for the first and
  // the last two digits for the second. 3624 gives 36 x 5 = 180 and 24 x 5 = 120, so "180/120"; a
  // zero half prints as "-".
  const int s = packed / 100 * 5, d = packed % 100 * 5;
  return (s ? std::to_string(s) : std::string("-")) + "/" + (d ? std::to_string(d) : std::string("-"));
}

std::string boardText(const PlotScenario& s, const TrackCell& c) {
  // value1 is used as an entry index only when a record is present and the index lies within 0 to
  // kEntryCount - 1. Otherwise, or when that entry's name is empty, the index itself is reported.
  if (s.record && c.value1 >= 0 && c.value1 < kEntryCount) {
    const std::string& text = s.record->entries[static_cast<size_t>(c.value1)].name;
    if (!text.empty()) return text;
  }
  return "text in entry " + std::to_string(c.value1);
}

std::string callText(const Station& st) {
  // Start and End put the time after a comma, while Stop and Pass put it after " at ". The final
  // empty return covers a value outside the four cases. Callers pass only stations whose call is
  // set.
  const std::string time = st.time ? " at " + timeOfDayText(*st.time) : std::string();
  switch (*st.call) {
    case StationCall::Start: return "the run starts here" + (st.time ? ", " + timeOfDayText(*st.time) : std::string());
    case StationCall::End: return "the run ends here" + (st.time ? ", " + timeOfDayText(*st.time) : std::string());
    case StationCall::Stop: return "stops " + std::to_string(st.dwell) + " s" + time;
    case StationCall::Pass: return "passes" + time;
  }
  return "";
}

std::string curveText(const PlanCurve& c) {
  // A positive side reads as right-hand and any other value as left-hand. Class 0 is left out of
  // the text.
  return std::string(c.side > 0 ? "right" : "left") + "-hand curve" +
         (c.curveClass ? ", class " + std::to_string(c.curveClass) : std::string()) + ", radius " + fmt(c.radius) +
         " m, from " + std::to_string(c.start) + " m, " + std::to_string(c.length) + " m long";
}

// Characters of UTF-8 text, and its first `n` characters.
size_t utf8Length(const std::string& text) {
  size_t count = 0;
  // Counts characters by stepping over each encoded character's byte length, so a multi-byte
  // character counts once.
  for (size_t i = 0; i < text.size(); i += decodeUtf8(text, i).length) ++count;
  return count;
}
std::string utf8Prefix(const std::string& text, size_t n) {
  size_t i = 0;
  // Cuts at the byte where the n-th character ends, so a shortened name never splits a multi-byte
  // character.
  for (size_t seen = 0; i < text.size() && seen < n; ++seen) i += decodeUtf8(text, i).length;
  return text.substr(0, i);
}

// The items of a lane that lie past the route's end, where the axis stops:
// a mark beside the lane's right end with their count, and what and where
// they are in its hover text.
void beyondEnd(Svg& svg, double mid, const std::vector<std::string>& items, int64_t routeLength) {
  // The hover text lists at most 12 items and gives the count of the rest. The mark sits 4 units
  // right of the plot area, level with the lane's line.
  if (items.empty()) return;
  const double x = kLeft + kPlotWidth + 4;
  std::string title =
      counted(items.size(), "item lies", "items lie") + " past the route's end at " + metresText(routeLength) + ":";
  const size_t shown = std::min<size_t>(items.size(), 12);
  for (size_t i = 0; i < shown; ++i) title += (i ? "; " : " ") + items[i];
  if (shown < items.size()) title += "; and " + std::to_string(items.size() - shown) + " more";
  svg.path(polygon({{x, mid - 5}, {x + 7, mid}, {x, mid + 5}}), std::string("fill=\"") + kBeyondColour + "\"", title);
  svg.label(x + 9, mid + 4, "+" + std::to_string(items.size()),
            std::string("font-size=\"10\" font-weight=\"bold\" fill=\"") + kBeyondColour + "\"");
}

// ----- the plan view -----

// Draws the plan panel at `top`; returns its height.
double drawPlan(Svg& svg, const PlotScenario& s, const RouteFeatures& f, double top, double tickStep) {
  // The plan panel is nearly the whole page wide, x 20 to 1580, not just the plot area of the
  // panels below.
  const double x0 = 20, width = kWidth - 40;
  // Plan points are indexed by metre, so at most routeLength + 1 of them are used. With fewer than
  // two there is no line to turn or scale, and only a notice panel is drawn.
  const size_t usable = std::min(s.plan.size(), static_cast<size_t>(s.routeLength) + 1);
  if (usable < 2) {
    svg.rect(x0, top, width, kPlanEmptyHeight, "fill=\"#fdfdfb\" stroke=\"#c8c8c8\"");
    svg.label(x0 + 12, top + 22, "Plan view of the track", "font-size=\"14\" font-weight=\"bold\"");
    svg.label(x0 + width / 2, top + 58,
              "no plan: give the line data file (ROUTE_linea.dat) or the two description files",
              "font-size=\"14\" fill=\"#777\" text-anchor=\"middle\"");
    return kPlanEmptyHeight;
  }
  // The plan is turned so that the line runs from left to right, like the
  // distance axis below it, and fills the wide panel; an arrow shows north.
  const double dx = s.plan[usable - 1].first - s.plan[0].first, dy = s.plan[usable - 1].second - s.plan[0].second;
  // The turn is the angle of the chord from the first point to the last; rotating by its negative
  // puts the last point straight right of the first. A chord shorter than 1 is left unturned, so
  // atan2 never works on a near-zero vector.
  const double turn = std::hypot(dx, dy) > 1 ? std::atan2(dy, dx) : 0;
  const double cosT = std::cos(-turn), sinT = std::sin(-turn);
  std::vector<std::pair<double, double>> turned(usable);
  for (size_t i = 0; i < usable; ++i) {
    const auto [x, y] = s.plan[i];
    // Standard rotation by -turn, applied to every usable point.
    turned[i] = {x * cosT - y * sinT, x * sinT + y * cosT};
  }
  // Bounding box of the turned line; starting at the largest double lets the first point set all
  // four limits.
  double minX = std::numeric_limits<double>::max(), maxX = -minX, minY = minX, maxY = -minX;
  for (const auto& [x, y] : turned) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  const double pad = 34, innerTop = top + 40;
  const double innerWidth = width - 2 * pad;
  // Each span is at least 1, so a perfectly straight turned line does not divide by zero in the
  // scale below.
  const double spanX = std::max(maxX - minX, 1.0), spanY = std::max(maxY - minY, 1.0);
  // One scale for both axes keeps the plan's shape. The height budget is 210 - 40 - 34 = 136, so a
  // long flat line is limited by the width.
  const double scale = std::min(innerWidth / spanX, (kPlanMaxHeight - 40 - pad) / spanY);
  // A flat line needs less height; room stays for the labels above and below it.
  const double innerHeight = std::max(spanY * scale, 96.0);
  // The panel height ranges from 96 + 74 = 170 up to 136 + 74 = 210, which is kPlanMaxHeight.
  const double height = innerHeight + 40 + pad;
  svg.rect(x0, top, width, height, "fill=\"#fdfdfb\" stroke=\"#c8c8c8\"");
  svg.label(x0 + 12, top + 22, "Plan view of the track", "font-size=\"14\" font-weight=\"bold\"");
  // Centres the scaled line in whichever direction it does not fill.
  const double offsetX = x0 + pad + (innerWidth - spanX * scale) / 2;
  const double offsetY = innerTop + (innerHeight - spanY * scale) / 2;
  auto px = [&](double x) { return offsetX + (x - minX) * scale; };
  // y is flipped because SVG y grows downward while plan y grows north.
  auto py = [&](double y) { return offsetY + (maxY - y) * scale; };

  // About 4000 points are plenty for the line at this size.
  const size_t stride = std::max<size_t>(1, usable / 4000);
  std::string d;
  // Appended piece by piece: "X" + std::string trips a false -Wrestrict of GCC 12.
  auto point = [&](char command, size_t i) {
    d += command;
    d += fmt(px(turned[i].first));
    d += ' ';
    d += fmt(py(turned[i].second));
  };
  for (size_t i = 0; i < usable; i += stride) point(i == 0 ? 'M' : 'L', i);
  // Always adds the last point, so the drawn line reaches the route's end even when the stride
  // skips it.
  point('L', usable - 1);
  svg.path(d,
           std::string("fill=\"none\" stroke=\"") + kTrackColour + "\" stroke-width=\"2.2\" stroke-linejoin=\"round\"");

  // Labels go beside their point where they fit, else are left to the
  // hover text; the track itself is an obstacle, so that no label lies on it.
  std::vector<Box> placed;
  {
    // Every track point at least 4 units from the last one kept adds a 4 x 4 obstacle, so labels
    // stay off the drawn line.
    double lastX = -1e9, lastY = -1e9;
    for (size_t i = 0; i < usable; i += stride) {
      const double x = px(turned[i].first), y = py(turned[i].second);
      if (std::hypot(x - lastX, y - lastY) < 4) continue;
      placed.push_back({x - 2, y - 2, x + 2, y + 2});
      lastX = x;
      lastY = y;
    }
  }
  auto placeLabel = [&](double x, double y, const std::string& text, double size, const std::string& style) {
    // Label width is estimated from the byte count times the average advance, scaled from the 11
    // px font to this size. Multi-byte names are therefore overestimated, never underestimated.
    const double w = static_cast<double>(text.size()) * kCharWidth * size / 11, h = size + 2;
    // Ten candidate boxes tried in order: right, left, above, below, the four diagonals, then
    // farther above and below.
    const Box options[] = {{x + 7, y - h / 2, x + 7 + w, y + h / 2},   {x - 7 - w, y - h / 2, x - 7, y + h / 2},
                           {x - w / 2, y - 8 - h, x + w / 2, y - 8},   {x - w / 2, y + 8, x + w / 2, y + 8 + h},
                           {x + 5, y - 6 - h, x + 5 + w, y - 6},       {x + 5, y + 6, x + 5 + w, y + 6 + h},
                           {x - 5 - w, y - 6 - h, x - 5, y - 6},       {x - 5 - w, y + 6, x - 5, y + 6 + h},
                           {x - w / 2, y - 22 - h, x + w / 2, y - 22}, {x - w / 2, y + 22, x + w / 2, y + 22 + h}};
    for (const Box& b : options) {
      // A candidate must stay inside the panel with a margin and below its title row, which ends
      // 30 units under the top.
      if (b.x0 < x0 + 4 || b.x1 > x0 + width - 4 || b.y0 < top + 30 || b.y1 > top + height - 4) continue;
      bool free = std::none_of(placed.begin(), placed.end(), [&](const Box& o) { return o.overlaps(b); });
      if (!free) continue;
      placed.push_back(b);
      // The first free candidate is taken and reserved, so later labels avoid it. If none is free
      // the label is dropped, and the mark's hover text still names the point.
      svg.label(b.x0, b.y1 - 3, text, "font-size=\"" + fmt(size) + "\" " + style);
      return;
    }
  };
  auto pointAt = [&](int64_t metre) {
    // The metre doubles as the index into the turned points, clamped to the usable range, so a
    // station past the end sits on the last point.
    const size_t i = static_cast<size_t>(std::clamp<int64_t>(metre, 0, static_cast<int64_t>(usable) - 1));
    return std::make_pair(px(turned[i].first), py(turned[i].second));
  };

  // Scale bar: a round length of about a sixth of the panel, in the bottom
  // left corner, where no label may cover it.
  double barMetres = niceStep(innerWidth / scale / 6, 1);
  if (barMetres * scale > innerWidth / 4) barMetres /= 2;
  const double barX = x0 + 16, barY = top + height - 16;
  placed.push_back({barX - 4, barY - 8, barX + barMetres * scale + 60, barY + 8});

  // Stations first: their names matter most.
  for (const Station& st : f.stations) {
    auto [x, y] = pointAt(st.position);
    svg.circle(x, y, 4.5, std::string("fill=\"") + kStationColour + "\" stroke=\"white\" stroke-width=\"1.2\"",
               st.name + ", " + metresText(st.position));
    placed.push_back({x - 5, y - 5, x + 5, y + 5});
  }
  for (const Station& st : f.stations) {
    auto [x, y] = pointAt(st.position);
    placeLabel(x, y, st.name, 11, std::string("fill=\"") + kStationColour + "\"");
  }
  // Kilometre marks along the track, on the same step as the distance axis.
  for (double m = tickStep; m < s.routeLength; m += tickStep) {
    auto [x, y] = pointAt(static_cast<int64_t>(m));
    svg.circle(x, y, 2.2, "fill=\"#888\"", "km " + kmText(m));
    placeLabel(x, y, "km " + kmText(m), 10, "fill=\"#777\"");
  }
  auto [sx, sy] = pointAt(0);
  auto [ex, ey] = pointAt(s.routeLength);
  svg.circle(sx, sy, 6, "fill=\"none\" stroke=\"#1b7f3b\" stroke-width=\"2.5\"", "start of the line, km 0");
  svg.rect(ex - 5, ey - 5, 10, 10, "fill=\"none\" stroke=\"#b3261e\" stroke-width=\"2.5\"",
           "end of the line, " + metresText(s.routeLength));

  svg.line(barX, barY, barX + barMetres * scale, barY, "stroke=\"#333\" stroke-width=\"3\"");
  svg.label(barX + barMetres * scale + 8, barY + 4, kmText(barMetres) + " km", "font-size=\"11\" fill=\"#333\"");
  // North, turned with the plan: (0, 1) becomes (sin t, cos t), y up.
  const double nx = x0 + width - 34, ny = top + 44, ux = std::sin(turn), uy = -std::cos(turn);
  // The shaft runs 16 units ahead of the centre and 12 behind it.
  const double tipX = nx + ux * 16, tipY = ny + uy * 16, tailX = nx - ux * 12, tailY = ny - uy * 12;
  svg.line(tailX, tailY, tipX, tipY, "stroke=\"#333\" stroke-width=\"2\"");
  // The arrowhead is a triangle from the tip, 9 units back along the arrow and 5 to each side.
  svg.path(polygon({{tipX, tipY},
                    {tipX - ux * 9 - uy * 5, tipY - uy * 9 + ux * 5},
                    {tipX - ux * 9 + uy * 5, tipY - uy * 9 - ux * 5}}),
           "fill=\"#333\"");
  svg.label(tipX + ux * 10, tipY + uy * 10 + 4, "N", "font-size=\"12\" text-anchor=\"middle\" font-weight=\"bold\"");
  svg.label(x0 + width - 60, top + 22, "turned so that the line runs left to right; the arrow points north",
            "font-size=\"11\" fill=\"#777\" text-anchor=\"end\"");
  return height;
}

}  // namespace

// The five XML special characters become entities. Control bytes below 0x20 other than tab, line
// feed and carriage return, which XML 1.0 does not allow, become '?'. Bytes from 0x80 up pass
// through, so UTF-8 text survives.
std::string xmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += (u < 0x20 && c != '\t' && c != '\n' && c != '\r') ? '?' : c;
    }
  }
  return out;
}

namespace {

// What every panel and lane of one picture draws from and into.
struct Picture {
  Svg& svg;
  const PlotScenario& s;
  const RouteFeatures& f;
  Axis axis;
  double tickStep;  // metres between two kilometre ticks
};

// Stations: time and name above the profiles, platforms as bars, and a
// faint guide line down through every panel. A filled mark is a stop, a
// hollow one a station passed, a square the start or the end of the run.
void drawStationLane(const Picture& p, double stationTop, double axisTop) {
  Svg& svg = p.svg;
  const PlotScenario& s = p.s;
  const RouteFeatures& f = p.f;
  const Axis& axis = p.axis;
  // Strictly greater, so a station exactly at the route's end is still drawn.
  const auto beyond = [&](int64_t metre) { return metre > s.routeLength; };
  svg.label(kLeft - 40, stationTop + kStationLaneHeight - 8, "Stations",
            "font-size=\"13\" font-weight=\"bold\" text-anchor=\"end\"");
  double lastLabelX = -1e9;
  const double base = stationTop + kStationLaneHeight - 14;
  // Labels are rotated 62 degrees up from the axis. The room along a label is (140 - 22) / sin
  // 62°, about 133.6 units, which brings it up to the lane's top.
  const double cosA = std::cos(kLabelTurn), sinA = std::sin(kLabelTurn);
  // Room along the turned label, up to the top of the lane.
  const double room = (kStationLaneHeight - 22) / sinA;
  std::vector<std::string> past;
  for (const Station& st : f.stations) {
    if (beyond(st.position)) {
      past.push_back(st.name + " at " + std::to_string(st.position) + " m");
      continue;
    }
    const double x = axis.x(static_cast<double>(st.position));
    // A dashed guide line from just under the mark down to the distance axis, through every panel
    // and lane.
    svg.line(x, base + 4, x, axisTop, "stroke=\"#9db8dc\" stroke-dasharray=\"2 4\"");
    if (st.hasPlatform)
      svg.rect(axis.x(static_cast<double>(st.start)), base + 4,
               axis.x(static_cast<double>(st.end)) - axis.x(static_cast<double>(st.start)), 6,
               std::string("fill=\"") + kStationColour + "\"",
               st.name + ": platform " + std::to_string(st.start) + " to " + std::to_string(st.end) + " m");
    const std::string title = st.name + " (entry " + std::to_string(st.entry) + "), " + metresText(st.position) +
                              (st.call ? ": " + callText(st) : std::string());
    const std::string filled = std::string("fill=\"") + kStationColour + "\"";
    // Start and End get a square, Pass a hollow circle, and a Stop or a station with no call a
    // filled circle.
    if (st.call == StationCall::Start || st.call == StationCall::End)
      svg.rect(x - 3.5, base + 3.5, 7, 7, filled, title);
    else if (st.call == StationCall::Pass)
      svg.circle(x, base + 7, 3, std::string("fill=\"white\" stroke=\"") + kStationColour + "\" stroke-width=\"1.5\"",
                 title);
    else
      svg.circle(x, base + 7, 3.5, filled, title);
    // A label within 12 units of the last one drawn is skipped to avoid overprinting; the mark and
    // its hover text stay.
    if (x - lastLabelX < 12) continue;
    lastLabelX = x;
    double along = 0;  // where the name starts along the turned label
    if (st.time) {
      const std::string time = timeOfDayText(*st.time);
      svg.raw("<text x=\"" + fmt(x + 2) + "\" y=\"" + fmt(base - 2) +
              "\" font-size=\"10\" fill=\"#666\" transform=\"rotate(" + fmt(-kLabelTurn * 180 / kPi) + " " +
              fmt(x + 2) + " " + fmt(base - 2) + ")\">" + time + "</text>\n");
      // The name starts after the time's estimated length at 10 px plus a 5 unit gap: a 5
      // character time gives 5 x 6.3 x 10 / 11 + 5, about 33.6.
      along = static_cast<double>(time.size()) * kNameCharWidth * 10 / 11 + 5;
    }
    std::string name = st.name;
    // The characters that fit in the remaining room. An overlong name keeps one fewer and gains an
    // ellipsis: room 133.6 and along 33.6 give 15, so a 20 character name shows 14 characters and
    // "…".
    const size_t fits = static_cast<size_t>(std::max(0.0, (room - along) / kNameCharWidth));
    if (utf8Length(name) > fits) name = utf8Prefix(name, fits > 1 ? fits - 1 : 0) + "…";
    // Moves the name's start along the rotated direction: right by cos and up by sin of the turn.
    const double nx = x + 2 + cosA * along, ny = base - 2 - sinA * along;
    svg.raw("<text x=\"" + fmt(nx) + "\" y=\"" + fmt(ny) + "\" font-size=\"11\" fill=\"" + kStationColour +
            "\" transform=\"rotate(" + fmt(-kLabelTurn * 180 / kPi) + " " + fmt(nx) + " " + fmt(ny) + ")\">" +
            xmlEscape(name) + "</text>\n");
  }
  beyondEnd(svg, base + 7, past, s.routeLength);
}

// Speed limit, with the slow-downs over it.
void drawSpeedPanel(const Picture& p, double speedTop) {
  Svg& svg = p.svg;
  const PlotScenario& s = p.s;
  const RouteFeatures& f = p.f;
  const Axis& axis = p.axis;
  // Cells store the speed limit in steps of 5 km/h.
  std::vector<double> speed = profile(s.grid, axis, [](const TrackCell& c) { return c.speedLimit * 5.0; });
  double high = 0;
  for (double v : speed) high = std::max(high, v);
  for (const Slowdown& sd : f.slowdowns) high = std::max(high, static_cast<double>(sd.speed));
  // The top is rounded up to a multiple of 20 with at least 10 of headroom, and is never below 20:
  // a highest value of 160 gives ceil(170 / 20) x 20 = 180.
  high = std::max(20.0, std::ceil((high + 10) / 20) * 20);
  const Scale scale{speedTop, kSpeedHeight, 0, high};
  panelFrame(svg, speedTop, kSpeedHeight, "Speed limit", "km/h");
  yTicks(svg, scale, niceStep(high, 4));
  for (const Slowdown& sd : f.slowdowns) {
    // A slow-down is at least 2 units wide, so a very short one stays visible and hoverable.
    const double x0 = axis.x(static_cast<double>(sd.start)), x1 = std::max(axis.x(static_cast<double>(sd.end)), x0 + 2);
    const std::string title = "slow-down " + std::to_string(sd.speed) + " km/h from " + std::to_string(sd.start) +
                              " to " + std::to_string(sd.end) + " m";
    svg.rect(x0, speedTop, x1 - x0, kSpeedHeight, std::string("fill=\"") + kSlowdownColour + "\" fill-opacity=\"0.13\"",
             title);
    svg.line(x0, scale.y(sd.speed), x1, scale.y(sd.speed),
             std::string("stroke=\"") + kSlowdownColour + "\" stroke-width=\"2.5\"");
    svg.label(x1 + 3, scale.y(sd.speed) + 4, std::to_string(sd.speed),
              std::string("font-size=\"11\" fill=\"") + kSlowdownColour + "\" font-weight=\"bold\"");
  }
  if (!speed.empty())
    svg.path(stepPath(speed, axis, scale),
             std::string("fill=\"none\" stroke=\"") + kSpeedColour + "\" stroke-width=\"1.8\"");
}

// Gradient: uphill above the zero line, downhill below.
void drawGradientPanel(const Picture& p, double gradientTop) {
  Svg& svg = p.svg;
  const PlotScenario& s = p.s;
  const Axis& axis = p.axis;
  // Cells store gradient offset by 100, with 100 meaning level: 112 becomes +12 per mille and 95
  // becomes -5.
  std::vector<double> gradient = profile(s.grid, axis, [](const TrackCell& c) { return c.gradient - 100.0; });
  double extent = 5;
  for (double v : gradient) extent = std::max(extent, std::abs(v));
  // Symmetric limits in multiples of 5, at least 5: a steepest value of 12 gives a scale from -15
  // to 15.
  extent = std::ceil(extent / 5) * 5;
  const Scale scale{gradientTop, kGradientHeight, -extent, extent};
  panelFrame(svg, gradientTop, kGradientHeight, "Gradient", "per mille");
  yTicks(svg, scale, niceStep(2 * extent, 4));
  // Two copies, one holding only the positive part and one only the negative, so each can be
  // filled toward the zero line in its own colour.
  std::vector<double> up(gradient), down(gradient);
  for (double& v : up) v = std::max(v, 0.0);
  for (double& v : down) v = std::min(v, 0.0);
  const std::string zero = fmt(scale.y(0));
  for (const auto& [values, colour] : {std::make_pair(&up, kUphillColour), std::make_pair(&down, kDownhillColour)}) {
    if (values->empty()) continue;
    std::string d = stepPath(*values, axis, scale);
    // Closes each series down to the zero line and back to x of metre 0, so the fill covers the
    // area between the step line and zero.
    d += "V" + zero + "H" + fmt(axis.x(0)) + "Z";
    svg.path(
        d, std::string("fill=\"") + colour + "\" fill-opacity=\"0.55\" stroke=\"" + colour + "\" stroke-width=\"0.8\"");
  }
  svg.line(kLeft, scale.y(0), kLeft + kPlotWidth, scale.y(0), "stroke=\"#777\"");
  svg.label(kLeft + kPlotWidth - 4, gradientTop + 13, "uphill",
            std::string("font-size=\"10\" text-anchor=\"end\" fill=\"") + kUphillColour + "\"");
  svg.label(kLeft + kPlotWidth - 4, gradientTop + kGradientHeight - 5, "downhill",
            std::string("font-size=\"10\" text-anchor=\"end\" fill=\"") + kDownhillColour + "\"");
}

// Adhesion.
void drawAdhesionPanel(const Picture& p, double adhesionTop) {
  Svg& svg = p.svg;
  const PlotScenario& s = p.s;
  const Axis& axis = p.axis;
  std::vector<double> adhesion =
      profile(s.grid, axis, [](const TrackCell& c) { return static_cast<double>(c.adhesion); });
  // Starting at the opposite extremes lets the first value set both limits.
  double low = 255, high = 0;
  for (double v : adhesion) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (adhesion.empty()) low = high = 0;
  // Adds a margin of 2 and rounds outward to multiples of 5, never below 0. Values from 30 to 42
  // give a scale from 25 to 45; an empty series gives 0 to 5.
  low = std::max(0.0, std::floor((low - 2) / 5) * 5);
  high = std::ceil((high + 2) / 5) * 5;
  const Scale scale{adhesionTop, kAdhesionHeight, low, high};
  panelFrame(svg, adhesionTop, kAdhesionHeight, "Adhesion", "");
  yTicks(svg, scale, niceStep(high - low, 2));
  if (!adhesion.empty())
    svg.path(stepPath(adhesion, axis, scale),
             std::string("fill=\"none\" stroke=\"") + kAdhesionColour + "\" stroke-width=\"1.8\"");
}

// One lane of point items while it is drawn: where its marks go, and the
// items past the route's end that its right end counts.
struct Lane {
  Svg& svg;
  const PlotScenario& s;
  const RouteFeatures& f;
  const Axis& axis;
  double top;  // of the lane
  double mid;  // the line its marks stand on
  std::vector<std::string> past;
  bool beyond(int64_t metre) const { return metre > s.routeLength; }
};

// Curves: right-hand ones above the line, left-hand ones below.
void drawCurvesLane(Lane& l) {
  laneFrame(l.svg, l.top, "Curves", l.f.curves.size());
  for (const PlanCurve& c : l.f.curves) {
    const std::string title = curveText(c);
    if (l.beyond(c.start)) {
      l.past.push_back(title);
      continue;
    }
    // Right-hand curves above the line, left-hand ones below; the sharper
    // the curve, the taller its bar.
    const double x0 = l.axis.x(static_cast<double>(c.start));
    // A curve is at least 1.5 units wide so it stays visible.
    const double x1 = std::max(l.axis.x(static_cast<double>(c.start + c.length)), x0 + 1.5);
    // Bar height is 2 + 7 x class / 6, with class 0 drawn like class 6: class 3 gives 5.5 units
    // and class 6 gives 9.
    const double h = 2 + 7.0 * (c.curveClass == 0 ? 6 : c.curveClass) / 6;
    l.svg.rect(x0, c.side > 0 ? l.mid - h : l.mid, x1 - x0, h,
               std::string("fill=\"") + (c.side > 0 ? kRightCurveColour : kLeftCurveColour) + "\"", title);
  }
  l.svg.label(kLeft + kPlotWidth - 4, l.top + 8, "right", "font-size=\"8\" text-anchor=\"end\" fill=\"#888\"");
  l.svg.label(kLeft + kPlotWidth - 4, l.top + kLaneHeight - 1, "left",
              "font-size=\"8\" text-anchor=\"end\" fill=\"#888\"");
}

// Signals, with their values in the hover text.
void drawSignalsLane(Lane& l) {
  laneFrame(l.svg, l.top, "Signals", l.f.signals.size());
  for (const PointItem& p : l.f.signals) {
    if (l.beyond(p.metre)) {
      l.past.push_back("signal at " + std::to_string(p.metre) + " m");
      continue;
    }
    const double x = l.axis.x(static_cast<double>(p.metre));
    // A short post from 8 below the line to 4 above it, topped by the signal's head at 6 above.
    l.svg.line(x, l.mid + 8, x, l.mid - 4, std::string("stroke=\"") + kSignalColour + "\" stroke-width=\"1.2\"");
    l.svg.circle(x, l.mid - 6, 3, std::string("fill=\"") + kSignalColour + "\"",
                 "signal at " + metresText(p.metre) + ", cell " + std::to_string(p.cell) + ": values " +
                     std::to_string(p.c->value1) + " " + std::to_string(p.c->value2) + " " +
                     std::to_string(p.c->value3) + " " + std::to_string(p.c->value4) +
                     (p.c->signalTime ? ", time " + std::to_string(p.c->signalTime) : std::string()));
  }
}

// Speed boards, labelled with the category a speed on the left side.
void drawSpeedBoardsLane(Lane& l) {
  laneFrame(l.svg, l.top, "Speed boards", l.f.speedBoards.size());
  double lastLabelEnd = -1e9;
  for (const PointItem& p : l.f.speedBoards) {
    if (l.beyond(p.metre)) {
      l.past.push_back("speed board at " + std::to_string(p.metre) + " m");
      continue;
    }
    const double x = l.axis.x(static_cast<double>(p.metre));
    l.svg.rect(x - 3.5, l.mid - 3.5, 7, 7,
               std::string("fill=\"white\" stroke=\"") + kBoardColour + "\" stroke-width=\"1.6\"",
               "speed board at " + metresText(p.metre) + ": categories a " + speedPair(p.c->value1) + ", b " +
                   speedPair(p.c->value2) + ", c " + speedPair(p.c->value3) + " km/h (left/right side)");
    // The category a speed on the left side, where there is room for it.
    const std::string text = std::to_string(p.c->value1 / 100 * 5);
    // A label is drawn only if it starts at least 3 units after the previous label's estimated
    // end, at 5.5 units per character.
    if (x + 5 > lastLabelEnd + 3) {
      l.svg.label(x + 5, l.mid - 4, text, std::string("font-size=\"9\" fill=\"") + kBoardColour + "\"");
      lastLabelEnd = x + 5 + static_cast<double>(text.size()) * 5.5;
    }
  }
}

// Indication boards, with their text in the hover text.
void drawIndicationBoardsLane(Lane& l) {
  laneFrame(l.svg, l.top, "Indication boards", l.f.indicationBoards.size());
  for (const PointItem& p : l.f.indicationBoards) {
    if (l.beyond(p.metre)) {
      l.past.push_back("indication board at " + std::to_string(p.metre) + " m: " + boardText(l.s, *p.c));
      continue;
    }
    const double x = l.axis.x(static_cast<double>(p.metre));
    l.svg.path(polygon({{x, l.mid - 5}, {x + 4, l.mid}, {x, l.mid + 5}, {x - 4, l.mid}}),
               std::string("fill=\"") + kIndicationColour + "\"",
               "indication board at " + metresText(p.metre) + ": " + boardText(l.s, *p.c));
  }
}

// Slow-downs with their warning boards and warning runs.
void drawSlowdownsLane(Lane& l) {
  laneFrame(l.svg, l.top, "Slow-downs", l.f.slowdowns.size());
  for (const PointItem& p : l.f.warningRuns) {
    // Warning runs past the end are neither drawn nor listed.
    if (l.beyond(p.metre)) continue;  // counted with its slow-down
    const double x = l.axis.x(static_cast<double>(p.metre));
    l.svg.line(x, l.mid - 3, x, l.mid + 3, std::string("stroke=\"") + kSlowdownColour + "\"");
  }
  for (const Slowdown& sd : l.f.slowdowns) {
    if (l.beyond(sd.start)) {
      l.past.push_back("slow-down " + std::to_string(sd.speed) + " km/h from " + std::to_string(sd.start) + " m");
      continue;
    }
    // A slow-down that starts inside the route but ends past it is both drawn, clamped at the
    // right edge, and listed at the lane's end.
    if (l.beyond(sd.end))
      l.past.push_back("the end of the slow-down from " + std::to_string(sd.start) + " m, at " +
                       std::to_string(sd.end) + " m");
    // A slow-down is at least 3 units wide.
    const double x0 = l.axis.x(static_cast<double>(sd.start)),
                 x1 = std::max(l.axis.x(static_cast<double>(sd.end)), x0 + 3);
    if (sd.warning) {
      const double wx = l.axis.x(static_cast<double>(*sd.warning));
      // A dashed line joins the warning board to the slow-down's start, with a hollow triangle at
      // the board.
      l.svg.line(wx, l.mid, x0, l.mid, std::string("stroke=\"") + kSlowdownColour + "\" stroke-dasharray=\"3 2\"");
      l.svg.path(polygon({{wx, l.mid - 7}, {wx + 6, l.mid + 5}, {wx - 6, l.mid + 5}}),
                 std::string("fill=\"white\" stroke=\"") + kSlowdownColour + "\" stroke-width=\"1.6\"",
                 "warning board of the " + std::to_string(sd.speed) + " km/h slow-down, " + metresText(*sd.warning));
    }
    l.svg.rect(x0, l.mid - 5, x1 - x0, 10, std::string("fill=\"") + kSlowdownColour + "\"",
               "slow-down " + std::to_string(sd.speed) + " km/h from " + std::to_string(sd.start) + " to " +
                   std::to_string(sd.end) + " m");
  }
}

// Tunnels.
void drawTunnelsLane(Lane& l) {
  laneFrame(l.svg, l.top, "Tunnels", l.f.tunnels.size());
  for (const Span& t : l.f.tunnels) {
    // A tunnel is listed when its end lies past the route, and still drawn unless its start does
    // too.
    if (l.beyond(t.end))
      l.past.push_back("tunnel type " + std::to_string(t.type) + " from " + std::to_string(t.start) + " to " +
                       std::to_string(t.end) + " m");
    if (l.beyond(t.start)) continue;
    const double x0 = l.axis.x(static_cast<double>(t.start)),
                 x1 = std::max(l.axis.x(static_cast<double>(t.end)), x0 + 2);
    l.svg.rect(x0, l.mid - 6, x1 - x0, 12, std::string("fill=\"") + kTunnelColour + "\"",
               "tunnel type " + std::to_string(t.type) + " from " + std::to_string(t.start) + " to " +
                   std::to_string(t.end) + " m");
  }
}

// Protection points and limit points.
void drawProtectionPointsLane(Lane& l) {
  laneFrame(l.svg, l.top, "Protection points", l.f.protectionPoints.size());
  for (const PointItem& p : l.f.protectionPoints) {
    if (l.beyond(p.metre)) {
      l.past.push_back("protection point in cell " + std::to_string(p.cell) + ", " + std::to_string(p.metre) + " m");
      continue;
    }
    const double x = l.axis.x(static_cast<double>(p.metre));
    // A LimitPointZero cell is drawn hollow; any other protection point is filled and shows its
    // speed in the hover text.
    const bool zero = p.c->kind == static_cast<uint8_t>(CellKind::LimitPointZero);
    l.svg.path(
        polygon({{x - 5, l.mid - 5}, {x + 5, l.mid - 5}, {x, l.mid + 5}}),
        zero ? std::string("fill=\"white\" stroke=\"") + kProtectionColour + "\" stroke-width=\"1.5\""
             : std::string("fill=\"") + kProtectionColour + "\"",
        (zero ? std::string("limit point (zero)") : "protection point " + std::to_string(p.c->value1) + " km/h") +
            " in cell " + std::to_string(p.cell) + ", " + metresText(p.metre));
  }
}

// The distance axis, in kilometres.
void drawDistanceAxis(const Picture& p, double axisTop) {
  Svg& svg = p.svg;
  const Axis& axis = p.axis;
  const double tickStep = p.tickStep;
  svg.line(kLeft, axisTop, kLeft + kPlotWidth, axisTop, "stroke=\"#333\"");
  // Ticks run from 0 through the axis length on the shared step; the 1e-9 keeps a tick that falls
  // exactly on the end.
  for (double m = 0; m <= axis.length + 1e-9; m += tickStep) {
    svg.line(axis.x(m), axisTop, axis.x(m), axisTop + 6, "stroke=\"#333\"");
    svg.label(axis.x(m), axisTop + 20, kmText(m), "font-size=\"11\" text-anchor=\"middle\"");
  }
  svg.label(kLeft + kPlotWidth / 2, axisTop + 40, "distance along the line (km)",
            "font-size=\"12\" text-anchor=\"middle\" fill=\"#333\"");
}

// The legend: a symbol and its meaning for every mark.
void drawLegend(const Picture& p, double legendTop) {
  Svg& svg = p.svg;
  double x = 20;
  const double y = legendTop + 16;
  // Each entry draws its symbol at (x, y) with the picture's own shapes.
  auto entry = [&](const auto& drawSymbol, const std::string& text) {
    drawSymbol();
    svg.label(x + 14, y + 4, text, "font-size=\"11\" fill=\"#333\"");
    x += 24 + static_cast<double>(text.size()) * kLegendCharWidth;
  };
  auto fill = [](const char* colour) { return std::string("fill=\"") + colour + "\""; };
  auto outline = [](const char* colour, const char* width) {
    return std::string("fill=\"white\" stroke=\"") + colour + "\" stroke-width=\"" + width + "\"";
  };
  entry([&] { svg.circle(x + 4, y, 4, fill(kStationColour)); }, "station: stop");
  entry([&] { svg.circle(x + 4, y, 3.5, outline(kStationColour, "1.5")); }, "passed");
  entry([&] { svg.rect(x, y - 4, 8, 8, fill(kStationColour)); }, "start, end");
  entry([&] { svg.line(x, y, x + 10, y, std::string("stroke=\"") + kSpeedColour + "\" stroke-width=\"2\""); },
        "speed limit");
  entry([&] { svg.rect(x, y - 4, 10, 8, fill(kSlowdownColour)); }, "slow-down (triangle: warning board)");
  entry([&] { svg.circle(x + 4, y, 3, fill(kSignalColour)); }, "signal");
  entry([&] { svg.rect(x, y - 4, 8, 8, outline(kBoardColour, "1.6")); }, "speed board (category a, km/h)");
  entry(
      [&] {
        svg.path(polygon({{x + 4, y - 5}, {x + 8, y}, {x + 4, y + 5}, {x, y}}), fill(kIndicationColour));
      },
      "indication board");
  entry(
      [&] {
        svg.rect(x, y - 6, 5, 6, fill(kRightCurveColour));
        svg.rect(x + 5, y, 5, 6, fill(kLeftCurveColour));
      },
      "curve: right, left");
  entry([&] { svg.rect(x, y - 5, 10, 10, fill(kTunnelColour)); }, "tunnel");
  entry(
      [&] {
        svg.path(polygon({{x - 1, y - 5}, {x + 9, y - 5}, {x + 4, y + 5}}), fill(kProtectionColour));
      },
      "protection point");
  entry([&] { svg.path(polygon({{x, y - 5}, {x + 7, y}, {x, y + 5}}), fill(kBeyondColour)); }, "past the route's end");
  svg.label(20, legendTop + 38,
            "Hover over any mark for its exact position and values. Items stand at the metre of their 50 m cell; "
            "station times are the scenario's, stops dwell as long as the hover text says.",
            "font-size=\"11\" fill=\"#777\"");
}

}  // namespace

std::string renderPlotSvg(const PlotScenario& s) {
  const RouteFeatures f = gatherFeatures(s);
  // The axis length is at least 50, so a zero or negative route length never makes Axis::x divide
  // by zero.
  const Axis axis{static_cast<double>(std::max<int32_t>(s.routeLength, 50))};
  // About 12 kilometre ticks; drawPlan uses the same step for its km marks.
  const double tickStep = niceStep(axis.length, 12);

  Svg svg;  // the body; the document's head needs its height, known at the end

  // Heading.
  svg.label(20, 34, s.title, "font-size=\"22\" font-weight=\"bold\"");
  std::string summary = "line " + kmText(s.routeLength) + " km, " + counted(f.stations.size(), "station", "stations") +
                        ", " + counted(f.signals.size(), "signal", "signals") + ", " +
                        counted(f.slowdowns.size(), "slow-down", "slow-downs") + ", " +
                        counted(f.speedBoards.size(), "speed board", "speed boards") + ", " +
                        counted(f.tunnels.size(), "tunnel", "tunnels") + ", " +
                        counted(f.protectionPoints.size(), "protection point", "protection points") + " — " + s.source;
  svg.label(20, 58, summary, "font-size=\"13\" fill=\"#555\"");
  if (!s.problem.empty()) svg.label(20, 80, s.problem, "font-size=\"13\" fill=\"#b3261e\" font-weight=\"bold\"");

  // Vertical layout, top to bottom.
  const double planTop = s.problem.empty() ? 76 : 96;
  const double planHeight = drawPlan(svg, s, f, planTop, tickStep);
  const double stationTop = planTop + planHeight + 16;
  const double speedTop = stationTop + kStationLaneHeight;
  const double gradientTop = speedTop + kSpeedHeight + kPanelGap;
  const double adhesionTop = gradientTop + kGradientHeight + kPanelGap;
  const double lanesTop = adhesionTop + kAdhesionHeight + kPanelGap;
  // Must equal the number of lane functions in the loop below, or the axis and legend would
  // overlap the lanes or leave a gap.
  const int laneCount = 7;
  const double axisTop = lanesTop + laneCount * kLaneHeight + 4;
  const double legendTop = axisTop + 40;
  // The total page height, which only the head written at the end uses.
  const double height = legendTop + 50;

  // Kilometre grid over every panel of the distance axis.
  for (double m = 0; m <= axis.length + 1e-9; m += tickStep)
    svg.line(axis.x(m), speedTop, axis.x(m), axisTop, std::string("stroke=\"") + kGridColour + "\"");

  const Picture p{svg, s, f, axis, tickStep};
  drawStationLane(p, stationTop, axisTop);
  drawSpeedPanel(p, speedTop);
  drawGradientPanel(p, gradientTop);
  drawAdhesionPanel(p, adhesionTop);
  // Lanes of point items, after the curves. Items past the route's end are
  // counted at the right end of their lane.
  double lane = lanesTop;
  // Each lane gets a fresh Lane one kLaneHeight below the last, and its list of past items is
  // turned into a mark right after it is drawn.
  for (void (*draw)(Lane&) : {drawCurvesLane, drawSignalsLane, drawSpeedBoardsLane, drawIndicationBoardsLane,
                              drawSlowdownsLane, drawTunnelsLane, drawProtectionPointsLane}) {
    Lane l{svg, s, f, axis, lane, lane + kLaneHeight / 2, {}};
    draw(l);
    beyondEnd(svg, l.mid, l.past, s.routeLength);
    lane += kLaneHeight;
  }
  drawDistanceAxis(p, axisTop);
  drawLegend(p, legendTop);

  Svg head;
  head.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  head.raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fmt(kWidth) + "\" height=\"" + fmt(height) +
           "\" viewBox=\"0 0 " + fmt(kWidth) + " " + fmt(height) + "\" font-family=\"" + kFont + "\">\n");
  head.raw("<title>" + xmlEscape(s.title) + "</title>\n");
  head.rect(0, 0, kWidth, height, "fill=\"white\"");
  // The head holds the XML declaration, the root element sized to the final height, the title and
  // a white background. The body follows it, then the root is closed.
  return head.text + svg.text + "</svg>\n";
}
