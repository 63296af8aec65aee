// p4d: the stand-in server. Listens on loopback, serves each connection of its own user on a
// thread of its own, keeps its state under the root given with -r.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <thread>

#include "archive.h"
#include "auth.h"
#include "peer_user.h"
#include "session.h"
#include "wire.h"

namespace standin {

namespace {

constexpr const char* fingerprint_file = "/ssl/fingerprint";
// What one client may cost: a request is a command line and a form, never file content.
constexpr std::uint32_t max_request_size = 64u << 20;
constexpr unsigned max_connections = 256;
constexpr timeval idle_limit{60,
                             0};  // a peer that neither sends nor reads for this long is dropped

// Connections being served; the accept loop waits for a free one, so a burst queues in the
// listen backlog instead of being refused.
class ConnectionSlots {
 public:
  void take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return in_use_ < max_connections; });
    ++in_use_;
  }
  void give_back() {
    {
      std::lock_guard lock(mutex_);
      --in_use_;
    }
    freed_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  unsigned in_use_ = 0;
};

CommandTable make_command_table() {
  CommandTable table;
  add_account_commands(table);
  add_group_commands(table);
  add_workspace_commands(table);
  add_open_commands(table);
  add_query_commands(table);
  add_sync_commands(table);
  add_change_commands(table);
  add_submit_commands(table);
  add_shelve_commands(table);
  add_resolve_commands(table);
  add_history_commands(table);
  add_reconcile_commands(table);
  return table;
}

// Twenty colon-separated hex pairs, made once and kept under the root; replacing the
// file stands for a new server key.
std::string fingerprint(const ServerConfig& config) {
  std::string path = config.root + fingerprint_file;
  if (auto kept = read_file(path)) {
    std::string text = *kept;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
  std::string hex = random_hex(20), text;
  for (std::size_t i = 0; i < hex.size(); i += 2) text += (i ? ":" : "") + hex.substr(i, 2);
  write_file_atomically(path, text + "\n", true);
  return text;
}

Request parse_request(const std::string& payload, const std::string& peer) {
  auto json = nlohmann::json::parse(payload);
  Request request;
  auto argv = json.at("args").get<std::vector<std::string>>();
  if (!argv.empty()) {
    request.command = argv.front();
    request.args.assign(argv.begin() + 1, argv.end());
  }
  request.user = json.value("user", "");
  request.client = json.value("client", "");
  request.host = json.value("host", "");
  request.cwd = json.value("cwd", "/");
  request.ticket = json.value("ticket", "");
  request.password = json.value("password", "");
  request.input = json.value("input", "");
  request.tagged = json.value("tagged", false);
  request.json = json.value("json", false);
  request.client_address = peer;
  return request;
}

void run_command(const CommandTable& table, const ServerConfig& config, Request& request,
                 Reply& reply) {
  auto found = table.find(request.command);
  if (found == table.end()) {
    reply.error("Unknown command.  Try 'p4 help' for info.", generic::usage);
    return;
  }
  try {
    Store store(config.root + "/db.sqlite");
    Session session(store, reply, request, config);
    Transaction transaction(store, found->second.writes);
    bool exempt = request.command == "login" || request.command == "info";
    if (exempt || authorised(session)) {
      if (found->second.records_user) ensure_user(session);
      try {
        found->second.run(session, request.args);
      } catch (const CommandFailed&) {
        // Reported already; whatever the command did before it stopped is kept.
      }
    }
    transaction.commit();
  } catch (const StoreError& error) {
    reply.error(std::string("Database error: ") + error.what(), generic::fault, severity::fatal);
  } catch (const std::exception& error) {
    // One failing command must never take the server down with it.
    reply.error(std::string("Internal error: ") + error.what(), generic::fault, severity::fatal);
  }
}

void serve(int fd, const CommandTable& table, const ServerConfig& config, const std::string& peer) {
  nlohmann::json hello = {{"ssl", config.ssl},
                          {"fingerprint", config.ssl ? fingerprint(config) : ""}};
  if (!send_frame(fd, frame::hello, hello.dump())) return;
  auto request_frame = read_frame(fd, max_request_size);
  if (!request_frame || request_frame->type != frame::request) return;
  Request request = parse_request(request_frame->payload, peer);
  Reply reply(fd, request.tagged, request.json);
  run_command(table, config, request, reply);
}

// One bad client (malformed request, no memory, gone mid-way) ends its connection, never the
// server.
void serve_connection(int fd, const CommandTable& table, const ServerConfig& config,
                      const std::string& peer, ConnectionSlots& slots) {
  try {
    serve(fd, table, config, peer);
  } catch (...) {
  }
  ::close(fd);
  slots.give_back();
}

// The stand-in acts on files as the user who started it: nobody else may drive it.
bool from_our_user(int fd, const sockaddr_in& peer) {
  sockaddr_in ours{};
  socklen_t length = sizeof ours;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ours), &length) != 0) return false;
  return loopback_peer_user(ours, peer) == ::getuid();
}

