// Previews of large files against the plain tools doing the same transfer, and the memory a
// refused very large print costs. A stand-in server holds a 64 MiB revision made at run time.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "core/process.h"
#include "perforce/file_preview.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int rounds = 5;
// 67,108,864 bytes, a multiple of 8, so the fill in bench_transfers, which writes whole 8-byte
// words, leaves no tail of zeros.
constexpr std::size_t revision_size = std::size_t{64} << 20;

void must(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "bench_file_preview: %s\n", what.c_str());
  std::exit(1);
}

// Takes the fastest round, since other load on the machine can only add time. 1e300 is larger than
// a real timing, so the first round replaces it.
double best_ms(const std::function<void()>& work) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

// VmHWM is the kernel's high-water mark for resident memory and does not fall when memory is
// freed, so a later reading still includes earlier work. std::stol skips the blanks after the
// label and stops at the unit. Returns -1 when the line is missing.
long peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

keep::ProcessOutcome must_run(const keep::ProcessSpec& spec, const std::string& what) {
  auto run = keep::run_process(spec);
  must(run.ok() && run.value().exit_code == 0, what + ": " + (run ? run.value().err : run.error()));
  return std::move(run.value());
}

// Before anything else grows the process: a print whose output is 1 GiB, refused after it.
void bench_refused_print(const std::filesystem::path& folder) {
  const std::filesystem::path bin = folder / "huge-bin";
  std::filesystem::create_directories(bin);
  // The blanks around $* let ' print ' match as a whole word in any position, the last included.
  // exec puts head in the shell's place, so the process that was started is the one writing; other
  // commands exit with 1.
  std::ofstream(bin / "p4") << "#!/bin/sh\n"
                               "case \" $* \" in *' print '*) exec head -c 1073741824 /dev/zero;; "
                               "esac\nexit 1\n";
  std::filesystem::permissions(bin / "p4", std::filesystem::perms::owner_all);
  const std::string path = getenv("PATH");
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);

  keep::AppState state;
  state.replace({"bench:1666", "ann", "ann-ws", folder.string()});
  // Read before the print, so that peak minus idle is what the print added: 12 MiB before and 20
  // MiB after would show as +8.0 MiB.
  const long idle = peak_resident_kib();
  const auto start = Clock::now();
  const keep::CommandResult refused = keep::print_depot(state, "//depot/huge.bin");
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // The exact text is compared, so a print that failed for another reason does not count as a
  // refusal.
  must(refused.body == "File is too large to preview", "1 GiB print not refused: " + refused.body);
  const long peak = peak_resident_kib();
  std::printf(
      "refused 1 GiB print: peak RSS %.1f MiB, idle process %.1f MiB (+%.1f MiB, target < 100); "
      "%.0f ms\n",
      peak / 1024.0, idle / 1024.0, (peak - idle) / 1024.0, ms);
  setenv("PATH", path.c_str(), 1);
}

struct Server {
  pid_t pid = -1;
  std::string port;
  ~Server() {
    // pid stays -1 until a server has been started, and kill(-1) would signal every process this
    // user may signal. The server is a child of the shell that popen ran, so it cannot be waited
    // for here.
    if (pid > 0) kill(pid, SIGTERM);
  }
};

