// build_sln against the MSBuild stand-in: the events a build sends, and its outcome.

#include <gtest/gtest.h>

#include <future>

#include "tools/commands.h"
#include "tools_fixture.h"

namespace keep::testing_support {
namespace {

// One event of a build, as the tests compare it. done marks the last line of a build, and ok is
// true on that line if the build succeeded.
struct Line {
  std::string line;
  bool done;
  bool ok;
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this through the namespace of Line and uses it to print mismatches readably, so
// it has to stay in the same namespace as the type.
void PrintTo(const Line& line, std::ostream* out) {
  *out << "{" << testing::PrintToString(line.line) << (line.done ? ", done" : "")
       << (line.ok ? ", ok" : "") << "}";
}

// These two end a build that ran; one that could not start ends with its own failure text.
const std::string kFailed = "\u2717 Build FAILED.";
const std::string kSucceeded = "\u2713 Build succeeded.";

class BuildSln : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    std::filesystem::create_symlink(PROJECT_STANDINS "/msbuild", scratch() / "standins/msbuild");
    environment.set("MSBUILD_STANDIN_RECORD", (scratch() / "msbuild-args").string());
  }

  // A solution whose build plays `steps` (see the stand-in).
  std::string solution(const std::string& steps, const std::string& name = "Game") {
    // The steps lie beside the solution under the same name, so builds that run at the same time
    // need different names.
    workspace_file(name + ".sln.standin", steps);
    return workspace_file(name + ".sln", "Microsoft Visual Studio Solution File\r\n").string();
  }

  std::vector<Line> lines() const {
    std::vector<Line> lines;
    for (const Event& event : events()) {
      // Checked here so that each test that reads the lines also checks the event name.
      EXPECT_EQ(event.name, "build-log");
      lines.push_back({event.payload["line"], event.payload["done"], event.payload["ok"]});
    }
    return lines;
  }

  // The output lines between the two opening lines and the final one.
  std::vector<std::string> output() const {
    std::vector<std::string> output;
    const std::vector<Line> all = lines();
    // Skips the "MSBuild:" and "Building" lines. Writing i + 1 < size instead of i < size - 1
    // keeps an empty list from wrapping around to a huge bound.
    for (std::size_t i = 2; i + 1 < all.size(); ++i) output.push_back(all[i].line);
    return output;
  }

