/*
 * Holds the list of commands the page can call and finds one by name. The list is built once, on
 * first use, from the body functions of the perforce, session and tools headers. A second
 * structure, also built once, groups pointers to the entries by name length, so a lookup compares
 * only names as long as the one asked for. Neither changes afterwards, which lets entry pointers
 * be kept and shared between threads.
 */
#include "commands/command_table.h"

#include <array>
#include <vector>

#include "perforce/annotate_diff.h"
#include "perforce/commit.h"
#include "perforce/description.h"
#include "perforce/file_actions.h"
#include "perforce/file_preview.h"
#include "perforce/folders_search.h"
#include "perforce/group_member.h"
#include "perforce/history.h"
#include "perforce/opened.h"
#include "perforce/pending_changes.h"
#include "perforce/reconcile.h"
#include "perforce/resolve.h"
#include "perforce/shelves.h"
#include "perforce/submit.h"
#include "perforce/sync.h"
#include "perforce/undo_change.h"
#include "perforce/users_groups.h"
#include "session/console.h"
#include "session/login.h"
#include "session/server_info.h"
#include "session/workspaces.h"
#include "tools/commands.h"

namespace keep {

namespace {

// These bounds must cover the table's names, now from "ue_log" (6) to "p4_reopen_default" (17).
// They size the index and filter lookups, so a longer command needs the upper bound raised before
// it can be indexed, and a shorter one is not found until the lower bound drops.
constexpr std::size_t shortest_name = 6;
constexpr std::size_t longest_name = 17;

// Keys pair with the body's parameters by position, leaving out a leading state parameter. A wrong
// number of keys does not compile, but two swapped keys of the same type do, and would hand the
// body its values crossed. The keys are the names the page sends, so their spelling, as in
// "tailBytes", is part of the interface.
std::vector<CommandEntry> build_table() {
  return {
      // Session
      wired("p4_info", p4_info),
      wired("p4_disconnect", p4_disconnect),
      wired("p4_login", p4_login, "port", "user", "password", "client"),
      wired("p4_restore", p4_restore, "port", "user", "client"),
      wired("p4_clients", p4_clients, "port", "user"),
      wired("p4_switch_client", p4_switch_client, "client"),
      wired("p4_console", p4_console, "args"),
      // Opened files, reconcile, folders and search, sync
      wired("p4_opened", p4_opened, "scope"),
      wired("p4_opened_all", p4_opened_all, "scope"),
      wired("p4_scan", p4_scan, "scope"),
      wired("p4_reconcile", p4_reconcile, "path"),
      wired("p4_dirs", p4_dirs, "path"),
      wired("p4_search_files", p4_search_files, "query", "scope"),
      wired("p4_sync", p4_sync, "scope"),
      // File actions and resolve
      wired("p4_add", p4_add, "files"),
      wired("p4_edit", p4_edit, "files"),
      wired("p4_delete", p4_delete, "files"),
      wired("p4_revert", p4_revert, "files"),
      wired("p4_lock", p4_lock, "files"),
      wired("p4_unlock", p4_unlock, "files"),
      wired("p4_resolve_list", p4_resolve_list),
      wired("p4_resolve_file", p4_resolve_file, "file", "mode"),
      // Changelists and shelves
      wired("p4_changes", p4_changes),
      wired("p4_describe", p4_describe, "change"),
      wired("p4_latest_change", p4_latest_change, "scope"),
      wired("p4_shelve", p4_shelve, "change"),
      wired("p4_unshelve", p4_unshelve, "change"),
      wired("p4_delete_shelf", p4_delete_shelf, "change"),
      wired("p4_shelved_files", p4_shelved_files, "change"),
      wired("p4_commit", p4_commit, "description", "files"),
      wired("p4_reopen_to", p4_reopen_to, "change", "files"),
      wired("p4_reopen_default", p4_reopen_default, "files"),
      wired("p4_submit", p4_submit, "description", "files"),
      wired("p4_submit_change", p4_submit_change, "change"),
      wired("p4_set_desc", p4_set_desc, "change", "description"),
      wired("p4_undo_change", p4_undo_change, "change"),
      // History, users, groups and depots
      wired("p4_history", p4_history, "path"),
      wired("p4_annotate", p4_annotate, "spec"),
      wired("p4_diff", p4_diff, "file"),
      wired("p4_diff2", p4_diff2, "spec1", "spec2"),
      wired("p4_users", p4_users),
      wired("p4_groups", p4_groups, "user"),
      wired("p4_depots", p4_depots),
      wired("p4_group_member", p4_group_member, "group", "user", "add"),
      // File preview and depot write
      wired("read_file", read_file, "path"),
      wired("read_depot", read_depot, "depot"),
      wired("print_depot", print_depot, "spec"),
      wired("write_depot", write_depot, "depot", "content", "restore"),
      // Project tools
      wired("open_in_explorer", open_in_explorer, "target"),
      wired("list_editors", list_editors),
      wired("open_in_editor", open_in_editor, "depot", "editor"),
      wired("launch_file", launch_file, "path"),
      wired("find_uproject", find_uproject, "scope"),
      wired("find_sln", find_sln, "scope"),
      wired("build_sln", build_sln, "path", "config"),
      wired("ue_log", ue_log, "uproject", "tailBytes"),
      wired("uasset_thumbnail", uasset_thumbnail, "spec", "historical"),
      wired("uasset_export_3d", uasset_export_3d, "depot", "uproject"),
      wired("read_ai_key", read_ai_key),
      wired("save_ai_key", save_ai_key, "key"),
  };
}

const std::vector<CommandEntry>& table() {
  // A function-local static is initialised once even when threads race to the first call. The
  // vector must stay unchanged after that, since the index and the queued command tasks hold
  // pointers to its elements.
  static const std::vector<CommandEntry> commands = build_table();
  return commands;
}

using NamesByLength = std::array<std::vector<const CommandEntry*>, longest_name + 1>;

// The array is indexed directly by name length, hence one slot more than the longest name; slots 0
// to 5 stay empty. Within a slot the entries keep table order, so if two commands shared a name
// the earlier one would be found.
const NamesByLength& names_by_length() {
  static const NamesByLength index = [] {
    NamesByLength by_length;
    for (const CommandEntry& command : table()) by_length[command.name.size()].push_back(&command);
    return by_length;
  }();
  return index;
}

}  // namespace

std::span<const CommandEntry> command_table() { return table(); }

const CommandEntry* find_command(std::string_view name) {
  // This check also keeps the index access below within the array, whatever length the page sends.
  // "p4_sync" has 7 bytes and is the fourth entry of slot 7, after p4_info, p4_scan and p4_dirs;
  // "P4_SYNC" reaches the same slot and matches nothing.
  if (name.size() < shortest_name || name.size() > longest_name) return nullptr;
  for (const CommandEntry* command : names_by_length()[name.size()]) {
    if (command->name == name) return command;
  }
  return nullptr;
}

}  // namespace keep
