// p4: the stand-in client. Reads its settings, connects to the server, checks the
// server's fingerprint, sends the command and relays the answer as it streams in.
#include <netdb.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "archive.h"
#include "client_files.h"
#include "wire.h"

namespace standin {

namespace {

struct Settings {
  std::string port, user, client, password, cwd, host;
  bool tagged = false, json = false;
  // args.front() is the command name. client_main returns early when the list is empty, so the
  // functions it calls afterwards may use front() and begin() + 1 unchecked.
  std::vector<std::string> args;  // command and its arguments
};

// The descriptor is a plain int with no destructor, so whoever holds the connection has to close
// it. ssl and fingerprint are what the server announced in its hello frame, not what the user
// asked for.
struct Connection {
  int fd = -1;
  std::string address;  // ip:port, the key of tickets and trust
  bool ssl = false;
  std::string fingerprint;
};

constexpr const char* help_text =
    "\n    p4 -- Perforce command-line client (stand-in)\n\n"
    "    Usage: p4 [global options] command [arguments]\n\n"
    "    Global options: -c client -p port -P password -u user -x file -ztag -Mj\n\n";

std::string env_or(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  // A variable set to the empty string falls back just like a missing one.
  return value && *value ? value : fallback;
}

std::string login_name() {
  if (const passwd* entry = ::getpwuid(::getuid())) return entry->pw_name;
  return "user";
}

std::string host_name() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

std::string current_folder() {
  std::error_code error;
  auto real = std::filesystem::current_path(error);
  if (const char* pwd = std::getenv("PWD")) {
    std::error_code ignored;
    // PWD keeps the path as the user walked it, symbolic links included, but it can be stale. It
    // is used only when it names the same folder as the real path; a failed comparison yields
    // false and the real path is returned.
    if (std::filesystem::equivalent(pwd, real, ignored)) return pwd;
  }
  return real.string();
}

std::string read_all(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Arguments listed one per line, from a file or standard input ("-x -").
std::optional<std::vector<std::string>> argument_file(const std::string& name) {
  std::string content;
  if (name == "-") {
    content = read_all(std::cin);
  } else {
    auto read = read_file(name);
    if (!read) return std::nullopt;
    content = *read;
  }
  std::vector<std::string> lines;
  std::istringstream stream(content);
  std::string line;
  while (std::getline(stream, line)) {
    // Files with CRLF line ends leave a carriage return after getline, which would otherwise
    // become part of the argument.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

int usage_error(const std::string& message) {
  std::cerr << message << "\n" << help_text;
  return 1;
}

// Fills the defaults from the environment first, then lets global options overwrite them. Options
// end at the first argument that doesn't start with '-' or is a lone "-"; the rest is the command,
// whose own flags are left alone. On nullopt, exit_code has been set and the message printed.
std::optional<Settings> parse_settings(int argc, char** argv, int& exit_code) {
  Settings settings;
  settings.port = env_or("P4PORT", "perforce:1666");
  settings.user = env_or("P4USER", env_or("USER", login_name()));
  settings.client = env_or("P4CLIENT", host_name());
  settings.password = env_or("P4PASSWD", "");
  settings.host = host_name();
  settings.cwd = current_folder();
  std::vector<std::string> argument_files;
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.size() < 2 || arg[0] != '-') break;
    // Takes an option's value either attached or from the next argument: "-p1666" gives "1666" at
    // once, while "-p 1666" advances i past the value so the loop doesn't read it again. False
    // means the value is missing.
    auto value = [&](std::string& target) {
      if (arg.size() > 2) {
        target = arg.substr(2);
        return true;
      }
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    bool ok = true;
    switch (arg[1]) {
      case 'p': ok = value(settings.port); break;
      case 'u': ok = value(settings.user); break;
      case 'c': ok = value(settings.client); break;
      case 'P': ok = value(settings.password); break;
      case 'H': ok = value(settings.host); break;
      case 'd': ok = value(settings.cwd); break;
      case 'x': {
        std::string name;
        ok = value(name);
        argument_files.push_back(name);
        break;
      }
      case 'z': {
        std::string tag;
        // The attached form makes "-ztag" option 'z' with value "tag"; another value is an invalid
        // option. "-Mj" works the same way.
        ok = value(tag) && tag == "tag";
        settings.tagged = true;
        break;
      }
      case 'M': {
        std::string mode;
        ok = value(mode) && mode == "j";
        settings.json = true;
        break;
      }
      default: ok = false;
    }
    if (!ok) {
      exit_code = usage_error("Invalid option: " + arg + ".");
      return std::nullopt;
    }
  }
  for (; i < argc; ++i) settings.args.emplace_back(argv[i]);
  // Files are opened only once the whole command line has been parsed, and their lines follow the
  // arguments given there. With no command on the command line, the first line read becomes the
  // command.
  for (const auto& name : argument_files) {
    auto extra = argument_file(name);
    if (!extra) {
      std::cerr << "Can't open '" << name << "' for reading.\n";
      exit_code = 1;
      return std::nullopt;
    }
    settings.args.insert(settings.args.end(), extra->begin(), extra->end());
  }
  return settings;
}

bool is_ssl(const std::string& port) { return port.starts_with("ssl:"); }

// "ssl:host:port", "host:port" or "port" → host and port.
std::pair<std::string, std::string> split_port(std::string port) {
  if (port.starts_with("ssl:")) port.erase(0, 4);
  if (port.starts_with("tcp:")) port.erase(0, 4);
  // Splitting at the last colon turns "ssl:host:1666" into "host" and "1666" once the prefix is
  // gone; a bare "1666" means that port on localhost.
  auto colon = port.rfind(':');
  if (colon == std::string::npos) return {"localhost", port};
  return {port.substr(0, colon), port.substr(colon + 1)};
}

void connect_failure(const std::string& port, const std::string& target, const std::string& why) {
  std::cerr << "Perforce client error:\n\tConnect to server failed; check $P4PORT.\n"
            << "\tTCP connect to " << target << " failed.\n"
            << "\t" << why << "\n";
  (void)port;
}

std::optional<Connection> connect_to(const std::string& port) {
  auto [host, service] = split_port(port);
  std::string target = host + ":" + service;
  addrinfo hints{};
  // The lookup is limited to IPv4 because the code below casts the result to sockaddr_in and sizes
  // its buffer for an IPv4 address; those have to change together.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int error = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); error != 0) {
    connect_failure(port, target, std::string("getaddrinfo: ") + ::gai_strerror(error));
    return std::nullopt;
  }
  Connection connection;
  connection.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  char ip[INET_ADDRSTRLEN] = {};
  auto* address = reinterpret_cast<sockaddr_in*>(found->ai_addr);
  ::inet_ntop(AF_INET, &address->sin_addr, ip, sizeof ip);
  // Built from the resolved address, not the name typed, so host names that resolve to one address
  // share the same ticket and trust entries. The port is in network byte order until ntohs.
  connection.address = std::string(ip) + ":" + std::to_string(ntohs(address->sin_port));
  int result = ::connect(connection.fd, found->ai_addr, found->ai_addrlen);
  // errno is saved right after connect, since freeaddrinfo may overwrite it before the message is
  // made.
  int error = errno;
  ::freeaddrinfo(found);
  if (result != 0) {
    connect_failure(port, target, "connect: " + connection.address + ": " + std::strerror(error));
    ::close(connection.fd);
    return std::nullopt;
  }
  // The server speaks first: its hello has to be read before a request is sent on this connection.
  auto hello = read_frame(connection.fd);
  if (!hello || hello->type != frame::hello) {
    std::cerr << "Perforce client error:\n\tPartner exited unexpectedly.\n";
    ::close(connection.fd);
    return std::nullopt;
  }
  // With exceptions switched off, malformed JSON gives a discarded value that is no object, so ssl
  // becomes false and the fingerprint empty.
  auto json = nlohmann::json::parse(hello->payload, nullptr, false);
  connection.ssl = json.is_object() && json.value("ssl", false);
  connection.fingerprint = json.is_object() ? json.value("fingerprint", "") : "";
  return connection;
}

std::string mismatch_banner(const std::string& address, const std::string& fingerprint) {
  return "******* WARNING P4PORT IDENTIFICATION HAS CHANGED! *******\n"
         "It is possible that someone is intercepting your connection\n"
         "to the Perforce P4PORT '" + address + "'\n"
         "If this is not a scheduled key change, then you should contact\n"
         "your Perforce administrator.\n"
         "The fingerprint for the mismatched key sent to your client is\n" + fingerprint + "\n";
}

// The handshake's protocol checks and, for SSL, the trust check every command but "trust" makes.
bool check_connection(const Settings& settings, const Connection& connection) {
  // The "ssl:" prefix and the server's announcement have to agree in both directions; the message
  // tells the user whether to add or remove the prefix.
  if (connection.ssl != is_ssl(settings.port)) {
    std::cerr << "Perforce client error:\n"
              << (connection.ssl ? "\tFailed client connect, server using SSL.\n"
                                   "\tClient must add SSL protocol prefix to P4PORT.\n"
                                 : "\tSSL connect to " + connection.address +
                                       " failed (Connection reset by peer).\n"
                                       "\tRemove SSL protocol prefix from P4PORT.\n");
    return false;
  }
  if (!connection.ssl) return true;
  auto trusted = KeyedFile(trust_path(), ' ').get(connection.address);
  if (trusted && *trusted == connection.fingerprint) return true;
  // A stored fingerprint that differs gets the warning banner, an address with no entry gets the
  // first-contact text. Both refuse the connection.
  if (trusted) {
    std::cerr << mismatch_banner(connection.address, connection.fingerprint);
  } else {
    std::cerr << "The authenticity of '" << connection.address << "' can't be established,\n"
              << "this may be your first attempt to connect to this P4PORT.\n"
              << "The fingerprint for the key sent to your client is\n"
              << connection.fingerprint << "\n";
  }
  std::cerr << "To allow connection use the 'p4 trust' command.\n";
  return false;
}

// Records the server's fingerprint for its address. It calls connect_to without check_connection,
// which would turn away the very servers this command is meant to add. The fingerprint comes with
// the hello frame, so the connection can be closed before anything is asked of the user.
int run_trust(const Settings& settings) {
  std::vector<std::string> flags(settings.args.begin() + 1, settings.args.end());
  bool yes = false, force = false;
  for (const auto& flag : flags) {
    if (flag == "-y") yes = true;
    else if (flag == "-f") force = true;
    else if (flag == "-fy" || flag == "-yf") yes = force = true;
    else {
      std::cerr << "Invalid option: " << flag << ".\n";
      return 1;
    }
  }
  auto connection = connect_to(settings.port);
  if (!connection) return 1;
  ::close(connection->fd);
  if (!is_ssl(settings.port)) {
    std::cout << "Only SSL connections require trust\n";
    return 0;
  }
  KeyedFile trust(trust_path(), ' ');
  auto trusted = trust.get(connection->address);
  if (trusted && *trusted == connection->fingerprint) {
    std::cout << "Trust already established.\n";
    return 0;
  }
  // A changed fingerprint needs "-f"; "-y" only answers the question below. So "-y" alone stops
  // here, "-f" alone still asks, and "-fy" replaces the entry without asking.
  if (trusted && !force) {
    std::cerr << mismatch_banner(connection->address, connection->fingerprint);
    std::cout << "Can't trust mismatched P4PORT key without the '-f' force option.\n";
    return 1;
  }
  if (!trusted) {
    std::cout << "The fingerprint of the server of your P4PORT setting\n'" << settings.port << "' ("
              << connection->address << ") is not known.\nThat fingerprint is "
              << connection->fingerprint << "\n";
  }
  if (!yes) {
    std::cout << "Are you sure you want to establish trust (yes/no)? " << std::flush;
    std::string answer;
    // Only the exact word "yes" goes on; end of input, "y" or "Yes" leaves the trust file as it
    // was.
    if (!std::getline(std::cin, answer) || answer != "yes") return 1;
  }
  if (!trust.put(connection->address, connection->fingerprint)) {
    std::cerr << "Unable to write the trust file " << trust_path() << ".\n";
    return 1;
  }
  std::cout << "Added trust for P4PORT '" << settings.port << "' (" << connection->address
            << ")\n";
  return 0;
}

bool has_flag(const std::vector<std::string>& args, std::string_view flag) {
  // Starts at 1 to skip the command name. Arguments are compared whole, so combined flags such as
  // "-si" don't count as "-s".
  for (std::size_t i = 1; i < args.size(); ++i)
    if (args[i] == flag) return true;
  return false;
}

// What the command reads from standard input, read before connecting.
std::string command_input(const std::vector<std::string>& args) {
  const std::string& command = args.front();
  if (command == "login" && !has_flag(args, "-s")) {
    std::cout << "Enter password: " << std::flush;
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << "\n" << std::flush;
    return line;
  }
  if (command == "passwd" && !has_flag(args, "-P")) {
    std::string first, second;
    std::cout << "Enter new password: " << std::flush;
    std::getline(std::cin, first);
    std::cout << "\nRe-enter new password: " << std::flush;
    std::getline(std::cin, second);
    std::cout << "\n" << std::flush;
    // Both entries travel as one input, divided by a line feed; they are not compared here.
    return first + "\n" + second;
  }
  // Tested after login and passwd, which return their own prompted input first. Other commands get
  // an empty input and leave standard input unread.
  if (has_flag(args, "-i")) return read_all(std::cin);
  return {};
}

struct Outcome {
  // Starts as failure, so each early return in exchange reports 1 unless the server has sent an
  // exit code.
  int exit_code = 1;
  std::string captured;  // standard output, when asked to keep it instead of printing
};

// Runs one command over its own connection: connect, check, send a single request, then handle
// frames until the exit code arrives. With capture set, standard output is collected for the
// caller, while errors are still printed and ticket frames still take effect.
Outcome exchange(const Settings& settings, const std::vector<std::string>& args,
                 const std::string& input, bool capture) {
  Outcome outcome;
  auto connection = connect_to(settings.port);
  if (!connection || !check_connection(settings, *connection)) return outcome;
  KeyedFile tickets(tickets_path(), ':');
  // Capturing turns tagged and JSON output off, so edit_form gets the plain form text even under
  // "-ztag" or "-Mj". A missing ticket is sent as an empty string.
  nlohmann::json request = {
      {"args", args},
      {"user", settings.user},
      {"client", settings.client},
      {"host", settings.host},
      {"cwd", settings.cwd},
      {"ticket", tickets.get(ticket_key(connection->address, settings.user)).value_or("")},
      {"password", settings.password},
      {"input", input},
      {"tagged", settings.tagged && !capture},
      {"json", settings.json && !capture}};
  // Arguments and input may hold bytes that aren't valid UTF-8, on which dump throws by default;
  // the replace handler substitutes them instead.
  if (!send_frame(connection->fd, frame::request,
                  request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
    std::cerr << "Perforce client error:\n\tPartner exited unexpectedly.\n";
    ::close(connection->fd);
    return outcome;
  }
  // Frames are handled in arrival order, so output appears while the command is still running. If
  // reading stops before an exit code frame, the loop ends and the lost connection is reported.
  while (auto frame = read_frame(connection->fd)) {
    switch (frame->type) {
      case frame::out:
        if (capture)
          outcome.captured += frame->payload;
        else
          write_all(STDOUT_FILENO, frame->payload);
        break;
      case frame::err: write_all(STDERR_FILENO, frame->payload); break;
      case frame::ticket: {
        // The payload is the user, a line feed and the ticket. The key uses the user named by the
        // server, which may differ from the setting: "ann\nT1" stores T1 under "ip:port=ann".
        auto newline = frame->payload.find('\n');
        tickets.put(ticket_key(connection->address, frame->payload.substr(0, newline)),
                    frame->payload.substr(newline + 1));
        break;
      }
      case frame::forget_ticket: tickets.put(ticket_key(connection->address, frame->payload), ""); break;
      case frame::exit_code:
        ::close(connection->fd);
        outcome.exit_code = std::atoi(frame->payload.c_str());
        return outcome;
      default: break;
    }
  }
  ::close(connection->fd);
  std::cerr << "Perforce client error:\n\tPartner exited unexpectedly.\n";
  return outcome;
}

// True when the command should open an editor: "client ws" does, while "client -o ws" goes through
// a plain exchange because the flag already says what to do with the form.
bool is_form_command(const std::vector<std::string>& args) {
  static const std::vector<std::string> forms = {"change", "client", "user", "group"};
  if (std::find(forms.begin(), forms.end(), args.front()) == forms.end()) return false;
  for (const char* flag : {"-o", "-i", "-d"})
    if (has_flag(args, flag)) return false;
  return true;
}

// Form commands without -o/-i: fetch the form, let P4EDITOR change it, send it back.
int edit_form(const Settings& settings) {
  std::vector<std::string> output_args = settings.args;
  // The flag goes straight after the command name, ahead of its arguments: "client ws" becomes
  // "client -o ws".
  output_args.insert(output_args.begin() + 1, "-o");
  auto form = exchange(settings, output_args, "", true);
  if (form.exit_code != 0) return form.exit_code;
  // mkstemp replaces the X's in place, so this has to be a writable array; the result is the path
  // used from here on.
  char path[] = "/tmp/p4-form-XXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0 || !write_all(fd, form.captured)) {
    std::cerr << "Can't create a temporary file for the form.\n";
    return 1;
  }
  ::close(fd);
  std::string editor = env_or("P4EDITOR", env_or("EDITOR", "vi"));
  // The shell splits the editor setting, so one with its own arguments works. The path is passed
  // separately as $1 (the extra "sh" fills $0), so it is not parsed as shell text.
  std::string command = editor + " \"$1\"";
  // If exec fails, the child leaves through _exit, which doesn't flush the stream buffers copied
  // from the parent; its status 127 then counts as a failed editor.
  pid_t child = ::fork();
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), "sh", path, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The text is read and the file removed before the status is looked at, so neither return below
  // leaves it behind.
  auto edited = read_file(path).value_or("");
  ::unlink(path);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "Error detected -- editor '" << editor << "' failed.\n";
    return 1;
  }
  // The comparison is byte for byte; an untouched form ends in success with no second request.
  if (edited == form.captured) {
    std::cout << "Specification not changed.\n";
    return 0;
  }
  std::vector<std::string> input_args = settings.args;
  input_args.insert(input_args.begin() + 1, "-i");
  // Sending the form back is a separate exchange with its own connection and checks, and its exit
  // code becomes the command's.
  return exchange(settings, input_args, edited, false).exit_code;
}

}  // namespace

int client_main(int argc, char** argv) {
  int exit_code = 0;
  auto settings = parse_settings(argc, argv, exit_code);
  if (!settings) return exit_code;
  if (settings->args.empty()) {
    std::cout << help_text;
    return 0;
  }
  // "trust" branches off first because it must work before the server is trusted. Form commands
  // come next, as their input is made by the editor; only the remaining commands may read standard
  // input.
  if (settings->args.front() == "trust") return run_trust(*settings);
  if (is_form_command(settings->args)) return edit_form(*settings);
  std::string input = command_input(settings->args);
  return exchange(*settings, settings->args, input, false).exit_code;
}

}  // namespace standin

int main(int argc, char** argv) { return standin::client_main(argc, argv); }
