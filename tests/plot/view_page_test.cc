#include "plot/view_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "plot/view_page_template.h"
#include "tests/run_program.h"
#include "tests/small_scenario.h"
#include "tests/structured_text_check.h"

namespace {

constexpr char kDataStart[] = "<script type=\"application/json\" id=\"scengen-data\">";

// The page's data: the text of its JSON element.
std::string dataOf(const std::string& page) {
  const size_t start = page.find(kDataStart);
  if (start == std::string::npos) return "";
  const size_t from = start + sizeof kDataStart - 1;
  return page.substr(from, page.find("</script>", from) - from);
}

void expectValidJson(const std::string& text) {
  std::string error;
  EXPECT_TRUE(JsonCheck::valid(text, &error)) << error;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The values a cellFieldJson text stands for, read back as the page does.
std::vector<int32_t> decodeField(const std::string& json, size_t cells) {
  std::vector<int64_t> numbers;
  const size_t open = json.find('[');
  std::string list = json.substr(open + 1, json.rfind(']') - open - 1);
  for (size_t at = 0; at < list.size();) {
    size_t comma = list.find(',', at);
    if (comma == std::string::npos) comma = list.size();
    numbers.push_back(std::stoll(list.substr(at, comma - at)));
    at = comma + 1;
  }
  std::vector<int32_t> out(cells);
  if (json.rfind("{\"values\":", 0) == 0) {
    for (size_t k = 0; k < cells; ++k) out[k] = static_cast<int32_t>(numbers[k]);
    return out;
  }
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
    const size_t to = i + 2 < numbers.size() ? static_cast<size_t>(numbers[i + 2]) : cells;
    for (size_t k = static_cast<size_t>(numbers[i]); k < to; ++k) out[k] = static_cast<int32_t>(numbers[i + 1]);
  }
  return out;
}

}  // namespace

