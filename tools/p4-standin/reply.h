// How the server answers one command: records and messages, formatted the way the
// client asked (plain text, "-ztag" tagged text or "-ztag -Mj" JSON lines), streamed
// to the client as frames.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

// Tagged fields in the order the server writes them.
using Fields = std::vector<std::pair<std::string, std::string>>;

// Message severities and generic codes of the real client library.
namespace severity {
inline constexpr int info = 1, warning = 2, failed = 3, fatal = 4;
}
namespace generic {
inline constexpr int none = 0, usage = 1, unknown = 2, context = 3, illegal = 4, protect = 6,
                     empty = 17, fault = 33, client_code = 34, admin = 35, config = 36, comm = 38;
}

class Reply {
 public:
  Reply(int fd, bool tagged, bool json);
  ~Reply();
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;

  // A data record; `text` is its plain-text form, printed when the client is not tagged.
  void record(const Fields& fields, std::string_view text);
  // An information message; `level` is its generic code ("... " prefixes in text mode).
  void info(std::string_view text, int level = 0);
  void warning(std::string_view text, int generic_code = generic::empty);
  void error(std::string_view text, int generic_code, int severity_code = severity::failed);
  // Bytes written to standard output as they are (print).
  void raw(std::string_view bytes);
  void ticket(std::string_view user, std::string_view ticket);
  void forget_ticket(std::string_view user);
  // Sends what is buffered now, so the client sees it while the command goes on.
  void flush();
  // Ends the answer with the exit status: 1 after any failure, else 0.
  void finish();

  bool failed() const { return failed_; }
  bool tagged() const { return tagged_; }
  bool json() const { return json_; }

 private:
  void message_json(std::string_view data, int generic_code, int severity_code);
  void buffer_out(std::string_view bytes);
  void buffer_err(std::string_view bytes);

  int fd_;
  bool tagged_;
  bool json_;
  bool failed_ = false;
  bool finished_ = false;
  std::string out_;
  std::string err_;
};

// A JSON string literal; bytes that are not UTF-8 become U+FFFD.
std::string json_quote(std::string_view text);

}  // namespace standin
