#include <gio/gio.h>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "shell/main_thread_queue.h"
#include "shell/main_window.h"
#include "shell/page_events.h"
#include "shell/plugins.h"
#include "shell/program_path.h"
#include "updater/updater.h"

namespace keep {

namespace {

// The page API hands the events of download-and-install to the caller's handler.
constexpr std::string_view download_event = "keep://updater-download";

std::string event_payload(const char* event, nlohmann::json data = nullptr) {
  nlohmann::json payload{{"event", event}};
  if (!data.is_null()) payload["data"] = std::move(data);
  return payload.dump();
}

// The folder and file name the program was started from, taken before an update swaps the folder.
updater::InstallTarget running_program() {
  const std::filesystem::path path = program_path();
  if (path.empty()) return {};
  return updater::InstallTarget{.folder = path.parent_path(), .program = path.filename()};
}

// Runs the checks and installs on threads of their own and answers on the main thread. Ending the
// shell cancels running transfers and waits for the threads.
class Updater : public std::enable_shared_from_this<Updater> {
 public:
  Updater(const config::UpdaterSettings& settings, std::string_view running_version)
      : endpoint_(settings.endpoint),
        public_key_(settings.public_key),
        running_version_(running_version),
        target_(running_program()) {
    if (endpoint_.empty()) return;
    // An update that ended midway (a crash, a power cut) leaves its work folder behind.
    start([folder = target_.folder](std::stop_token) { updater::remove_stale_work(folder); });
  }

  void check(OperationReply reply) {
    // The reply moves on to the main thread with the answer: nothing of the page's request is
    // released on this thread.
    start([self = weak_from_this(), reply = std::move(reply), endpoint = endpoint_,
           version = running_version_, queue = queue_](std::stop_token stop) mutable {
      auto found =
          updater::check_for_update(endpoint, version, [&stop] { return stop.stop_requested(); });
      queue->post([self, reply = std::move(reply), found = std::move(found)] {
        if (!found) return reply(CommandResult::error(found.error()));
        auto updater = self.lock();
        if (!found.value() || !updater) return reply(CommandResult::json("null"));
        const updater::ReleaseEntry& release = *found.value();
        updater->found_ = release;
        const nlohmann::json answer{{"version", release.version},
                                    {"currentVersion", updater->running_version_},
                                    {"notes", release.notes},
                                    {"date", release.pub_date}};
        reply(CommandResult::json(answer.dump()));
      });
    });
  }

  void download_and_install(MainWindow& window, OperationReply reply) {
    if (!found_) return reply(CommandResult::error("No update has been found to install"));
    if (installing_) return reply(CommandResult::error("The update is already being installed"));
    installing_ = true;
    if (!events_) events_ = std::make_unique<PageEvents>(window.web_view());
    auto emit = [self = weak_from_this(), queue = queue_](std::string payload) {
      queue->post([self, payload = std::move(payload)] {
        if (auto updater = self.lock()) updater->events_->deliver(download_event, payload);
      });
    };
    start([self = weak_from_this(), reply = std::move(reply), release = *found_, key = public_key_,
           target = target_, queue = queue_, emit](std::stop_token stop) mutable {
      const updater::InstallEvents install_events{
          .download = {.started =
                           [&emit](std::uint64_t length) {
                             emit(event_payload("Started", {{"contentLength", length}}));
                           },
                       .progress =
                           [&emit](std::uint64_t length) {
                             emit(event_payload("Progress", {{"chunkLength", length}}));
                           }},
          .finished = [&emit] { emit(event_payload("Finished")); }};
      auto installed = updater::download_and_install(release, key, target, install_events,
                                                     [&stop] { return stop.stop_requested(); });
      queue->post([self, reply = std::move(reply), installed = std::move(installed)] {
        if (auto updater = self.lock()) updater->installing_ = false;
        reply(installed ? CommandResult::json("null") : CommandResult::error(installed.error()));
      });
    });
  }

 private:
  template <class Job>
  void start(Job job) {
    jobs_.emplace_back(std::move(job));
  }

  std::string endpoint_;
  std::string public_key_;
  std::string running_version_;
  updater::InstallTarget target_;
  std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
  // Main thread only.
  std::optional<updater::ReleaseEntry> found_;
  bool installing_ = false;
  std::unique_ptr<PageEvents> events_;
  std::vector<std::jthread> jobs_;  // last member: joined first, while the rest still lives
};

// Downloading and installing happen in one step here, so that nothing unverified waits on disk.
ShellOperation single_step_only() {
  return [](MainWindow&, const nlohmann::json&, OperationReply reply) {
    reply(CommandResult::error("Updates download and install in one step: downloadAndInstall"));
  };
}

}  // namespace

Plugin updater_plugin(const config::UpdaterSettings& settings) {
  auto updater = std::make_shared<Updater>(settings, config::identity().version);
  return Plugin{
      .group = "updater",
      .operations = {{"check",
                      [updater](MainWindow&, const nlohmann::json&, OperationReply reply) {
                        updater->check(std::move(reply));
                      }},
                     {"download", single_step_only()},
                     {"install", single_step_only()},
                     {"download-and-install",
                      [updater](MainWindow& window, const nlohmann::json&, OperationReply reply) {
                        updater->download_and_install(window, std::move(reply));
                      }}},
      .link_handler = {}};
}

}  // namespace keep
