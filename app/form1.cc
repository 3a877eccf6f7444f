#include "app/form1.h"

#include <sstream>

#include "app/disk_description.h"
#include "app/report.h"
#include "app/wait_indicator.h"
#include "base/file_error.h"
#include "base/file_names.h"
#include "base/platform.h"
#include "compiler/compiler.h"
#include "documents/content_writers.h"
#include "output/binary_writers.h"
#include "output/header_step.h"
#include "output/placement_pass.h"

void writeBinaryFiles(const Form1& form, ReplacedFileSet& outputs) {
  const std::string& folder = form.fileFolder;
  const std::string& route = form.routeName;
  if (form.writeLineData != 0) writeLineDataFile(form.plan, outputs.add(pathInFolder(folder, lineDataName(route))));
  writeScenarioDataFile(form.record, outputs.add(pathInFolder(folder, scenarioDataName(route, form.trainName))));
  writeTrackDataFile(form.grid, outputs.add(pathInFolder(folder, trackDataName(route, form.trainName))));
}

FinishOutcome finishScenario(Form1& form, int32_t j, DescriptionSource& line, DescriptionSource& train) {
  FinishOutcome outcome;
  form.writeLineData = j;
  form.faultCode = 0;
  resetScenarioRecord(form.record);
  memorizza_dati(form, line, train);
  // With no grid there is nothing to protect, stamp or write: the run ends
  // with a message instead of working on cells that do not exist.
  if (!form.grid.allocated) {
    outcome.gridMissing = true;
    return outcome;
  }
  runPlacementPass(form);
  outcome.headerError = runHeaderStep(form, form.codeText);
  return outcome;
}

FinishOutcome memorizza_percorso(Form1& form, int32_t j, DescriptionSource& line, DescriptionSource& train,
                                 ReplacedFileSet& outputs) {
  FinishOutcome outcome = finishScenario(form, j, line, train);
  if (outcome.headerError == 0 && !outcome.gridMissing) writeBinaryFiles(form, outputs);
  return outcome;
}

int errore(std::ostream& err, const std::string& a) {
  err << " Errore n. " << a << '\n' << std::flush;
  return kExitHeaderError;
}

int Form_Load(FileSystem& fileSystem, Form1& form, std::ostream& err, bool showWaitIndicator) {
  form.routeName = "Tarsenna";
  form.trainName = "IR 7713";

  // One run at a time per folder: a second run into the same folder waits
  // here until the first has ended, so that neither compiles, nor deletes,
  // the description files the other has just written.
  std::vector<std::string> names = documentNames(form.routeName, form.trainName);
  for (const std::string& name : binaryFileNames(form.routeName, form.trainName)) names.push_back(name);
  FolderLock lock(fileSystem, form.fileFolder.empty() ? "/" : form.fileFolder, names,
                  showWaitIndicator ? &err : nullptr);
  WaitIndicator wait(err, showWaitIndicator);

  // The path is built afresh from the names each time it is used.
  const std::string linePath = pathInFolder(form.fileFolder, lineDescriptionName(form.routeName));
  const std::string trainPath = pathInFolder(form.fileFolder, trainDescriptionName(form.routeName, form.trainName));
  // The description files exist only while the run compiles them: a run
  // that a file error or a stop signal ends takes along whichever of them
  // it has written.
  RemovedIfStopped lineStop(linePath), trainStop(trainPath);
  FinishOutcome outcome;
  try {
    {
      // The compiler reads the two descriptions back from the folder, so
      // they are in place before it starts.
      ReplacedFileSet descriptions(fileSystem);
      dati_linea(descriptions.add(linePath));
      dati_treno(descriptions.add(trainPath));
      descriptions.commit();
    }
    ReplacedFileSet outputs(fileSystem);  // the six files a run leaves
    dati_note(outputs.add(pathInFolder(form.fileFolder, notesName(form.routeName, form.trainName))));
    dati_rallentamenti(outputs.add(pathInFolder(form.fileFolder, slowdownOrderName(form.routeName, form.trainName))));
    dati_scheda(outputs.add(pathInFolder(form.fileFolder, timetableName(form.routeName, form.trainName))));
    DiskDescription line(fileSystem, linePath);
    DiskDescription train(fileSystem, trainPath);
    outcome = memorizza_percorso(form, 1, line, train, outputs);
    // Decision: with no binary file to write (a header error, no route
    // length) the set is the three documents alone, as a run always left them.
    outputs.commit();
  } catch (const FileError&) {
    for (const std::string& path : {linePath, trainPath}) {
      try {
        removeFile(fileSystem, path);
      } catch (const FileError&) {
        // The error that ended the run is the one to report.
      }
    }
    throw;
  }
  wait.erase();

  const int status = reportOutcome(err, outcome, form.faultCode, form.diagnostics, {});
  if (status == kExitFaultRecorded && !outcome.gridMissing)
    err << "scengen: the scenario compiled with fault " << form.faultCode << " (faultPosition " << form.faultPosition
        << " m)\n";
  return status;
}

int reportOutcome(std::ostream& err, const FinishOutcome& outcome, int32_t faultCode, const Diagnostics& diagnostics,
                  const LintWarnings& warnings) {
  // A recorded fault is said, not hidden behind a success: the files are
  // still written from what was compiled. The report goes out in one piece:
  // standard error is unbuffered, and a long report in small pieces costs a
  // system call each.
  std::ostringstream report;
  printReport(report, diagnostics, warnings);
  err << report.str();
  if (outcome.headerError != 0) return errore(err, std::to_string(outcome.headerError));
  if (outcome.gridMissing) {
    err << "scengen: error: the line description gave no route length: no binary file was written\n";
    return kExitFaultRecorded;
  }
  return faultCode != 0 ? kExitFaultRecorded : kExitSuccess;
}
