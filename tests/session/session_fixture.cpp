/*
 * Builds the fake p4 that session tests run. SetUp writes a shell dispatcher as bin/p4, which
 * picks a reply script by verb and hands over to the recording fake. reply() turns a Reply into
 * such a script, and runs() parses the recorded lines back into P4Run values. The test and the
 * fake meet only in the scratch folder and in environment variables, so SetUp must come before any
 * reply or run.
 */
#include "session_fixture.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

namespace keep::testing_support {

namespace {

// Picks the script of the run's verb (the first argument after the global options) and hands over
// to the scripted fake p4, which records the run.
constexpr char kDispatcher[] = R"(#!/bin/sh
dir=$(dirname "$0")/..
verb=
skip=
for arg in "$@"; do
  if [ -n "$skip" ]; then skip=; continue; fi
  case "$arg" in
    -p|-u|-c) skip=1 ;;
    -ztag|-Mj) ;;
    *) verb=$arg; break ;;
  esac
done
script="$dir/replies/${verb:-.none}"
[ -f "$script" ] || script="$dir/replies/.default"
FAKE_P4_SCRIPT="$script" exec ")" FAKE_P4_PATH R"(" "$@"
)";

// The temporary stream closes at the end of the statement, so the content is written out before a
// p4 run can read it.
void write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The text in the script's escaped form, so that any byte survives the line-based script.
std::string escaped(const std::string& text) {
  std::string out;
  // Read as unsigned so that byte 0xc3 prints as \xc3; a negative char would be widened to
  // ffffffc3.
  for (unsigned char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7f) {
      // Room for the backslash, the x, two hex digits and the closing zero: a newline becomes
      // \x0a.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// One instruction per line, in the order the fake follows. prints("a\n") gives read-stdin,
// stdout-raw a\x0a, an empty stderr-raw and exit 0.
std::string script_of(const Reply& reply) {
  std::string script;
  if (!reply.exit_before_reading_stdin) script += "read-stdin\n";
  script += "stdout-raw " + escaped(reply.out) + "\n";
  script += "stderr-raw " + escaped(reply.err) + "\n";
  // The signal line replaces the exit line, so exit_code has no effect here.
  if (reply.signal != 0) return script + "signal " + std::to_string(reply.signal) + "\n";
  return script + "exit " + std::to_string(reply.exit_code) + "\n";
}

}  // namespace

Reply prints(std::string out, std::string err, int exit_code) {
  return Reply{std::move(out), std::move(err), exit_code, false, 0};
}

Reply killed_by(int signal, std::string out) { return Reply{std::move(out), "", 0, false, signal}; }

Reply exits_without_reading_stdin() { return Reply{"", "", 0, true, 0}; }

void SessionTest::SetUp() {
  handle_ = &test_support::fresh_recording_app_handle();
  std::filesystem::create_directories(scratch_.path() / "bin");
  std::filesystem::create_directories(scratch_.path() / "replies");
  std::filesystem::create_directories(scratch_.path() / "empty");
  write_file(scratch_.path() / "bin" / "p4", kDispatcher);
  std::filesystem::permissions(scratch_.path() / "bin" / "p4", std::filesystem::perms::owner_all);
  // The dispatcher falls back to this script for a verb without its own, so it must exist before
  // the first run.
  reply(".default", prints(""));

  setenv("FAKE_P4_RECORD", (scratch_.path() / "runs.jsonl").c_str(), 1);
  setenv("FAKE_P4_RECORD_ENV", "P4EDITOR", 1);
}

void SessionTest::TearDown() {
  handle_->take();  // drops a test's emit hook too
}

void SessionTest::reply(const std::string& verb, Reply reply) {
  // Overwrites an earlier script, so the last reply for a verb counts. The name .none matches what
  // the dispatcher uses when it finds no verb.
  write_file(scratch_.path() / "replies" / (verb.empty() ? ".none" : verb), script_of(reply));
}

// Replaces PATH as a whole, so a p4 installed on the machine is not found either.
void SessionTest::hide_p4() { setenv("PATH", (scratch_.path() / "empty").c_str(), 1); }

std::vector<P4Run> SessionTest::runs() const {
  std::vector<P4Run> runs;
  // Before the first run there is no file; the stream then fails to open, the loop ends at once
  // and the list is empty.
  std::ifstream record(scratch_.path() / "runs.jsonl");
  std::string line;
  while (std::getline(record, line)) {
    const nlohmann::json recorded = nlohmann::json::parse(line);
    P4Run run;
    run.args = recorded["argv"].get<std::vector<std::string>>();
    run.args.erase(run.args.begin());  // the program's own name
    // Input that was not recorded as text leaves stdin_data empty.
    if (recorded["stdin"].is_string()) run.stdin_data = recorded["stdin"];
    const nlohmann::json& editor = recorded["env"]["P4EDITOR"];
    run.p4editor = editor.is_string() ? editor.get<std::string>() : "<unset>";
    runs.push_back(std::move(run));
  }
  return runs;
}

std::vector<Event> SessionTest::events() const { return handle_->events(); }

std::string answer_json(const CommandResult& result) {
  // EXPECT marks the test as failed but lets it go on, so an answer of the wrong kind still needs
  // a return value: the empty string.
  EXPECT_EQ(result.kind, CommandResult::Kind::json) << "error answer: " << result.body;
  return result.kind == CommandResult::Kind::json ? result.body : "";
}

std::string answer_error(const CommandResult& result) {
  EXPECT_EQ(result.kind, CommandResult::Kind::error) << "answer: " << result.body;
  return result.kind == CommandResult::Kind::error ? result.body : "";
}

}  // namespace keep::testing_support
