#include "app/compile_command.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/disk_description.h"
#include "app/form1.h"
#include "app/report.h"
#include "base/file_names.h"
#include "base/json_string.h"
#include "base/platform.h"
#include "base/strings.h"
#include "base/windows1252.h"
#include "compiler/fault_recovery.h"
#include "compiler/lint.h"

namespace {

// A file of the run: what it is, in words, and its name.
struct RunFile {
  const char* what;
  std::string name;
};

// Every file the file-name rule names, in the order of the rule's table.
std::vector<RunFile> runFiles(const std::string& route, const std::string& train) {
  return {{"line description", lineDescriptionName(route)},
          {"train description", trainDescriptionName(route, train)},
          {"notes", notesName(route, train)},
          {"slow-down order", slowdownOrderName(route, train)},
          {"timetable sheet", timetableName(route, train)},
          {"line data file", lineDataName(route)},
          {"scenario data file", scenarioDataName(route, train)},
          {"track data file", trackDataName(route, train)}};
}

// A file is replaced through a temporary named "." NAME ".XXXXXX" beside it
// (base/platform.cc): eight bytes more than the name, within the file
// system's limit on one name.
constexpr size_t kTemporaryExtraBytes = 8;
constexpr size_t kMaxFileNameBytes = 255;

// "0x1F".
std::string hexByte(char c) {
  const char* digits = "0123456789ABCDEF";
  const unsigned byte = static_cast<unsigned char>(c);
  return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
}

// Whether Windows keeps `name` for a device, in any case of its letters and
// also with an extension: CON, PRN, AUX, NUL, CONIN$, CONOUT$, and COM and
// LPT followed by a digit or by a superscript 1, 2 or 3 ("nul.txt", "Com1",
// "LPT³" and "con .x" are devices; "CON_1" and "COM10" are not).
bool isWindowsDeviceName(const std::string& name) {
  std::string stem = lowerAscii(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
    if (stem == device) return true;
  if (stem.compare(0, 3, "com") != 0 && stem.compare(0, 3, "lpt") != 0) return false;
  const std::string number = stem.substr(std::min<size_t>(3, stem.size()));
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00b9" || number == "\u00b2" ||
         number == "\u00b3";
}

// The check pass of both descriptions on a second thread, where one can be
// started (else in this one): it only reads the two texts, which outlive it.
class BackgroundCheck {
 public:
  BackgroundCheck(const std::string& lineFile, const std::string& lineText, const std::string& trainFile,
                  const std::string& trainText) {
    auto work = [this, &lineFile, &lineText, &trainFile, &trainText] {
      try {
        LineFacts lineFacts;
        warnings_ = lintLineDescription(lineFile, lineText, &lineFacts);
        LintWarnings trainWarnings = lintTrainDescription(trainFile, trainText, lineFacts);
        warnings_.insert(warnings_.end(), trainWarnings.begin(), trainWarnings.end());
      } catch (...) {
        failure_ = std::current_exception();
      }
    };
    try {
      thread_ = startThreadWithoutStops(work);
    } catch (const std::system_error&) {
      work();
    }
  }
  ~BackgroundCheck() {
    if (thread_.joinable()) thread_.join();
  }
  BackgroundCheck(const BackgroundCheck&) = delete;
  BackgroundCheck& operator=(const BackgroundCheck&) = delete;

  // The warnings, once the pass has ended.
  LintWarnings take() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(warnings_);
  }

 private:
  std::thread thread_;
  LintWarnings warnings_;
  std::exception_ptr failure_;
};

int usage(std::ostream& err, const std::string& message) {
  err << "scengen: error: compile: " << message << "\n"
      << "Run 'scengen compile --help' for usage.\n";
  return kExitUsageOrFile;
}

}  // namespace

std::optional<std::string> routeNameFromLineFile(const std::string& path) {
  std::string name = nameOfPath(path);
  const std::string ending = "_linea.txt";
  if (!endsWith(name, ending)) return std::nullopt;
  return name.substr(0, name.size() - ending.size());
}

std::optional<std::string> trainNameFromTrainFile(const std::string& path, const std::string& routeName) {
  std::string name = nameOfPath(path);
  const std::string start = routeName + "_";
  const std::string ending = "-.txt";
  if (name.size() < start.size() + ending.size() || name.compare(0, start.size(), start) != 0 ||
      !endsWith(name, ending))
    return std::nullopt;
  return name.substr(start.size(), name.size() - start.size() - ending.size());
}

bool readDescriptionFiles(FileSystem& fileSystem, const std::string& linePath, const std::string& trainPath,
                          std::string* lineText, std::string* trainText, std::ostream& err) {
  std::string error;
  for (const auto& [path, text] : {std::pair<const std::string&, std::string*>{linePath, lineText},
                                   std::pair<const std::string&, std::string*>{trainPath, trainText}}) {
    std::optional<std::string> content = readWholeFile(fileSystem, path, kMaxDescriptionBytes, &error);
    if (!content) {
      err << "scengen: error: cannot read '" << path << "': " << error << "\n";
      return false;
    }
    *text = *std::move(content);
  }
  return true;
}

