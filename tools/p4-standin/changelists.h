// Changelist records shared by the change, submit, shelve and undo commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session.h"

namespace standin {

struct Changelist {
  std::int64_t number = 0;
  std::string client, user, status, description, type;
  std::int64_t time = 0;
};

std::optional<Changelist> load_change(Session& session, std::int64_t number);
// A new pending changelist of the request's workspace and user.
std::int64_t create_change(Session& session, const std::string& description);
void save_change(Session& session, const Changelist& change);
bool has_shelved_files(Session& session, std::int64_t number);
// A changelist number argument; fails the command when it is not a number.
std::int64_t change_number(Session& session, const std::string& text);
// The description as forms and tagged output carry it: lines ended by a line feed.
std::string description_text(const std::string& description);

}  // namespace standin
