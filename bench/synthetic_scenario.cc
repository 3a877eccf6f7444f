#include "bench/synthetic_scenario.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

namespace {

// Every position below is a multiple of 50 m, so an item at metre p stands
// in cell p / 50 + 1 exactly, with no rounding to think about.
int32_t cellOf(int32_t p) { return p / 50 + 1; }
int32_t metreOf(int32_t cell) { return (cell - 1) * 50; }
int32_t down50(int64_t p) { return static_cast<int32_t>(p - p % 50); }

// Which cells already hold an item, or are kept clear around one, so that
// every item gets a cell of its own and the placement pass always finds free
// candidates: nothing in the scenario is a fault.
class CellPlan {
 public:
  explicit CellPlan(int32_t cellCount) : used_(static_cast<size_t>(cellCount) + 1, false) {}

  bool clear(int32_t first, int32_t last) const {
    if (first < 2 || last >= static_cast<int32_t>(used_.size())) return false;
    for (int32_t c = first; c <= last; ++c)
      if (used_[static_cast<size_t>(c)]) return false;
    return true;
  }
  void take(int32_t first, int32_t last) {
    for (int32_t c = first; c <= last; ++c) used_[static_cast<size_t>(c)] = true;
  }
  // The first cell from `cell` on, at most `tries` cells further, whose
  // neighbourhood of `margin` cells on each side is clear; 0 when none.
  int32_t firstClear(int32_t cell, int32_t margin, int tries) const {
    for (int t = 0; t < tries; ++t, ++cell)
      if (clear(cell - margin, cell + margin)) return cell;
    return 0;
  }

