// uasset_thumbnail of a 400 MiB package whose JPEG thumbnail lies at its very end, against `cat` of
// the same file to /dev/null, each run in a process of its own; the file is in the page cache for
// both. The thumbnail process reports its own peak resident memory (VmHWM, reset after its start,
// since a spawned child starts with its parent's peak), beside the same figure for a 4 KiB package.
// The fake p4 answers the one "where" run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "tools/commands.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint64_t package_size = 400ull * 1024 * 1024;
constexpr int rounds = 7;
// A real JPEG thumbnail: every candidate's structure is checked, so filler would not count.
const std::string thumbnail = [] {
  std::ifstream file(THUMBNAIL_FIXTURE, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}();

void must(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "bench_thumbnail: %s\n", what);
  std::exit(1);
}

// Package-like bytes: pseudo-random, so signature bytes turn up as often as in real data.
void write_package(const std::filesystem::path& path) {
  std::ofstream file(path, std::ios::binary);
  std::vector<std::uint64_t> block(1 << 17);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (std::uint64_t written = 0; written < package_size - thumbnail.size();) {
    for (std::uint64_t& word : block) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    const std::uint64_t bytes =
        std::min<std::uint64_t>(block.size() * 8, package_size - thumbnail.size() - written);
    file.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(bytes));
    written += bytes;
  }
  file << thumbnail;
}

struct Run {
  double ms;
  double cpu_ms;  // user and system time: steadier than the wall clock on a busy machine
};

// Runs the program with its standard output going to `output`.
Run run(std::vector<std::string> args, const std::string& output) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const auto start = Clock::now();
  pid_t pid = 0;
  must(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0, "spawn");
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  must(wait4(pid, &status, 0, &usage) == pid, "wait");
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  must(WIFEXITED(status) && WEXITSTATUS(status) == 0, "a run failed");
  const auto to_ms = [](timeval time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
  return {ms, to_ms(usage.ru_utime) + to_ms(usage.ru_stime)};
}

Run median(std::vector<Run> runs) {
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
  return runs[runs.size() / 2];
}

long peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

// The measured child: one uasset_thumbnail call, as the command runs it; prints its peak memory.
int thumbnail_once(const char* where_script) {
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak so far is the parent's
  setenv("FAKE_P4_SCRIPT", where_script, 1);
  keep::AppState state;
  state.replace({.port = "bench:1666", .user = "bench", .client = "bench-ws", .root = "/"});
  const keep::CommandResult result = keep::uasset_thumbnail(state, "//depot/Big.uasset", false);
  std::printf("%ld\n", peak_resident_kib());
  return result.kind == keep::CommandResult::Kind::bytes && result.body == thumbnail ? 0 : 1;
}

long number_in(const std::filesystem::path& file) {
  std::ifstream in(file);
  long value = -1;
  in >> value;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  must(!thumbnail.empty(), "the thumbnail fixture");
  if (argc == 3 && std::string(argv[1]) == "--thumbnail-once") return thumbnail_once(argv[2]);

  char pattern[] = "/tmp/keep-bench-thumbnail-XXXXXX";
  must(mkdtemp(pattern) != nullptr, "temp folder");
  const std::filesystem::path folder = pattern;
  const std::filesystem::path package = folder / "Big.uasset";
  write_package(package);
  std::ofstream(folder / "Small.uasset", std::ios::binary)
      << std::string(4096 - thumbnail.size(), 'x') << thumbnail;
  for (const char* name : {"Big", "Small"}) {
    std::ofstream(folder / (std::string(name) + ".where"))
        << "stdout {\"depotFile\":\"//depot/Big.uasset\",\"path\":\""
        << (folder / (std::string(name) + ".uasset")).string() << "\"}\n";
  }
  setenv("PATH", (std::string(FAKE_P4_DIR) + ":" + getenv("PATH")).c_str(), 1);

  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::vector<std::string> cat = {"/bin/cat", package.string()};
  const std::vector<std::string> thumbnail = {self, "--thumbnail-once",
                                              (folder / "Big.where").string()};
  const std::string peak = (folder / "peak").string();
  run(cat, "/dev/null");  // into the page cache
  run(thumbnail, peak);
  std::vector<Run> cats, thumbnails;
  long big_peak = 0;
  for (int round = 0; round < rounds; ++round) {
    cats.push_back(run(cat, "/dev/null"));
    thumbnails.push_back(run(thumbnail, peak));
    big_peak = std::max(big_peak, number_in(peak));
  }
  // The same call on a 4 KiB package: what a call costs besides reading the package.
  std::vector<Run> smalls;
  for (int round = 0; round < rounds; ++round)
    smalls.push_back(run({self, "--thumbnail-once", (folder / "Small.where").string()}, peak));
  const long small_peak = number_in(peak);
  const Run small_median = median(smalls);

  const Run cat_median = median(cats);
  const Run thumbnail_median = median(thumbnails);
  std::printf("uasset_thumbnail, 400 MiB package, thumbnail at its end (median of %d runs)\n",
              rounds);
  std::printf("  cat to /dev/null  %7.1f ms wall %7.1f ms CPU\n", cat_median.ms, cat_median.cpu_ms);
  std::printf("  uasset_thumbnail  %7.1f ms wall %7.1f ms CPU\n", thumbnail_median.ms,
              thumbnail_median.cpu_ms);
  std::printf("  ratio %.2f wall, %.2f CPU (target <= 1.5)\n", thumbnail_median.ms / cat_median.ms,
              thumbnail_median.cpu_ms / cat_median.cpu_ms);
  std::printf(
      "  the same call on a 4 KiB package: %.1f ms wall %.1f ms CPU (process start, \"where\")\n",
      small_median.ms, small_median.cpu_ms);
  std::printf("  peak resident memory: %ld KiB for 400 MiB, %ld KiB for a 4 KiB package\n",
              big_peak, small_peak);
  std::filesystem::remove_all(folder);
  return 0;
}
