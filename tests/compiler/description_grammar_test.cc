#include "compiler/description_grammar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compiler/runtime_failure.h"

namespace {

std::vector<RecordKind> kindsRecognised(GrammarSection section, std::string_view field) {
  std::vector<RecordKind> kinds;
  for (const RecordForm& form : recordsOf(section))
    if (recognises(form, field)) kinds.push_back(form.kind);
  return kinds;
}

}  // namespace

TEST(DescriptionGrammarTest, EveryKindHasOneFormInItsSection) {
  std::set<RecordKind> seen;
  size_t total = 0;
  for (GrammarSection section : {GrammarSection::LineGeneral, GrammarSection::LineRecords, GrammarSection::Train}) {
    for (const RecordForm& form : recordsOf(section)) {
      EXPECT_EQ(form.section, section) << form.keyword;
      EXPECT_TRUE(seen.insert(form.kind).second) << form.keyword;
      EXPECT_EQ(&recordForm(form.kind), &form) << form.keyword;
      ++total;
    }
  }
  EXPECT_EQ(total, static_cast<size_t>(RecordKind::Station) + 1);
}

// The order of the tests decides which record reads the values first when a
// field holds two keywords.
TEST(DescriptionGrammarTest, RecognitionFollowsTheCompilersCaseRulesAndOrder) {
  using K = RecordKind;
  struct Case {
    GrammarSection section;
    std::string field;
    std::vector<RecordKind> kinds;
  };
  const Case cases[] = {
      {GrammarSection::LineGeneral, "lunghezza percorso", {K::RouteLength}},
      {GrammarSection::LineGeneral, "LUNGHEZZA PERCORSO", {K::RouteLength}},
      {GrammarSection::LineGeneral, "Progressiva chilometrica uno", {}},
      {GrammarSection::LineGeneral, "progressiva chilometrica UNO", {}},
      {GrammarSection::LineGeneral, "progressiva uno tre", {K::ProgressiveTre, K::ProgressiveUno}},
      {GrammarSection::LineGeneral, "sfondo due tre", {K::BackgroundDue, K::BackgroundTre}},
      {GrammarSection::LineGeneral, "Ripetizione segnali 4 codici", {}},
      {GrammarSection::LineRecords, "CURVAD2", {K::Curve}},
      {GrammarSection::LineRecords, "pendenza montagna", {K::Gradient, K::Mountain}},
      {GrammarSection::LineRecords, "Indicatori_Vmax", {K::SpeedBoard}},
      {GrammarSection::LineRecords, "cartello", {}},
      {GrammarSection::LineRecords, "[curve]", {}},
      {GrammarSection::Train, "massa", {}},
      {GrammarSection::Train, "frenata massa", {K::BrakedMass}},
      {GrammarSection::Train, "velocit\xe0", {K::SpeedLimit}},  // the accented form, in Windows-1252
      {GrammarSection::Train, "segnale stazione", {K::Signal, K::Station}},
      {GrammarSection::Train, "SABBIA", {K::Sand}},
      {GrammarSection::Train, "[vel_limite]", {}},
      {GrammarSection::Train, "[rallentamenti]", {}},
      {GrammarSection::Train, "[segnali]", {}},
      {GrammarSection::Train, "[stazioni]", {}},
      {GrammarSection::Train, "[aderenze]", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(kindsRecognised(c.section, c.field), c.kinds) << c.field;
}

TEST(DescriptionGrammarTest, KeywordFieldValues) {
  struct Case {
    std::string field;
    int curveClass;
    bool left;
    int32_t codes;
  };
  const Case cases[] = {
      {"curvad3", 3, false, 0},
      {"curvas1", 1, true, 0},
      {"CURVAS6", 6, true, 0},
      {"curvad", 0, false, 0},
      {"curva 2 1", 1, false, 0},  // digits are looked for in the order 1 to 6
      {"curvad7", 0, false, 0},
      {"ripetizione segnali 4 codici", 4, true, 4},
      {"ripetizione segnali 94", 4, true, 4},  // "4" is looked for before "9"
      {"ripetizione segnali 9", 0, true, 9},
      {"ripetizione segnali", 0, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(curveClassOf(c.field), c.curveClass) << c.field;
    EXPECT_EQ(curveTurnsLeft(c.field), c.left) << c.field;
    EXPECT_EQ(repetitionCodesOf(c.field), c.codes) << c.field;
  }
}

TEST(DescriptionGrammarTest, SectionEndsAndHeaders) {
  EXPECT_TRUE(endsGeneralSection("[curve]"));
  EXPECT_TRUE(endsGeneralSection("x ] y ["));
  EXPECT_FALSE(endsGeneralSection("  - [curve]"));
  EXPECT_TRUE(endsGeneralSection("\t- [curve]"));  // only spaces are removed before the dash test
  EXPECT_FALSE(endsGeneralSection("[curve"));
  EXPECT_TRUE(isGeneralHeader("[GENERALE]"));
  EXPECT_FALSE(isGeneralHeader("generale"));
}

TEST(DescriptionGrammarTest, CommentRunsAndTheEndOfTheFile) {
  struct Case {
    std::string text;
    CommentRule rule;
    std::vector<std::string> fields;  // the keyword fields examined, in order
  };
  const Case cases[] = {
      // Two comments are passed over, the third is examined.
      {"-\r\n-\r\n- a\r\nb\r\n[fine]\r\n", kRecordComments, {"- a", "b"}},
      {"-\r\n-\r\n-\r\n-\r\nb\r\n[fine]\r\n", kGeneralComments, {"b"}},
      // The field during whose reading the end is met is never examined.
      {"a\r\nb", kRecordComments, {"a"}},
      {"a\r\n-\r\nb", kRecordComments, {"a"}},
      {"", kRecordComments, {}},
  };
  for (const Case& c : cases) {
    FieldReader reader(c.text);
    std::vector<std::string> fields;
    std::string_view field;
    while (readKeywordField(reader, c.rule, &field)) fields.emplace_back(field);
    EXPECT_EQ(fields, c.fields) << c.text;
  }
  // In [generale] a comment run is read without looking for the end: a
  // file that ends inside it cannot be read.
  FieldReader reader("-\r\n-");
  std::string_view field;
  EXPECT_THROW(readKeywordField(reader, kGeneralComments, &field), RuntimeFailure);
}

TEST(DescriptionGrammarTest, SeekingGeneralInTheLastField) {
  FieldReader line("x\r\n[generale]");
  EXPECT_FALSE(seekGeneralSection(line, false));
  FieldReader train("x\r\n[generale]");
  EXPECT_TRUE(seekGeneralSection(train, true));
  FieldReader empty("");
  EXPECT_FALSE(seekGeneralSection(empty, true));
}

// Every sample line of the manual is recognised by its own record and holds
// exactly the values its record reads, each fitting its width.
TEST(DescriptionGrammarTest, EverySampleLineReadsWhole) {
  for (GrammarSection section : {GrammarSection::LineGeneral, GrammarSection::LineRecords, GrammarSection::Train}) {
    for (const RecordForm& form : recordsOf(section)) {
      const std::string text = std::string(form.sample) + "\r\nnext\r\n";
      FieldReader reader(text);
      const std::string_view keyword = reader.readText();
      EXPECT_EQ(kindsRecognised(section, keyword), std::vector<RecordKind>{form.kind}) << form.sample;
      RecordValues values(reader, form);
      ASSERT_NO_THROW(values.skipRest()) << form.sample;
      EXPECT_EQ(reader.readText(), "next") << form.sample;
    }
  }
}

TEST(DescriptionGrammarTest, ValuesAreReadWithTheirWidths) {
  const RecordForm& clock = recordForm(RecordKind::Clock);
  {
    FieldReader reader("18 23 30\r\n");
    RecordValues values(reader, clock);
    EXPECT_EQ(values.number(), 18);
    EXPECT_EQ(values.number(), 23);
    EXPECT_EQ(values.number(), 30);
    EXPECT_TRUE(values.complete());
  }
  {
    FieldReader reader("40000, 0, 0\r\n");  // hours are 16 bits
    RecordValues values(reader, clock);
    EXPECT_THROW(values.number(), RuntimeFailure);
  }
  {
    FieldReader reader("0, 256, 500\r\n");  // a station's type is 8 bits
    RecordValues values(reader, recordForm(RecordKind::Station));
    EXPECT_EQ(values.number(), 0);
    EXPECT_THROW(values.number(), RuntimeFailure);
  }
}

// Text where a number belongs, in a record that ends with a text, is most
// likely a value missing before it: the failure says so.
TEST(DescriptionGrammarTest, TextInANumbersPlaceSuggestsAMissingValue) {
  FieldReader reader("stazione, 5000, 24, 400, 0,0,0, 0,0,0, 0,0,0, 8,0,0, Borgo\r\n");
  reader.readText();
  RecordValues values(reader, recordForm(RecordKind::Station));
  try {
    values.skipRest();
    FAIL() << "read a name as a number";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "the field \"Borgo\" is not a whole number; if a value is missing before it: the \"stazione\" record "
              "takes 16 numbers, then its name, and this is number 16");
    EXPECT_EQ(failure.line, 1);
    EXPECT_EQ(failure.column, 54);
  }
}
