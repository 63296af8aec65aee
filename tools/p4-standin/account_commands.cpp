// Server and account commands: info, login, logout, passwd, user, users, depots.
#include <algorithm>
#include <set>

#include "auth.h"
#include "options.h"
#include "session.h"

namespace standin {

namespace {

constexpr const char* server_version = "P4D/LINUX26X86_64/2024.2/STANDIN (2026/12/01)";

// Hours aren't wrapped into days: 3725 seconds give "01:02:05" and 90000 give "25:00:00".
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
  // Cuts the port at the last colon, so "host:4242" becomes "host" and colons inside the host part
  // survive. Without a colon, rfind gives npos and the whole text is kept.
  std::string address = request.client_address.substr(0, request.client_address.rfind(':'));
  // The answer is built twice side by side, as named fields and as readable text; a value added to
  // one usually belongs in the other too.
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
    // Without a workspace the record has a placeholder name and lacks clientRoot and clientLock,
    // so readers can't count on those two.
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

// With -s it only reports on the current ticket; otherwise it checks the password given as input
// and issues a new ticket. A user without a password gets an informational answer and no ticket in
// both cases.
void login(Session& session, const std::vector<std::string>& args) {
  Options options(args, "sa");
  if (options.invalid()) session.usage(*options.invalid());
  const std::string& user = session.request.user;
  // A missing stored password and an empty one count alike as no password.
  bool has_password = !stored_password(session, user).value_or("").empty();
  if (options.has('s')) {
    // With require_login off, -s gives this answer to users who have a password as well.
    if (!has_password || !session.config.require_login) {
      session.out.info("'login' not necessary, no password set for this user.");
      return;
    }
    // No time left has two causes with different messages and codes: a ticket that ran out, or
    // none that is valid. The code below reads *left, so it depends on fail not returning.
    auto left = ticket_seconds_left(session);
    if (!left) {
      if (ticket_expired(session))
        session.fail("Your session has expired, please login again.", generic::illegal);
      session.fail("Perforce password (P4PASSWD) invalid or unset.", generic::config);
    }
    // Expiration is a point in time, TicketExpiration the seconds that remain. The text drops odd
    // seconds: 5459 left reads as 1 hours 30 minutes.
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
  // The ticket goes out through a call of its own; the record that follows carries only the user
  // and the expiry time.
  session.out.ticket(user, ticket);
  session.out.record(
      {{"User", user}, {"Expiration", std::to_string(session.now + session.config.ticket_seconds)}},
      "User " + user + " logged in.");
}

// With or without -a, every ticket of the user is deleted on the server, so logins made elsewhere
// end too. The client is then told to forget its own copy.
void logout(Session& session, const std::vector<std::string>& args) {
  if (!args.empty() && args.front() != "-a") session.usage(args.front());
  session.store.run("DELETE FROM tickets WHERE user = ?1", session.request.user);
  session.out.forget_ticket(session.request.user);
  session.out.info("User " + session.request.user + " logged out.");
}

// Sets the password of the named user, or of the caller when no name is given. It comes from -P or
// else from the input, and an empty one removes the password.
void passwd(Session& session, const std::vector<std::string>& args) {
  Options options(args, "O:P:");
  if (options.invalid()) session.usage(*options.invalid());
  std::string user = options.operands().empty() ? session.request.user : options.operands().front();
  std::string password;
  if (options.has('P')) {
    password = options.value('P');
  } else {
    // The input must hold the password twice with one line break between: "pw\npw" is accepted,
    // while "pw" alone compares with an empty second copy and fails. Everything after the first
    // line break counts as the second copy, further line breaks included.
    auto newline = session.request.input.find('\n');
    password = session.request.input.substr(0, newline);
    std::string again =
        newline == std::string::npos ? std::string() : session.request.input.substr(newline + 1);
    if (password != again) session.fail("Passwords don't match.", generic::usage);
  }
  // An UPDATE that matches no row isn't an error in SQL, so without this check an unknown user
  // would be told that the password was updated.
  auto exists = session.store.prepare("SELECT 1 FROM users WHERE name = ?1");
  exists.bind(1, user);
  if (!exists.step()) session.fail("User " + user + " doesn't exist.", generic::unknown);
  auto update = session.store.prepare("UPDATE users SET password = ?2 WHERE name = ?1");
  // An empty password is stored as an empty string instead of a hash, because login tests for
  // exactly that to tell that no password is set.
  update.bind(1, user).bind(2, password.empty() ? std::string() : hash_password(user, password));
  update.run();
  // Tickets issued under the former password end here, so the user has to log in again after any
  // change.
  session.store.run("DELETE FROM tickets WHERE user = ?1", user);
  session.out.info(password.empty() ? "Password deleted." : "Password updated.");
}

// One row of the users table. load_users fills it by position, so the members must keep the order
// of the columns in its SELECT.
struct UserRecord {
  std::string name, email, full_name;
  std::int64_t updated = 0, accessed = 0;
};

// An empty name selects all users; any other selects the one with exactly that name, or none. Rows
// come sorted by name.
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

// Has three modes: -i saves the form given as input, -d deletes the user, and otherwise the form
// is printed. With -i the name comes from the form's User field, not from the operand.
void user(Session& session, const std::vector<std::string>& args) {
  Options options(args, "oifd");
  if (options.invalid()) session.usage(*options.invalid());
  std::string name = options.operands().empty() ? session.request.user : options.operands().front();
  if (options.has('i')) {
    Form form = parse_form(session.request.input);
    std::string saved_name = form.value("User");
    if (saved_name.empty()) session.fail("Error in user specification.", generic::usage);
    // Read before the upsert, which would overwrite the values that the "not changed" test
    // compares with.
    auto before = load_users(session, saved_name);
    // A new row gets the current time as both updated and accessed; an existing row keeps its
    // accessed time.
    auto upsert = session.store.prepare(
        "INSERT INTO users(name, email, full_name, updated, accessed) VALUES(?1, ?2, ?3, ?4, ?4) "
        "ON CONFLICT(name) DO UPDATE SET email = ?2, full_name = ?3, updated = ?4");
    std::string email = form.value("Email");
    std::string full_name = form.value("FullName");
    // Empty fields get defaults: user "ann" on host "box" is stored with the email "ann@box" and
    // the full name "ann".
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
  // An unknown name isn't an error: the form is filled with the same defaults that saving would
  // use. Update and Access are left out, as there is no row to take them from.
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
  // No operands means no filter. Otherwise names must match exactly, and the output follows the
  // order of load_users, not that of the operands.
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

void depots(Session& session, const std::vector<std::string>& args) {
  if (!args.empty()) session.usage(args.front());
  auto query = session.store.prepare(
      "SELECT name, type, map, description, created FROM depots ORDER BY name");
  while (query.step()) {
    std::string name = query.text(0), type = query.text(1), map = query.text(2),
                description = query.text(3);
    std::int64_t created = query.number(4);
    // The record gives the creation time in seconds, while the text shows it as a date.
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

// The first flag is true for the commands that can change users or tickets and false for those
// that only read. login, logout and user also set the second flag to false, whereas passwd leaves
// it at its default.
void add_account_commands(CommandTable& table) {
  table["info"] = {info, false};
  table["login"] = {login, true, false};
  table["logout"] = {logout, true, false};
  table["passwd"] = {passwd, true};
  table["user"] = {user, true, false};
  table["users"] = {users, false};
  table["depots"] = {depots, false};
}

}  // namespace standin
