/*
 * Loads a scenario for drawing by one of two paths, chosen in loadScenario by whether a line
 * description was given. compileDescriptions reads both descriptions, runs the finishing sequence
 * in memory and moves the compile's grid, record and track plan into the scenario. readBinaryFiles
 * decodes the track data file and, when given, the scenario and line data files. sortScenarioFiles
 * fills the roles both paths read, by the ending of each name. Both loaders return -1 when there
 * is something to draw and an exit status otherwise.
 */
#include "app/scenario_input.h"

#include "app/compile_command.h"
#include "app/disk_description.h"
#include "app/form1.h"
#include "app/report.h"
#include "base/platform.h"
#include "base/strings.h"
#include "compiler/fault_catalogue.h"
#include "output/binary_readers.h"

namespace {

// Binary files larger than this are refused: the longest route gives a line
// data file of about 20 MB.
constexpr size_t kMaxBinaryBytes = size_t{256} << 20;

// Compiles the two descriptions in memory into `scenario`. Returns the exit
// status, or -1 when there is something to draw.
int compileDescriptions(FileSystem& fileSystem, const ScenarioFiles& files, const std::string& command,
                        PlotScenario* scenario, DescriptionDetails* details, std::ostream& err) {
  // The names are taken from the files' names, falling back to "route" and "train"; they go into
  // the form before the compile and later into the title.
  const std::string routeName = routeNameFromLineFile(*files.line).value_or("route");
  const std::string trainName = trainNameFromTrainFile(*files.train, routeName).value_or("train");
  std::string lineText, trainText;
  // readDescriptionFiles writes its own message on failure, so only the status is returned here.
  if (!readDescriptionFiles(fileSystem, *files.line, *files.train, &lineText, &trainText, err)) return kExitUsageOrFile;
  Form1 form;
  form.routeName = routeName;
  form.trainName = trainName;
  MemoryDescription line(*files.line, lineText);
  MemoryDescription train(*files.train, trainText);
  // The finishing sequence without the binary files: nothing is written.
  const FinishOutcome outcome = finishScenario(form, 1, line, train);
  // The faults are printed before the route length is checked, so they reach the user even when
  // nothing is drawn.
  printDiagnostics(err, form.diagnostics);
  if (details) {
    // A separate read-only pass, as for `compile -W`.
    details->lineFile = *files.line;
    details->trainFile = *files.train;
    LineFacts lineFacts;
    // The line is linted first because lineFacts, filled from it, is an input to the train lint;
    // the train warnings are then appended after the line's.
    details->warnings = lintLineDescription(*files.line, lineText, &lineFacts, &details->lineRecords);
    LintWarnings trainWarnings = lintTrainDescription(*files.train, trainText, lineFacts, &details->trainRecords);
    details->warnings.insert(details->warnings.end(), trainWarnings.begin(), trainWarnings.end());
    details->diagnostics = form.diagnostics;
    details->gridMissing = outcome.gridMissing;
  }
  scenario->title = routeName + " — " + trainName;
  scenario->source = "compiled from " + nameOfPath(*files.line) + " and " + nameOfPath(*files.train);
  // Without details the run ends with status 3; with details an empty scenario (zero-size grid,
  // route length 0) is returned so that the page can still show the faults.
  if (outcome.gridMissing) {
    if (!details) {
      err << "scengen: error: " << command << ": the line description gave no route length: nothing to draw\n";
      return kExitFaultRecorded;
    }
    scenario->problem = "The line description gave no route length: nothing was compiled.";
    scenario->grid.allocate(0);
    scenario->routeLength = 0;
    return -1;
  }
  // A header error wins over a recorded fault: only one problem text is kept, and only the header
  // error is also reported on err here.
  if (outcome.headerError != 0) {
    scenario->problem = "Header error " + std::to_string(outcome.headerError) +
                        ": a run would write no binary file (an item stands in cell 1, at metre 0).";
    err << "scengen: " << command << ": header error " << outcome.headerError << ": drawn all the same\n";
  } else if (form.faultCode != 0) {
    scenario->problem = "Compiled with fault " + std::to_string(form.faultCode) + " (" +
                        faultDescription(form.faultCode) + "): what follows the fault may be missing.";
  }
  scenario->routeLength = form.routeLength;
  scenario->grid = std::move(form.grid);
  scenario->record = std::move(form.record);
  const TrackPlan& plan = form.plan;
  // The plan is copied only when allocated and seeded, walking columns 0 to gridSpan inclusive and
  // stopping at the first column where either row is empty; with column 3 of row 1 empty, points
  // 0, 1 and 2 are kept. Each coordinate comes from the real or the integer field, as its type
  // says.
  if (plan.allocated && plan.seeded) {
    for (int32_t i = 0; i <= plan.gridSpan; ++i) {
      PlanElement x = plan.element(0, i), y = plan.element(1, i);
      if (x.type == PlanElementType::Empty || y.type == PlanElementType::Empty) break;
      scenario->plan.emplace_back(x.type == PlanElementType::Real64 ? x.real : x.integer,
                                  y.type == PlanElementType::Real64 ? y.real : y.integer);
    }
  }
  // Returned even when a problem was set; the caller tells the cases apart through
  // scenario->problem.
  return -1;
}

// Reads the binary files into `scenario`. Returns the exit status, or -1.
int readBinaryFiles(FileSystem& fileSystem, const ScenarioFiles& files, const std::string& command,
                    PlotScenario* scenario, std::ostream& err) {
  // Shared by both lambdas: load fills it when a read fails, and the decoders fill it when
  // decoding fails, so invalid reports whatever the last step left.
  std::string error;
  auto load = [&](const std::string& path) -> std::optional<std::string> {
    std::optional<std::string> bytes = readWholeFile(fileSystem, path, kMaxBinaryBytes, &error);
    if (!bytes) err << "scengen: error: cannot read '" << path << "': " << error << "\n";
    return bytes;
  };
  auto invalid = [&](const std::string& path, const char* what) {
    err << "scengen: error: " << command << ": '" << path << "' is no valid " << what << " file: " << error << "\n";
    return kExitUsageOrFile;
  };
  std::optional<std::string> track = load(*files.track);
  if (!track) return kExitUsageOrFile;
  if (!readTrackDataFile(*track, &scenario->grid, &error)) return invalid(*files.track, "track data");
  // The grid gives the first route length; a scenario record with a positive one replaces it
  // below.
  scenario->routeLength = routeLengthFromGrid(scenario->grid);
  std::string title = nameOfPath(*files.track);
  // The title is the track file's name without its last four characters: "R_T.dat" gives "R_T".
  title = title.substr(0, title.size() - 4);
  std::string source = "read from " + nameOfPath(*files.track);
  if (files.scenario) {
    std::optional<std::string> bytes = load(*files.scenario);
    if (!bytes) return kExitUsageOrFile;
    ScenarioRecord record;
    if (!readScenarioDataFile(*bytes, &record, &error)) return invalid(*files.scenario, "scenario data");
    // The route length and the two names, where the record has them.
    if (routeLengthOf(record) > 0) scenario->routeLength = routeLengthOf(record);
    // The title is replaced only when the record has a route name; the train name is used as it
    // is.
    if (!routeNameOf(record).empty()) title = routeNameOf(record) + " — " + trainNameOf(record);
    scenario->record = std::move(record);
    source += ", " + nameOfPath(*files.scenario);
  }
  if (files.lineData) {
    std::optional<std::string> bytes = load(*files.lineData);
    if (!bytes) return kExitUsageOrFile;
    LinePlanElements plan;
    if (!readLineDataFile(*bytes, &plan, &error)) return invalid(*files.lineData, "line data");
    // Point i pairs x[i] with y[i]; the first index where either has no value ends the plan.
    for (size_t i = 0; i < plan.x.size(); ++i) {
      std::optional<double> x = LinePlanElements::valueOf(plan.x[i]), y = LinePlanElements::valueOf(plan.y[i]);
      if (!x || !y) break;
      scenario->plan.emplace_back(*x, *y);
    }
    source += ", " + nameOfPath(*files.lineData);
  }
  scenario->title = title;
  scenario->source = source;
  return -1;
}

}  // namespace

