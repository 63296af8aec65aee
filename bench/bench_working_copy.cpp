// How long p4_sync and p4_submit_change of 10,000 files take through the dispatcher, against the
// stand-in's own p4 running the same command on the same data in the same run, and how many
// p4-transfer events the page receives for them. Figures only; nothing is asserted.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_dispatcher.h"
#include "core/app_handle.h"
#include "core/process.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int file_count = 10'000;
// Even, so that each side goes first in half of the rounds.
constexpr int rounds = 4;

void must(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "bench_working_copy: %s\n", what.c_str());
  std::exit(1);
}

// Counts the progress events a page would receive.
class CountingHandle : public keep::AppHandle {
 public:
  void emit(std::string_view event, std::string) override {
    if (event == "p4-transfer") ++transfers;
  }
  std::optional<std::filesystem::path> config_dir() const override { return std::nullopt; }
  // Atomic, because a pool worker can emit while the main thread waits. main sets it to 0 before
  // each dispatched command, so a reading belongs to that command alone.
  std::atomic<long> transfers{0};
};

struct Bench {
  std::filesystem::path work;
  std::string port;
  pid_t server = -1;

  std::string p4(const std::string& client, std::vector<std::string> args,
                 std::optional<std::string> input = std::nullopt) const {
    // Six words go in front, which makes args[6] in the message below the first word the caller
    // gave. That message is built on success too, so `args` must not be empty.
    args.insert(args.begin(), {"-p", port, "-u", "bench", "-c", client});
    auto run = keep::run_process({STANDIN_P4, args, std::move(input), {}});
    must(run.ok() && run.value().exit_code == 0,
         "p4 " + args[6] + " failed: " + (run.ok() ? run.value().err : run.error()));
    return run.value().out;
  }

  // One name serves as both client and folder. The client maps the whole depot but nothing is
  // synced, so a new folder is left empty for the caller to fill.
  std::filesystem::path workspace(const std::string& name) const {
    const std::filesystem::path root = work / name;
    std::filesystem::create_directories(root);
    p4(name, {"client", "-i"},
       "Client: " + name + "\nRoot: " + root.string() + "\nView:\n\t//depot/... //" + name +
           "/...\n");
    return root;
  }
};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One command through the dispatcher and command frame, as the page's call travels.
double dispatched_ms(keep::CommandHost& host, const std::string& command,
                     const nlohmann::json& args) {
  const auto start = Clock::now();
  std::promise<keep::CommandResult> answered;
  // The dispatcher's return value only says whether it took the command; the result comes through
  // the callback. get() blocks until then, which keeps `answered` alive for the callback's
  // reference and puts the whole wait inside the measured time.
  must(keep::command_dispatcher(
           host, {command, args},
           [&](keep::CommandResult result) { answered.set_value(std::move(result)); }),
       command + " not dispatched");
  const keep::CommandResult result = answered.get_future().get();
  must(result.kind == keep::CommandResult::Kind::json, command + " failed: " + result.body);
  return ms_since(start);
}

// A new numbered changelist holding every file of the workspace, opened for edit.
std::string changelist_of_edits(const Bench& bench, const std::string& client) {
  bench.p4(client, {"edit", "//..."});
  const std::string created =
      bench.p4(client, {"change", "-i"}, "Change:\tnew\nDescription:\n\tbench\n");
  // p4 replies in the form "Change 12 created." The number starts at index 7, after "Change ", and
  // the next blank is at 9, so 9 - 7 = 2 characters give "12".
  const std::string number = created.substr(7, created.find(' ', 7) - 7);
  // edit opened the files in the default changelist, and submit -c takes only those of the
  // numbered one, so they are moved there.
  bench.p4(client, {"reopen", "-c", number, "//..."});
  return number;
}