[[noreturn]] void usage_exit(const char* message) {
  std::cerr << "p4d: " << message << "\nUsage: p4d -r ROOT -p [ssl:][HOST:]PORT\n";
  std::exit(2);
}

std::chrono::milliseconds env_milliseconds(const char* name) {
  const char* value = std::getenv(name);
  return std::chrono::milliseconds(value ? std::atoll(value) : 0);
}

}  // namespace

int server_main(int argc, char** argv) {
  ServerConfig config;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "-r" || arg == "-p") && i + 1 < argc) {
      (arg == "-r" ? config.root : config.address) = argv[++i];
    } else {
      usage_exit("unknown argument");
    }
  }
  if (config.root.empty() || config.address.empty()) usage_exit("-r and -p are required");
  config.root = std::filesystem::absolute(config.root).lexically_normal().string();
  while (config.root.size() > 1 && config.root.back() == '/') config.root.pop_back();
  std::string address = config.address;
  if (address.starts_with("ssl:")) {
    config.ssl = true;
    address.erase(0, 4);
  }
  auto colon = address.rfind(':');
  std::string host = colon == std::string::npos ? "127.0.0.1" : address.substr(0, colon);
  std::string port = colon == std::string::npos ? address : address.substr(colon + 1);
  if (host == "localhost" || host.empty()) host = "127.0.0.1";

  config.file_delay = env_milliseconds("P4D_FILE_DELAY_MS");
  if (const char* seconds = std::getenv("P4D_TICKET_SECONDS"))
    config.ticket_seconds = std::atoll(seconds);
  if (const char* require = std::getenv("P4D_REQUIRE_LOGIN"))
    config.require_login = std::string(require) != "0";
  if (const char* names = std::getenv("P4D_SUPER_USERS")) {
    std::istringstream list(names);
    for (std::string name; std::getline(list, name, ',');)
      if (!name.empty()) config.super_users.insert(name);
  }
  config.started = static_cast<std::int64_t>(std::time(nullptr));

  std::filesystem::create_directories(config.root);
  {
    Store store(config.root + "/db.sqlite");
    create_schema(store);
    store.exec(
        "INSERT OR IGNORE INTO depots(name, type, map, description, created) "
        "VALUES('depot', 'local', 'depot/...', 'Default depot', strftime('%s','now'))");
  }
  if (config.ssl) fingerprint(config);

  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(static_cast<std::uint16_t>(std::atoi(port.c_str())));
  if (::inet_pton(AF_INET, host.c_str(), &bound.sin_addr) != 1)
    usage_exit("the host must be a numeric IPv4 address or localhost");
  // No real TLS and simple passwords: never reachable from other machines.
  if ((ntohl(bound.sin_addr.s_addr) >> 24) != 127)
    usage_exit("the stand-in listens on loopback only");
  if (::bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
      ::listen(listener, 128) != 0) {
    std::cerr << "p4d: cannot listen on " << host << ":" << port << ": " << std::strerror(errno)
              << "\n";
    return 1;
  }
  socklen_t length = sizeof bound;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
  std::string actual_port = std::to_string(ntohs(bound.sin_port));
  config.address =
      (config.ssl ? "ssl:" : "") +
      (colon == std::string::npos ? actual_port : address.substr(0, colon) + ":" + actual_port);
  // Tests start the server on port 0 and read the port it got from here.
  write_file_atomically(config.root + "/server.port", std::to_string(ntohs(bound.sin_port)) + "\n",
                        true);
  std::cout << "p4d: serving " << config.root << " on " << (config.ssl ? "ssl:" : "") << host << ":"
            << ntohs(bound.sin_port) << std::endl;

  ::signal(SIGPIPE, SIG_IGN);
  const CommandTable table = make_command_table();
  ConnectionSlots slots;
  while (true) {
    slots.take();
    sockaddr_in peer{};
    socklen_t peer_length = sizeof peer;
    int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peer_length, SOCK_CLOEXEC);
    if (fd < 0 || !from_our_user(fd, peer)) {
      if (fd >= 0) ::close(fd);
      slots.give_back();
      continue;
    }
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &idle_limit, sizeof idle_limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &idle_limit, sizeof idle_limit);
    char peer_text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, peer_text, sizeof peer_text);
    try {
      std::thread(serve_connection, fd, std::cref(table), std::cref(config),
                  std::string(peer_text) + ":" + std::to_string(ntohs(peer.sin_port)),
                  std::ref(slots))
          .detach();
    } catch (const std::system_error&) {
      ::close(fd);  // no thread to be had now: this client tries again later
      slots.give_back();
    }
  }
}

}  // namespace standin

int main(int argc, char** argv) { return standin::server_main(argc, argv); }
