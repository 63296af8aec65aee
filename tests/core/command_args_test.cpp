/*
 * Checks take_argument: the exact error text for a missing or mistyped argument, and the values it
 * gives back for good ones. The failing cases sit in a table whose rows hold a kind, the arguments
 * as JSON text and the expected ending of the message. taken_error turns a row's kind into the
 * matching template call, and one loop compares the results.
 */
#include "commands/command_args.h"

#include <gtest/gtest.h>

namespace keep {
namespace {

using nlohmann::json;

struct MismatchCase {
  ArgKind kind;
  const char* args;    // the page's argument object, as text
  const char* detail;  // what follows "invalid args `k` for command `cmd`: "
};

// The wanted C++ type is a template argument fixed at compile time, so a switch has to pick the
// call for each kind. Every case reads error(), so args must be something that take_argument
// refuses.
std::string taken_error(ArgKind kind, const json& args) {
  switch (kind) {
    case ArgKind::text:
      return take_argument<std::string>(args, "k", "cmd").error();
    case ArgKind::text_list:
      return take_argument<std::vector<std::string>>(args, "k", "cmd").error();
    case ArgKind::boolean:
      return take_argument<bool>(args, "k", "cmd").error();
    case ArgKind::unsigned_integer:
      return take_argument<std::uint64_t>(args, "k", "cmd").error();
  }
  // Reached only for a kind without a case above. The empty text then fails the comparison, which
  // expects the "invalid args" opening.
  return {};
}

TEST(CommandArgs, MissingOrMistypedArgumentsAnswerTheShellsTexts) {
  // Keys match by case, so "K" does not count as "k". A null value is a wrong type, while an
  // absent key has its own text. In a list the error describes the bad element, not the list. 2.0
  // is refused although it is whole, and 18446744073709551616 is one above the 64-bit maximum, so
  // the JSON parser reads it as a floating-point number.
  const MismatchCase cases[] = {
      {ArgKind::text, R"({})", "command cmd missing required key k"},
      {ArgKind::text, R"({"K":"x","other":1})", "command cmd missing required key k"},
      {ArgKind::text, R"(null)", "command cmd missing required key k"},
      {ArgKind::text, R"({"k":5})", "invalid type: integer `5`, expected a string"},
      {ArgKind::text, R"({"k":-5})", "invalid type: integer `-5`, expected a string"},
      {ArgKind::text, R"({"k":1.5})", "invalid type: floating point `1.5`, expected a string"},
      {ArgKind::text, R"({"k":null})", "invalid type: null, expected a string"},
      {ArgKind::text, R"({"k":true})", "invalid type: boolean `true`, expected a string"},
      {ArgKind::text, R"({"k":["x"]})", "invalid type: sequence, expected a string"},
      {ArgKind::text, R"({"k":{"a":1}})", "invalid type: map, expected a string"},
      {ArgKind::text_list, R"({"k":"x"})", R"(invalid type: string "x", expected a sequence)"},
      {ArgKind::text_list, R"({"k":null})", "invalid type: null, expected a sequence"},
      {ArgKind::text_list, R"({"k":["a",5]})", "invalid type: integer `5`, expected a string"},
      {ArgKind::text_list, R"({"k":["a",null]})", "invalid type: null, expected a string"},
      {ArgKind::text_list, R"({"k":[["a"]]})", "invalid type: sequence, expected a string"},
      {ArgKind::boolean, R"({"k":"true"})", R"(invalid type: string "true", expected a boolean)"},
      {ArgKind::boolean, R"({"k":1})", "invalid type: integer `1`, expected a boolean"},
      {ArgKind::boolean, R"({})", "command cmd missing required key k"},
      {ArgKind::unsigned_integer, R"({"k":-1})", "invalid type: integer `-1`, expected u64"},
      {ArgKind::unsigned_integer, R"({"k":1.5})",
       "invalid type: floating point `1.5`, expected u64"},
      {ArgKind::unsigned_integer, R"({"k":2.0})",
       "invalid type: floating point `2.0`, expected u64"},
      {ArgKind::unsigned_integer, R"({"k":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
      {ArgKind::unsigned_integer, R"({"k":"5"})", R"(invalid type: string "5", expected u64)"},
      {ArgKind::unsigned_integer, R"({"k":false})", "invalid type: boolean `false`, expected u64"},
  };
  for (const MismatchCase& mismatch : cases) {
    // The rows share one assertion, so the trace is what shows which arguments failed.
    SCOPED_TRACE(mismatch.args);
    EXPECT_EQ(taken_error(mismatch.kind, json::parse(mismatch.args)),
              std::string("invalid args `k` for command `cmd`: ") + mismatch.detail);
  }
}

TEST(CommandArgs, WellTypedArgumentsAreTakenAsTheyAre) {
  // In the raw string the backslashes are JSON escapes that the parser decodes, so the expected
  // text holds real quotes and a real line break. The value of "max" is 2^64 - 1, the largest that
  // fits.
  const json args = json::parse(R"({"text":"a \"b\"\n","list":["x","",""],"empty":[],"flag":false,
                                   "zero":0,"max":18446744073709551615,"unused":null})");
  EXPECT_EQ(take_argument<std::string>(args, "text", "c").value(), "a \"b\"\n");
  EXPECT_EQ(take_argument<std::vector<std::string>>(args, "list", "c").value(),
            (std::vector<std::string>{"x", "", ""}));
  EXPECT_TRUE(take_argument<std::vector<std::string>>(args, "empty", "c").value().empty());
  EXPECT_FALSE(take_argument<bool>(args, "flag", "c").value());
  EXPECT_EQ(take_argument<std::uint64_t>(args, "zero", "c").value(), 0u);
  EXPECT_EQ(take_argument<std::uint64_t>(args, "max", "c").value(), 18446744073709551615u);
  // A count built in code rather than parsed is a signed integer; non-negative ones still fit.
  EXPECT_EQ(take_argument<std::uint64_t>(json{{"n", 7}}, "n", "c").value(), 7u);
}

}  // namespace
}  // namespace keep