 private:
  std::vector<bool> used_;
};

class Writer {
 public:
  Writer& operator<<(const std::string& s) {
    text_ += s;
    return *this;
  }
  Writer& operator<<(const char* s) {
    text_ += s;
    return *this;
  }
  Writer& operator<<(int64_t n) {
    text_ += std::to_string(n);
    return *this;
  }
  Writer& operator<<(int n) { return *this << int64_t{n}; }
  void endLine() { text_ += "\r\n"; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

struct Slowdown {
  int32_t x, v, l, f_ta;
};

}  // namespace

SyntheticScenario makeSyntheticScenario(int32_t L) {
  assert(L >= kSyntheticMinLength && L <= kSyntheticMaxLength && L % 1000 == 0);
  SyntheticScenario out;
  SyntheticCounts& n = out.counts;
  // The grid runs 7000 m past the route; items stay well inside the route.
  const int32_t cellCount = (L + 7000) / 50;
  const int32_t lastItem = L - 2000;
  CellPlan cells(cellCount);

  // Stations first: their stop cells are written without a free test, so
  // nothing else may come near them. The first one stands at metre 0 (type
  // 8, 500 m: stop cell 9); the others are centred 400 m platforms (type
  // 24: stop cell p / 50 + 3) spread evenly up to 10 km before the end.
  n.stations = std::min(50, 2 + L / 20000);
  std::vector<int32_t> stations;
  stations.push_back(0);
  cells.take(7, 11);
  for (int k = 1; k < n.stations; ++k) {
    int32_t p = down50(int64_t{k} * (L - 10000) / (n.stations - 1));
    int32_t stop = p / 50 + 3;
    stations.push_back(p);
    cells.take(stop - 2, stop + 2);
  }

  // Slow-downs, each in a zone of its own from 26 cells before its warning
  // board to 14 cells after its end: the zone holds its warning run, the
  // protection windows, the walk points, one signal 10 cells before the
  // warning board and one 6 cells after the end, each protected by the pass.
  std::vector<Slowdown> slowdowns;
  std::vector<int32_t> signals;
  const int slowdownTarget = std::max(1, L / 25000);
  static constexpr int32_t kSpeeds[] = {60, 80, 100, 120};
  static constexpr int32_t kLengths[] = {600, 800, 1000};
  for (int k = 0; k < slowdownTarget; ++k) {
    Slowdown s{down50(int64_t{k + 1} * L / (slowdownTarget + 1)), kSpeeds[k % 4], kLengths[k % 3], k % 2};
    for (int tries = 0; tries < 200; ++tries, s.x += 50) {
      const int32_t w = cellOf(s.x - 1200), e = cellOf(s.x + s.l);
      if (s.x + s.l > lastItem) break;
      if (!cells.clear(w - 26, e + 14)) continue;
      cells.take(w - 26, e + 14);
      slowdowns.push_back(s);
      signals.push_back(metreOf(w - 10));
      signals.push_back(metreOf(e + 6));
      break;
    }
  }
  n.slowdowns = static_cast<int>(slowdowns.size());

  // Indication boards: their texts share the scenario record with the
  // stations (at most 78 of both together).
  const int boardTarget = std::min(20, std::max(1, L / 50000));
  std::vector<int32_t> boards;
  for (int k = 0; k < boardTarget; ++k) {
    int32_t cell = cells.firstClear(cellOf(4050 + down50(int64_t{k} * (L - 10000) / boardTarget)), 1, 100);
    if (cell == 0) continue;
    cells.take(cell - 1, cell + 1);
    boards.push_back(metreOf(cell));
  }
  n.indicationBoards = static_cast<int>(boards.size());

  std::vector<int32_t> speedBoards;
  for (int32_t p = 3000; p <= lastItem; p += 2500) {
    int32_t cell = cells.firstClear(cellOf(p), 1, 20);
    if (cell == 0) continue;
    cells.take(cell - 1, cell + 1);
    speedBoards.push_back(metreOf(cell));
  }
  n.speedBoards = static_cast<int>(speedBoards.size());

  // Plain signals every 350 m wherever their cell and both neighbours are clear.
  for (int32_t p = 1000; p <= lastItem; p += 350) {
    int32_t cell = cells.firstClear(cellOf(p), 1, 6);
    if (cell == 0) continue;
    cells.take(cell - 1, cell + 1);
    signals.push_back(metreOf(cell));
  }
  std::sort(signals.begin(), signals.end());
  n.signals = static_cast<int>(signals.size());

  // ---- The line description.
  Writer line;
  line << "[generale]";
  line.endLine();
  line << "lunghezza percorso,    " << L;
  line.endLine();
  line << "progressiva chilometrica uno,    " << down50(L / 2) << ",    1000,    0";
  line.endLine();
  line << "progressiva chilometrica due,    0,    0,    0";
  line.endLine();
  line << "progressiva chilometrica tre,    0,    0,    0";
  line.endLine();
  line << "sfondo uno,    1";
  line.endLine();
  line << "sfondo due,    0";
  line.endLine();
  line << "sfondo tre,    0";
  line.endLine();
  line << "ripetizione segnali 4 codici,    2100,    " << down50(L - 5000);
  line.endLine();

  // A curve every 400 m, 100 to 300 m long, every class, alternating sides.
  // The plan is computed up to metre 999999 at most: curves end before.
  line << "[curve]";
  line.endLine();
  const int32_t curveEnd = std::min(L, 990000);
  for (int k = 0;; ++k) {
    const int32_t start = 500 + 400 * k, length = 100 + 50 * (k % 5);
    if (start + length >= curveEnd) break;
    line << "curva" << (k % 2 == 0 ? "s" : "d") << (k % 6 + 1) << ",  " << start << ",  " << length;
    line.endLine();
    ++n.curves;
  }

  line << "[pendenze]";
  line.endLine();
  for (int k = 1; 300 * k < L; ++k) {
    line << "pendenza,  " << 300 * k << ",   " << (k * 7) % 31 - 15;
    line.endLine();
    ++n.gradients;
  }

  // Mountains of 500 to 1500 m; every third asks for mountain marks (type
  // 12: type 2 with marks). The record holds at most 80.
  line << "[montagne]";
  line.endLine();
  n.mountains = std::min(80, L / 12500);
  for (int k = 0; k < n.mountains; ++k) {
    const int32_t start = 5000 + down50(int64_t{k} * (L - 10000) / n.mountains);
    static constexpr int32_t kTypes[] = {1, 2, 12};
    line << "montagna,   " << start << ",  " << start + 500 + 500 * (k % 3) << ",  " << kTypes[k % 3];
    line.endLine();
  }

  line << "[cartelli]";
  line.endLine();
  for (size_t k = 0; k < speedBoards.size(); ++k) {
    static constexpr int32_t kBoardSpeeds[][3] = {{105, 110, 125}, {140, 155, 165}, {80, 90, 100}};
    const int32_t* v = kBoardSpeeds[k % 3];
    line << "indicatori_vmax,  " << speedBoards[k] << ",  " << v[0] << ",  " << v[1] << ",  " << v[2] << ",  "
         << static_cast<int32_t>(k % 3) << ",  ,  ,  ,  0";
    line.endLine();
  }

  line << "[indicazioni]";
  line.endLine();
  for (int32_t p : boards) {
    line << "cartello_indicatore,  " << p << ",   (Posto )(  Km  )(" << p / 1000 << "+" << (p % 1000) / 100 << "00)";
    line.endLine();
  }
  line << "[fine]";
  line.endLine();
  out.lineText = line.take();

  // ---- The train description.
  Writer train;
  train << "[generale]";
  train.endLine();
  train << "numero vetture,    8";
  train.endLine();
  train << "percentuale massa frenata,    120";
  train.endLine();
  train << "sabbia,    125";
  train.endLine();
  train << "orologio,    6              0            0";
  train.endLine();

  train << "[aderenze]";
  train.endLine();
  for (int32_t p = 0, k = 0; p <= lastItem; p += 50000, ++k) {
    static constexpr int32_t kAdhesions[] = {95, 92, 100};
    train << "aderenza,  " << p << ",    " << kAdhesions[k % 3];
    train.endLine();
    ++n.adhesions;
  }

  train << "[vel_limite]";
  train.endLine();
  train << "velocita,   0,    30";
  train.endLine();
  ++n.speedLimits;
  for (int32_t p = 1100, k = 0; p <= lastItem; p += 5000, ++k) {
    static constexpr int32_t kLimits[] = {110, 130, 150, 160, 120, 140};
    train << "velocita,  " << p << ",   " << kLimits[k % 6];
    train.endLine();
    ++n.speedLimits;
  }

  train << "[stazioni]";
  train.endLine();
  for (size_t k = 0; k < stations.size(); ++k) {
    const int32_t minutes = 4 * static_cast<int32_t>(k);
    if (k == 0)
      train << "stazione,   0,  8,  500,  0, 0, 0,  0,0,0,  2,1,1,    0,  6, 0, 0, Halt 0";
    else
      train << "stazione,   " << stations[k] << ", 24,  400,  0, 0, 0,  0,0,0,  2,1,1,    0,  " << 6 + minutes / 60
            << ", " << minutes % 60 << ", 30, Halt " << static_cast<int32_t>(k);
    train.endLine();
  }

  train << "[rallentamenti]";
  train.endLine();
  for (const Slowdown& s : slowdowns) {
    train << "rallentamento,   " << s.x << ",   " << s.v << ", " << s.l << ", 0,  " << s.f_ta << ",  0";
    train.endLine();
  }

  train << "[segnali]";
  train.endLine();
  for (size_t k = 0; k < signals.size(); ++k) {
    static constexpr int32_t kTimes[] = {0, 101, 102, 106};
    const int32_t i = static_cast<int32_t>(k);
    train << "segnale,    " << signals[k] << ",   2, " << 2 + i % 4 << ", " << i % 5 << ",  " << i % 2 << ", 0,    "
          << i % 3 << ",  " << i % 4 << "," << (i / 2) % 2 << "," << (i / 3) % 2 << ", " << kTimes[i % 4];
    train.endLine();
  }
  train << "[codici]";
  train.endLine();
  train << "[fine]";
  train.endLine();
  out.trainText = train.take();
  return out;
}
