#pragma once
// What every session test shares: a recording event handle and a scripted p4 first on PATH.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/app_handle.h"
#include "core/app_state.h"
#include "core/command_result.h"
#include "path_prefix.h"
#include "recording_app_handle.h"
#include "temp_folder.h"

namespace keep::testing_support {

using Event = keep::test_support::RecordedEvent;

// What the scripted p4 answers to runs of one verb.
struct Reply {
  std::string out;
  std::string err;
  int exit_code = 0;
  bool exit_before_reading_stdin = false;
  int signal = 0;  // dies by this signal in place of exiting
};

// Reads its standard input to the end, prints and exits.
Reply prints(std::string out, std::string err = "", int exit_code = 0);
// Reads its standard input, prints `out` and dies by `signal`.
Reply killed_by(int signal, std::string out = "");
// Exits 0 at once, leaving its standard input unread.
Reply exits_without_reading_stdin();

// One recorded p4 run.
struct P4Run {
  std::vector<std::string> args;
  std::string stdin_data;
  std::string p4editor;  // the P4EDITOR it saw, "<unset>" when none
};

// A connection as a login leaves it.
inline const P4Connection kConnected{
    .port = "depot:1666", .user = "ada", .client = "ada-ws", .root = "/ws"};

class SessionTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs whose verb (the first argument after the global options, "" for none) is `verb` get
  // `reply`;
  // every other run exits 0 without output.
  void reply(const std::string& verb, Reply reply);
  std::vector<P4Run> runs() const;
  std::vector<Event> events() const;
  test_support::RecordingAppHandle& handle() { return *handle_; }
  // PATH without the scripted p4, so that starting p4 fails.
  void hide_p4();

  AppState state;

 private:
  test_support::RecordingAppHandle* handle_ = nullptr;
  test_support::TempFolder scratch_;
  test_support::PathPrefix path_{scratch_.path() / "bin"};
};

// The parsed JSON of a successful answer; fails the test on an error answer.
std::string answer_json(const CommandResult& result);
std::string answer_error(const CommandResult& result);

namespace {
// Parameterised cases show their name, not their bytes, in test listings.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
}  // namespace

}  // namespace keep::testing_support
