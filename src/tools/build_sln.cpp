// build_sln: a solution built with MSBuild, its output streamed to the page as build-log events.

#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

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

// What the lines of one build say of it; flags are only ever set.
class BuildVerdict {
 public:
  void classify(std::string_view text) {
    const std::string lower = ascii_lowered(text);
    if (lower.find("result: succeeded") != std::string::npos) finished_ = succeeded_ = true;
    if (lower.find("result: failed") != std::string::npos) finished_ = true;
    if (lower.find(": error ") != std::string::npos ||
        lower.find(") error ") != std::string::npos || lower.find("error msb") != std::string::npos)
      error_seen_ = true;
  }
  void add(const BuildVerdict& other) {
    finished_ = finished_ || other.finished_;
    succeeded_ = succeeded_ || other.succeeded_;
    error_seen_ = error_seen_ || other.error_seen_;
  }
  // The result line decides when there is one; the exit code otherwise.
  bool succeeded(int exit_code) const {
    return finished_ ? succeeded_ && !error_seen_ : exit_code == 0;
  }

 private:
  bool finished_ = false;
  bool succeeded_ = false;
  bool error_seen_ = false;
};

bool is_blank(std::string_view text) { return trim_view(text).empty(); }

// A line longer than this is cut: no build tool prints one, and an endless one must not fill
// memory.
constexpr std::size_t max_line_size = std::size_t{1} << 20;
// The error lines held for the page until MSBuild has ended; later ones are classified only.
constexpr std::size_t max_kept_errors = std::size_t{4} << 20;

// Both outputs of MSBuild, classified line by line as they arrive, whatever their volume. Output
// lines reach the page at once; error lines after all output, and only when all of them are UTF-8,
// so they are classified apart and count only then.
class BuildOutput {
 public:
  void output(std::string_view chunk) { output_lines_.feed(chunk); }
  void errors(std::string_view chunk) { error_lines_.feed(chunk); }

  // Once MSBuild has ended: the last lines, then the held error lines.
  BuildVerdict finish() {
    output_lines_.finish();
    error_lines_.finish();
    if (errors_are_text_) {
      for (const std::string& line : kept_errors_) emit_build_log(line, false, false);
      verdict_.add(error_verdict_);
    }
    return verdict_;
  }

 private:
  // From the first line that is not UTF-8 on, output is only drained.
  void output_line(std::string_view text) {
    if (draining_ || !is_valid_utf8(text)) {
      draining_ = true;
      return;
    }
    if (is_blank(text)) return;
    verdict_.classify(text);
    emit_build_log(text, false, false);
  }

  void error_line(std::string_view text) {
    if (!errors_are_text_ || !is_valid_utf8(text)) {
      errors_are_text_ = false;
      std::vector<std::string>().swap(kept_errors_);
      return;
    }
    if (is_blank(text)) return;
    error_verdict_.classify(text);
    // The page gets the first lines, as many as the bound holds.
    error_size_ += text.size();
    if (error_size_ <= max_kept_errors) kept_errors_.emplace_back(text);
  }

  LineSplitter output_lines_{[this](std::string_view line) { output_line(line); }, max_line_size};
  LineSplitter error_lines_{[this](std::string_view line) { error_line(line); }, max_line_size};
  BuildVerdict verdict_;
  BuildVerdict error_verdict_;
  bool draining_ = false;
  bool errors_are_text_ = true;
  std::vector<std::string> kept_errors_;
  std::size_t error_size_ = 0;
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

  spec.max_output = 0;  // streamed and classified line by line, whatever the volume

  BuildOutput output;
  bool started = false;
  auto run = run_process_streaming(
      spec, [&](std::string_view chunk) { output.output(chunk); }, [&] { started = true; },
      [&](std::string_view chunk) { output.errors(chunk); });
  if (!run && !started)
    return fail_build("Could not start MSBuild (Visual Studio C++ tools installed?): " +
                      run.error());
  if (!run) return fail_build(run.error());
  const BuildVerdict verdict = output.finish();

  const ProcessOutcome& outcome = run.value();
  if (!verdict.succeeded(outcome.term_signal != 0 ? -1 : outcome.exit_code)) {
    emit_build_log("\u2717 Build FAILED.", true, false);
    return CommandResult::error("Build failed");
  }
  emit_build_log("\u2713 Build succeeded.", true, true);
  return CommandResult::json("\"ok\"");
}

}  // namespace keep
