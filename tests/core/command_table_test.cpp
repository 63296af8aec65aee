/*
 * Compares the command table with a second list written out by hand: names, argument keys, kinds
 * and order, and whether the body takes the state. Adding, removing or changing a command
 * therefore needs the same edit here, and a new total also changes the literal 60 in the checks.
 * The remaining tests try lookup with exact names and near misses, then send every listed name
 * through the dispatcher and count the answers.
 */
#include "commands/command_table.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "answer_collector.h"

namespace keep {
namespace {

// One letter per kind lets a row read like a signature: {"change", S}, {"files", L} is a text
// followed by a list of texts.
constexpr ArgKind S = ArgKind::text;
constexpr ArgKind L = ArgKind::text_list;
constexpr ArgKind B = ArgKind::boolean;
constexpr ArgKind U = ArgKind::unsigned_integer;

// The arguments sit in a vector, not a map, because their order is part of what is compared.
struct Expected {
  bool takes_state;
  std::vector<std::pair<std::string_view, ArgKind>> args;
};

// Every command the page may call, with its arguments in declaration order.
const std::map<std::string_view, Expected>& expected_commands() {
  // Built on the first call and kept until the program ends. A map silently drops a row whose name
  // is already present, so a repeated row shows only as a size below 60.
  static const std::map<std::string_view, Expected> commands = {
      {"p4_info", {true, {}}},
      {"p4_disconnect", {true, {}}},
      {"p4_login", {true, {{"port", S}, {"user", S}, {"password", S}, {"client", S}}}},
      {"p4_restore", {true, {{"port", S}, {"user", S}, {"client", S}}}},
      {"p4_clients", {false, {{"port", S}, {"user", S}}}},
      {"p4_switch_client", {true, {{"client", S}}}},
      {"p4_console", {true, {{"args", L}}}},
      {"p4_opened", {true, {{"scope", S}}}},
      {"p4_opened_all", {true, {{"scope", S}}}},
      {"p4_scan", {true, {{"scope", S}}}},
      {"p4_reconcile", {true, {{"path", S}}}},
      {"p4_dirs", {true, {{"path", S}}}},
      {"p4_search_files", {true, {{"query", S}, {"scope", S}}}},
      {"p4_sync", {true, {{"scope", S}}}},
      {"p4_add", {true, {{"files", L}}}},
      {"p4_edit", {true, {{"files", L}}}},
      {"p4_delete", {true, {{"files", L}}}},
      {"p4_revert", {true, {{"files", L}}}},
      {"p4_lock", {true, {{"files", L}}}},
      {"p4_unlock", {true, {{"files", L}}}},
      {"p4_resolve_list", {true, {}}},
      {"p4_resolve_file", {true, {{"file", S}, {"mode", S}}}},
      {"p4_changes", {true, {}}},
      {"p4_describe", {true, {{"change", S}}}},
      {"p4_latest_change", {true, {{"scope", S}}}},
      {"p4_shelve", {true, {{"change", S}}}},
      {"p4_unshelve", {true, {{"change", S}}}},
      {"p4_delete_shelf", {true, {{"change", S}}}},
      {"p4_shelved_files", {true, {{"change", S}}}},
      {"p4_commit", {true, {{"description", S}, {"files", L}}}},
      {"p4_reopen_to", {true, {{"change", S}, {"files", L}}}},
      {"p4_reopen_default", {true, {{"files", L}}}},
      {"p4_submit", {true, {{"description", S}, {"files", L}}}},
      {"p4_submit_change", {true, {{"change", S}}}},
      {"p4_set_desc", {true, {{"change", S}, {"description", S}}}},
      {"p4_history", {true, {{"path", S}}}},
      {"p4_annotate", {true, {{"spec", S}}}},
      {"p4_diff", {true, {{"file", S}}}},
      {"p4_diff2", {true, {{"spec1", S}, {"spec2", S}}}},
      {"p4_undo_change", {true, {{"change", S}}}},
      {"p4_users", {true, {}}},
      {"p4_groups", {true, {{"user", S}}}},
      {"p4_depots", {true, {}}},
      {"p4_group_member", {true, {{"group", S}, {"user", S}, {"add", B}}}},
      {"read_file", {true, {{"path", S}}}},
      {"read_depot", {true, {{"depot", S}}}},
      {"print_depot", {true, {{"spec", S}}}},
      {"write_depot", {true, {{"depot", S}, {"content", S}, {"restore", B}}}},
      {"open_in_explorer", {true, {{"target", S}}}},
      {"list_editors", {false, {}}},
      {"open_in_editor", {true, {{"depot", S}, {"editor", S}}}},
      {"launch_file", {true, {{"path", S}}}},
      {"find_uproject", {true, {{"scope", S}}}},
      {"find_sln", {true, {{"scope", S}}}},
      {"build_sln", {false, {{"path", S}, {"config", S}}}},
      {"ue_log", {true, {{"uproject", S}, {"tailBytes", U}}}},
      {"uasset_thumbnail", {true, {{"spec", S}, {"historical", B}}}},
      {"uasset_export_3d", {true, {{"depot", S}, {"uproject", S}}}},
      {"read_ai_key", {false, {}}},
      {"save_ai_key", {false, {{"key", S}}}},
  };
  return commands;
}

TEST(CommandTable, HoldsExactlyTheSixtyCommandsWithTheirArgumentsInOrder) {
  // Equal sizes make one pass enough: if the table has 60 entries, none listed twice, and each is
  // found among the 60 expected names, then no expected name can be absent from the table.
  ASSERT_EQ(expected_commands().size(), 60u);
  ASSERT_EQ(command_table().size(), 60u);
  std::set<std::string_view> seen;
  for (const CommandEntry& command : command_table()) {
    SCOPED_TRACE(command.name);
    EXPECT_TRUE(seen.insert(command.name).second) << "listed twice";
    const auto expected = expected_commands().find(command.name);
    // Must stop the test here, as the lines below dereference the iterator.
    ASSERT_NE(expected, expected_commands().end());
    EXPECT_EQ(command.takes_state, expected->second.takes_state);
    // Also has to stop on a mismatch, because the loop indexes both lists by the table's length.
    ASSERT_EQ(command.args.size(), expected->second.args.size());
    for (std::size_t i = 0; i < command.args.size(); ++i) {
      EXPECT_EQ(command.args[i].key, expected->second.args[i].first);
      EXPECT_EQ(command.args[i].kind, expected->second.args[i].second);
    }
  }
}

TEST(CommandTable, FindsEveryNameByExactComparison) {
  for (const auto& [name, expected] : expected_commands()) {
    const CommandEntry* found = find_command(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->name, name);
    // The bounds are met exactly: ue_log has 6 characters and p4_reopen_default has 17. A shorter
    // or longer new name needs these two numbers changed.
    EXPECT_GE(name.size(), 6u);
    EXPECT_LE(name.size(), 17u);
  }
}

TEST(CommandTable, RejectsNamesThatAreNotCommands) {
  using namespace std::literals;
  // The sv suffix keeps the full length of a literal, embedded zeros included. "p4_ope\0ed" is
  // nine characters, as long as p4_opened, and "p4_opened\0" is ten, so a comparison that stopped
  // at a zero byte would wrongly accept the latter. Others fall just outside the length bounds:
  // "p4_ad" has 5 characters and "p4_reopen_defaultx" has 18.
  const std::string_view rejected[] = {"P4_opened"sv,
                                       "p4_Opened"sv,
                                       "p4_opened "sv,
                                       " p4_opened"sv,
                                       "p4_opened\n"sv,
                                       "p4_ad"sv,
                                       "p4_reopen_defaultx"sv,
                                       "p4_reopen_default_"sv,
                                       ""sv,
                                       "p4_opene"sv,
                                       "p4_ope\0ed"sv,
                                       "p4_opened_al"sv,
                                       "ue_log2"sv,
                                       "p4_opened\0"sv};
  for (std::string_view name : rejected) EXPECT_EQ(find_command(name), nullptr) << name;
}

TEST(CommandTable, TheDispatcherStartsEveryCommandAndAnswersEachOnce) {
  test_support::AnswerCollector collector;
  {
    AppState state;
    WorkerPool pool(4);
    CommandHost host{state, pool};
    for (const auto& [name, expected] : expected_commands()) {
      // No arguments are sent, so a command that needs a text, such as p4_sync, ends in a refusal.
      // Commands that declare none, such as p4_info, have nothing to refuse, and their bodies run
      // on a state that was never filled in.
      EXPECT_TRUE(command_dispatcher(host, {std::string(name), nlohmann::json::object()},
                                     collector.respond()))
          << name;
    }
    // The wait has to come before the block closes, since a pool that goes away drops the tasks
    // still in its queue and their answers would be lost.
    ASSERT_TRUE(collector.wait_for(60));
  }  // every task has ended here
  // Counted again after the pool has gone, so that a late extra answer would push the total past
  // 60.
  EXPECT_EQ(collector.answers().size(), 60u);
}

}  // namespace
}  // namespace keep
