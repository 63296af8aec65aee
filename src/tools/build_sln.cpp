// build_sln: a solution built with MSBuild, its output streamed to the page as build-log events.

#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/app_handle.h"
#include "core/json_text.h"
#include "core/process.h"
#include "core/text.h"
#include "core/text_decoding.h"
#include "tools/commands.h"
#include "tools/msbuild.h"

namespace keep {

namespace {

// One build-log event; keys in ascending order. Nothing is sent while APP_HANDLE is empty.
void emit_build_log(std::string_view line, bool done, bool ok) {
  AppHandle* handle = app_handle();
  if (handle == nullptr) return;
  std::string payload = "{\"done\":";
  payload += done ? "true" : "false";
  payload += ",\"line\":";
  append_json_string(payload, line);
  payload += ",\"ok\":";
  payload += ok ? "true" : "false";
  payload += '}';
  handle->emit("build-log", std::move(payload));
}

class BuildOutput {
 public:
  // Sends a non-blank line as it is and notes what it says of the build.
  void line(std::string_view text) {
    if (trim_view(text).empty()) return;
    classify(text);
    emit_build_log(text, false, false);
  }

  // Standard output arrives in pieces; whole lines are sent at once. From the first line that is
  // not UTF-8 on, output is only drained.
  void output(std::string_view chunk) {
    pending_.append(chunk);
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1)
      output_line(std::string_view(pending_).substr(start, end - start));
    pending_.erase(0, start);
  }
  void end_of_output() {
    if (!pending_.empty()) output_line(pending_);
    pending_.clear();
  }

  // Standard error, after all output: sent only when all of it is UTF-8.
  void errors(std::string_view text) {
    if (!is_valid_utf8(text)) return;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view piece = text.substr(0, end);
      if (piece.ends_with('\r')) piece.remove_suffix(1);
      line(piece);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
  }

  // The result line decides when there is one; the exit code otherwise.
  bool succeeded(int exit_code) const {
    return finished_ ? succeeded_ && !error_seen_ : exit_code == 0;
  }

 private:
  void output_line(std::string_view text) {
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (draining_ || !is_valid_utf8(text)) {
      draining_ = true;
      return;
    }
    line(text);
  }

  void classify(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (lower.find("result: succeeded") != std::string::npos) finished_ = succeeded_ = true;
    if (lower.find("result: failed") != std::string::npos) finished_ = true;
    if (lower.find(": error ") != std::string::npos ||
        lower.find(") error ") != std::string::npos || lower.find("error msb") != std::string::npos)
      error_seen_ = true;
  }

  std::string pending_;
  bool draining_ = false;
  bool finished_ = false;
  bool succeeded_ = false;
  bool error_seen_ = false;
};

CommandResult fail_build(const std::string& text) {
  emit_build_log(text, true, false);
  return CommandResult::error(text);
}

}  // namespace

CommandResult build_sln(const std::string& path, const std::string& config) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return fail_build("Solution not found: " + path);

  const MsbuildCommand msbuild = find_msbuild();
  emit_build_log("MSBuild: " + msbuild.shown, false, false);
  emit_build_log(
      "Building " + path + (config.empty() ? "" : "  [" + config + " | Win64]") + " \u2026", false,
      false);

  ProcessSpec spec;
  spec.program = msbuild.program;
  std::error_code ignored;  // absolute, so that no solution path can pass for a switch
  spec.args = msbuild.leading_args;
  spec.args.insert(spec.args.end(), {std::filesystem::absolute(path, ignored).string(), "/m",
                                     "/nologo", "/v:minimal", "/clp:NoSummary"});
  if (!config.empty())
    spec.args.insert(spec.args.end(), {"/p:Configuration=" + config, "/p:Platform=Win64"});

  BuildOutput output;
  bool started = false;
  auto run = run_process_streaming(
      spec, [&](std::string_view chunk) { output.output(chunk); }, [&] { started = true; });
  if (!run && !started)
    return fail_build("Could not start MSBuild (Visual Studio C++ tools installed?): " +
                      run.error());
  if (!run) return fail_build(run.error());
  output.end_of_output();
  output.errors(run.value().err);

  const ProcessOutcome& outcome = run.value();
  if (!output.succeeded(outcome.term_signal != 0 ? -1 : outcome.exit_code)) {
    emit_build_log("\u2717 Build FAILED.", true, false);
    return CommandResult::error("Build failed");
  }
  emit_build_log("\u2713 Build succeeded.", true, true);
  return CommandResult::json("\"ok\"");
}

}  // namespace keep
