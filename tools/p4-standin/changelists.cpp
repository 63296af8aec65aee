/*
 * Keeps changelist records in the session's store and turns command arguments into changelist
 * numbers. A new record takes its number from the store's "change" counter and is saved through
 * the same whole-row write as an existing one, so a record must be complete when it is saved.
 */
#include "changelists.h"

#include "forms.h"

namespace standin {

std::optional<Changelist> load_change(Session& session, std::int64_t number) {
  auto query = session.store.prepare(
      "SELECT client, user, status, description, type, time FROM changes WHERE change = ?1");
  query.bind(1, number);
  // No row for the number gives nullopt, which callers must tell apart from a record with empty
  // fields.
  if (!query.step()) return std::nullopt;
  return Changelist{number,        query.text(0), query.text(1),  query.text(2),
                    query.text(3), query.text(4), query.number(5)};
}

std::int64_t create_change(Session& session, const std::string& description) {
  Changelist change{session.store.next_counter("change"), session.request.client,
                    session.request.user, "pending", description, "public", session.now};
  save_change(session, change);
  return change.number;
}

void save_change(Session& session, const Changelist& change) {
  auto upsert = session.store.prepare(
      "INSERT OR REPLACE INTO changes(change, client, user, status, description, time, type) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  // Bind order follows the INSERT's column list, where time precedes type; load_change selects
  // type before time, so the two orders can't be copied from each other.
  upsert.bind(1, change.number)
      .bind(2, change.client)
      .bind(3, change.user)
      .bind(4, change.status)
      .bind(5, change.description)
      .bind(6, change.time)
      .bind(7, change.type);
  upsert.run();
}

bool has_shelved_files(Session& session, std::int64_t number) {
  auto query = session.store.prepare("SELECT 1 FROM shelved WHERE change = ?1 LIMIT 1");
  query.bind(1, number);
  return query.step();
}

std::int64_t change_number(Session& session, const std::string& text) {
  std::int64_t number = 0;
  // Eighteen digits at most reach 999999999999999999, which fits in 64 signed bits, so the sum
  // below can't overflow.
  if (text.empty() || text.size() > 18) session.fail("Invalid changelist number '" + text + "'.", generic::usage);
  for (char c : text) {
    if (c < '0' || c > '9') session.fail("Invalid changelist number '" + text + "'.", generic::usage);
    // "42" goes 0, 4, 4 * 10 + 2 = 42; leading zeros are accepted, and a sign is rejected above.
    number = number * 10 + (c - '0');
  }
  return number;
}

std::string description_text(const std::string& description) {
  std::string text;
  for (const auto& line : text_lines(description)) text += line + "\n";
  return text;
}

}  // namespace standin
