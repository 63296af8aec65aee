// Groups: the groups list and the group form, kept whole, with the rights to change it.
#include <algorithm>
#include <map>
#include <set>

#include "options.h"
#include "session.h"

namespace standin {

namespace {

// One row of a group's member list; kind is "user", "owner" or "subgroup". The comparison lets
// save_group tell whether a whole list has changed.
struct Membership {
  std::string group, name, kind;
  bool operator==(const Membership&) const = default;
};

// The limits of a group form, in a real server's order, with what an unset one prints.
struct Limit {
  // Serves both as the field name in the form and as the key under which the value is stored.
  const char* field;
  const char* listed_as;  // the key of `groups` records
  const char* unset;
};
constexpr Limit limits[] = {
    {"MaxResults", "maxResults", "unset"},   {"MaxScanRows", "maxScanRows", "unset"},
    {"MaxLockTime", "maxLockTime", "unset"}, {"MaxOpenFiles", "maxOpenFiles", "unset"},
    {"Timeout", "timeout", "43200"},         {"PasswordTimeout", "passTimeout", "unset"}};

// Members sorted by name, as a real server keeps them.
std::vector<Membership> memberships(Session& session, const std::string& group) {
  // An empty group name selects the rows of all groups.
  auto query = session.store.prepare(
      "SELECT grp, name, kind FROM group_members WHERE ?1 = '' OR grp = ?1 ORDER BY grp, name");
  query.bind(1, group);
  std::vector<Membership> found;
  while (query.step()) found.push_back({query.text(0), query.text(1), query.text(2)});
  return found;
}

// The group's description and limits by field name; set values only.
std::map<std::string, std::string> settings(Session& session, const std::string& group) {
  auto query = session.store.prepare("SELECT field, value FROM group_settings WHERE grp = ?1");
  query.bind(1, group);
  std::map<std::string, std::string> found;
  while (query.step()) found[query.text(0)] = query.text(1);
  return found;
}

// A limit without a stored row prints its unset text, such as "43200" for Timeout.
std::string setting(const std::map<std::string, std::string>& all, const Limit& limit) {
  auto found = all.find(limit.field);
  return found == all.end() ? limit.unset : found->second;
}

bool group_exists(Session& session, const std::string& group) {
  return session.store.single_text("SELECT name FROM groups WHERE name = ?1", group).has_value();
}

void groups(Session& session, const std::vector<std::string>& args) {
  Options options(args, "u:iv");
  if (options.invalid()) session.usage(*options.invalid());
  // The value of -u goes before a plain operand; with neither, member stays empty and nothing is
  // filtered out.
  std::string member = options.has('u')             ? options.value('u')
                       : options.operands().empty() ? std::string()
                                                    : options.operands().front();
  std::set<std::string> printed;
  auto query = session.store.prepare("SELECT name FROM groups ORDER BY name");
  std::vector<std::string> names;
  while (query.step()) names.push_back(query.text(0));
  for (const auto& group : names) {
    auto group_settings = settings(session, group);
    for (const auto& entry : memberships(session, group)) {
      // With a user: the groups that have that user as a member, each once.
      if (!member.empty() && (entry.kind != "user" || entry.name != member)) continue;
      // Each member gets a record of its own that repeats the group's limits, so a group without
      // members gives no record.
      Fields fields = {{"group", group}};
      for (const auto& limit : limits)
        fields.emplace_back(limit.listed_as, setting(group_settings, limit));
      fields.insert(fields.end(), {{"isSubGroup", entry.kind == "subgroup" ? "1" : "0"},
                                   {"isOwner", entry.kind == "owner" ? "1" : "0"},
                                   {"isUser", entry.kind == "user" ? "1" : "0"},
                                   {"user", entry.name}});
      // The insert succeeds only the first time a group is seen. The text form thus names each
      // group once, while the records still list every matching member.
      session.out.record(fields, printed.insert(group).second ? group : "");
    }
  }
}

std::vector<std::string> members_of(const std::vector<Membership>& all, const std::string& kind) {
  std::vector<std::string> names;
  for (const auto& entry : all)
    if (entry.kind == kind) names.push_back(entry.name);
  return names;
}

// Everyone is a super user until the server names its super users. Anyone else must be an owner
// of the group and say so with -a.
void check_rights(Session& session, bool as_owner, const std::string& group,
                  const std::vector<Membership>& members) {
  const std::string& user = session.request.user;
  if (session.config.super_users.empty() || session.config.super_users.count(user)) return;
  if (!as_owner) session.fail("You don't have permission for this operation.", generic::protect);
  // Ownership is judged by the list passed in, which save_group reads before it writes anything,
  // so nobody gains the right by naming themselves in the form they send. A new group has no
  // owners yet, so once super users are named only they can create one.
  bool owner = std::any_of(members.begin(), members.end(), [&](const Membership& entry) {
    return entry.kind == "owner" && entry.name == user;
  });
  if (!owner)
    session.fail("User '" + user + "' is not an owner of group '" + group + "'.", generic::protect);
}

std::string trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(" \t"));
  // For blank text the first erase has emptied the string, and npos + 1 wraps to 0, so this erase
  // is valid and does nothing.
  text.erase(text.find_last_not_of(" \t") + 1);
  return text;
}

