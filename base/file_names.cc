/*
 * Builds each file name of a run by concatenating the route name, the train name and a fixed
 * ending: route "R" and train "T" give "R_T_note.txt" and "R_T.sim". The list functions reuse the
 * single-name builders, so their spelling stays the same as that of each name. pathInFolder and
 * folderWithoutTrailingSlash use the platform's separator rules to join a folder and a name.
 */
#include "base/file_names.h"

#include "base/platform.h"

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
  // A root keeps its separator ("/", "C:\\"): no second one after it.
  if (!folder.empty() && isPathSeparator(folder.back())) return folder + name;
  // An empty folder gives the separator followed by the name.
  return folder + pathSeparator() + name;
}

std::string folderWithoutTrailingSlash(std::string folder) {
  const size_t root = pathRootLength(folder);
  while (folder.size() > root && isPathSeparator(folder.back())) folder.pop_back();
  return folder;
}
