/*
 * Prints compile faults and lint warnings for people and as JSON. printReport merges both into one
 * list ordered by file, line and arrival, and prints each entry with printFault or printWarning,
 * which show the source line through caretDisplay. A closing summary counts recorded faults,
 * further faults and warnings. The JSON functions emit the same records as arrays.
 */
#include "app/report.h"

#include <algorithm>
#include <string_view>

#include "base/json_string.h"
#include "base/windows1252.h"
#include "compiler/fault_catalogue.h"

namespace {

// Long lines are shown cut around the field, so that a caret stays readable.
constexpr size_t kShownWidth = 160;
// A tab advances to the next multiple of this many display columns.
constexpr int kTabStop = 8;

// The place a fault or warning is printed at, for ordering: the files in
// the order given, each by line; faults without a file after every file.
struct Item {
  // fileRank is the order of the file's first appearance, or SIZE_MAX for no file; sequence is the
  // push order and breaks ties; exactly one of fault and warning is set.
  size_t fileRank;
  int line;
  size_t sequence;
  const Diagnostic* fault;
  const LintWarning* warning;
};

// There are three forms. A placement fault with a position is shown by cell, position / 50, so
// metre 1234 is cell 24. A fault lacking a file or line is named by its file, or "scengen" when it
// has none. Otherwise the fault is shown as file:line with the caret display.
void printFault(std::ostream& out, const Diagnostic& d) {
  // A fault found after the compile's own is marked: the files written do not show it.
  const char* fault = d.further ? "also: fault " : "fault ";
  if (isPlacementFault(d) && d.hasPosition) {
    out << "placement pass: cell " << d.position / 50 << ", metre " << d.position << ": " << fault << d.code << ": "
        << d.message << "\n";
  } else if (d.file.empty() || d.line == 0) {
    out << (d.file.empty() ? std::string("scengen") : d.file) << ": " << fault << d.code;
    if (d.hasPosition) out << " at metre " << d.position;
    out << ": " << d.message << "\n";
  } else {
    out << d.file << ":" << d.line << ": " << fault << d.code << ": " << d.message;
    if (d.hasPosition) out << " (position " << d.position << " m)";
    out << "\n" << caretDisplay(d.lineText, d.column);
  }
  const std::string note = faultNote(d);
  if (!note.empty()) out << "    note: " << note << "\n";
  if (const std::string fix = faultFix(d); !fix.empty()) out << "    fix: " << fix << "\n";
}

void printWarning(std::ostream& out, const LintWarning& w) {
  out << w.file << ":" << w.line << ": warning: " << w.message << "\n" << caretDisplay(w.lineText, w.column);
  if (!w.fix.empty()) out << "    fix: " << w.fix << "\n";
}

// faultCode and faultPosition keep the last recorded fault, so it is named only when there are two
// or more recorded faults; further faults are counted apart.
void printLastFaultLine(std::ostream& out, const Diagnostics& diagnostics) {
  size_t recorded = 0, further = 0;
  const Diagnostic* last = nullptr;
  for (const Diagnostic& d : diagnostics) {
    if (d.further) {
      ++further;
    } else {
      ++recorded;
      last = &d;
    }
  }
  if (recorded >= 2) {
    out << "scengen: " << recorded << " faults recorded; faultCode and faultPosition keep the last one, fault "
        << last->code;
    if (last->hasPosition) out << " at " << last->position << " m";
    out << "\n";
  }
  if (further > 0)
    out << "scengen: " << further << (further == 1 ? " more fault" : " more faults")
        << " found past the first (\"also:\"); the files written hold what was compiled up to the first\n";
}

}  // namespace

// column is 1-based and counts characters as decodeUtf8 splits them, not bytes. A column of 0 or
// less points at the first character, and a column past the end puts the caret just after the
// text.
std::string caretDisplay(const std::string& lineText, int column) {
  // One element per display column: tabs become blanks up to the next stop,
  // control characters a '?', so that the caret's column is an index.
  std::vector<std::string> shown;
  size_t caret = std::string::npos;
  const size_t caretCharacter = column > 0 ? static_cast<size_t>(column - 1) : 0;
  size_t character = 0;
  for (size_t i = 0; i < lineText.size(); ++character) {
    if (character == caretCharacter) caret = shown.size();
    const size_t length = decodeUtf8(lineText, i).length;
    const std::string glyph = lineText.substr(i, length);
    i += length;
    if (glyph == "\t") {
      // This emits at least one blank, then fills up to the stop: a tab at display column 3 gives
      // 5 blanks, and one at column 0 gives 8.
      do shown.push_back(" ");
      while (shown.size() % kTabStop != 0);
    } else if (length == 1 && static_cast<unsigned char>(glyph[0]) < 0x20) {
      shown.push_back("?");
    } else if (length == 2 && static_cast<unsigned char>(glyph[0]) == 0xC2 &&
               static_cast<unsigned char>(glyph[1]) < 0xA0) {
      shown.push_back("?");  // C1 control characters, from the undefined Windows-1252 bytes
    } else {
      shown.push_back(glyph);
    }
  }
  if (caret == std::string::npos) caret = shown.size();

  // Over 160 columns the line is windowed around the caret. With 300 columns and the caret at 100,
  // start = min(20, 140) = 20, so columns 20 to 179 are shown between "..." marks, with the caret
  // 80 in past the leading mark.
  size_t start = 0;
  if (shown.size() > kShownWidth && caret > kShownWidth / 2)
    start = std::min(caret - kShownWidth / 2, shown.size() - kShownWidth);
  const size_t end = std::min(shown.size(), start + kShownWidth);
  std::string line = "    ";
  if (start > 0) line += "...";
  for (size_t i = start; i < end; ++i) line += shown[i];
  if (end < shown.size()) line += "...";
  // The three extra blanks keep the caret under its glyph when the leading "..." is shown.
  std::string under = "    " + std::string(start > 0 ? 3 : 0, ' ') + std::string(caret - start, ' ') + "^";
  return line + "\n" + under + "\n";
}