// The ratio is ours over theirs: 1,100 ms against 1,000 ms gives 1.100.
void report(const char* what, double ours, double theirs, long events) {
  std::printf(
      "%-32s p4 direct %8.1f ms   dispatched %8.1f ms   ratio %.3f   p4-transfer events %ld\n",
      what, theirs, ours, ours / theirs, events);
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "keep-bench-XXXXXX").string();
  must(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
  Bench bench{pattern, "", -1};
  const std::string bin = std::filesystem::path(STANDIN_P4).parent_path().string();
  const char* path = getenv("PATH");
  setenv("PATH", (bin + ":" + (path ? path : "")).c_str(), 1);
  // Set before the server is spawned, so that it and the later p4 runs inherit these variables.
  setenv("P4TICKETS", (bench.work / "tickets").c_str(), 1);
  setenv("P4D_REQUIRE_LOGIN", "0", 1);

  const std::string root = (bench.work / "server").string();
  std::filesystem::create_directories(root);
  const std::string p4d = bin + "/p4d";
  std::vector<std::string> args = {p4d, "-r", root, "-p", "127.0.0.1:0"};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change until posix_spawn has run.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  must(posix_spawn(&bench.server, p4d.c_str(), &actions, nullptr, argv.data(), environ) == 0,
       "p4d did not start");
  posix_spawn_file_actions_destroy(&actions);
  for (int i = 0; i < 3000 && !std::filesystem::exists(root + "/server.port"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string number;
  std::ifstream(root + "/server.port") >> number;
  must(!number.empty(), "p4d did not listen");
  bench.port = "127.0.0.1:" + number;

  // 10,000 files in 20 folders, submitted once.
  const std::filesystem::path source = bench.workspace("source");
  {
    // The inner block closes the list, which writes it out before p4 reads it. -x takes the
    // arguments from it one per line, as 10,000 paths could pass the limit on a command line.
    std::ofstream list(bench.work / "files.txt");
    for (int i = 0; i < file_count; ++i) {
      // Integer division puts 500 files in each folder: file 499 goes to d0, 500 to d1 and 9,999
      // to d19.
      const std::filesystem::path file = source / "Content" / ("d" + std::to_string(i / 500)) /
                                         ("asset" + std::to_string(i) + ".txt");
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << "content of file " << i << "\n";
      list << file.string() << "\n";
    }
  }
  bench.p4("source", {"-x", (bench.work / "files.txt").string(), "add"});
  bench.p4("source", {"submit", "-d", "seed"});

  auto handle = std::make_shared<CountingHandle>();
  keep::store_app_handle(handle);
  keep::AppState state;
  keep::WorkerPool pool(1);
  keep::CommandHost host{state, pool};

  // Best of the rounds, the two sides taking turns to go first; every sync fills an empty
  // workspace.
  double sync_ours = 1e300, sync_theirs = 1e300, submit_ours = 1e300, submit_theirs = 1e300;
  // Overwritten in each round, so the report shows the events of the last round beside the best
  // times.
  long sync_events = 0, submit_events = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      const bool ours = (side + round) % 2 == 0;
      const std::string name = (ours ? "ours-" : "direct-") + std::to_string(round);
      const std::filesystem::path target = bench.workspace(name);
      if (ours) {
        // The dispatched commands get no connection in their arguments, so the state has to name
        // this round's workspace before they run.
        state.replace({bench.port, "bench", name, target.string()});
        handle->transfers = 0;
        sync_ours = std::min(sync_ours, dispatched_ms(host, "p4_sync", {{"scope", ""}}));
        sync_events = handle->transfers;
      } else {
        const auto start = Clock::now();
        bench.p4(name, {"sync", "//..."});
        sync_theirs = std::min(sync_theirs, ms_since(start));
      }
      // Untimed, and the same for both sides. The files are opened but not altered, so submit
      // sends the contents the sync brought.
      const std::string change = changelist_of_edits(bench, name);
      if (ours) {
        handle->transfers = 0;
        submit_ours =
            std::min(submit_ours, dispatched_ms(host, "p4_submit_change", {{"change", change}}));
        submit_events = handle->transfers;
      } else {
        const auto start = Clock::now();
        bench.p4(name, {"submit", "-c", change});
        submit_theirs = std::min(submit_theirs, ms_since(start));
      }
    }
  }

  std::printf("best of %d rounds, %d files each\n", rounds, file_count);
  report("p4_sync", sync_ours, sync_theirs, sync_events);
  report("p4_submit_change", submit_ours, submit_theirs, submit_events);

  // Here p4d is a direct child, so waitpid can hold the cleanup until it has exited; otherwise it
  // could still be writing under the folder being removed.
  kill(bench.server, SIGTERM);
  waitpid(bench.server, nullptr, 0);
  std::filesystem::remove_all(bench.work);
  return 0;
}
