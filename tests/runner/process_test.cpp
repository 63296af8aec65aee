/*
 * Starts real child processes, mostly a scripted fake p4, and checks what the process layer passes
 * in, collects and reports. A spec holds program, arguments, optional standard input and added
 * environment, and may set its own output cap. An outcome holds both outputs, the exit code, the
 * ending signal and any error from writing the input. A failed start or a passed cap gives an
 * error instead of an outcome, while a bad exit code or a signal is still an outcome. Tests that
 * change PATH, the current folder or signal handling alter the whole test program and must put
 * them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "core/process.h"
#include "fake_p4_on_path.h"

namespace keep {
namespace {

using test_support::FakeP4;

class Process : public ::testing::Test {
 protected:
  // A fatal ASSERT needs a function returning void, so a failed run is noted here and an empty
  // outcome returned; the caller's own checks then go on.
  ProcessOutcome run(ProcessSpec spec) {
    auto outcome = run_process(spec);
    EXPECT_TRUE(outcome) << (outcome ? "" : outcome.error());
    return outcome ? outcome.value() : ProcessOutcome{};
  }
  FakeP4 fake_p4;
};

TEST_F(Process, PassesEachArgumentAsOneAndRecordsStandardInputAndEnvironment) {
  // Names the variables the fake writes down. KEEP_REPLACED exists in the test program with
  // another value, so "new" shows that the spec wins over what is inherited; KEEP_UNSET is
  // recorded as null.
  setenv("FAKE_P4_RECORD_ENV", "KEEP_ADDED,KEEP_REPLACED,KEEP_UNSET", 1);
  setenv("KEEP_REPLACED", "old", 1);
  fake_p4.script({"read-stdin", "stdout done"});
  const std::string input = "secret\n" + std::string(300000, 'z');  // more than a pipe holds
  const ProcessOutcome outcome = run({"p4",
                                      {"", "two words", "-a", "ünï"},
                                      input,
                                      {{"KEEP_ADDED", "1"}, {"KEEP_REPLACED", "new"}}});
  unsetenv("KEEP_REPLACED");
  EXPECT_EQ(outcome.out, "done\n");
  EXPECT_EQ(outcome.stdin_write_error, 0);
  const auto runs = fake_p4.runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["argv"], nlohmann::json({"p4", "", "two words", "-a", "ünï"}));
  EXPECT_EQ(runs[0]["stdin"], input);
  EXPECT_EQ(
      runs[0]["env"],
      nlohmann::json({{"KEEP_ADDED", "1"}, {"KEEP_REPLACED", "new"}, {"KEEP_UNSET", nullptr}}));
}

TEST_F(Process, GivesTheNullDeviceAsStandardInputByDefault) {
  // The fake reads to the end of its input. Without a given input it must find the end at once and
  // not wait on the terminal of the test program.
  fake_p4.script({"read-stdin"});
  run({"p4", {}, std::nullopt, {}});
  EXPECT_EQ(fake_p4.runs()[0]["stdin"], "");
}

TEST_F(Process, ReportsExitCodesAndSignals) {
  fake_p4.script({"stdout out", "stderr err", "exit 3"});
  ProcessOutcome outcome = run({"p4", {}, std::nullopt, {}});
  EXPECT_EQ(outcome.out, "out\n");
  EXPECT_EQ(outcome.err, "err\n");
  EXPECT_EQ(outcome.exit_code, 3);
  EXPECT_EQ(outcome.term_signal, 0);

  // Output written before the signal is kept, and the signal is reported in the outcome rather
  // than as an error.
  fake_p4.script({"stdout partial", "signal 9"});
  outcome = run({"p4", {}, std::nullopt, {}});
  EXPECT_EQ(outcome.out, "partial\n");
  EXPECT_EQ(outcome.term_signal, SIGKILL);
}

TEST_F(Process, DrainsBothLargeOutputsWithoutBlocking) {
  // Three MiB on standard error first: a reader that waited for standard output would hang here.
  fake_p4.script({"stderr-bytes 3145728", "stdout-bytes 2097152", "stdout-raw end"});
  const ProcessOutcome outcome = run({"p4", {}, std::nullopt, {}});
  EXPECT_EQ(outcome.err.size(), 3145728u);
  // The 3 is the length of "end". Checking for "xend" shows that the last filler byte and the text
  // after it are joined with nothing lost between.
  EXPECT_EQ(outcome.out.size(), 2097152u + 3);
  EXPECT_TRUE(outcome.out.ends_with("xend"));
}

TEST_F(Process, SurvivesAChildThatExitsBeforeReadingItsInput) {
  // The child closes its input while 4 MiB wait to be written. The write fails with EPIPE, which
  // is kept in the outcome and does not spoil the output or exit code. By default the SIGPIPE of
  // such a write would end the writing program.
  fake_p4.script({"close-stdin", "stdout bye", "exit 0"});
  const ProcessOutcome outcome = run({"p4", {}, std::string(4 << 20, 'x'), {}});
  EXPECT_EQ(outcome.out, "bye\n");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.stdin_write_error, EPIPE);
  EXPECT_EQ(system_error_text(outcome.stdin_write_error), "Broken pipe (os error 32)");
}

TEST_F(Process, StreamsStandardOutputAsItArrives) {
  fake_p4.script({"stdout one", "sleep 20", "stdout two", "stderr-bytes 100000"});
  std::string streamed;
  bool started = false;
  // Standard output goes to the callback and is not kept a second time, so out stays empty;
  // standard error is still collected. How the text is cut into chunks is not fixed, so only the
  // joined text is compared.
  auto outcome = run_process_streaming(
      {"p4", {}, std::nullopt, {}}, [&](std::string_view chunk) { streamed.append(chunk); },
      [&] { started = true; });
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(started);
  EXPECT_EQ(streamed, "one\ntwo\n");
  EXPECT_TRUE(outcome.value().out.empty());
  EXPECT_EQ(outcome.value().err.size(), 100000u);
}

TEST_F(Process, BoundsWhatItKeepsAndEndsTheRunAtTheOutputCap) {
  // Past 256 MiB of standard output the run fails at once; the child is ended before its end.
  // More follows than the pipe holds, so the child cannot have ended by itself.
  fake_p4.script({"stderr-bytes 5242880", "stdout-bytes 268435457", "stdout-bytes 8388608"});
  auto refused = run_process({"p4", {}, std::nullopt, {}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Output too large: more than 256 MiB from p4");
  EXPECT_TRUE(fake_p4.runs().empty());  // it never got to record its end

  // Standard error keeps its first 4 MiB, enough for any error text; the run itself is fine.
  fake_p4.script({"stderr-bytes 5242880", "stdout done"});
  const ProcessOutcome outcome = run({"p4", {}, std::nullopt, {}});
  EXPECT_EQ(outcome.err.size(), 4194304u);
  EXPECT_EQ(outcome.out, "done\n");
}

TEST_F(Process, EndsAChildThatNeverStopsWritingOnEitherOutput) {
  for (const char* step : {"stdout-endless {\"a\":\"b\"}", "stderr-endless oops"}) {
    SCOPED_TRACE(step);
    fake_p4.script({step});
    ProcessSpec spec{"p4", {}, std::nullopt, {}};
    // A small cap of 1 MiB keeps the test short and shows that the message is built from the
    // spec's value.
    spec.max_output = std::size_t{1} << 20;

    auto collected = run_process(spec);
    ASSERT_FALSE(collected);
    EXPECT_EQ(collected.error(), "Output too large: more than 1 MiB from p4");

    std::size_t streamed = 0;
    const auto count = [&](std::string_view chunk) { streamed += chunk.size(); };
    // The empty third argument leaves out the start callback, and the fourth receives standard
    // error. The same counter serves both, so the bounds below hold for whichever output is
    // flooded.
    auto refused = run_process_streaming(spec, count, {}, count);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Output too large: more than 1 MiB from p4");
    // The chunk that passed the cap is handed over, so that a caller can tell; nothing after it.
    EXPECT_GT(streamed, spec.max_output);
    // Bounds the overshoot: the one chunk that passes the cap may add at most 1 MiB.
    EXPECT_LE(streamed, spec.max_output + (std::size_t{1} << 20));
  }
}

TEST(ProcessGroup, EndsWhatTheChildStartedWhenItPassesTheCap) {
  const test_support::TempFolder temp;
  const std::filesystem::path script = temp.path() / "writer";
  const std::filesystem::path pid_file = temp.path() / "helper-pid";
  {
    // The inner block closes the file before the run; Linux refuses to execute a file that is
    // still open for writing.
    std::ofstream file(script);
    // The helper writes to /dev/null, so neither a full nor a closed pipe can stop it, and only a
    // signal will. exec then turns the shell itself into the flooding leader, which passes the
    // cap.
    file << "#!/bin/sh\nyes helper >/dev/null &\necho $! > '" << pid_file.string()
         << "'\nexec yes leader\n";
  }
  chmod(script.c_str(), 0755);
  ProcessSpec spec{script.string(), {}, std::nullopt, {}};
  spec.max_output = std::size_t{1} << 20;
  auto refused = run_process(spec);
  ASSERT_FALSE(refused);

  // The helper, started before the leader began to write, shares its process group.
  std::ifstream pid_text(pid_file);
  pid_t helper = 0;
  ASSERT_TRUE(pid_text >> helper);
  // An ended process may linger as a zombie until its new parent collects it, so state Z counts as
  // gone, as does a missing stat file. The third field is the state.
  const auto gone = [&] {
    std::ifstream stat("/proc/" + std::to_string(helper) + "/stat");
    std::string pid, name, state;
    return !(stat >> pid >> name >> state) || state == "Z";
  };
  // The signal takes effect a little later, so this polls for up to 1000 * 10 ms = 10 seconds.
  for (int i = 0; i < 1000 && !gone(); ++i) usleep(10000);
  EXPECT_TRUE(gone());
}

TEST_F(Process, AnInheritedIgnoredChildSignalDoesNotBreakWaiting) {
  // An ignored SIGCHLD makes the kernel reap children itself, and every wait fails.
  std::signal(SIGCHLD, SIG_IGN);
  fake_p4.script({"stdout hi", "exit 2"});
  const ProcessOutcome outcome = run({"p4", {}, std::nullopt, {}});
  std::signal(SIGCHLD, SIG_DFL);
  EXPECT_EQ(outcome.out, "hi\n");
  EXPECT_EQ(outcome.exit_code, 2);
}

TEST(ProcessStart, LooksOnlyInAbsoluteFoldersOfPath) {
  const test_support::TempFolder temp;
  const std::filesystem::path& folder = temp.path();
  const std::string program = "keep-runner-test-program";
  {
    std::ofstream script(folder / program);
    script << "#!/bin/sh\necho found\n";
  }
  chmod((folder / program).c_str(), 0755);
  const char* saved = getenv("PATH");
  // Copied at once, because the setenv calls below may invalidate the pointer getenv gave.
  const std::string saved_path = saved ? saved : "";
  const std::string cwd = std::filesystem::current_path();
  // Moves into the folder that holds the program, so that searching an empty or relative entry
  // would find it and fail the test.
  std::filesystem::current_path(folder);

  // The current folder, reached through empty and relative entries, is never searched.
  setenv("PATH", ("::.:" + saved_path).c_str(), 1);
  auto missing = run_process({program, {}, std::nullopt, {}});
  setenv("PATH", (folder.string() + ":" + saved_path).c_str(), 1);
  auto found = run_process({program, {}, std::nullopt, {}});
  // PATH and the current folder are restored before the assertions, since a failed ASSERT leaves
  // the test at once.
  setenv("PATH", saved_path.c_str(), 1);
  std::filesystem::current_path(cwd);

  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "program not found");
  ASSERT_TRUE(found);
  EXPECT_EQ(found.value().out, "found\n");
}

// As a shell does, a PATH entry that cannot be run is passed over for the next folder.
TEST(ProcessStart, PassesOverPathEntriesThatCannotBeRun) {
  const test_support::TempFolder temp;
  const std::string program = "keep-runner-test-program";
  const std::filesystem::path blocked = temp.path() / "blocked";
  const std::filesystem::path runnable = temp.path() / "runnable";
  for (const auto& folder : {blocked, runnable}) {
    std::filesystem::create_directory(folder);
    std::ofstream(folder / program) << "#!/bin/sh\necho ran " << folder.filename().string() << "\n";
  }
  // The file is there but has no execute bit, so finding the name alone is not enough.
  chmod((blocked / program).c_str(), 0644);
  chmod((runnable / program).c_str(), 0755);
  const char* saved = getenv("PATH");
  const std::string saved_path = saved ? saved : "";

  // With the blocked folder alone the answer is "program not found", not a permission error: a
  // passed-over entry leaves no trace in the message.
  setenv("PATH", blocked.c_str(), 1);
  auto only_blocked = run_process({program, {}, std::nullopt, {}});
  setenv("PATH", (blocked.string() + ":" + runnable.string()).c_str(), 1);
  auto both = run_process({program, {}, std::nullopt, {}});
  setenv("PATH", saved_path.c_str(), 1);

  ASSERT_FALSE(only_blocked);
  EXPECT_EQ(only_blocked.error(), "program not found");
  ASSERT_TRUE(both) << both.error();
  EXPECT_EQ(both.value().out, "ran runnable\n");
}

TEST(ProcessStart, ReportsTheSystemErrorWhenTheProgramCannotRun) {
  const test_support::TempFolder temp;
  const std::filesystem::path& folder = temp.path();
  std::ofstream(folder / "not-executable") << "data";
  chmod((folder / "not-executable").c_str(), 0644);
  // A program given with its folder is not searched for in PATH, so here the system's own error is
  // reported, unlike in the test above.
  auto result = run_process({(folder / "not-executable").string(), {}, std::nullopt, {}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Permission denied (os error 13)");
}

TEST(SystemErrorText, NamesTheErrorAndItsNumber) {
  EXPECT_EQ(system_error_text(ENOENT), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace keep