void printDiagnostics(std::ostream& out, const Diagnostics& diagnostics) { printReport(out, diagnostics, {}); }

void printReport(std::ostream& out, const Diagnostics& diagnostics, const LintWarnings& warnings) {
  std::vector<std::string> files;
  // Files are ranked by first appearance, faults before warnings; an empty file ranks SIZE_MAX,
  // after every file.
  auto rankOf = [&](const std::string& file) {
    if (file.empty()) return SIZE_MAX;
    auto found = std::find(files.begin(), files.end(), file);
    if (found != files.end()) return static_cast<size_t>(found - files.begin());
    files.push_back(file);
    return files.size() - 1;
  };
  std::vector<Item> items;
  for (const Diagnostic& d : diagnostics) items.push_back({rankOf(d.file), d.line, items.size(), &d, nullptr});
  for (const LintWarning& w : warnings) items.push_back({rankOf(w.file), w.line, items.size(), nullptr, &w});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.fileRank != b.fileRank) return a.fileRank < b.fileRank;
    // A fault with no line in its file (a missing file, a failure without
    // a place) comes after the warnings of that file.
    const int lineA = a.line == 0 ? INT32_MAX : a.line, lineB = b.line == 0 ? INT32_MAX : b.line;
    if (lineA != lineB) return lineA < lineB;
    // sequence follows push order, so at equal file and line, faults come before warnings, each in
    // their given order.
    return a.sequence < b.sequence;
  });
  for (const Item& item : items) {
    if (item.fault)
      printFault(out, *item.fault);
    else
      printWarning(out, *item.warning);
  }
  printLastFaultLine(out, diagnostics);
  if (!warnings.empty())
    out << "scengen: " << warnings.size() << (warnings.size() == 1 ? " warning" : " warnings") << "\n";
}

// position, file and line become null when absent, and column does too when either the line or the
// column is absent. cell appears only for a placement fault with a position; name, note and fix
// appear only when the code is in the catalogue.
std::string diagnosticsJson(const Diagnostics& diagnostics) {
  std::string out = "[";
  for (size_t i = 0; i < diagnostics.size(); ++i) {
    const Diagnostic& d = diagnostics[i];
    if (i > 0) out += ",";
    out += "{\"code\":" + std::to_string(d.code);
    out += ",\"position\":" + (d.hasPosition ? std::to_string(d.position) : std::string("null"));
    out += ",\"file\":" + (d.file.empty() ? std::string("null") : jsonString(d.file));
    out += ",\"line\":" + (d.line > 0 ? std::to_string(d.line) : std::string("null"));
    out += ",\"column\":" + (d.line > 0 && d.column > 0 ? std::to_string(d.column) : std::string("null"));
    if (isPlacementFault(d) && d.hasPosition) out += ",\"cell\":" + std::to_string(d.position / 50);
    out += ",\"message\":" + jsonString(d.message);
    out += std::string(",\"recorded\":") + (d.further ? "false" : "true");
    if (const FaultInfo* fault = findFault(d.code)) {
      out += ",\"name\":" + jsonString(fault->name) + ",\"note\":" + jsonString(faultNote(d)) +
             ",\"fix\":" + jsonString(faultFix(d));
    }
    out += "}";
  }
  return out + "]";
}

// Every field is always written, with no nulls, unlike the fault records.
std::string warningsJson(const LintWarnings& warnings) {
  std::string out = "[";
  for (size_t i = 0; i < warnings.size(); ++i) {
    const LintWarning& w = warnings[i];
    if (i > 0) out += ",";
    out += "{\"file\":" + jsonString(w.file) + ",\"line\":" + std::to_string(w.line) +
           ",\"column\":" + std::to_string(w.column) + ",\"message\":" + jsonString(w.message) +
           ",\"fix\":" + jsonString(w.fix) + "}";
  }
  return out + "]";
}
