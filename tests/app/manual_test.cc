#include "app/manual.h"

#include <gtest/gtest.h>

#include <string>

#include "compiler/description_grammar.h"
#include "compiler/fault_catalogue.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

// docs/TOPIC.md is the manual as the program prints it, so that the manual
// read on the web and the one read in a terminal are one text.
TEST(ManualTest, DocsFolderHoldsWhatTheProgramPrints) {
  for (const ManualTopic& topic : manualTopics()) {
    const std::string path = std::string(SCENGEN_SOURCE_DIR) + "/docs/" + topic.name + ".md";
    EXPECT_EQ(readFileForTest(path), manualText(topic.name))
        << path << " is out of date: run 'make docs' and commit it";
  }
}

// Every record kind and every fault is described where an author looks
// for it, with its sample line.
TEST(ManualTest, EveryRecordAndFaultIsDescribed) {
  const std::string line = manualText("line"), train = manualText("train"), faults = manualText("faults");
  for (GrammarSection section : {GrammarSection::LineGeneral, GrammarSection::LineRecords, GrammarSection::Train}) {
    const std::string& text = section == GrammarSection::Train ? train : line;
    for (const RecordForm& form : recordsOf(section)) {
      EXPECT_NE(text.find(std::string("### ") + form.keyword), std::string::npos) << form.keyword;
      EXPECT_NE(text.find(std::string("    ") + form.sample + "\n"), std::string::npos) << form.sample;
      for (const ValueForm& value : form.values)
        EXPECT_NE(text.find(std::string(" | ") + value.name + " | "), std::string::npos) << value.name;
    }
  }
  for (const FaultInfo& fault : faultCatalogue()) {
    EXPECT_NE(faults.find("## Fault " + std::to_string(fault.code) + ": " + fault.words + "\n"), std::string::npos)
        << fault.code;
    EXPECT_NE(faults.find(std::string("- Fix: ") + fault.fix), std::string::npos) << fault.code;
  }
}

TEST(ManualTest, HelpPrintsEachTopic) {
  TestFolder folder;
  for (const ManualTopic& topic : manualTopics()) {
    ProgramResult r = runProgram(SCENGEN_BINARY, {"help", topic.name}, folder.path());
    EXPECT_EQ(r.status, 0) << topic.name;
    EXPECT_EQ(r.out, manualText(topic.name)) << topic.name;
  }
  ProgramResult r = runProgram(SCENGEN_BINARY, {"help", "grammar"}, folder.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("there is no topic 'grammar' (topics: line, train, placement, faults;"), std::string::npos)
      << r.err;
}
