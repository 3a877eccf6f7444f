// The starter pair of descriptions that `scengen new` writes: it compiles
// without a fault or a warning, every record in it is read into the track,
// and it keeps showing a new author each kind of record, explained by a
// comment before its first use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/form1.h"
#include "compiler/description_source.h"
#include "compiler/lint.h"
#include "tests/document_lines.h"
#include "tests/track_cells.h"

namespace {

const char kLineName[] = "Nuova_linea.txt";
const char kTrainName[] = "Nuova_R 1-.txt";

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The record lines of a document that begin with `keyword`.
std::vector<std::string> records(const std::vector<std::string>& lines, const std::string& keyword) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (startsWith(line, keyword)) out.push_back(line);
  return out;
}

// The n-th comma-separated value after the keyword (1 for the first), blanks
// around it left out.
std::string value(const std::string& record, int n) {
  size_t start = 0;
  for (int i = 0; i < n; ++i) start = record.find(',', start) + 1;
  std::string v = record.substr(start, record.find(',', start) - start);
  v.erase(0, v.find_first_not_of(' '));
  v.erase(v.find_last_not_of(' ') + 1);
  return v;
}

class StarterCompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.routeName = "Nuova";
    form.trainName = "R 1";
    MemoryDescription line(kLineName, documentBytes(EmbeddedDocument::StarterLine));
    MemoryDescription train(kTrainName, documentBytes(EmbeddedDocument::StarterTrain));
    outcome = finishScenario(form, 1, line, train);
  }

  Form1 form;
  FinishOutcome outcome;
  const std::vector<std::string> lineLines = linesOf(EmbeddedDocument::StarterLine);
  const std::vector<std::string> trainLines = linesOf(EmbeddedDocument::StarterTrain);
};

}  // namespace

TEST_F(StarterCompileTest, CompilesWithoutAFaultOrAWarning) {
  EXPECT_EQ(outcome.headerError, 0);
  EXPECT_FALSE(outcome.gridMissing);
  EXPECT_EQ(form.faultCode, 0) << "at " << form.faultPosition;
  for (const Diagnostic& d : form.diagnostics)
    ADD_FAILURE() << d.file << ":" << d.line << ": fault " << d.code << ": " << d.message << "\n" << d.lineText;
  LintWarnings warnings = lintLineDescription(kLineName, documentBytes(EmbeddedDocument::StarterLine));
  LintWarnings trainWarnings = lintTrainDescription(kTrainName, documentBytes(EmbeddedDocument::StarterTrain));
  warnings.insert(warnings.end(), trainWarnings.begin(), trainWarnings.end());
  for (const LintWarning& w : warnings) ADD_FAILURE() << w.file << ":" << w.line << ": " << w.message;
}

// A comment run one line too long, or a comma inside a comment, makes the
// reader take a comment for a keyword field and lose or misread a record;
// and an item that lands on another one is refused, or replaced by a stop
// cell. So every record must show up in the compiled scenario.
TEST_F(StarterCompileTest, EveryRecordIsReadAndEveryItemKeepsItsCell) {
  const auto count = [](const std::vector<std::string>& lines, const char* keyword) {
    return static_cast<int>(records(lines, keyword).size());
  };
  EXPECT_EQ(countKind(form.grid, CellKind::Signal), count(trainLines, "segnale"));
  EXPECT_EQ(countKind(form.grid, CellKind::SpeedBoard), count(lineLines, "indicatori_vmax"));
  EXPECT_EQ(countKind(form.grid, CellKind::IndicationBoard), count(lineLines, "cartello_indicatore"));
  const int slowdowns = count(trainLines, "rallentamento");
  EXPECT_EQ(countKind(form.grid, CellKind::SlowdownStart), slowdowns);
  EXPECT_EQ(countKind(form.grid, CellKind::SlowdownEnd), slowdowns);
  EXPECT_EQ(countKind(form.grid, CellKind::SlowdownWarning), slowdowns);

  const std::vector<std::string> stations = records(trainLines, "stazione");
  int stops = 0;
  for (size_t i = 0; i < stations.size(); ++i) {
    const ScenarioEntry& e = form.record.entries[i + 1];
    EXPECT_EQ(e.name, value(stations[i], 17));
    EXPECT_EQ(e.position, std::stoi(value(stations[i], 1)));
    if (e.stationType < 25) ++stops;
  }
  EXPECT_EQ(form.record.entries[stations.size() + 1].name, "");
  EXPECT_EQ(countKind(form.grid, CellKind::StationStop), stops);

  const std::vector<std::string> mountains = records(lineLines, "montagna");
  ASSERT_FALSE(mountains.empty());
  EXPECT_EQ(form.grid.at(std::stoi(value(mountains[0], 1)) / 50).mountainType, std::stoi(value(mountains[0], 3)));
  EXPECT_EQ(form.grid.cellCount, (std::stoi(value(records(lineLines, "lunghezza")[0], 1)) + 7000) / 50);
}

