#include "plot/route_features.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "compiler/description_grammar.h"
#include "compiler/track_plan.h"

namespace {

// Below this turn a metre (radians) a step counts as straight: the points of
// a straight run differ from a line only by rounding.
constexpr double kStraightTurn = 1e-6;
// A turn within this share of a class's turning constant is that class.
constexpr double kClassTolerance = 0.02;
// The warning board of a slow-down stands 1200 m before its start; one found
// up to this far before a start belongs to it.
constexpr int64_t kWarningReach = 1300;

bool isStationEntry(const ScenarioEntry& e) {
  return !e.name.empty() && (e.stationType != 0 || e.position != 0 || e.startPosition != 0 || e.endPosition != 0);
}

// The class whose turning constant `turn` (radians a metre, unsigned) is, or 0.
int classOfTurn(double turn) {
  for (size_t c = 0; c < kCurvature.size(); ++c)
    if (std::abs(turn - kCurvature[c]) <= kCurvature[c] * kClassTolerance) return static_cast<int>(c) + 1;
  return 0;
}

void gatherStations(const PlotScenario& s, RouteFeatures& f) {
  const TrackGrid& grid = s.grid;
  std::map<int, size_t> stopCells;  // entry -> the StationStop cell naming it
  for (size_t k = 0; k < grid.cells.size(); ++k)
    if (grid.cells[k].kind == static_cast<uint8_t>(CellKind::StationStop)) stopCells.emplace(grid.cells[k].value1, k);
  auto stopCellOf = [&](int entry) -> std::optional<size_t> {
    auto it = stopCells.find(entry);
    return it == stopCells.end() ? std::nullopt : std::optional<size_t>(it->second);
  };
  if (!s.record) {
    for (const auto& [entry, cell] : stopCells) {
      Station st;
      st.position = itemMetre(cell);
      st.name = "station " + std::to_string(entry);
      st.entry = entry;
      st.stopCell = cell;
      f.stations.push_back(st);
    }
    std::sort(f.stations.begin(), f.stations.end(),
              [](const Station& a, const Station& b) { return a.position < b.position; });
    return;
  }
  for (int i = 1; i < kFirstBoardEntry + 1; ++i) {
    const ScenarioEntry& e = s.record->entries[static_cast<size_t>(i)];
    if (!isStationEntry(e)) continue;
    Station st;
    st.position = e.position;
    st.start = e.startPosition;
    st.end = e.endPosition;
    st.name = e.name;
    st.entry = i;
    st.hasPlatform = true;
    st.type = e.stationType;
    st.time = e.timeSeconds;
    st.dwell = e.stopValue;
    // The stop value is the dwell in seconds (the timetable's arrival and
    // departure differ by it); the train starts at the first station, ends
    // at a terminus (types 5 and 6) and passes wherever it does not dwell.
    if (f.stations.empty())
      st.call = StationCall::Start;
    else if (e.stationType == 5 || e.stationType == 6)
      st.call = StationCall::End;
    else
      st.call = e.stopValue > 0 ? StationCall::Stop : StationCall::Pass;
    st.stopCell = stopCellOf(i);
    f.stations.push_back(st);
  }
}

}  // namespace

int32_t routeLengthFromGrid(const TrackGrid& grid) {
  return std::max<int32_t>(grid.cellCount * kCellLength - kGridBeyondRoute, kCellLength);
}

int64_t itemMetre(size_t cell) { return (static_cast<int64_t>(cell) - 1) * 50; }

std::string timeOfDayText(int32_t secondsFromMidnight) {
  const int64_t t = secondsFromMidnight;
  const int64_t s = t < 0 ? -t : t;
  char buffer[32];
  if (s % 60 == 0)
    std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld", t < 0 ? "-" : "", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60));
  else
    std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld:%02lld", t < 0 ? "-" : "", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buffer;
}

