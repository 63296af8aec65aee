/*
 * Runs p4 as a child process and hands its output back as records, as text, or as text collected
 * while progress events go out. A run starts from a process made of the connection and the
 * arguments, passes through a decoder for its output mode, and ends in one log event on success or
 * failure. A flag set by the start callback decides how a failed run is worded. Events go through
 * the global app handle and are dropped while it is null.
 */
#include "core/p4_runner.h"

#include "core/app_handle.h"
#include "core/json_output_reader.h"
#include "core/json_text.h"
#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/text.h"

namespace keep {

namespace {

// The caller's arguments go behind those build_p4_command has already put in the spec, so
// connection and mode options stay ahead of the p4 verb.
ProcessSpec p4_process(const P4Connection& connection, bool json_mode,
                       const std::vector<std::string>& args) {
  ProcessSpec spec = build_p4_command(connection, json_mode);
  spec.args.insert(spec.args.end(), args.begin(), args.end());
  return spec;
}

// Logs first and moves the text afterwards: the log call still reads it. The count is 0 for a
// failed run, whatever output came before the failure.
Failure reported_failure(const std::vector<std::string>& args, std::string text) {
  log_p4_command(args, 0, false, text);
  return fail(std::move(text));
}

// Only a p4 that never started is reported as a start failure; a failed wait or an output
// refused later is the system's text alone.
Failure run_failure(const std::vector<std::string>& args, bool started,
                    const std::string& system_text) {
  return reported_failure(args, started ? system_text : "Failed to start p4: " + system_text);
}

// A null `file` marks the closing event. For count 3 and file "a" in a sync the payload is
// {"count":3,"done":false,"file":"a","op":"sync"}; the closing one has "done":true and no file
// key.
void emit_transfer(const std::string& op, long long count, const std::string* file) {
  AppHandle* handle = app_handle();
  if (!handle) return;
  std::string payload = "{\"count\":" + std::to_string(count);
  payload += file ? ",\"done\":false,\"file\":" + json_string(*file) : ",\"done\":true";
  payload += ",\"op\":";
  append_json_string(payload, op);
  payload += '}';
  handle->emit("p4-transfer", std::move(payload));
}

}  // namespace

Result<std::vector<P4Record>> run_p4_json(const P4Connection& connection,
                                          const std::vector<std::string>& args) {
  bool started = false;
  JsonOutputReader reader;
  auto outcome = run_process_streaming(
      p4_process(connection, true, args), [&](std::string_view chunk) { reader.feed(chunk); },
      [&] { started = true; });
  if (!outcome) return run_failure(args, started, outcome.error());
  // The reader has already had standard output chunk by chunk, and a streaming run leaves `out`
  // empty; the outcome brings it the exit state and the standard error. A p4 that ran can
  // therefore still fail here.
  auto records = reader.finish(std::move(outcome.value()));
  if (!records) return reported_failure(args, records.error());
  log_p4_command(args, static_cast<long long>(records.value().size()), true, std::nullopt);
  return records;
}

// The files follow the verb as given, with no escaping here. An empty list runs the verb alone.
Result<std::vector<P4Record>> run_p4_json_cmd(const P4Connection& connection,
                                              const std::string& verb,
                                              const std::vector<std::string>& files) {
  std::vector<std::string> args;
  args.reserve(files.size() + 1);
  args.push_back(verb);
  args.insert(args.end(), files.begin(), files.end());
  return run_p4_json(connection, args);
}

Result<std::string> run_p4_text(const P4Connection& connection,
                                const std::vector<std::string>& args) {
  auto output = run_p4_text_output(connection, args);
  // Already logged by the call above; logging again would report one run twice.
  if (!output) return output.failure();
  return std::move(output.value().text);
}

Result<TextOutput> run_p4_text_output(const P4Connection& connection,
                                      const std::vector<std::string>& args) {
  bool started = false;
  auto outcome = run_process(p4_process(connection, false, args), [&] { started = true; });
  if (!outcome) return run_failure(args, started, outcome.error());
  auto output = read_text_output(outcome.value());
  if (!output) return reported_failure(args, output.error());
  log_p4_command(args, output.value().line_count, true, std::nullopt);
  return output;
}

Result<std::string> run_p4_streamed(const P4Connection& connection,
                                    const std::vector<std::string>& args, const std::string& op) {
  return run_p4_streamed(connection, args, op, steady_millisecond_clock());
}

Result<std::string> run_p4_streamed(const P4Connection& connection,
                                    const std::vector<std::string>& args, const std::string& op,
                                    const MillisecondClock& clock) {
  // Made only once p4 has started, so its clock is first handed over then. The line callback may
  // dereference it unchecked because chunks arrive only after the start callback has run.
  std::optional<TransferThrottle> throttle;
  std::string collected;
  LineSplitter lines([&](std::string_view raw_line) {
    const std::string line = decode_output(raw_line);
    if (throttle->count_line()) {
      const std::string file = transfer_file_name(line);
      emit_transfer(op, throttle->line_count(), &file);
    }
    // Each line is kept, also those for which the throttle lets no event out.
    collected += line;
    collected += '\n';
  });
  auto outcome = run_process_streaming(
      p4_process(connection, false, args), [&](std::string_view chunk) { lines.feed(chunk); },
      [&] { throttle.emplace(clock); });
  // Without a throttle p4 never started.
  if (!outcome) return run_failure(args, throttle.has_value(), outcome.error());
  // Must precede the closing event and the result: a line handed over here still counts in both.
  lines.finish();

  // Sent before the exit code is judged, so a p4 that ran and failed also closes its progress. A
  // failed start or wait returns earlier, without this event.
  emit_transfer(op, throttle->line_count(), nullptr);
  const std::string err = trim(decode_output(outcome.value().err));
  if (auto failure = p4_exit_failure(outcome.value().exit_code, outcome.value().term_signal, err)) {
    return reported_failure(args, std::move(*failure));
  }
  log_p4_command(args, throttle->line_count(), true, std::nullopt);
  // Also removes the line break added after the last line.
  return trim(collected);
}

void log_p4_command(const std::vector<std::string>& args, long long count, bool ok,
                    const std::optional<std::string>& error) {
  AppHandle* handle = app_handle();
  if (!handle) return;
  // "p4 " and the arguments joined by blanks: the blank stays when there are none.
  std::string command = "p4 ";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) command += ' ';
    command += args[i];
  }
  // Keys are written in ascending order, and `err` is null rather than left out when there is no
  // error.
  std::string payload = "{\"cmd\":";
  append_json_string(payload, command);
  payload += ",\"count\":" + std::to_string(count);
  payload += ",\"err\":";
  if (error) {
    append_json_string(payload, *error);
  } else {
    payload += "null";
  }
  payload += ok ? ",\"ok\":true}" : ",\"ok\":false}";
  handle->emit("p4-log", std::move(payload));
}

}  // namespace keep
