// Server and account commands: info, login, logout, passwd, user, users, groups,
// group, depots.
#include <algorithm>
#include <set>

#include "auth.h"
#include "options.h"
#include "session.h"

namespace standin {

namespace {

constexpr const char* server_version = "P4D/LINUX26X86_64/2024.2/STANDIN (2026/12/01)";

std::string uptime_text(std::int64_t seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld",
                static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                static_cast<long long>(seconds % 60));
  return buffer;
}

void info(Session& session, const std::vector<std::string>& args) {
  if (!args.empty()) session.usage(args.front());
  const auto& request = session.request;
  std::string date = time_text(session.now) + " +0000 UTC";
  std::string uptime = uptime_text(session.now - session.config.started);
  std::string address = request.client_address.substr(0, request.client_address.rfind(':'));
  Fields fields = {{"userName", request.user}};
  std::string text = "User name: " + request.user + "\n";
  if (session.has_workspace()) {
    const auto& workspace = session.workspace();
    fields.insert(
        fields.end(),
        {{"clientName", workspace.name}, {"clientRoot", workspace.root}, {"clientLock", "none"}});
    text += "Client name: " + workspace.name + "\nClient host: " + workspace.host +
            "\nClient root: " + workspace.root + "\n";
  } else {
    fields.emplace_back("clientName", "*unknown*");
    text += "Client unknown.\n";
  }
  fields.insert(fields.end(), {{"clientCwd", request.cwd},
                               {"clientHost", request.host},
                               {"peerAddress", request.client_address},
                               {"clientAddress", address},
                               {"serverAddress", session.config.address},
                               {"serverRoot", session.config.root},
                               {"serverDate", date},
                               {"tzoffset", "0"},
                               {"serverUptime", uptime},
                               {"serverVersion", server_version},
                               {"serverLicense", "none"},
                               {"caseHandling", "sensitive"}});
  text += "Current directory: " + request.cwd + "\nPeer address: " + request.client_address +
          "\nClient address: " + address + "\nServer address: " + session.config.address +
          "\nServer root: " + session.config.root + "\nServer date: " + date +
          "\nServer uptime: " + uptime + "\nServer version: " + server_version +
          "\nServer license: none\nCase Handling: sensitive";
  session.out.record(fields, text);
}

void login(Session& session, const std::vector<std::string>& args) {
  Options options(args, "sa");
  if (options.invalid()) session.usage(*options.invalid());
  const std::string& user = session.request.user;
  bool has_password = !stored_password(session, user).value_or("").empty();
  if (options.has('s')) {
    if (!has_password || !session.config.require_login) {
      session.out.info("'login' not necessary, no password set for this user.");
      return;
    }
    auto left = ticket_seconds_left(session);
    if (!left) {
      if (ticket_expired(session))
        session.fail("Your session has expired, please login again.", generic::illegal);
      session.fail("Perforce password (P4PASSWD) invalid or unset.", generic::config);
    }
    session.out.record({{"User", user},
                        {"Expiration", std::to_string(session.now + *left)},
                        {"TicketExpiration", std::to_string(*left)}},
                       "User " + user + " ticket expires in " + std::to_string(*left / 3600) +
                           " hours " + std::to_string(*left / 60 % 60) + " minutes.");
    return;
  }
  if (!has_password) {
    session.out.info("'login' not necessary, no password set for this user.");
    return;
  }
  if (!password_matches(session, user, session.request.input))
    session.fail("Password invalid.", generic::illegal);
  std::string ticket = issue_ticket(session, user);
  session.out.ticket(user, ticket);
  session.out.record(
      {{"User", user}, {"Expiration", std::to_string(session.now + session.config.ticket_seconds)}},
      "User " + user + " logged in.");
}

void logout(Session& session, const std::vector<std::string>& args) {
  if (!args.empty() && args.front() != "-a") session.usage(args.front());
  session.store.run("DELETE FROM tickets WHERE user = ?1", session.request.user);
  session.out.forget_ticket(session.request.user);
  session.out.info("User " + session.request.user + " logged out.");
}

void passwd(Session& session, const std::vector<std::string>& args) {
  Options options(args, "O:P:");
  if (options.invalid()) session.usage(*options.invalid());
  std::string user = options.operands().empty() ? session.request.user : options.operands().front();
  std::string password;
  if (options.has('P')) {
    password = options.value('P');
  } else {
    auto newline = session.request.input.find('\n');
    password = session.request.input.substr(0, newline);
    std::string again =
        newline == std::string::npos ? std::string() : session.request.input.substr(newline + 1);
    if (password != again) session.fail("Passwords don't match.", generic::usage);
  }
  auto exists = session.store.prepare("SELECT 1 FROM users WHERE name = ?1");
  exists.bind(1, user);
  if (!exists.step()) session.fail("User " + user + " doesn't exist.", generic::unknown);
  auto update = session.store.prepare("UPDATE users SET password = ?2 WHERE name = ?1");
  update.bind(1, user).bind(2, password.empty() ? std::string() : hash_password(user, password));
  update.run();
  session.store.run("DELETE FROM tickets WHERE user = ?1", user);
  session.out.info(password.empty() ? "Password deleted." : "Password updated.");
}

struct UserRecord {
  std::string name, email, full_name;
  std::int64_t updated = 0, accessed = 0;
};

std::vector<UserRecord> load_users(Session& session, const std::string& only) {
  auto query = session.store.prepare(
      "SELECT name, email, full_name, updated, accessed FROM users WHERE ?1 = '' OR name = ?1 "
      "ORDER BY name");
  query.bind(1, only);
  std::vector<UserRecord> users;
  while (query.step())
    users.push_back(
        {query.text(0), query.text(1), query.text(2), query.number(3), query.number(4)});
  return users;
}

void user(Session& session, const std::vector<std::string>& args) {
  Options options(args, "oifd");
  if (options.invalid()) session.usage(*options.invalid());
  std::string name = options.operands().empty() ? session.request.user : options.operands().front();
  if (options.has('i')) {
    Form form = parse_form(session.request.input);
    std::string saved_name = form.value("User");
    if (saved_name.empty()) session.fail("Error in user specification.", generic::usage);
    auto before = load_users(session, saved_name);
    auto upsert = session.store.prepare(
        "INSERT INTO users(name, email, full_name, updated, accessed) VALUES(?1, ?2, ?3, ?4, ?4) "
        "ON CONFLICT(name) DO UPDATE SET email = ?2, full_name = ?3, updated = ?4");
    std::string email = form.value("Email");
    std::string full_name = form.value("FullName");
    upsert.bind(1, saved_name)
        .bind(2, email.empty() ? saved_name + "@" + session.request.host : email)
        .bind(3, full_name.empty() ? saved_name : full_name)
        .bind(4, session.now);
    upsert.run();
    bool unchanged =
        !before.empty() && before.front().email == email && before.front().full_name == full_name;
    session.out.info("User " + saved_name + (unchanged ? " not changed." : " saved."));
    return;
  }
  if (options.has('d')) {
    session.store.run("DELETE FROM users WHERE name = ?1", name);
    session.out.info("User " + name + " deleted.");
    return;
  }
  auto found = load_users(session, name);
  Form form;
  form.add("User", name);
  form.add("Type", "standard");
  form.add("Email", found.empty() ? name + "@" + session.request.host : found.front().email);
  if (!found.empty()) {
    form.add("Update", time_text(found.front().updated));
    form.add("Access", time_text(found.front().accessed));
  }
  form.add("FullName", found.empty() ? name : found.front().full_name);
  session.answer_form(
      "# A Perforce User Specification.\n#\n#  User:        The user's user name.\n"
      "#  Type:        Either 'service', 'operator', or 'standard'.\n"
      "#  Email:       The user's email address; for email review.\n"
      "#  Update:      The date this specification was last modified.\n"
      "#  Access:      The date this user was last active.  Read only.\n"
      "#  FullName:    The user's real name.\n\n",
      form);
}

void users(Session& session, const std::vector<std::string>& args) {
  Options options(args, "am:");
  if (options.invalid()) session.usage(*options.invalid());
  std::set<std::string> wanted(options.operands().begin(), options.operands().end());
  for (const auto& user : load_users(session, "")) {
    if (!wanted.empty() && !wanted.count(user.name)) continue;
    session.out.record({{"User", user.name},
                        {"Type", "standard"},
                        {"Email", user.email},
                        {"Update", std::to_string(user.updated)},
                        {"Access", std::to_string(user.accessed)},
                        {"FullName", user.full_name}},
                       user.name + " <" + user.email + "> (" + user.full_name + ") accessed " +
                           date_text(user.accessed));
  }
}

struct Membership {
  std::string group, name, kind;
};

std::vector<Membership> memberships(Session& session, const std::string& group) {
  auto query = session.store.prepare(
      "SELECT grp, name, kind FROM group_members WHERE ?1 = '' OR grp = ?1 ORDER BY grp, name");
  query.bind(1, group);
  std::vector<Membership> found;
  while (query.step()) found.push_back({query.text(0), query.text(1), query.text(2)});
  return found;
}

bool group_exists(Session& session, const std::string& group) {
  return session.store.single_text("SELECT name FROM groups WHERE name = ?1", group).has_value();
}

void groups(Session& session, const std::vector<std::string>& args) {
  Options options(args, "u:iv");
  if (options.invalid()) session.usage(*options.invalid());
  std::string member = options.has('u')             ? options.value('u')
                       : options.operands().empty() ? std::string()
                                                    : options.operands().front();
  std::set<std::string> printed;
  auto query = session.store.prepare("SELECT name FROM groups ORDER BY name");
  std::vector<std::string> names;
  while (query.step()) names.push_back(query.text(0));
  for (const auto& group : names) {
    auto members = memberships(session, group);
    for (const auto& entry : members) {
      // With a user: the groups that have that user as a member, each once.
      if (!member.empty() && (entry.kind != "user" || entry.name != member)) continue;
      session.out.record({{"group", group},
                          {"maxResults", "unset"},
                          {"maxScanRows", "unset"},
                          {"maxLockTime", "unset"},
                          {"maxOpenFiles", "unset"},
                          {"timeout", "43200"},
                          {"passTimeout", "unset"},
                          {"isSubGroup", entry.kind == "subgroup" ? "1" : "0"},
                          {"isOwner", entry.kind == "owner" ? "1" : "0"},
                          {"isUser", entry.kind == "user" ? "1" : "0"},
                          {"user", entry.name}},
                         printed.insert(group).second ? group : "");
    }
  }
}

std::vector<std::string> members_of(const std::vector<Membership>& all, const std::string& kind) {
  std::vector<std::string> names;
  for (const auto& entry : all)
    if (entry.kind == kind) names.push_back(entry.name);
  return names;
}

// Everyone is a super user until the server names its super users; an owner may change the group.
bool may_change_group(Session& session, const std::vector<Membership>& members) {
  const std::string& user = session.request.user;
  if (session.config.super_users.empty() || session.config.super_users.count(user)) return true;
  return std::any_of(members.begin(), members.end(), [&](const Membership& entry) {
    return entry.kind == "owner" && entry.name == user;
  });
}

void group(Session& session, const std::vector<std::string>& args) {
  Options options(args, "oidaAF");
  if (options.invalid()) session.usage(*options.invalid());
  if (options.has('i')) {
    Form form = parse_form(session.request.input);
    std::string name = form.value("Group");
    if (name.empty() || name.starts_with('-'))
      session.fail("Error in group specification.\nMissing required field 'Group'.",
                   generic::usage);
    bool existed = group_exists(session, name);
    auto before = memberships(session, name);
    if (!may_change_group(session, before))
      session.fail("You don't have permission for this operation.", generic::protect);
    session.store.run("INSERT OR IGNORE INTO groups(name) VALUES(?1)", name);
    session.store.run("DELETE FROM group_members WHERE grp = ?1", name);
    for (const auto& [field, kind] : {std::pair{"Users", "user"}, std::pair{"Owners", "owner"},
                                      std::pair{"Subgroups", "subgroup"}}) {
      const auto* lines = form.lines(field);
      if (!lines) continue;
      for (std::string entry : *lines) {
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        if (entry.empty()) continue;
        auto insert = session.store.prepare(
            "INSERT OR IGNORE INTO group_members(grp, name, kind) VALUES(?1, ?2, ?3)");
        insert.bind(1, name).bind(2, entry).bind(3, kind);
        insert.run();
      }
    }
    auto after = memberships(session, name);
    bool same =
        before.size() == after.size() && std::equal(before.begin(), before.end(), after.begin(),
                                                    [](const Membership& a, const Membership& b) {
                                                      return a.name == b.name && a.kind == b.kind;
                                                    });
    session.out.info("Group " + name +
                     (!existed ? " created."
                      : same   ? " not updated."
                               : " updated."));
    return;
  }
  if (options.operands().empty())
    session.fail(
        "Usage: group [ -a|-A ] [ -d | -o | -i ] groupname\nMissing/wrong number of arguments.",
        generic::usage);
  std::string name = options.operands().front();
  if (options.has('d')) {
    if (!group_exists(session, name))
      session.fail("Group '" + name + "' doesn't exist.", generic::unknown);
    for (const char* sql :
         {"DELETE FROM groups WHERE name = ?1", "DELETE FROM group_members WHERE grp = ?1"})
      session.store.run(sql, name);
    session.out.info("Group " + name + " deleted.");
    return;
  }
  auto all = memberships(session, name);
  Form form;
  form.add("Group", name);
  for (const char* limit : {"MaxResults", "MaxScanRows", "MaxLockTime", "MaxOpenFiles"})
    form.add(limit, "unset");
  form.add("Timeout", "43200");
  form.add("PasswordTimeout", "unset");
  form.add_block("Subgroups", members_of(all, "subgroup"));
  form.add_block("Owners", members_of(all, "owner"));
  form.add_block("Users", members_of(all, "user"));
  session.answer_form(
      "# A Perforce Group Specification.\n#\n#  Group:       The name of the group.\n"
      "#  Subgroups:   Other groups automatically included in this group.\n"
      "#  Owners:      Users allowed to change this group without requiring super\n"
      "#               access permission.\n#  Users:       The users in the group.  One per "
      "line.\n\n",
      form);
}

void depots(Session& session, const std::vector<std::string>& args) {
  if (!args.empty()) session.usage(args.front());
  auto query = session.store.prepare(
      "SELECT name, type, map, description, created FROM depots ORDER BY name");
  while (query.step()) {
    std::string name = query.text(0), type = query.text(1), map = query.text(2),
                description = query.text(3);
    std::int64_t created = query.number(4);
    session.out.record({{"name", name},
                        {"time", std::to_string(created)},
                        {"type", type},
                        {"map", map},
                        {"desc", description}},
                       "Depot " + name + " " + date_text(created) + " " + type + " " + map + " '" +
                           description + "'");
  }
}

}  // namespace

void add_account_commands(CommandTable& table) {
  table["info"] = {info, false};
  table["login"] = {login, true, false};
  table["logout"] = {logout, true, false};
  table["passwd"] = {passwd, true};
  table["user"] = {user, true, false};
  table["users"] = {users, false};
  table["groups"] = {groups, false};
  table["group"] = {group, true};
  table["depots"] = {depots, false};
}

}  // namespace standin