// What a new author learns from the starter: each kind of record, with a
// comment before its first use that names it and says what it is.
TEST_F(StarterCompileTest, ShowsEveryKindOfRecordEachExplainedBeforeItsFirstUse) {
  struct Kind {
    const std::vector<std::string>* lines;
    const char* record;     // how its record lines begin
    const char* explained;  // what the comment before it names
  };
  const Kind kinds[] = {
      {&lineLines, "lunghezza percorso", "lunghezza percorso:"},
      {&lineLines, "progressiva chilometrica uno", "progressiva chilometrica uno / due / tre:"},
      {&lineLines, "sfondo uno", "sfondo uno / due / tre:"},
      {&lineLines, "ripetizione segnali", "ripetizione segnali 4 codici:"},
      {&lineLines, "curvad", "curvad:"},
      {&lineLines, "curvas", "curvas:"},
      {&lineLines, "pendenza", "pendenza:"},
      {&lineLines, "montagna", "montagna:"},
      {&lineLines, "indicatori_vmax", "indicatori_vmax:"},
      {&lineLines, "cartello_indicatore", "cartello_indicatore:"},
      {&trainLines, "numero vetture", "numero vetture:"},
      {&trainLines, "percentuale massa frenata", "percentuale massa frenata:"},
      {&trainLines, "sabbia", "sabbia:"},
      {&trainLines, "orologio", "orologio:"},
      {&trainLines, "aderenza", "aderenza:"},
      {&trainLines, "velocita", "velocita:"},
      {&trainLines, "stazione", "stazione:"},
      {&trainLines, "rallentamento", "rallentamento:"},
      {&trainLines, "segnale", "segnale:"},
  };
  for (const Kind& kind : kinds) {
    const std::vector<std::string>& lines = *kind.lines;
    auto first =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return startsWith(l, kind.record); });
    ASSERT_NE(first, lines.end()) << "no " << kind.record << " record";
    EXPECT_TRUE(std::any_of(
        lines.begin(), first,
        [&](const std::string& l) { return startsWith(l, "--") && l.find(kind.explained) != std::string::npos; }))
        << "no comment \"" << kind.explained << "\" before the first " << kind.record << " record";
  }

  // Gradients both ways, a kilometre post, at least two stops, and a clock
  // that starts the run at the first departure.
  const std::vector<std::string> gradients = records(lineLines, "pendenza");
  EXPECT_TRUE(
      std::any_of(gradients.begin(), gradients.end(), [](const std::string& g) { return std::stoi(value(g, 2)) > 0; }));
  EXPECT_TRUE(
      std::any_of(gradients.begin(), gradients.end(), [](const std::string& g) { return std::stoi(value(g, 2)) < 0; }));
  const std::vector<std::string> boards = records(lineLines, "cartello_indicatore");
  EXPECT_TRUE(std::any_of(boards.begin(), boards.end(),
                          [](const std::string& b) { return b.find("Km") != std::string::npos; }));
  const std::vector<std::string> stations = records(trainLines, "stazione");
  EXPECT_GE(
      std::count_if(stations.begin(), stations.end(), [](const std::string& s) { return std::stoi(value(s, 2)) < 25; }),
      2);
  const std::string clock = records(trainLines, "orologio").at(0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(std::stoi(value(clock, i)), std::stoi(value(stations.at(0), 13 + i))) << i;
}
