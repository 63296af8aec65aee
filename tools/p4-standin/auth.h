// Passwords and tickets: who may run a command, and the tickets "login" hands out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session.h"

namespace standin {

// Stored form of a password (salted hash); never the password itself.
std::string hash_password(const std::string& user, const std::string& password);
std::optional<std::string> stored_password(Session& session, const std::string& user);
bool password_matches(Session& session, const std::string& user, const std::string& password);

// Seconds left on the request's ticket for its user, or nothing without a valid one.
std::optional<std::int64_t> ticket_seconds_left(Session& session);
bool ticket_expired(Session& session);
std::string issue_ticket(Session& session, const std::string& user);

// Reports why the request may not run and gives false; true when it may.
bool authorised(Session& session);

// Creates the user record the first time a user changes anything, as the server does.
void ensure_user(Session& session);

std::string random_hex(std::size_t bytes);

}  // namespace standin
