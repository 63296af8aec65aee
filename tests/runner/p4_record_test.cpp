#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/p4_record.h"

namespace keep {
namespace {

TEST(P4Record, WritesKeysInAscendingByteOrderWithValuesUnchanged) {
  const auto record = P4Record::parse(
      R"({"rev":"3","depotFile":"//depot/a b.txt","Zeta":1,"list":[1,{"x":null}],"obj":{"b":2,"a":1},"f":-1.5e3,"t":true})");
  ASSERT_TRUE(record);
  EXPECT_EQ(
      record->to_json(),
      R"({"Zeta":1,"depotFile":"//depot/a b.txt","f":-1.5e3,"list":[1,{"x":null}],"obj":{"b":2,"a":1},"rev":"3","t":true})");
}

TEST(P4Record, ReadsTextsIntegersAndPresence) {
  const auto record = P4Record::parse(
      R"( {"data":"line\n\u00e9\ud83d\ude00","severity":3,"level":1.0,"code":"error","empty":""} )");
  ASSERT_TRUE(record);
  ASSERT_NE(record->text("data"), nullptr);
  EXPECT_EQ(*record->text("data"), "line\n\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(record->integer("severity"), 3);
  EXPECT_EQ(record->integer("level"), std::nullopt);  // 1.0 is not an integer
  EXPECT_EQ(record->text("severity"), nullptr);
  EXPECT_EQ(record->integer("code"), std::nullopt);
  EXPECT_TRUE(record->has("empty"));
  EXPECT_FALSE(record->has("missing"));
  EXPECT_EQ(record->text("missing"), nullptr);
}

TEST(P4Record, SerialisesLikeAJsonDocumentWithSortedKeys) {
  // Escapes are decoded and written back the way a JSON library writes them.
  const std::string line =
      R"({"b":"tab\there \"quoted\" back\\slash \/ \u0001 \u00e9","a":"","dup":"first","dup":"last"})";
  const auto record = P4Record::parse(line);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->to_json(), nlohmann::json::parse(line).dump());
  EXPECT_EQ(*record->text("dup"), "last");
}

TEST(P4Record, RefusesWhatIsNotOneJsonObject) {
  for (const char* line : {"",
                           "[]",
                           "\"text\"",
                           "42",
                           "null",
                           "{",
                           "{}{}",
                           R"({"a":1,})",
                           R"({"a" 1})",
                           R"({a:1})",
                           R"({"a":01})",
                           R"({"a":1.})",
                           R"({"a":-})",
                           R"({"a":tru})",
                           R"({"a":"\x"})",
                           R"({"a":"\ud800"})",
                           "{\"a\":\"\x01\"}",
                           R"({"a":[1,]})",
                           R"({"a":{"b"}})",
                           "p4 opened - file(s) not opened."}) {
    EXPECT_FALSE(P4Record::parse(line)) << line;
  }
  EXPECT_TRUE(P4Record::parse("{}"));
  EXPECT_EQ(P4Record::parse(" { } ")->to_json(), "{}");
}

TEST(P4Record, RefusesNestingTooDeepForTheStack) {
  const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(P4Record::parse(deep));
}

TEST(RecordsToJson, WritesAList) {
  std::vector<P4Record> records{*P4Record::parse(R"({"b":"2","a":"1"})"), *P4Record::parse("{}")};
  EXPECT_EQ(records_to_json(records), R"([{"a":"1","b":"2"},{}])");
  EXPECT_EQ(records_to_json({}), "[]");
}

}  // namespace
}  // namespace keep
