// The file-name rule: every file of a run lies in one folder, and its name is
// built afresh, by plain concatenation, from the route and train names.
#ifndef SCENGEN_BASE_FILE_NAMES_H_
#define SCENGEN_BASE_FILE_NAMES_H_

#include <string>
#include <vector>

std::string lineDescriptionName(const std::string& routeName);                                 // R_linea.txt
std::string trainDescriptionName(const std::string& routeName, const std::string& trainName);  // R_T-.txt
std::string notesName(const std::string& routeName, const std::string& trainName);             // R_T_note.txt
std::string slowdownOrderName(const std::string& routeName, const std::string& trainName);     // R_T_rallentamenti.txt
std::string timetableName(const std::string& routeName, const std::string& trainName);         // R_T_scheda_treno.txt
std::string lineDataName(const std::string& routeName);                                        // R_linea.dat
std::string scenarioDataName(const std::string& routeName, const std::string& trainName);      // R_T.sim
std::string trackDataName(const std::string& routeName, const std::string& trainName);         // R_T.dat

// The names of the five documents, in the order a run writes them: the two
// descriptions, then the notes, the slow-down order and the timetable sheet.
std::vector<std::string> documentNames(const std::string& routeName, const std::string& trainName);
// The names of the three binary files, in the order they are written.
std::vector<std::string> binaryFileNames(const std::string& routeName, const std::string& trainName);

// folder, the system's separator ("/", on Windows "\\"), name; `folder` has
// no trailing separator but that of a root ("/", "C:\\"), after which no
// second one is put.
std::string pathInFolder(const std::string& folder, const std::string& name);

// A folder as given on the command line, without trailing separators but
// that of a root ("/" stays "/", "C:\\" stays "C:\\"), ready for
// pathInFolder.
std::string folderWithoutTrailingSlash(std::string folder);

#endif  // SCENGEN_BASE_FILE_NAMES_H_