std::string sortScenarioFiles(const std::vector<std::string>& files, ScenarioFiles* sorted) {
  for (const std::string& file : files) {
    std::optional<std::string>* slot = nullptr;
    const char* what = "";
    // A file that matches no rule ends the sorting at once with a usage message; later files are
    // not looked at.
    if (endsWith(file, "_linea.txt")) {
      slot = &sorted->line, what = "line description";
    } else if (endsWith(file, "-.txt")) {
      slot = &sorted->train, what = "train description";
    } else if (std::optional<BinaryFileKind> kind = binaryFileKindOf(file)) {
      switch (*kind) {
        case BinaryFileKind::LineData: slot = &sorted->lineData, what = "line data file"; break;
        case BinaryFileKind::ScenarioData: slot = &sorted->scenario, what = "scenario data file"; break;
        case BinaryFileKind::TrackData: slot = &sorted->track, what = "track data file"; break;
      }
    } else {
      return "cannot tell which file '" + file +
             "' is: expected ROUTE_linea.txt, ROUTE_TRAIN-.txt, ROUTE_linea.dat, ROUTE_TRAIN.sim or ROUTE_TRAIN.dat";
    }
    // A second file for a role already filled is refused, and the message names both.
    if (*slot) return std::string("two files given as the ") + what + ": '" + **slot + "' and '" + file + "'";
    *slot = file;
  }
  // Scenario and line data files are optional; the track data file is required whenever any binary
  // is given, so "R_T.sim" alone is refused. An empty list passes with every role empty.
  const bool descriptions = sorted->line || sorted->train;
  const bool binaries = sorted->track || sorted->scenario || sorted->lineData;
  if (descriptions && binaries) return "give either the two description files or the binary files, not both";
  if (descriptions && !sorted->line) return "the line description (ROUTE_linea.txt) is missing";
  if (descriptions && !sorted->train) return "the train description (ROUTE_TRAIN-.txt) is missing";
  if (binaries && !sorted->track) return "the track data file (ROUTE_TRAIN.dat) is missing; it holds the cells to draw";
  return "";
}

int loadScenario(FileSystem& fileSystem, const ScenarioFiles& files, const std::string& command, PlotScenario* scenario,
                 DescriptionDetails* details, std::ostream& err) {
  // Only the compile path uses details; the binary path never receives it.
  return files.line ? compileDescriptions(fileSystem, files, command, scenario, details, err)
                    : readBinaryFiles(fileSystem, files, command, scenario, err);
}
