#include "compiler/fault_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// Every number the compilers, the placement pass and the header step can
// record has an entry, so that no fault is ever reported without words, a
// rule and a fix.
TEST(FaultCatalogueTest, EveryRecordedNumberHasAFullEntry) {
  const int32_t recorded[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13,   15,
                              16, 17, 18, 19, 20, 21, 22, 24, 25, 101, 102, 103, 1250, 1251};
  for (int32_t code : recorded) {
    const FaultInfo* fault = findFault(code);
    ASSERT_NE(fault, nullptr) << code;
    EXPECT_EQ(fault->code, code);
    for (const char* text : {fault->name, fault->stage, fault->words, fault->note, fault->fix})
      EXPECT_GT(std::string(text).size(), 3u) << code;
    EXPECT_EQ(std::string(fault->name).rfind("kFault", 0), 0u) << code;
  }
  EXPECT_EQ(faultCatalogue().size(), std::size(recorded));
  EXPECT_EQ(findFault(14), nullptr);
  EXPECT_EQ(faultDescription(14), "fault 14");
  EXPECT_EQ(faultDescription(15), "the position lies beyond the end of the track grid");
}

TEST(FaultCatalogueTest, NumbersAndNamesAreUnique) {
  std::set<int32_t> codes;
  std::set<std::string> names;
  for (const FaultInfo& fault : faultCatalogue()) {
    EXPECT_TRUE(codes.insert(fault.code).second) << fault.code;
    EXPECT_TRUE(names.insert(fault.name).second) << fault.name;
  }
}
