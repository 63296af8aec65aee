// The client's own settings files: tickets (P4TICKETS, "address=user:ticket") and
// trusted fingerprints (P4TRUST, "address fingerprint"). Both are written 0600.
#pragma once

#include <optional>
#include <string>

namespace standin {

class KeyedFile {
 public:
  // `separator` divides the key from the value on each line.
  KeyedFile(std::string path, char separator) : path_(std::move(path)), separator_(separator) {}
  std::optional<std::string> get(const std::string& key) const;
  // Replaces the line for `key`; an empty value removes it.
  bool put(const std::string& key, const std::string& value) const;

 private:
  std::string path_;
  char separator_;
};

std::string tickets_path();
std::string trust_path();
// Ticket lines are keyed by address and user together.
std::string ticket_key(const std::string& address, const std::string& user);

}  // namespace standin