void save_group(Session& session, bool as_owner) {
  Form form = parse_form(session.request.input);
  std::string name = form.value("Group");
  if (name.empty() || name.starts_with('-'))
    session.fail("Error in group specification.\nMissing required field 'Group'.", generic::usage);
  bool existed = group_exists(session, name);
  // Both snapshots must be taken before the deletes below: they serve the rights check and, at the
  // end, tell an update from a form that changed nothing.
  auto members_before = memberships(session, name);
  auto settings_before = settings(session, name);
  check_rights(session, as_owner, name, members_before);
  session.store.run("INSERT OR IGNORE INTO groups(name) VALUES(?1)", name);
  // The form replaces the group as a whole. Old rows go first, so a member or setting that the
  // form leaves out is gone afterwards.
  for (const char* sql :
       {"DELETE FROM group_members WHERE grp = ?1", "DELETE FROM group_settings WHERE grp = ?1"})
    session.store.run(sql, name);
  // Pairs each form field with the kind stored for its entries.
  for (const auto& [field, kind] : {std::pair{"Users", "user"}, std::pair{"Owners", "owner"},
                                    std::pair{"Subgroups", "subgroup"}}) {
    const auto* lines = form.lines(field);
    if (!lines) continue;
    for (const auto& line : *lines) {
      std::string entry = trimmed(line);
      if (entry.empty()) continue;
      auto insert = session.store.prepare(
          "INSERT OR IGNORE INTO group_members(grp, name, kind) VALUES(?1, ?2, ?3)");
      insert.bind(1, name).bind(2, entry).bind(3, kind);
      insert.run();
    }
  }
  std::vector<std::pair<std::string, std::string>> given;
  // A description of several lines is stored as one value joined with line feeds; the group form
  // splits it again when it prints.
  if (!form.value("Description").empty())
    given.emplace_back("Description", form.value("Description"));
  for (const auto& limit : limits) {
    std::string value = trimmed(form.value(limit.field));
    // A limit equal to its unset text is not stored: "Timeout: 43200" leaves no row and still
    // prints as 43200. A form that was printed and sent back untouched therefore adds no settings
    // rows for default limits.
    if (!value.empty() && value != limit.unset) given.emplace_back(limit.field, value);
  }
  for (const auto& [field, value] : given) {
    auto insert =
        session.store.prepare("INSERT INTO group_settings(grp, field, value) VALUES(?1, ?2, ?3)");
    insert.bind(1, name).bind(2, field).bind(3, value);
    insert.run();
  }
  // Compares what the store now holds with the snapshots, not the form's text, so differences in
  // blanks or in the order of the names do not count as an update.
  bool same =
      members_before == memberships(session, name) && settings_before == settings(session, name);
  session.out.info("Group " + name +
                   (!existed ? " created."
                    : same   ? " not updated."
                             : " updated."));
}

void group(Session& session, const std::vector<std::string>& args) {
  Options options(args, "oidaAF");
  if (options.invalid()) session.usage(*options.invalid());
  // Handled before the operand check because here the group's name comes from the form.
  if (options.has('i')) return save_group(session, options.has('a'));
  if (options.operands().empty())
    session.fail(
        "Usage: group [ -a|-A ] [ -d | -o | -i ] groupname\nMissing/wrong number of arguments.",
        generic::usage);
  std::string name = options.operands().front();
  if (options.has('d')) {
    // Checked before the deletes, which would succeed silently on a name that has no rows.
    if (!group_exists(session, name))
      session.fail("Group '" + name + "' doesn't exist.", generic::unknown);
    for (const char* sql :
         {"DELETE FROM groups WHERE name = ?1", "DELETE FROM group_members WHERE grp = ?1",
          "DELETE FROM group_settings WHERE grp = ?1"})
      session.store.run(sql, name);
    session.out.info("Group " + name + " deleted.");
    return;
  }
  // An unknown group is no error here: both lookups come back empty, and the form shows the name,
  // the default limits and empty member lists, ready to be filled in.
  auto all = memberships(session, name);
  auto group_settings = settings(session, name);
  Form form;
  form.add("Group", name);
  if (auto description = group_settings.find("Description"); description != group_settings.end())
    form.add_block("Description", text_lines(description->second));
  for (const auto& limit : limits) form.add(limit.field, setting(group_settings, limit));
  form.add_block("Subgroups", members_of(all, "subgroup"));
  form.add_block("Owners", members_of(all, "owner"));
  form.add_block("Users", members_of(all, "user"));
  session.answer_form(
      "# A Perforce Group Specification.\n#\n#  Group:       The name of the group.\n"
      "#  Description: A description of the group (optional).\n"
      "#  MaxResults, MaxScanRows, MaxLockTime, MaxOpenFiles, Timeout, PasswordTimeout:\n"
      "#               Limits of the group's members ('unset' or 'unlimited').\n"
      "#  Subgroups:   Other groups automatically included in this group.\n"
      "#  Owners:      Users allowed to change this group without requiring super\n"
      "#               access permission.\n#  Users:       The users in the group.  One per "
      "line.\n\n",
      form);
}

}  // namespace

void add_group_commands(CommandTable& table) {
  table["groups"] = {groups, false};
  table["group"] = {group, true};
}

}  // namespace standin