TEST(ViewPageTest, TextIsEscapedForAJsonStringInsideAScriptElement) {
  struct Case {
    std::string text, json;
  };
  const Case cases[] = {
      {"Latina", "\"Latina\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\r\t\x01\x7f", "\"\\n\\r\\t\\u0001\\u007f\""},
      {"</script><img src=x onerror=alert(1)>", "\"\\u003c/script\\u003e\\u003cimg src=x onerror=alert(1)\\u003e\""},
      {"<!-- a & b -->", "\"\\u003c!-- a \\u0026 b --\\u003e\""},
      {"\xE2\x80\xA8|\xE2\x80\xA9", "\"\\u2028|\\u2029\""},
      {"Città 5 € 😀", "\"Città 5 € 😀\""},
      // Bytes that are no UTF-8: a stray byte, a cut sequence, an overlong
      // form, a surrogate, a code point past U+10FFFF.
      {"a\xFF"
       "b",
       "\"a\uFFFDb\""},
      {"x\xC3", "\"x\uFFFD\""},
      {"\xC0\x80", "\"\uFFFD\uFFFD\""},
      {"\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""},
      {"\xF4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\""},
      {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
  };
  for (const Case& c : cases) {
    const std::string json = scriptJsonString(c.text);
    EXPECT_EQ(json, c.json);
    expectValidJson(json);
    EXPECT_EQ(json.find('<'), std::string::npos);
  }
}

TEST(ViewPageTest, CellFieldsTakeTheShorterOfRunsAndValuesAndReadBackExactly) {
  EXPECT_EQ(cellFieldJson({0, 0, 0, 7, 7, 0, 0, 0}), "{\"runs\":[0,0,3,7,5,0]}");
  EXPECT_EQ(cellFieldJson({5, 5, 5}), "{\"runs\":[0,5]}");
  EXPECT_EQ(cellFieldJson({81, 0, 82, 0, 83}), "{\"values\":[81,0,82,0,83]}");
  EXPECT_EQ(cellFieldJson({-32768, 32767}), "{\"values\":[-32768,32767]}");
  EXPECT_EQ(decodeField(cellFieldJson({}), 0), std::vector<int32_t>{});
  std::mt19937 random(19);
  for (int round = 0; round < 200; ++round) {
    std::vector<int32_t> values(1 + random() % 300);
    const int changes = static_cast<int>(random() % 4);  // from few runs to a value a cell
    for (size_t k = 0; k < values.size(); ++k)
      values[k] = (k == 0 || static_cast<int>(random() % 4) < changes) ? static_cast<int32_t>(random() % 65536) - 32768
                                                                       : values[k - 1];
    const std::string json = cellFieldJson(values);
    expectValidJson(json);
    ASSERT_EQ(decodeField(json, values.size()), values) << json;
  }
}

TEST(ViewPageTest, ThePlanIsKeptEveryStepInDecimetresAsDifferences) {
  std::vector<std::pair<double, double>> plan;
  for (int i = 0; i < 25; ++i) plan.emplace_back(i * 0.25, 1000 - i * 0.75);
  // Points 0, 10, 20 and the last, 24; 2.5 dm rounds to 2, 7.5 to 8.
  const std::vector<int64_t> deltas = planDeltas(plan, 10);
  EXPECT_EQ(deltas, (std::vector<int64_t>{0, 10000, 25, -75, 25, -75, 10, -30}));
  EXPECT_EQ(planDeltas({{0.25, 0.75}}, 10), (std::vector<int64_t>{2, 8}));
  EXPECT_EQ(planDeltas(plan, 1).size(), 50u);
  EXPECT_TRUE(planDeltas({}, 10).empty());
  EXPECT_TRUE(planDeltas(plan, 0).empty());
  // The plan ends before a point that is not finite or absurdly far.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 2e9}) {
    std::vector<std::pair<double, double>> broken = plan;
    broken[20].second = bad;
    EXPECT_EQ(planDeltas(broken, 10), (std::vector<int64_t>{0, 10000, 25, -75})) << bad;
  }
}

TEST(ViewPageTest, TemplateMarkersAreFilledOnceAndFillsAreNotSearched) {
  EXPECT_EQ(fillTemplate("<t>@A@</t>@B@@A@", {{"@A@", "x@B@"}, {"@B@", "y"}}), "<t>x@B@</t>yx@B@");
  EXPECT_EQ(fillTemplate("no marker", {{"@A@", "x"}}), "no marker");
  EXPECT_EQ(fillTemplate("@A", {{"@A@", "x"}}), "@A");
}

TEST(ViewPageTest, ThePageHoldsTheScenarioAsDataThatCannotCloseItsScript) {
  TestFolder folder;
  std::string train = kSmallTrain;
  // A hostile station name, a signal in a cell that is taken (fault 16 on
  // line 20), and before it one out of order (a warning on line 19).
  train.replace(train.find("Beta <Nord>"), 11, "Beta</script><img src=x onerror=alert(1)>");
  train.insert(train.find("[fine]"), "segnale, 1500, 2,3,0,0,0,1,1,0,0,0\r\nsegnale, 2000, 2,3,0,0,0,1,1,0,0,0\r\n");
  train.replace(train.find("segnale, 13000"), 14, "segnale, 12950");
  PlotScenario s;
  DescriptionDetails d;
  ASSERT_EQ(loadDescriptions(folder, kSmallLine, train, &s, &d), -1);
  ASSERT_EQ(d.diagnostics.size(), 1u);
  const std::string page = renderViewPage(s, &d);
  const std::string data = dataOf(page);
  expectValidJson(data);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  // The data's script element and the page's own are the only ones closed.
  EXPECT_EQ(count(page, "</script"), 2u);
  EXPECT_EQ(count(page, "<img"), 0u);
  for (const char* marker : {"@TITLE@", "@STYLE@", "@SCRIPT@", "@DATA@"})
    EXPECT_EQ(page.find(marker), std::string::npos);
  EXPECT_NE(page.find("<title>S — T — scengen view</title>"), std::string::npos);
  for (const char* part : {
           "\"routeLength\":20000,\"cellCount\":540,",
           "\"name\":\"Beta\\u003c/script\\u003e\\u003cimg src=x onerror=alert(1)\\u003e\"",
           "\"files\":[\"S_linea.txt\",\"S_T-.txt\"]",
           // The fault, with the metre of its record; the warning, with its record's.
           "{\"code\":16,\"file\":1,\"line\":20,\"column\":10,\"metre\":2000,\"cell\":null,",
           "{\"file\":1,\"line\":19,\"column\":10,\"metre\":1500,",
           // Records: the signal at fault (status 1) and the one read before it (0).
           "\"segnale\",1,\"segnale, 2000, 2,3,0,0,0,1,1,0,0,0\",[33,33,35,35,37,37,39,39,41,41]]",
           "\"segnale\",0,\"segnale, 1500, 2,3,0,0,0,1,1,0,0,0\",",
           // The curves of the plan and the tunnel mark's kind by name.
           "\"curves\":[[3000,800,1,3,2500.0],[9000,600,-1,2,5000.0]]",
           "\"11\":\"MountainMark\"",
       })
    EXPECT_NE(data.find(part), std::string::npos) << part;
}

TEST(ViewPageTest, RecordsAfterAFaultThatStopsTheCompileAreMarkedUnread) {
  TestFolder folder;
  std::string line = kSmallLine;
  // The speed board's cell taken by the indication board: fault 6 stops the
  // line description at line 14, and the train description is not read.
  line.replace(line.find("cartello_indicatore, 7000"), 25, "cartello_indicatore, 1100");
  PlotScenario s;
  DescriptionDetails d;
  ASSERT_EQ(loadDescriptions(folder, line, kSmallTrain, &s, &d), -1);
  const std::string data = viewPageData(s, &d);
  expectValidJson(data);
  EXPECT_NE(data.find("\"cartello_indicatore\",1,\"cartello_indicatore, 1100,"), std::string::npos) << data;
  EXPECT_NE(data.find("\"segnale\",2,\"segnale, 2000,"), std::string::npos);
  EXPECT_NE(data.find("\"indicatori_vmax\",0,"), std::string::npos);
}

TEST(ViewPageTest, BrokenInputStillGivesValidData) {
  // What a damaged binary file can hold: unused kinds, extreme values, a
  // plan that turns to garbage, no scenario record.
  PlotScenario s;
  s.title = "R";
  s.grid.allocate(4);
  s.grid.cells[2].kind = 200;
  s.grid.cells[2].value1 = -32768;
  s.grid.cells[3].gradient = 255;
  s.plan = {{0, 0}, {0, 1}, {std::numeric_limits<double>::quiet_NaN(), 2}};
  s.routeLength = 50;
  std::string data = viewPageData(s, nullptr);
  expectValidJson(data);
  EXPECT_NE(data.find("\"plan\":null"), std::string::npos);
  EXPECT_NE(data.find("\"entries\":null"), std::string::npos);
  EXPECT_NE(data.find("\"records\":[],\"faults\":[]"), std::string::npos);

  // A compile that stopped before the route length: one cell, no plan.
  TestFolder folder;
  PlotScenario empty;
  DescriptionDetails d;
  std::string err;
  ASSERT_EQ(loadDescriptions(folder, "nothing here\r\n", kSmallTrain, &empty, &d, &err), -1);
  EXPECT_TRUE(d.gridMissing);
  EXPECT_NE(err.find("fault 102"), std::string::npos) << err;
  data = viewPageData(empty, &d);
  expectValidJson(data);
  EXPECT_NE(data.find("\"cellCount\":0,"), std::string::npos);
  EXPECT_NE(data.find("{\"code\":102,"), std::string::npos);
}

TEST(ViewPageTest, TheBuiltInPageIsItsFilesByteForByte) {
  struct File {
    const char* const* pieces;
    const char* name;
  };
  for (const File& file :
       {File{kViewPageHtml, "page.html"}, File{kViewPageStyle, "page.css"}, File{kViewPageScript, "page.js"}}) {
    std::string joined;
    size_t pieces = 0;
    for (const char* const* p = file.pieces; *p; ++p, ++pieces) joined += *p;
    EXPECT_EQ(joined, readFileForTest(std::string(SCENGEN_SOURCE_DIR) + "/plot/view/" + file.name)) << file.name;
    EXPECT_GE(pieces, 1u) << file.name;
  }
}
