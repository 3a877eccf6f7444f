/*
 * Keeps a list of placed items, in the order they were logged, plus a per-cell index to the last
 * item in each cell, and turns a cell number into a sentence naming the record behind it. logItem
 * must run as each item is written to the grid. That way, when a later placement finds a cell
 * taken, itemInCell and describeCellHolder see its latest holder. Cells that no logged item
 * reached fall back on the grid's own kind byte.
 */
#include "compiler/placement_log.h"

#include <string_view>

#include "compiler/description_grammar.h"
#include "compiler/slowdowns.h"

namespace {

// An item of `kind` in words, for a cell no logged record explains.
std::string kindWords(uint8_t kind) {
  // A kind byte outside the listed enumerators falls through the switch to the numeric text at the
  // end.
  switch (static_cast<CellKind>(kind)) {
    case CellKind::Empty: return "nothing";
    case CellKind::Signal: return "a signal";
    case CellKind::SlowdownEnd: return "the end of a slow-down";
    case CellKind::SlowdownStart: return "the start of a slow-down";
    case CellKind::SlowdownWarning: return "the warning board of a slow-down";
    case CellKind::WarningRun: return "a cell of a slow-down's warning run";
    case CellKind::SpeedBoard: return "a speed board";
    case CellKind::StationStop: return "a station's stop cell";
    case CellKind::MountainMark: return "a mountain mark";
    case CellKind::LimitPoint: return "a limit point";
    case CellKind::LimitPointZero: return "a limit point without a speed";
    case CellKind::IndicationBoard: return "an indication board";
  }
  return "an item of kind " + std::to_string(kind);
}

const char* roleWords(ItemRole role) {
  switch (role) {
    case ItemRole::Signal: return "the signal";
    case ItemRole::SlowdownWarning: return "the warning board of the slow-down";
    case ItemRole::SlowdownStart: return "the start of the slow-down";
    case ItemRole::SlowdownEnd: return "the end of the slow-down";
    case ItemRole::WarningRun: return "a cell of the warning run of the slow-down";
    case ItemRole::SpeedBoard: return "the speed board";
    case ItemRole::IndicationBoard: return "the indication board";
    case ItemRole::StationStop: return "the stop cell of the station";
    case ItemRole::Abatement: return "the abatement point";
    // This text ends in "for the" because describeCellHolder appends the protected record's kind
    // right after it.
    case ItemRole::Protection: return "a protection point, placed by the placement pass for the";
  }
  return "";
}

// Where the item stands against its record's position, when not at it.
std::string roleSuffix(ItemRole role) {
  switch (role) {
    case ItemRole::SlowdownWarning: return ", placed " + std::to_string(kWarningDistance) + " m before it";
    case ItemRole::SlowdownEnd: return ", placed at its start + length";
    case ItemRole::WarningRun: return ", in front of its warning board";
    case ItemRole::StationStop: return ", the cell before its platform's end";
    default: return "";
  }
}

// The record's kind for a protection point: whose it is.
const char* protectedWords(const char* record) {
  // Any keyword other than "segnale" reads as a slow-down.
  return std::string_view(record) == "segnale" ? "signal" : "slow-down";
}

}  // namespace

void logItem(PlacementLog& log, const PlacedItem& item) {
  log.items.push_back(item);
  // An item with a negative cell stays in items but gets no index entry, so itemInCell never
  // returns it.
  if (item.cell < 0) return;  // no cell to find it by
  const size_t cell = static_cast<size_t>(item.cell);
  // Growing fills the new cells with 0, meaning no item. A later item for the same cell overwrites
  // the entry, so the last placement wins.
  if (cell >= log.lastInCell.size()) log.lastInCell.resize(cell + 1, 0);
  // The size after push_back is index + 1, which keeps 0 free to mean an empty cell.
  log.lastInCell[cell] = static_cast<int32_t>(log.items.size());
}

const PlacedItem* itemInCell(const PlacementLog& log, int64_t cell) {
  if (cell < 0 || static_cast<uint64_t>(cell) >= log.lastInCell.size()) return nullptr;
  const int32_t index = log.lastInCell[static_cast<size_t>(cell)];
  // The pointer is into items and becomes invalid once a later logItem makes the vector
  // reallocate.
  return index == 0 ? nullptr : &log.items[static_cast<size_t>(index - 1)];
}

std::string describeCellHolder(const PlacementLog& log, const TrackGrid& grid, int64_t cell) {
  // The metre is (cell - 1) * kCellLength, so cell 1 starts at metre 0.
  std::string where = "cell " + std::to_string(cell) + " at metre " + std::to_string((cell - 1) * kCellLength);
  // The grid is checked before grid.at, so a cell outside it is described instead of read.
  if (!grid.contains(cell)) return where + " lies outside the grid, before metre 0 or past its end";
  const uint8_t kind = grid.at(static_cast<int32_t>(cell)).kind;
  const PlacedItem* item = itemInCell(log, cell);
  if (item == nullptr) return where + " holds " + kindWords(kind);
  std::string text = where + " holds " + roleWords(item->role);
  if (item->role == ItemRole::Protection) text += std::string(" ") + protectedWords(item->record);
  if (item->line > 0) {
    const std::string& file = item->file == LogFile::Line ? log.lineFile : log.trainFile;
    text += " at " + file + ":" + std::to_string(item->line);
  }
  // The position is the record's first value, not the cell's metre; for a warning board or an end
  // cell the two differ, and the suffix says how.
  text += " (" + std::to_string(item->position) + " m)" + roleSuffix(item->role);
  return text;
}
