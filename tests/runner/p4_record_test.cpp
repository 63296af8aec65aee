/*
 * Pins down P4Record, one parsed JSON object, and records_to_json, which writes a list of them.
 * Parsing accepts exactly one object, to_json writes its keys sorted, and text hands out pointers
 * into the record, so several tests deal with how long those pointers hold and who may share them.
 * Where the expected text is too long to write by hand, it is built in a loop or taken from
 * nlohmann::json.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/p4_record.h"

namespace keep {
namespace {

// "Zeta" comes first because capitals precede small letters in byte order. Sorting stops at the
// top level: "obj" keeps "b" before "a", and -1.5e3 keeps its spelling.
TEST(P4Record, WritesKeysInAscendingByteOrderWithValuesUnchanged) {
  const auto record = P4Record::parse(
      R"({"rev":"3","depotFile":"//depot/a b.txt","Zeta":1,"list":[1,{"x":null}],"obj":{"b":2,"a":1},"f":-1.5e3,"t":true})");
  ASSERT_TRUE(record);
  EXPECT_EQ(
      record->to_json(),
      R"({"Zeta":1,"depotFile":"//depot/a b.txt","f":-1.5e3,"list":[1,{"x":null}],"obj":{"b":2,"a":1},"rev":"3","t":true})");
}

// A value of another kind is treated like a missing one: text gives a null pointer and integer
// gives no value. Blanks around the object are allowed.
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

TEST(P4Record, SortsARecordOfAHundredThousandFields) {
  // Keys arrive in descending order, each twice: the later one of a pair must win.
  std::string line = "{";
  std::string expected = "{";
  // The odd numbers from 99999 down to 1 are 50000 keys, each written twice. Five padded digits
  // make byte order equal to number order; unpadded, k10 would sort before k9.
  for (int i = 99999; i >= 0; i -= 2) {
    char key[16];
    std::snprintf(key, sizeof key, "k%05d", i);
    line += std::string(i == 99999 ? "" : ",") + "\"" + key + "\":\"a\",\"" + key + "\":\"b\"";
  }
  for (int i = 1; i <= 99999; i += 2) {
    char key[16];
    std::snprintf(key, sizeof key, "k%05d", i);
    expected += std::string(i == 1 ? "" : ",") + "\"" + key + "\":\"b\"";
  }
  line += "}";
  expected += "}";
  const auto record = P4Record::parse(line);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->to_json(), expected);
}

// The lines include valid JSON that is no object, two objects in a row, numbers JSON does not
// allow, an unpaired surrogate and a raw control character.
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
  // The brackets are balanced, so depth is the one reason to refuse this line.
  const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(P4Record::parse(deep));
}

TEST(P4Record, CopiesAndMovesKeepTheirTexts) {
  std::vector<P4Record> records;
  records.push_back(*P4Record::parse(R"({"path":"/ws/a\\b","n":1})"));
  const std::string* path = records[0].text("path");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(*path, "/ws/a\\b");
  // Growing the vector moves its records. std::vector does so when the move constructor cannot
  // throw and would otherwise copy, which could change the address compared below.
  for (int i = 0; i < 100; ++i) records.push_back(records[0]);  // moves the first one around
  EXPECT_EQ(records[0].text("path"), path);  // a text stays where it was while its record lives
  P4Record copy = records[50];
  // The copy has to own its texts, because every record it could share them with is destroyed
  // here.
  records.clear();
  ASSERT_NE(copy.text("path"), nullptr);
  EXPECT_EQ(*copy.text("path"), "/ws/a\\b");
  EXPECT_EQ(copy.to_json(), R"({"n":1,"path":"/ws/a\\b"})");
}

// "data" holds an escape that must be decoded, while "clientRoot" can be taken as it stands; both
// are asked for by four threads at once.
TEST(P4Record, GivesEveryThreadTheSameText) {
  const auto record = P4Record::parse(R"({"clientRoot":"/home/ann/ws","data":"x\ty"})");
  ASSERT_TRUE(record);
  std::vector<const std::string*> seen(8);
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Each thread writes its own element of a vector that is already full size, so the writes need
    // no lock.
    readers.emplace_back([&, i] { seen[i] = record->text(i % 2 ? "clientRoot" : "data"); });
  }
  for (auto& reader : readers) reader.join();
  // Compares addresses, not contents: even elements must equal seen[0] and odd ones seen[1].
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i % 2]);
  EXPECT_EQ(*seen[0], "x\ty");
  EXPECT_EQ(*seen[1], "/home/ann/ws");
}

TEST(RecordsToJson, WritesAList) {
  std::vector<P4Record> records{*P4Record::parse(R"({"b":"2","a":"1"})"), *P4Record::parse("{}")};
  EXPECT_EQ(records_to_json(records), R"([{"a":"1","b":"2"},{}])");
  EXPECT_EQ(records_to_json({}), "[]");
}

// A record of about `size` bytes whose keys arrive unsorted, with escapes and non-ASCII text.
std::string opened_line(int index, std::size_t size = 0) {
  const std::string path = R"(//depot/Game/Content/H\u00e9ro )" + std::to_string(index) +
                           R"(/T_\"Body\"\t\/\u00e9)" + "\xE2\x82\xAC.uasset";
  return R"({"rev":")" + std::to_string(index % 40 + 1) + R"(","depotFile":")" + path +
         R"(","action":"edit","change":)" + std::to_string(48000 + index) + R"(,"pad":")" +
         std::string(size, 'x') + R"("})";
}

// Large lists are written in pieces at once: the text must be the very list a JSON library writes,
// wherever the pieces end, records much larger than a piece included.
TEST(RecordsToJson, LargeListsAreTheSameBytesWrittenInPieces) {
  constexpr std::size_t mib = std::size_t{1} << 20;
  struct Case {
    const char* name;
    int count;
    std::map<int, std::size_t> large;  // index -> padding of the records much larger than others
  };
  // The large records stand first, in the middle, last and alone, so that one record can outgrow a
  // piece at either end of the list as well as inside it.
  const std::vector<Case> cases = {
      {"one", 1, {}},
      {"one larger than several pieces", 1, {{0, 5 * mib}}},
      {"about three pieces", 14000, {}},
      {"eight pieces and more", 75000, {}},
      {"a large record first", 9000, {{0, 3 * mib}}},
      {"a large record in the middle", 9000, {{4500, 3 * mib}}},
      {"a large record last", 9000, {{8999, 3 * mib}}},
      {"large records only", 6, {{0, mib}, {1, mib}, {2, mib}, {3, mib}, {4, mib}, {5, mib}}},
  };
  for (const Case& test : cases) {
    std::vector<P4Record> records;
    nlohmann::json expected = nlohmann::json::array();
    for (int i = 0; i < test.count; ++i) {
      const auto large = test.large.find(i);
      const std::string line = opened_line(i, large == test.large.end() ? 0 : large->second);
      records.push_back(*P4Record::parse(line));
      // The reference parses the same line, so both lists hold the same records in the same order.
      expected.push_back(nlohmann::json::parse(line));
    }
    // Compared whole, but reported by where they part: the texts are megabytes long.
    const std::string text = records_to_json(records);
    const std::string want = expected.dump();
    // Limits the comparison to the shorter text, since std::mismatch would otherwise read past its
    // end. If one text is a prefix of the other, the reported byte is the shorter length.
    const std::size_t common = std::min(text.size(), want.size());
    const auto parted = std::mismatch(text.begin(), text.begin() + common, want.begin()).first;
    EXPECT_TRUE(text == want) << test.name << ": " << text.size() << " bytes for " << want.size()
                              << ", first difference at byte " << parted - text.begin();
  }
}

}  // namespace
}  // namespace keep
