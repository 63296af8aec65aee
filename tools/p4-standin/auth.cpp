/*
 * Decides whether a request may run, using the users and tickets tables of the session's store. A
 * request passes when login is not required, when its user has no password, or when it carries a
 * live ticket or the right password, tried in that order. Passwords are kept as "salt:digest", and
 * tickets are random strings with an absolute expiry time that is compared with the session's
 * clock.
 */
#include "auth.h"

#include <fstream>

#include "md5.h"

namespace standin {

// Each byte gives two characters, high half first, so random_hex(8) is 16 characters long.
std::string random_hex(std::size_t bytes) {
  std::ifstream random("/dev/urandom", std::ios::binary);
  std::string raw(bytes, '\0');
  random.read(raw.data(), static_cast<std::streamsize>(bytes));
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char byte : raw) {
    text += hex[byte >> 4];
    text += hex[byte & 0xf];
  }
  return text;
}

std::string hash_password(const std::string& user, const std::string& password) {
  std::string salt = random_hex(8);
  // The salt is stored in clear before the colon because password_matches needs it to repeat the
  // digest. The user name is hashed too, so the stored value fits only that name; both functions
  // must join the parts identically.
  return salt + ":" + md5_hex(salt + user + "\n" + password);
}

std::optional<std::string> stored_password(Session& session, const std::string& user) {
  return session.store.single_text("SELECT password FROM users WHERE name = ?1", user);
}

bool password_matches(Session& session, const std::string& user, const std::string& password) {
  // An unknown user yields an empty string, which has no colon and so never matches.
  auto stored = stored_password(session, user).value_or("");
  auto colon = stored.find(':');
  if (colon == std::string::npos) return false;
  std::string salt = stored.substr(0, colon);
  return stored.substr(colon + 1) == md5_hex(salt + user + "\n" + password);
}

namespace {

std::optional<std::int64_t> expiry_of(Session& session, const std::string& ticket) {
  if (ticket.empty()) return std::nullopt;
  // The user is part of the lookup, so a ticket issued to one user is not found for another.
  auto query = session.store.prepare("SELECT expires FROM tickets WHERE ticket = ?1 AND user = ?2");
  query.bind(1, ticket).bind(2, session.request.user);
  if (!query.step()) return std::nullopt;
  return query.number(0);
}

}  // namespace

std::optional<std::int64_t> ticket_seconds_left(Session& session) {
  // The password field is tried as a ticket as well, so a client may send its ticket in either
  // place.
  for (const auto* ticket : {&session.request.ticket, &session.request.password}) {
    auto expires = expiry_of(session, *ticket);
    if (expires && *expires > session.now) return *expires - session.now;
  }
  return std::nullopt;
}

// A ticket whose expiry equals the current time is already expired, the exact complement of the
// test in ticket_seconds_left. An unknown ticket is not expired, which lets authorised choose
// between its two messages.
bool ticket_expired(Session& session) {
  auto expires = expiry_of(session, session.request.ticket);
  return expires && *expires <= session.now;
}

std::string issue_ticket(Session& session, const std::string& user) {
  std::string ticket = random_hex(16);
  auto insert = session.store.prepare("INSERT INTO tickets(ticket, user, expires) VALUES(?1, ?2, ?3)");
  // With now at 1000 and ticket_seconds at 600, the row stores 1600.
  insert.bind(1, ticket).bind(2, user).bind(3, session.now + session.config.ticket_seconds);
  insert.run();
  return ticket;
}

bool authorised(Session& session) {
  if (!session.config.require_login) return true;
  const std::string& user = session.request.user;
  if (stored_password(session, user).value_or("").empty()) return true;
  if (ticket_seconds_left(session)) return true;
  if (!session.request.password.empty() &&
      password_matches(session, user, session.request.password))
    return true;
  if (ticket_expired(session))
    session.out.error("Your session has expired, please login again.", generic::illegal);
  else
    session.out.error("Perforce password (P4PASSWD) invalid or unset.", generic::config);
  return false;
}

void ensure_user(Session& session) {
  // OR IGNORE leaves an existing user's row, password included, untouched. The name doubles as
  // full_name, and one time fills both updated and accessed.
  auto insert = session.store.prepare(
      "INSERT OR IGNORE INTO users(name, email, full_name, updated, accessed) "
      "VALUES(?1, ?2, ?1, ?3, ?3)");
  insert.bind(1, session.request.user)
      .bind(2, session.request.user + "@" + session.request.host)
      .bind(3, session.now);
  insert.run();
}

}  // namespace standin