std::string nameProblem(const std::string& name) {
  if (name.find('/') != std::string::npos) return "it contains \"/\", which cannot stand in a file name";
  if (name.find('\0') != std::string::npos) return "it contains a NUL character";
  // A scenario made on Linux must open on Windows: what Windows refuses in
  // a file name is refused on every system.
  for (char c : name) {
    if (std::string_view("\\<>:\"|?*").find(c) != std::string_view::npos)
      return std::string("it contains \"") + c + "\", which Windows does not allow in a file name";
    if (static_cast<unsigned char>(c) < 0x20)
      return "it contains the control character " + hexByte(c) + ", which Windows does not allow in a file name";
  }
  std::string bad = firstUnencodable(name);
  if (!bad.empty()) return "\"" + bad + "\" has no Windows-1252 byte";
  if (!name.empty() && (name.back() == '.' || name.back() == ' '))
    return std::string("it ends in ") + (name.back() == '.' ? "a dot" : "a blank") +
           ", which Windows drops from the end of a file name";
  if (isWindowsDeviceName(name)) return "\"" + name + "\" is a device on Windows, which no file can be named";
  // The longest file name built from it must fit the file system's limit.
  if (name.size() > 200) return "it is longer than 200 bytes";
  return "";
}

std::string namesProblem(const std::string& routeName, const std::string& trainName) {
  for (const auto& [what, name] : {std::pair<const char*, const std::string&>{"route", routeName},
                                   std::pair<const char*, const std::string&>{"train", trainName}}) {
    if (name.empty()) return std::string("the ") + what + " name is empty: every file name is built from it";
    std::string problem = nameProblem(name);
    if (!problem.empty()) return std::string("the ") + what + " name \"" + name + "\" cannot be used: " + problem;
  }
  const std::vector<RunFile> files = runFiles(routeName, trainName);
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].name.size() + kTemporaryExtraBytes > kMaxFileNameBytes)
      return "the route and train names are too long together: the " + std::string(files[i].what) + " \"" +
             files[i].name + "\" would have " + std::to_string(files[i].name.size()) + " bytes, more than " +
             std::to_string(kMaxFileNameBytes - kTemporaryExtraBytes);
    // Names that differ only in case are one file where the simulator runs.
    for (size_t j = 0; j < i; ++j) {
      if (lowerAscii(files[i].name) == lowerAscii(files[j].name))
        return "the route name \"" + routeName + "\" and the train name \"" + trainName +
               "\" cannot be used together: the " + files[i].what + " would be \"" + files[i].name +
               "\", the same file as the " + files[j].what + " \"" + files[j].name + "\"";
    }
  }
  return "";
}

namespace {

// The route and train names of a compile, given or taken from the names of
// the two files. Returns "" or, for a usage error, what is wrong.
std::string compileNames(const CompileOptions& options, std::string* routeName, std::string* trainName) {
  if (options.routeName) {
    *routeName = *options.routeName;
  } else if (auto derived = routeNameFromLineFile(options.lineFile)) {
    *routeName = *derived;
  } else {
    return "cannot take the route name from '" + options.lineFile +
           "' (it does not end in \"_linea.txt\"); give --route NAME";
  }
  if (options.trainName) {
    *trainName = *options.trainName;
  } else if (auto derived = trainNameFromTrainFile(options.trainFile, *routeName)) {
    *trainName = *derived;
  } else {
    return "cannot take the train name from '" + options.trainFile + "' (it is not \"" + *routeName +
           "_NAME-.txt\"); give --train-name NAME";
  }
  return namesProblem(*routeName, *trainName);
}

// An input that is one of the binary files the compile replaces in `folder`
// (by its path, by another spelling of it, or as a hard link) would be
// lost. Returns "" or, for a usage error, which input is which file.
std::string inputAmongOutputs(const CompileOptions& options, const std::string& folder, const std::string& routeName,
                              const std::string& trainName) {
  const RunFile outputs[] = {{"line data file", lineDataName(routeName)},
                             {"scenario data file", scenarioDataName(routeName, trainName)},
                             {"track data file", trackDataName(routeName, trainName)}};
  for (const RunFile& output : outputs) {
    for (const auto& [what, input] : {std::pair<const char*, const std::string&>{"line", options.lineFile},
                                      std::pair<const char*, const std::string&>{"train", options.trainFile}}) {
      const std::string path = pathInFolder(folder, output.name);
      if (sameFile(input, path))
        return std::string("the ") + what + " file '" + input + "' is the " + output.what + " '" + path +
               "' that this compile would replace; give another output folder or name";
    }
  }
  return "";
}

// What the compile tells on standard output: one line, or with --json one
// object with the faults, the warnings and the files written.
void printCompileSummary(std::ostream& out, const CompileOptions& options, const Form1& form,
                         const FinishOutcome& outcome, const Diagnostics& diagnostics, const LintWarnings& warnings) {
  const std::string& routeName = form.routeName;
  const std::string& trainName = form.trainName;
  std::vector<std::string> written;
  if (outcome.headerError == 0 && !outcome.gridMissing) {
    if (form.writeLineData != 0) written.push_back(pathInFolder(form.fileFolder, lineDataName(routeName)));
    written.push_back(pathInFolder(form.fileFolder, scenarioDataName(routeName, trainName)));
    written.push_back(pathInFolder(form.fileFolder, trackDataName(routeName, trainName)));
  }
  if (options.json) {
    out << "{\"faultCode\":" << form.faultCode << ",\"faultPosition\":" << form.faultPosition
        << ",\"headerError\":" << outcome.headerError << ",\"route\":" << jsonString(routeName)
        << ",\"train\":" << jsonString(trainName) << ",\"cellCount\":" << form.grid.cellCount << ",\"files\":[";
    for (size_t i = 0; i < written.size(); ++i) out << (i ? "," : "") << jsonString(written[i]);
    out << "],\"diagnostics\":" << diagnosticsJson(diagnostics);
    if (options.warnings) out << ",\"warnings\":" << warningsJson(warnings);
    out << "}\n";
  } else if (outcome.headerError != 0) {
    out << "scengen: header error " << outcome.headerError << ": no binary file written\n";
  } else if (outcome.gridMissing) {
    out << "scengen: fault " << form.faultCode << ": no binary file written\n";
  } else if (form.faultCode != 0) {
    // faultPosition is shown as recorded: a fault without a position of its
    // own leaves the previous one there.
    out << "scengen: compiled \"" << routeName << "\" / \"" << trainName << "\" with fault " << form.faultCode
        << " (faultPosition " << form.faultPosition << " m); wrote " << written.size() << " files to "
        << pathInFolder(form.fileFolder, "") << "\n";
  } else {
    out << "scengen: compiled \"" << routeName << "\" / \"" << trainName << "\" without fault; wrote " << written.size()
        << " files to " << pathInFolder(form.fileFolder, "") << "\n";
  }
}

}  // namespace