  std::string msbuild() const { return (scratch() / "standins/msbuild").string(); }
};

TEST_F(BuildSln, SuccessfulBuildStreamsItsLinesInOrder) {
  // Of five printed lines three are forwarded: the empty one and the one of blanks and a tab are
  // dropped. Leading spaces stay, and the carriage return before the line end goes.
  const std::string sln = solution(
      "out   Determining projects to restore...\n"
      "out \n"
      "out    \\t \n"
      "out Source.cpp(9): warning C4244: conversion\n"
      "sleep 0.05\n"
      "raw   Result: Succeeded\\r\\n\n"
      "exit 0\n");
  EXPECT_EQ(answer_json(build_sln(sln, "Development Editor")), "\"ok\"");
  EXPECT_EQ(lines(),
            (std::vector<Line>{
                {"MSBuild: " + msbuild(), false, false},
                {"Building " + sln + "  [Development Editor | Win64] \u2026", false, false},
                {"  Determining projects to restore...", false, false},
                {"Source.cpp(9): warning C4244: conversion", false, false},
                {"  Result: Succeeded", false, false},
                {kSucceeded, true, true},
            }));
  // Compares the raw text as well, which pins the order of the keys and the absence of spaces.
  EXPECT_EQ(events()[0].payload_text,
            R"({"done":false,"line":"MSBuild: )" + msbuild() + R"(","ok":false})");
  // A configuration with a space stays one argument, and naming a configuration also adds the
  // platform Win64.
  EXPECT_EQ(read_file(scratch() / "msbuild-args"),
            "arg " + sln +
                "\narg /m\narg /nologo\narg /v:minimal\narg /clp:NoSummary\n"
                "arg /p:Configuration=Development Editor\narg /p:Platform=Win64\n");
}

TEST_F(BuildSln, OutcomeRule) {
  struct Case {
    std::string steps;
    bool succeeded;
  };
  // An error line fails the build even after a success line. Otherwise a result line decides, in
  // any mix of capitals and against the exit code: the first row succeeds with exit 1, the fourth
  // fails with exit 0. With neither, the exit code decides. "error-free" is not an error line, and
  // in the last row the bad byte leaves exit 0 to decide.
  const std::vector<Case> cases = {
      {"out Build RESULT: SUCCEEDED\nexit 1\n", true},
      {"out Result: Succeeded\nout Source.cpp(12): error C2065: 'x': undeclared\n", false},
      {"out Result: Succeeded\nout Game.vcxproj : error MSB3073: exited with code 6\n", false},
      {"out Result: Failed\nexit 0\n", false},
      {"out nothing decisive\nexit 0\n", true},
      {"out nothing decisive\nexit 2\n", false},
      {"out error-free\nsleep 0\nraw \\xff\\n\nexit 0\n", true},
  };
  for (const Case& c : cases) {
    // Drops the events of the row before, so that the last line belongs to this build.
    handle().take();
    const CommandResult result = build_sln(solution(c.steps), "");
    const Line last = lines().back();
    if (c.succeeded) {
      EXPECT_EQ(answer_json(result), "\"ok\"") << c.steps;
      EXPECT_EQ(last, (Line{kSucceeded, true, true})) << c.steps;
    } else {
      EXPECT_EQ(answer_error(result), "Build failed") << c.steps;
      EXPECT_EQ(last, (Line{kFailed, true, false})) << c.steps;
    }
  }
}

TEST_F(BuildSln, EmptyConfigurationAddsNoSwitches) {
  const std::string sln = solution("exit 0\n");
  EXPECT_EQ(answer_json(build_sln(sln, "")), "\"ok\"");
  EXPECT_EQ(lines()[1].line, "Building " + sln + " \u2026");
  EXPECT_EQ(read_file(scratch() / "msbuild-args"),
            "arg " + sln + "\narg /m\narg /nologo\narg /v:minimal\narg /clp:NoSummary\n");
}

// Without msbuild on PATH the .NET SDK's "dotnet msbuild" builds, with the same arguments.
TEST_F(BuildSln, DotnetMsbuildWhenThereIsNoMsbuild) {
  std::filesystem::remove(scratch() / "standins/msbuild");
  const auto dotnet = scratch() / "standins/dotnet";
  std::ofstream(dotnet) << "#!/bin/sh\n[ \"$1\" = msbuild ] || exit 3\nshift\nexec "
                        << PROJECT_STANDINS << "/msbuild \"$@\"\n";
  std::filesystem::permissions(dotnet, std::filesystem::perms::owner_all);
  // Replaces the whole PATH rather than adding to it, which keeps other folders from supplying an
  // msbuild.
  environment.set("PATH", (scratch() / "standins").string() + ":/usr/bin:/bin");
  const std::string sln = solution("out   Result: Succeeded\nexit 0\n");
  EXPECT_EQ(answer_json(build_sln(sln, "")), "\"ok\"");
  EXPECT_EQ(lines()[0].line, "MSBuild: " + dotnet.string() + " msbuild");
  EXPECT_EQ(read_file(scratch() / "msbuild-args"),
            "arg " + sln + "\narg /m\narg /nologo\narg /v:minimal\narg /clp:NoSummary\n");
}

TEST_F(BuildSln, ARelativeSolutionReachesMSBuildAsAnAbsolutePath) {
  // The working directory belongs to the whole process, so it is put back before the expectations
  // run.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(workspace());
  // A file name that starts like a switch: passed on as given, MSBuild would take it for a target
  // option. An absolute path starts with a slash and cannot be mistaken that way.
  solution("exit 0\n", "-t:Clean");
  const CommandResult result = build_sln("-t:Clean.sln", "");
  std::filesystem::current_path(before);
  EXPECT_EQ(answer_json(result), "\"ok\"");
  EXPECT_EQ(read_file(scratch() / "msbuild-args")
                .substr(0, read_file(scratch() / "msbuild-args").find('\n')),
            "arg " + (workspace() / "-t:Clean.sln").string());
  // The line for the page keeps the path as the caller wrote it.
  EXPECT_EQ(lines()[1].line, "Building -t:Clean.sln \u2026");
}

TEST_F(BuildSln, OutputThatIsNotUtf8StopsForwardingButTheBuildEnds) {
  // The byte E9 followed by a space is not valid UTF-8. Nothing from that line on counts, neither
  // the error line nor "Result: Failed", which leaves exit code 0.
  const std::string sln = solution(
      "out first\n"
      "out caf\\xe9 in windows-1252\n"
      "out Source.cpp(1): error C1000: never seen\n"
      "out Result: Failed\n"
      "exit 0\n");
  EXPECT_EQ(answer_json(build_sln(sln, "")), "\"ok\"");  // the exit code decides
  EXPECT_EQ(output(), (std::vector<std::string>{"first"}));
  EXPECT_EQ(lines().back(), (Line{kSucceeded, true, true}));
}

TEST_F(BuildSln, StandardErrorComesAfterAllOutputAndNeverBlocksIt) {
  // 256 KiB on standard error before standard output ends: more than a pipe holds.
  std::string steps;
  // A process that fills the pipe of its error output blocks until someone reads it, so a reader
  // that waited for the end of standard output first would hang here.
  for (int i = 0; i < 2048; ++i) steps += "err stderr line " + std::string(110, 'e') + "\n";
  steps += "out after the flood\nerr last error line\nout Result: Succeeded\n";
  EXPECT_EQ(answer_json(build_sln(solution(steps), "")), "\"ok\"");
  const std::vector<std::string> out = output();
  // Two lines of standard output, then 2048 flood lines and the last error line.
  ASSERT_EQ(out.size(), 2u + 2049u);
  EXPECT_EQ(out[0], "after the flood");
  EXPECT_EQ(out[1], "Result: Succeeded");
  EXPECT_EQ(out.back(), "last error line");

  handle().take();
  // The second line would fail the build if it were read; the bad byte in the first discards it
  // too.
  EXPECT_EQ(answer_json(build_sln(solution("err bad \\xff byte\nerr 1>x.cpp: error C1: y\n"), "")),
            "\"ok\"");
  EXPECT_TRUE(output().empty());  // standard error that is not UTF-8 is dropped whole
}

TEST_F(BuildSln, EveryLineCountsWhateverTheVolume) {
  // An error line after 5 MB of error output still fails the build; only a bounded part of the
  // error lines is held for the page.
  const std::string warning(999, 'w');
  // With its line end a warning is 1000 bytes, so 5120000 bytes make 5120 lines. The late error
  // line fails the build although the page does not get it: the last line forwarded is still a
  // warning.
  EXPECT_EQ(answer_error(build_sln(solution("flood err 5120000 " + warning +
                                            "\nerr x.cpp(1): error C1: late\n"
                                            "out Result: Succeeded\n"),
                                   "")),
            "Build failed");
  const std::vector<std::string> out = output();
  EXPECT_EQ(out.front(), "Result: Succeeded");
  EXPECT_GT(out.size(), 4000u);
  // Fewer than the result line and all 5120 warnings together, so some were held back.
  EXPECT_LT(out.size(), 1u + 5120u);
  EXPECT_EQ(out.back(), warning);

  // More than 256 MiB of output is no failure: the result line after it decides.
  handle().take();
  // 270000000 bytes are just over 256 MiB, which is 268435456. The success line after them still
  // outweighs exit code 3.
  EXPECT_EQ(
      answer_json(build_sln(solution("flood out 270000000\nout Result: Succeeded\nexit 3\n"), "")),
      "\"ok\"");
  EXPECT_EQ(output(), (std::vector<std::string>{"Result: Succeeded"}));
}

TEST_F(BuildSln, FailuresBeforeTheBuildSendOneFinalEvent) {
  const std::string missing = (workspace() / "Missing.sln").string();
  EXPECT_EQ(answer_error(build_sln(missing, "Development")), "Solution not found: " + missing);
  // The check for the file comes before the two opening lines, so the failure is the sole event.
  EXPECT_EQ(lines(), (std::vector<Line>{{"Solution not found: " + missing, true, false}}));

  handle().take();
  std::filesystem::remove(scratch() / "standins/msbuild");
  // With this folder alone on PATH there is neither an msbuild nor a dotnet to fall back on.
  environment.set("PATH", (scratch() / "standins").string());
  const std::string sln = solution("exit 0\n");
  const std::string failure =
      "Could not start MSBuild (Visual Studio C++ tools installed?): program not found";
  EXPECT_EQ(answer_error(build_sln(sln, "")), failure);
  // The opening lines go out before the start is tried, so here they precede the failure.
  EXPECT_EQ(lines(), (std::vector<Line>{{"MSBuild: msbuild", false, false},
                                        {"Building " + sln + " \u2026", false, false},
                                        {failure, true, false}}));
}

TEST_F(BuildSln, TwoBuildsSideBySideEachEndOnce) {
  // The pauses make the two builds overlap, so their lines can mix in any order. The checks below
  // therefore count lines and do not compare positions.
  const std::string good =
      solution("out good 1\nsleep 0.2\nout good 2\nout Result: Succeeded\n", "Good");
  const std::string bad = solution("out bad 1\nsleep 0.2\nout bad 2\nexit 5\n", "Bad");
  auto first = std::async(std::launch::async, [&] { return build_sln(good, ""); });
  auto second = std::async(std::launch::async, [&] { return build_sln(bad, ""); });
  EXPECT_EQ(answer_json(first.get()), "\"ok\"");
  EXPECT_EQ(answer_error(second.get()), "Build failed");
  std::vector<Line> finals;
  std::vector<std::string> output_lines;
  for (const Line& line : lines()) {
    if (line.done) finals.push_back(line);
    if (line.line.starts_with("good") || line.line.starts_with("bad"))
      output_lines.push_back(line.line);
  }
  // One final line for each build; with one success among them, the other is the failure.
  EXPECT_EQ(finals.size(), 2u);
  EXPECT_EQ(std::count(finals.begin(), finals.end(), Line{kSucceeded, true, true}), 1);
  EXPECT_EQ(output_lines.size(), 4u);
}

}  // namespace
}  // namespace keep::testing_support
