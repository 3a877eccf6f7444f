/*
 * Builds the names of a run's files from the route and train names, and joins them to a folder.
 * With route "R" and train "T", the train description is "R_T-.txt", the scenario data "R_T.sim"
 * and the track data "R_T.dat". The line files depend on the route alone. documentNames gives the
 * five text documents and binaryFileNames the three binary files, each in a fixed order.
 */
#include "app/file_names.h"

std::string lineDescriptionName(const std::string& routeName) { return routeName + "_linea.txt"; }

std::string trainDescriptionName(const std::string& routeName, const std::string& trainName) {
  return routeName + "_" + trainName + "-.txt";
}

std::string notesName(const std::string& routeName, const std::string& trainName) {
  return routeName + "_" + trainName + "_" + "note.txt";
}

std::string slowdownOrderName(const std::string& routeName, const std::string& trainName) {
  return routeName + "_" + trainName + "_" + "rallentamenti.txt";
}

std::string timetableName(const std::string& routeName, const std::string& trainName) {
  return routeName + "_" + trainName + "_" + "scheda_treno.txt";
}

// Same stem as lineDescriptionName; only the extension differs.
std::string lineDataName(const std::string& routeName) { return routeName + "_linea.dat"; }

std::string scenarioDataName(const std::string& routeName, const std::string& trainName) {
  return routeName + "_" + trainName + ".sim";
}

std::string trackDataName(const std::string& routeName, const std::string& trainName) {
  return routeName + "_" + trainName + ".dat";
}

std::vector<std::string> documentNames(const std::string& routeName, const std::string& trainName) {
  return {lineDescriptionName(routeName), trainDescriptionName(routeName, trainName), notesName(routeName, trainName),
          slowdownOrderName(routeName, trainName), timetableName(routeName, trainName)};
}

std::vector<std::string> binaryFileNames(const std::string& routeName, const std::string& trainName) {
  return {lineDataName(routeName), scenarioDataName(routeName, trainName), trackDataName(routeName, trainName)};
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
  // Joins with a single "/"; an empty folder gives "/name".
  return folder + "/" + name;
}

std::string folderWithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}