int runCompileCommand(FileSystem& fileSystem, const CompileOptions& options, std::ostream& out, std::ostream& err) {
  // Both descriptions are read whole first: a missing or unreadable input is
  // the first thing to tell, and the run never works on, deletes or replaces
  // the author's files.
  std::string lineText, trainText;
  if (!readDescriptionFiles(fileSystem, options.lineFile, options.trainFile, &lineText, &trainText, err))
    return kExitUsageOrFile;
  std::string routeName, trainName;
  if (std::string problem = compileNames(options, &routeName, &trainName); !problem.empty()) return usage(err, problem);
  if (!isFolder(options.outputDir))
    return usage(err, "output folder '" + options.outputDir + "' does not exist or is not a folder");
  const std::string folder = folderWithoutTrailingSlash(options.outputDir);
  if (std::string problem = inputAmongOutputs(options, folder, routeName, trainName); !problem.empty())
    return usage(err, problem);

  // Compiles into one folder follow one another. A description that lies in
  // the output folder may have been replaced by another run (`documents`)
  // since it was read: it is read again under the lock, so that the two are
  // of one set.
  FolderLock lock(fileSystem, folder, binaryFileNames(routeName, trainName),
                  standardErrorIsTerminal() ? &err : nullptr);
  for (const std::string& input : {options.lineFile, options.trainFile}) {
    if (!sameFile(folderOfPath(input), folder)) continue;
    if (!readDescriptionFiles(fileSystem, options.lineFile, options.trainFile, &lineText, &trainText, err))
      return kExitUsageOrFile;
    break;
  }

  // Warnings come from a separate read-only pass over the texts: asking for
  // them cannot change what the compile writes. It runs beside the compile.
  std::optional<BackgroundCheck> check;
  if (options.warnings) check.emplace(options.lineFile, lineText, options.trainFile, trainText);

  Form1 form;
  form.fileFolder = folder;
  form.routeName = routeName;
  form.trainName = trainName;
  MemoryDescription line(options.lineFile, lineText);
  MemoryDescription train(options.trainFile, trainText);
  ReplacedFileSet binaryFiles(fileSystem);  // replaced together
  FinishOutcome outcome = memorizza_percorso(form, 1, line, train, binaryFiles);
  binaryFiles.commit();

  LintWarnings warnings;
  Diagnostics diagnostics = form.diagnostics;
  if (check) {
    warnings = check->take();
    // The faults past the first need the compile's own: after it.
    const Diagnostics further = findFurtherFaults(
        {routeName, trainName, options.lineFile, options.trainFile, lineText, trainText}, form.diagnostics);
    diagnostics.insert(diagnostics.end(), further.begin(), further.end());
  }
  const int status = reportOutcome(err, outcome, form.faultCode, diagnostics, warnings);
  printCompileSummary(out, options, form, outcome, diagnostics, warnings);
  return status;
}
