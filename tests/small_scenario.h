// A small scenario with one of everything the author tools draw, as its two
// description files, and a way to load it as `plot` and `view` do.
#ifndef SCENGEN_TESTS_SMALL_SCENARIO_H_
#define SCENGEN_TESTS_SMALL_SCENARIO_H_

#include <fstream>
#include <sstream>
#include <string>

#include "app/scenario_input.h"
#include "tests/test_folder.h"

// A 20 km line: two curves, gradients, a tunnel, a speed board and an
// indication board whose text needs escaping.
inline constexpr char kSmallLine[] =
    "[generale]\r\nlunghezza percorso, 20000\r\n[curve]\r\ncurvad3, 3000, 800\r\ncurvas2, 9000, 600\r\n"
    "[pendenze]\r\npendenza, 0, 0\r\npendenza, 2000, 8\r\npendenza, 6000, -5\r\npendenza, 12000, 0\r\n"
    "[montagne]\r\nmontagna, 7000, 7800, 2\r\n[cartelli]\r\nindicatori_vmax, 1100, 105, 110, 125, 0, , , , 0\r\n"
    "[indicazioni]\r\ncartello_indicatore, 7000, (Galleria)( Vivola & <Sud> )\r\n[fine]\r\n";
// Its train: two stations, a slow-down with a warning run, three signals.
inline constexpr char kSmallTrain[] =
    "[generale]\r\nnumero vetture, 5\r\n[aderenze]\r\naderenza, 0, 95\r\naderenza, 15000, 92\r\n"
    "[vel_limite]\r\nvelocita, 0, 30\r\nvelocita, 1000, 120\r\nvelocita, 16000, 80\r\n[stazioni]\r\n"
    "stazione, 500, 8, 400, 0,0,0, 0,0,0, 0,0,0, 0, 10,0,0, Alpha & Omega\r\n"
    "stazione, 14000, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 10,20,0, Beta <Nord>\r\n"
    "[rallentamenti]\r\nrallentamento, 10000, 60, 600, 0, 1, 0\r\n"
    "[segnali]\r\nsegnale, 2000, 2,3,0,0,0,1,1,0,0,0\r\nsegnale, 8500, 2,3,0,0,0,1,1,0,0,0\r\n"
    "segnale, 13000, 2,3,0,0,0,1,1,0,0,0\r\n[fine]\r\n";

inline void writeTestFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Writes the two descriptions into `folder` as S_linea.txt and S_T-.txt.
inline void writeDescriptions(const TestFolder& folder, const std::string& line = kSmallLine,
                              const std::string& train = kSmallTrain) {
  writeTestFile(folder.file("S_linea.txt"), line);
  writeTestFile(folder.file("S_T-.txt"), train);
}

// Writes the two descriptions and loads them as `view` does. Returns
// loadScenario's status (-1: loaded).
inline int loadDescriptions(const TestFolder& folder, const std::string& line, const std::string& train,
                            PlotScenario* scenario, DescriptionDetails* details, std::string* err = nullptr) {
  writeDescriptions(folder, line, train);
  ScenarioFiles files;
  files.line = folder.file("S_linea.txt");
  files.train = folder.file("S_T-.txt");
  std::ostringstream messages;
  SystemFileSystem fileSystem;
  const int status = loadScenario(fileSystem, files, "view", scenario, details, messages);
  if (err) *err = messages.str();
  return status;
}

#endif  // SCENGEN_TESTS_SMALL_SCENARIO_H_
