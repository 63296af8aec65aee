#pragma once
// The driver's application handle: every event and every answer becomes one JSON line, written
// through one lock so lines never interleave and keep the order in which the page would get them.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "core/app_handle.h"
#include "core/command_result.h"

namespace keep {

// {"event":"<name>","payload":<payload>}
std::string event_line(std::string_view event, std::string_view payload_json);
// {"answer":"<command>","ok":true,"value":<json>}, {"answer":..,"ok":true,"bytes":N,"sha256":".."}
// or {"answer":..,"ok":false,"error":"<text>"}
std::string answer_line(std::string_view command, const CommandResult& result);

class InvokeOutput : public AppHandle {
 public:
  // `write_line` receives each line without its line break.
  explicit InvokeOutput(std::function<void(const std::string&)> write_line);

  void emit(std::string_view event, std::string payload_json) override;
  std::optional<std::filesystem::path> config_dir() const override;

  void answer(std::string_view command, const CommandResult& result);

 private:
  void write(const std::string& line);

  std::mutex mutex_;
  std::function<void(const std::string&)> write_line_;
};

}  // namespace keep
