// A JSON-mode run of 50,000 opened files read into records: while p4 writes (the runner) against
// reading the whole output once p4 has exited, beside the fake p4 alone with its output collected.
// The fake p4 writes either at p4's own pace (about 60 MB/s, pieces with pauses between them) or
// all at once; one run alone, or two together as in a refresh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/p4_output.h"
#include "core/p4_runner.h"
#include "core/process.h"
#include "fake_p4_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int rounds = 9;
constexpr int file_count = 50000;
constexpr std::size_t paced_piece_size = 64 * 1024;  // then a pause of 1 ms

void must(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "bench_json_reading: %s\n", what);
  std::exit(1);
}

std::string opened_output() {
  std::string output;
  for (int i = 0; i < file_count; ++i) {
    const std::string file =
        "Content/Maps/Level" + std::to_string(i % 50) + "/Actor_" + std::to_string(i) + ".uasset";
    output += "{\"depotFile\":\"//depot/game/" + file + "\",\"clientFile\":\"//ws/game/" + file +
              "\",\"rev\":\"3\",\"haveRev\":\"3\",\"action\":\"edit\",\"change\":\"default\","
              "\"type\":\"binary+l\",\"user\":\"ann\",\"client\":\"ws\"}\n";
  }
  return output;
}

// The fake p4's script: the whole file at once, or its pieces with pauses between them.
void write_script(const std::filesystem::path& folder, const std::string& output, bool paced) {
  std::ofstream script(folder / "script");
  if (!paced) {
    script << "stdout-file " << (folder / "output").string() << "\n";
    return;
  }
  for (std::size_t at = 0, piece = 0; at < output.size(); at += paced_piece_size, ++piece) {
    const std::filesystem::path piece_file = folder / ("piece-" + std::to_string(piece));
    std::ofstream(piece_file, std::ios::binary) << output.substr(at, paced_piece_size);
    script << "stdout-file " << piece_file.string() << "\nsleep 1\n";
  }
}

// How long `runs` copies of `run` take when started together.
double elapsed_ms(int runs, const std::function<void()>& run) {
  const auto start = Clock::now();
  {
    std::vector<std::jthread> others;
    for (int i = 1; i < runs; ++i) others.emplace_back(run);
    run();
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void bench(const std::filesystem::path& folder, const std::string& output, bool paced, int runs) {
  write_script(folder, output, paced);
  const keep::P4Connection connection{"bench:1666", "ann", "ws", "/ws"};
  const keep::ProcessSpec spec{"p4", {"opened"}, std::nullopt, {}};
  double alone = 1e300, after_exit = 1e300, while_writing = 1e300;
  // Interleaved, so that a busy spell of the machine falls on all three alike.
  for (int round = 0; round < rounds; ++round) {
    alone = std::min(alone, elapsed_ms(runs, [&] {
                       auto run = keep::run_process(spec);
                       must(run.ok() && run.value().out.size() == output.size(), "p4 failed");
                     }));
    after_exit = std::min(after_exit, elapsed_ms(runs, [&] {
                            auto run = keep::run_process(spec);
                            must(run.ok(), "p4 failed");
                            auto records = keep::read_json_output(std::move(run.value()));
                            must(records.ok() && records.value().size() == file_count, "lost");
                          }));
    while_writing = std::min(while_writing, elapsed_ms(runs, [&] {
                               auto records = keep::run_p4_json(connection, {"opened"});
                               must(records.ok() && records.value().size() == file_count, "lost");
                             }));
  }
  std::printf(
      "%-8s %d at once  p4 alone %6.1f ms  read after exit %6.1f ms (%+.1f)  read while p4 "
      "writes %6.1f ms (%+.1f)\n",
      paced ? "paced" : "at once", runs, alone, after_exit, after_exit - alone, while_writing,
      while_writing - alone);
}

}  // namespace

int main() {
  const std::filesystem::path folder = fake_p4_folder();
  const std::string output = opened_output();
  std::ofstream(folder / "output", std::ios::binary) << output;
  std::printf("best of %d; %d records, %.1f MB; in brackets the time past p4 alone\n", rounds,
              file_count, output.size() / 1e6);
  for (const bool paced : {true, false}) {
    for (const int runs : {1, 2}) bench(folder, output, paced, runs);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