RouteFeatures gatherFeatures(const PlotScenario& s) {
  RouteFeatures f;
  const TrackGrid& grid = s.grid;
  gatherStations(s, f);
  const size_t cells = grid.cells.size();
  std::optional<int64_t> pendingWarning;
  for (size_t k = 0; k < cells; ++k) {
    const TrackCell& c = grid.cells[k];
    const PointItem item{itemMetre(k), k, &c};
    switch (static_cast<CellKind>(c.kind)) {
      case CellKind::Signal: f.signals.push_back(item); break;
      case CellKind::SpeedBoard: f.speedBoards.push_back(item); break;
      case CellKind::IndicationBoard: f.indicationBoards.push_back(item); break;
      case CellKind::LimitPoint:
      case CellKind::LimitPointZero: f.protectionPoints.push_back(item); break;
      case CellKind::WarningRun: f.warningRuns.push_back(item); break;
      case CellKind::SlowdownWarning: pendingWarning = item.metre; break;
      case CellKind::SlowdownStart: {
        Slowdown slowdown{item.metre, item.metre, c.value1, std::nullopt};
        if (pendingWarning && item.metre - *pendingWarning <= kWarningReach) slowdown.warning = pendingWarning;
        pendingWarning.reset();
        for (size_t j = k + 1; j < cells; ++j) {
          if (grid.cells[j].kind == static_cast<uint8_t>(CellKind::SlowdownEnd)) {
            slowdown.end = itemMetre(j);
            break;
          }
          if (grid.cells[j].kind == static_cast<uint8_t>(CellKind::SlowdownStart)) break;
        }
        f.slowdowns.push_back(slowdown);
        break;
      }
      default: break;
    }
  }
  // Tunnel spans: runs of cells with one mountain type; cell k covers
  // metres 50k to 50(k + 1).
  for (size_t k = 0; k < cells;) {
    const int type = grid.cells[k].mountainType;
    if (type == 0) {
      ++k;
      continue;
    }
    size_t j = k;
    while (j + 1 < cells && grid.cells[j + 1].mountainType == type) ++j;
    f.tunnels.push_back({static_cast<int64_t>(k) * 50, static_cast<int64_t>(j + 1) * 50, type});
    k = j + 1;
  }
  f.curves = curvesOfPlan(s.plan);
  return f;
}

std::vector<PlanCurve> curvesOfPlan(const std::vector<std::pair<double, double>>& plan) {
  std::vector<PlanCurve> curves;
  // The signed turn from step i - 1 to step i, positive to the right (clockwise).
  auto turnAt = [&](size_t i) {
    const double ax = plan[i - 1].first - plan[i - 2].first, ay = plan[i - 1].second - plan[i - 2].second;
    const double bx = plan[i].first - plan[i - 1].first, by = plan[i].second - plan[i - 1].second;
    const double turn = -std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    return std::isfinite(turn) ? turn : 0.0;
  };
  std::optional<PlanCurve> open;
  double openTurn = 0;
  auto close = [&] {
    if (open) curves.push_back(*open);
    open.reset();
  };
  for (size_t i = 2; i < plan.size(); ++i) {
    const double turn = turnAt(i);
    if (std::abs(turn) < kStraightTurn) {
      close();
      continue;
    }
    const int side = turn > 0 ? 1 : -1;
    const int curveClass = classOfTurn(std::abs(turn));
    const bool same = open && open->side == side && open->curveClass == curveClass &&
                      (curveClass != 0 || std::abs(turn - openTurn) <= std::abs(openTurn) * kClassTolerance);
    if (!same) {
      close();
      PlanCurve curve;
      curve.start = static_cast<int64_t>(i) - 1;
      curve.side = side;
      curve.curveClass = curveClass;
      curve.radius = 1 / (curveClass != 0 ? kCurvature[static_cast<size_t>(curveClass - 1)] : std::abs(turn));
      open = curve;
      openTurn = turn;
    }
    ++open->length;
  }
  close();
  return curves;
}