void bench_transfers(const std::filesystem::path& folder) {
  const std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  const std::string p4 = bin + "/p4";
  const std::filesystem::path root = folder / "ws";
  std::filesystem::create_directories(root);
  setenv("P4TICKETS", (folder / "tickets").c_str(), 1);
  setenv("P4TRUST", (folder / "trust").c_str(), 1);
  setenv("P4D_REQUIRE_LOGIN", "0", 1);
  setenv("PATH", (bin + ":" + getenv("PATH")).c_str(), 1);

  Server server;
  const std::string server_root = (folder / "server").string();
  // Port 0 lets the system pick a free port. With the server's own output discarded, the pid from
  // echo is all that reaches the pipe for fscanf.
  const std::string command =
      bin + "/p4d -r " + server_root + " -p 127.0.0.1:0 >/dev/null 2>&1 & echo $!";
  FILE* started = popen(command.c_str(), "r");
  must(started != nullptr && std::fscanf(started, "%d", &server.pid) == 1, "p4d did not start");
  pclose(started);
  const std::filesystem::path port_file = folder / "server" / "server.port";
  // Waits at most 500 x 10 ms = 5 s; a file still missing or empty after that fails the check on
  // server.port.
  for (int i = 0; i < 500 && !std::filesystem::exists(port_file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream(port_file) >> server.port;
  must(!server.port.empty(), "p4d did not listen");
  server.port = "127.0.0.1:" + server.port;

  const std::vector<std::string> global = {"-p", server.port, "-u", "ann", "-c", "ann-ws"};
  auto p4_args = [&](std::vector<std::string> args) {
    args.insert(args.begin(), global.begin(), global.end());
    return args;
  };
  must_run({p4,
            p4_args({"client", "-i"}),
            "Client: ann-ws\nRoot: " + root.string() + "\nView:\n\t//depot/... //ann-ws/...\n",
            {}},
           "client");
  std::string content(revision_size, '\0');
  std::mt19937_64 random(42);
  for (std::size_t i = 0; i + 8 <= content.size(); i += 8) {
    const std::uint64_t word = random();
    std::memcpy(content.data() + i, &word, 8);
  }
  const std::string file = (root / "big.bin").string();
  // The temporary stream closes at the end of this statement, so the whole file is written out
  // before p4 add and submit read it.
  std::ofstream(file, std::ios::binary) << content;
  must_run({p4, p4_args({"add", file}), std::nullopt, {}}, "add");
  must_run({p4, p4_args({"submit", "-d", "big"}), std::nullopt, {}}, "submit");

  keep::AppState state;
  state.replace({server.port, "ann", "ann-ws", root.string()});
  const double print_ms = best_ms([&] {
    const keep::CommandResult printed = keep::print_depot(state, "//depot/big.bin#1");
    // The message is built in each timed round, even on success, so substr keeps it to 200 bytes
    // instead of copying the 64 MiB body.
    must(printed.kind == keep::CommandResult::Kind::bytes && printed.body.size() == revision_size,
         "print_depot failed: " + printed.body.substr(0, 200));
  });
  // After the script, sh -c takes the next word as $0 and the rest as $@: here p4 and its
  // arguments. The output goes straight to /dev/null, so none of it is carried into the benchmark.
  std::vector<std::string> to_null = {"-c", "exec \"$0\" \"$@\" >/dev/null", p4};
  for (const std::string& arg : p4_args({"print", "-q", "//depot/big.bin#1"}))
    to_null.push_back(arg);
  const double p4_ms = best_ms([&] { must_run({"sh", to_null, std::nullopt, {}}, "p4 print"); });
  std::printf(
      "print_depot of 64 MiB: %.1f ms; p4 print -q to /dev/null %.1f ms (x%.2f, target <= 1.3)\n",
      print_ms, p4_ms, print_ms / p4_ms);

  const double read_ms = best_ms([&] {
    const keep::CommandResult read = keep::read_depot(state, "//depot/big.bin");
    must(read.kind == keep::CommandResult::Kind::bytes && read.body.size() == revision_size,
         "read_depot failed: " + read.body.substr(0, 200));
  });
  // run_process collects cat's output, so this side too moves the 64 MiB through a pipe into this
  // process.
  const double cat_ms = best_ms([&] {
    must(must_run({"cat", {file}, std::nullopt, {}}, "cat").out.size() == revision_size, "cat");
  });
  std::printf("read_depot of 64 MiB: %.1f ms; cat into a pipe %.1f ms (x%.2f, target <= 2.0)\n",
              read_ms, cat_ms, read_ms / cat_ms);
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "keep-bench-XXXXXX").string();
  must(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
  const std::filesystem::path folder(pattern);
  std::printf("best of %d runs\n", rounds);
  // Must stay ahead of bench_transfers, whose 64 MiB buffers would raise the peak for good and
  // hide what the refused print costs.
  bench_refused_print(folder);
  bench_transfers(folder);
  std::filesystem::remove_all(folder);
  return 0;
}
