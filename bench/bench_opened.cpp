// How long p4_opened takes for a large answer, against simply reading the same output with `cat`,
// and the hops of its answer after the records are read: the answer's text, its digest and the
// sealed memory file it is handed over in.
// The fake p4 writes a prepared file of `opened -a` records (about 250 bytes each).
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "commands/command_dispatcher.h"
#include "core/heap_return.h"
#include "core/p4_output.h"
#include "core/process.h"
#include "shell/answer_digest.h"
#include "shell/large_answer.h"
#include "shell/sealed_memory_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int rounds = 7;

std::string opened_record(int index) {
  const std::string number = std::to_string(100000 + index);
  const std::string path = "game/Content/Characters/Hero" + std::to_string(index % 97) +
                           "/Textures/T_Hero_Body_" + number + "_D.uasset";
  return R"({"depotFile":"//depot/)" + path + R"(","clientFile":"//ann-main-ws/)" + path +
         R"(","rev":")" + std::to_string(index % 40 + 1) + R"(","haveRev":")" +
         std::to_string(index % 40 + 1) + R"(","action":"edit","change":")" +
         std::to_string(48000 + index % 300) +
         R"(","type":"binary+l","user":"ann","client":"ann-main-ws"})" + "\n";
}

// The best of several runs, in milliseconds; `prepare` runs untimed before each.
double best_ms(
    const std::function<void()>& work, const std::function<void()>& prepare = [] {}) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    prepare();
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

void must(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "bench_opened: %s\n", what);
  std::exit(1);
}

void bench(const std::filesystem::path& folder, int count) {
  const std::filesystem::path output_file = folder / ("opened-" + std::to_string(count) + ".json");
  std::string output;
  for (int i = 0; i < count; ++i) output += opened_record(i);
  std::ofstream(output_file, std::ios::binary) << output;
  std::ofstream(folder / "script") << "stdout-file " << output_file.string() << "\n";

  // Through the dispatcher and command frame, as the page's call travels.
  keep::AppState state;
  state.replace({"bench:1666", "ann", "ann-main-ws", "/ws"});
  keep::WorkerPool pool(1);
  keep::CommandHost host{state, pool};
  std::size_t answer_size = 0;
  const double opened_ms = best_ms([&] {
    std::promise<keep::CommandResult> answered;
    must(keep::command_dispatcher(
             host, {"p4_opened_all", {{"scope", "//depot/game"}}},
             [&](keep::CommandResult result) { answered.set_value(std::move(result)); }),
         "p4_opened_all not dispatched");
    const keep::CommandResult result = answered.get_future().get();
    must(result.kind == keep::CommandResult::Kind::json, "p4_opened_all failed");
    answer_size = result.body.size();
  });

  // From the bytes the runner has read to the answer's text, records freed included.
  keep::ProcessOutcome outcome;
  const double native_ms = best_ms(
      [&] {
        auto records = keep::read_json_output(std::move(outcome));
        must(records.ok() && records.value().size() == static_cast<std::size_t>(count),
             "records lost");
        must(!keep::records_to_json(records.value()).empty(), "no answer");
      },
      [&] { outcome.out = output; });

  const double cat_ms = best_ms([&] {
    auto outcome = keep::run_process({"cat", {output_file.string()}, std::nullopt, {}});
    must(outcome.ok() && outcome.value().out.size() == output.size(), "cat failed");
  });

  // The answer's hops once the records are read, each on its own.
  outcome.out = output;
  const auto records = keep::read_json_output(std::move(outcome));
  must(records.ok(), "records lost");
  // Each from memory given back to the system, as the program's workers do after a large answer.
  std::string text;
  const auto fresh_memory = [&] {
    text = std::string();
    keep::note_data_held(keep::large_data_size);
    keep::return_freed_memory_after_large_data();
  };
  const double text_ms =
      best_ms([&] { text = keep::records_to_json(records.value()); }, fresh_memory);
  const double digest_ms = best_ms([&] { must(!keep::answer_digest(text).empty(), "no digest"); });
  // Files are closed untimed: the program hands them to the web process.
  int file = -1;
  const auto close_file = [&] {
    if (file >= 0) close(file);
    file = -1;
  };
  const double file_ms = best_ms(
      [&] {
        file = keep::sealed_memory_file(text);
        must(file >= 0, "no memory file");
      },
      close_file);
  // As the channel makes them, for a page that holds an older answer.
  const double both_ms = best_ms(
      [&] {
        file = keep::large_answer(text, "an older digest", true).file;
        must(file >= 0, "no memory file");
      },
      close_file);
  close_file();
  const double answer_ms = text_ms + both_ms;

  std::printf(
      "%7d records  %6.1f MB  cat %7.2f ms  dispatched p4_opened_all %7.2f ms (x%.2f cat)  native "
      "%7.2f ms (x%.2f cat)  answer %.1f MB\n"
      "%16s answer text %6.2f ms  digest %6.2f ms  memory file %6.2f ms  digest and file at once "
      "%6.2f ms  answer text then both %6.2f ms (x%.2f cat)\n",
      count, output.size() / 1e6, cat_ms, opened_ms, opened_ms / cat_ms, native_ms,
      native_ms / cat_ms, answer_size / 1e6, "", text_ms, digest_ms, file_ms, both_ms, answer_ms,
      answer_ms / cat_ms);
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "keep-bench-XXXXXX").string();
  must(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
  const std::filesystem::path folder(pattern);
  const char* path = getenv("PATH");
  setenv("PATH", (std::string(FAKE_P4_DIR) + ":" + (path ? path : "")).c_str(), 1);
  setenv("FAKE_P4_SCRIPT", (folder / "script").c_str(), 1);
  unsetenv("FAKE_P4_RECORD");

  std::printf(
      "best of %d runs; native = decode + parse + error rule + serialise with sorted keys\n",
      rounds);
  for (const int count : {10000, 50000, 100000}) bench(folder, count);
  std::filesystem::remove_all(folder);
  return 0;
}
