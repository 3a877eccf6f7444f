#include "app/form1.h"

#include "app/disk_description.h"
#include "app/file_error.h"
#include "app/file_names.h"
#include "app/platform.h"
#include "app/report.h"
#include "app/wait_indicator.h"
#include "compiler/compiler.h"
#include "documents/content_writers.h"
#include "output/binary_writers.h"
#include "output/header_step.h"
#include "output/placement_pass.h"

void writeBinaryFiles(const Form1& form) {
  if (form.writeLineData != 0) {
    ReplacedFile file(pathInFolder(form.fileFolder, lineDataName(form.routeName)));
    writeLineDataFile(form.plan, file);
    file.commit();
  }
  {
    ReplacedFile file(pathInFolder(form.fileFolder, scenarioDataName(form.routeName, form.trainName)));
    writeScenarioDataFile(form.record, file);
    file.commit();
  }
  {
    ReplacedFile file(pathInFolder(form.fileFolder, trackDataName(form.routeName, form.trainName)));
    writeTrackDataFile(form.grid, file);
    file.commit();
  }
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

FinishOutcome memorizza_percorso(Form1& form, int32_t j, DescriptionSource& line, DescriptionSource& train) {
  FinishOutcome outcome = finishScenario(form, j, line, train);
  if (outcome.headerError == 0 && !outcome.gridMissing) writeBinaryFiles(form);
  return outcome;
}

int errore(std::ostream& err, const std::string& a) {
  err << " Errore n. " << a << '\n' << std::flush;
  return kExitHeaderError;
}

int Form_Load(Form1& form, std::ostream& err, bool showWaitIndicator) {
  form.routeName = "Tarsenna";
  form.trainName = "IR 7713";
  WaitIndicator wait(err, showWaitIndicator);

  // One run at a time per folder: a second run into the same folder waits
  // here until the first has ended, so that neither compiles, nor deletes,
  // the description files the other has just written.
  FolderLock lock(form.fileFolder.empty() ? "/" : form.fileFolder);
  FinishOutcome outcome;
  try {
    dati_linea(form.fileFolder, form.routeName);
    dati_treno(form.fileFolder, form.routeName, form.trainName);
    dati_note(form.fileFolder, form.routeName, form.trainName);
    dati_rallentamenti(form.fileFolder, form.routeName, form.trainName);
    dati_scheda(form.fileFolder, form.routeName, form.trainName);

    // The path is built afresh from the names each time it is used.
    DiskDescription line(pathInFolder(form.fileFolder, lineDescriptionName(form.routeName)));
    DiskDescription train(pathInFolder(form.fileFolder, trainDescriptionName(form.routeName, form.trainName)));
    outcome = memorizza_percorso(form, 1, line, train);
  } catch (const FileError&) {
    // The description files exist only while the run compiles them: a run
    // that a file error ends takes along whichever of them it has written.
    for (const std::string& name : {lineDescriptionName(form.routeName),
                                    trainDescriptionName(form.routeName, form.trainName)}) {
      try {
        removeFile(pathInFolder(form.fileFolder, name));
      } catch (const FileError&) {
        // The error that ended the run is the one to report.
      }
    }
    throw;
  }
  wait.erase();

  // A recorded fault is said, not hidden behind a success: the files are
  // still written from what was compiled.
  printDiagnostics(err, form.diagnostics);
  if (outcome.headerError != 0) return errore(err, std::to_string(outcome.headerError));
  if (outcome.gridMissing) {
    err << "scengen: error: the line description gave no route length: no binary file was written\n";
    return kExitFaultRecorded;
  }
  if (form.faultCode != 0) {
    err << "scengen: the scenario compiled with fault " << form.faultCode << " (faultPosition "
        << form.faultPosition << " m)\n";
    return kExitFaultRecorded;
  }
  return kExitSuccess;
}
