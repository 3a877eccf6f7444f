// scengen compile: the finishing sequence on a scenario author's own line and
// train descriptions, which are read into memory and never changed.
#ifndef SCENGEN_APP_COMPILE_COMMAND_H_
#define SCENGEN_APP_COMPILE_COMMAND_H_

#include <optional>
#include <ostream>
#include <string>

#include "app/command_line.h"
#include "base/file_system.h"

// The route name a line file's name gives ("X_linea.txt" -> "X"), or nullopt.
std::optional<std::string> routeNameFromLineFile(const std::string& path);
// The train name a train file's name gives for `routeName`
// ("R_T-.txt" -> "T"), or nullopt.
std::optional<std::string> trainNameFromTrainFile(const std::string& path, const std::string& routeName);

// Why `name` cannot be a route or train name, or "" when it can. It builds
// file names and is written in Windows-1252, so it must be a name that
// Windows can hold, wherever the program runs: none of \ / < > : " | ? *
// nor a control character, no dot or blank at its end, not a device name
// such as CON, NUL, COM1 or LPT1 (with or without an extension).
std::string nameProblem(const std::string& name);

// Why `routeName` and `trainName` together cannot name the files of a run,
// as one sentence, or "" when they can: either name is empty or refused by
// nameProblem, two files of the file-name rule would share one name (also
// when they differ only in the case of letters, as on the simulator's file
// system: a train named "linea" gives the track data file the line data
// file's name), or a file name, with the few bytes of its temporary, would be
// longer than a file system allows (255 bytes).
std::string namesProblem(const std::string& routeName, const std::string& trainName);

// Reads both description files whole. On failure says which file and why on
// `err` ("scengen: error: cannot read ...") and returns false.
bool readDescriptionFiles(FileSystem& fileSystem, const std::string& linePath, const std::string& trainPath,
                          std::string* lineText, std::string* trainText, std::ostream& err);

// Runs the command; returns the exit status. Throws FileError.
int runCompileCommand(FileSystem& fileSystem, const CompileOptions& options, std::ostream& out, std::ostream& err);

#endif  // SCENGEN_APP_COMPILE_COMMAND_H_
