// The real shell and page with a few probe commands in front of the real command table, so the
// channel's answer kinds, event order and throughput can be driven from the page.
//   probe_echo {...}            answers its argument object as JSON
//   probe_bytes {"size": n}     answers n raw bytes, byte i = i % 251
//   probe_fail {"text": t}      answers the error text t
//   probe_events {"count": n}   emits n p4-log events from one worker, then answers n
// Unlike the program, the harness takes its updater settings from KEEP_HARNESS_UPDATER_ENDPOINT
// and KEEP_HARNESS_UPDATER_PUBLIC_KEY, so that tests can point it at a release server and key of
// their own.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "commands/command_dispatcher.h"
#include "core/app_handle.h"
#include "shell/app_context.h"
#include "shell/plugins.h"
#include "shell/shell.h"

namespace {

using keep::CommandResult;

std::uint64_t count_argument(const nlohmann::json& args, const char* key) {
  auto found = args.find(key);
  return found != args.end() && found->is_number_unsigned() ? found->get<std::uint64_t>() : 0;
}

CommandResult probe(const std::string& name, const nlohmann::json& args) {
  if (name == "probe_echo") return CommandResult::json(args.dump());
  if (name == "probe_fail") return CommandResult::error(args.value("text", std::string()));
  if (name == "probe_bytes") {
    // The pattern is doubled into place, so that making the answer costs little beside sending it.
    std::string bytes(count_argument(args, "size"), '\0');
    std::size_t filled = std::min<std::size_t>(bytes.size(), 251);
    for (std::size_t i = 0; i < filled; ++i) bytes[i] = static_cast<char>(i);
    while (filled < bytes.size()) {
      const std::size_t copied = std::min(filled - filled % 251, bytes.size() - filled);
      std::memcpy(bytes.data() + filled, bytes.data(), copied);
      filled += copied;
    }
    return CommandResult::bytes(std::move(bytes));
  }
  if (name == "probe_records") {
    // A list of records shaped like those of "opened", about 230 bytes each.
    const std::uint64_t count = count_argument(args, "count");
    std::string list = "[";
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::string n = std::to_string(i);
      if (i > 0) list += ',';
      list +=
          R"({"action":"add","change":"default","client":"ada-ws","clientFile":"//ada-ws/Game/Content/F)" +
          n + R"(/Asset_)" + n + R"(.uasset","depotFile":"//depot/Game/Content/F)" + n +
          R"(/Asset_)" + n + R"(.uasset","haveRev":"none","rev":"1","type":"binary","user":"ada"})";
    }
    list += ']';
    return CommandResult::json(std::move(list));
  }
  if (name != "probe_events") return CommandResult::error(keep::command_not_found(name));
  const std::uint64_t count = count_argument(args, "count");
  for (std::uint64_t i = 1; i <= count; ++i) {
    if (keep::AppHandle* handle = keep::app_handle()) {
      const nlohmann::json payload{{"cmd", "probe"}, {"count", i}, {"err", ""}, {"ok", true}};
      handle->emit("p4-log", payload.dump());
    }
  }
  return CommandResult::json(std::to_string(count));
}

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool probe_dispatcher(keep::CommandHost& host, keep::CommandRequest request,
                      keep::Respond respond) {
  if (request.name.rfind("probe_", 0) != 0) {
    return keep::command_dispatcher(host, std::move(request), std::move(respond));
  }
  host.pool.submit([request = std::move(request), respond = std::move(respond)] {
    respond(probe(request.name, request.args));
  });
  return true;
}

}  // namespace

int main() {
  const keep::config::UpdaterSettings updater{
      .endpoint = environment("KEEP_HARNESS_UPDATER_ENDPOINT"),
      .public_key = environment("KEEP_HARNESS_UPDATER_PUBLIC_KEY")};
  keep::ShellBuilder builder;
  builder.plugin(keep::opener_plugin(keep::LinkOpening::on, keep::config::opener_url_scope()))
      .plugin(keep::dialog_plugin())
      .plugin(keep::updater_plugin(updater))
      .plugin(keep::process_plugin())
      .setup(keep::store_app_handle)
      .manage(std::make_unique<keep::AppState>())
      .invoke_handler(probe_dispatcher);
  auto ended = std::move(builder).run(
      keep::app_context(std::make_unique<keep::PageFiles>(keep::compiled_page_files())));
  if (!ended) {
    std::fprintf(stderr, "keep-shell-harness: %s\n", ended.error().c_str());
    return 101;
  }
  return ended.value();
}
