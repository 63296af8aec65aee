// The AI key: the built-in key wins; without a configuration folder nothing is saved.

#include <gtest/gtest.h>

#include "tools/ai_key.h"
#include "tools/commands.h"
#include "tools_fixture.h"

namespace keep::testing_support {
namespace {

class AiKey : public ToolsTest {};

TEST_F(AiKey, BuiltInKeyWinsTrimmed) {
  EXPECT_EQ(ai_key("  sk-built-in\r\n"), "sk-built-in");
  EXPECT_EQ(ai_key(" \t "), "");  // blank: the key file, which needs a configuration folder
}

TEST_F(AiKey, WithoutAConfigurationFolder) {
  EXPECT_EQ(answer_error(save_ai_key("sk-test")), "No config dir");
  EXPECT_EQ(answer_json(read_ai_key()), "\"\"");
}

}  // namespace
}  // namespace keep::testing_support
