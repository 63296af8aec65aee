#include "core/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "core/heap_return.h"

namespace keep {

namespace {

constexpr std::size_t collect_read_size = 256 * 1024;
// Reads return what is there, so a large size costs streamed lines no latency, only fewer wake-ups.
constexpr std::size_t stream_read_size = 256 * 1024;
constexpr std::size_t stdin_write_size = 64 * 1024;
// A broken or hostile server can send without end; what one run keeps is bounded.
constexpr std::size_t max_stderr_size = std::size_t{4} << 20;

void set_signal_action(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// A write to a pipe whose reader has gone must fail with EPIPE, not kill the program. An ignored
// SIGCHLD (inherited, or set by a library) would reap children behind our back and make every
// wait fail, so it goes back to the default before each start.
void prepare_signals() {
  static std::once_flag once;
  std::call_once(once, [] { set_signal_action(SIGPIPE, SIG_IGN); });
  struct sigaction current {};
  if (sigaction(SIGCHLD, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
    set_signal_action(SIGCHLD, SIG_DFL);
  }
}

// The children still running, each the leader of its own process group (they start a session).
// Once the program is closing no child starts and the running ones are ended.
class ChildRegistry {
 public:
  bool closing() {
    std::lock_guard lock(mutex_);
    return closing_;
  }
  // A child that started while the program began closing is ended at once.
  void add(pid_t pid) {
    std::lock_guard lock(mutex_);
    running_.insert(pid);
    if (closing_) kill(-pid, SIGKILL);
  }
  // Before the child is reaped, so that a pid that may be reused is never signalled.
  void remove(pid_t pid) {
    std::lock_guard lock(mutex_);
    running_.erase(pid);
  }
  void close_all() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    for (pid_t pid : running_) kill(-pid, SIGKILL);
  }

 private:
  std::mutex mutex_;
  std::set<pid_t> running_;
  bool closing_ = false;
};

ChildRegistry& children() {
  static ChildRegistry registry;
  return registry;
}

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  FileDescriptor read_end;
  FileDescriptor write_end;
};

Result<Pipe> make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return fail(system_error_text(errno));
  return Pipe{FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A bare name is searched in the absolute folders of PATH only; the current folder never counts.
std::optional<std::string> find_program(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = getenv("PATH");
  if (program.empty() || path == nullptr) return std::nullopt;
  std::string_view folders(path);
  while (true) {
    const std::size_t separator = folders.find(':');
    const std::string_view folder = folders.substr(0, separator);
    if (!folder.empty() && folder.front() == '/') {
      std::string candidate(folder);
      candidate += '/';
      candidate += program;
      if (is_executable_file(candidate)) return candidate;
    }
    if (separator == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(separator + 1);
  }
}

std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [extra_name, value] : extra) replaced = replaced || extra_name == name;
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : extra) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Every child: default SIGPIPE, no blocked signals, a session and process group of its own.
Result<pid_t> spawn_with(SpawnSetup& setup, const std::string& program, const ProcessSpec& spec) {
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&setup.attributes_, &defaults);
  sigset_t no_blocked_signals;
  sigemptyset(&no_blocked_signals);
  posix_spawnattr_setsigmask(&setup.attributes_, &no_blocked_signals);
  posix_spawnattr_setflags(&setup.attributes_,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> arguments;
  arguments.reserve(spec.args.size() + 1);
  arguments.push_back(spec.program);
  arguments.insert(arguments.end(), spec.args.begin(), spec.args.end());
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<std::string> environment = child_environment(spec.extra_env);
  std::vector<char*> envp = pointers_to(environment);

  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &setup.actions_, &setup.attributes_,
                                argv.data(), envp.data());
  if (error != 0) return fail(system_error_text(error));
  return pid;
}

struct RunningChild {
  pid_t pid;
  FileDescriptor stdin_pipe;  // closed when there is no input to feed
  FileDescriptor stdout_pipe;
  FileDescriptor stderr_pipe;
};

Result<RunningChild> start_child(const ProcessSpec& spec) {
  if (children().closing()) return fail("the program is closing");
  prepare_signals();
  const std::optional<std::string> program = find_program(spec.program);
  if (!program) return fail("program not found");

  auto output = make_pipe();
  if (!output) return output.failure();
  auto errors = make_pipe();
  if (!errors) return errors.failure();
  Pipe input;
  if (spec.stdin_data) {
    auto made = make_pipe();
    if (!made) return made.failure();
    input = std::move(made.value());
  }
  // A larger pipe means fewer wake-ups for big outputs; the default is fine when refused.
  fcntl(output.value().write_end.get(), F_SETPIPE_SZ, 1 << 20);

  SpawnSetup setup;
  if (input.read_end.is_open()) {
    posix_spawn_file_actions_adddup2(&setup.actions_, input.read_end.get(), STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&setup.actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&setup.actions_, output.value().write_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions_, errors.value().write_end.get(), STDERR_FILENO);

  auto pid = spawn_with(setup, *program, spec);
  if (!pid) return pid.failure();

  children().add(pid.value());

  RunningChild child{pid.value(), std::move(input.write_end), std::move(output.value().read_end),
                     std::move(errors.value().read_end)};
  if (child.stdin_pipe.is_open()) fcntl(child.stdin_pipe.get(), F_SETFL, O_NONBLOCK);
  return child;
}

enum class ReadState { more, finished };

// Reads what is there; the end of the stream or a read error closes it.
ReadState read_some(FileDescriptor& fd, std::string& buffer, std::size_t size,
                    const std::function<void(std::string_view)>& sink) {
  buffer.resize(size);
  const ssize_t count = read(fd.get(), buffer.data(), size);
  if (count > 0) {
    sink(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    return ReadState::more;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return ReadState::more;
  fd.reset();
  return ReadState::finished;
}

// Where the two outputs go while the child runs, and how much of each has come.
struct OutputSinks {
  std::function<void(std::string_view)> on_stdout;
  std::function<void(std::string_view)> on_stderr;
  std::size_t max_output;
  std::size_t stdout_size = 0;
  std::size_t stderr_size = 0;

  bool over_cap() const {
    return max_output != 0 && std::max(stdout_size, stderr_size) > max_output;
  }
};

// Feeds standard input while both outputs are drained, so no pipe can block the child. Ends when
// the child has closed its pipes, or at once when an output passes the cap: a child that never
// stops writing must not hold the run.
Status pump(RunningChild& child, std::string_view input, std::size_t read_size, OutputSinks& sinks,
            int& stdin_write_error) {
  std::size_t written = 0;
  if (child.stdin_pipe.is_open() && input.empty()) child.stdin_pipe.reset();
  std::string buffer;
  const std::function<void(std::string_view)> on_stdout = [&](std::string_view chunk) {
    sinks.stdout_size += chunk.size();
    sinks.on_stdout(chunk);
  };
  const std::function<void(std::string_view)> on_stderr = [&](std::string_view chunk) {
    sinks.stderr_size += chunk.size();
    sinks.on_stderr(chunk);
  };
  while (
      (child.stdout_pipe.is_open() || child.stderr_pipe.is_open() || child.stdin_pipe.is_open()) &&
      !sinks.over_cap()) {
    pollfd fds[3];
    nfds_t count = 0;
    const auto watch = [&](const FileDescriptor& fd, short events) {
      if (fd.is_open()) fds[count++] = pollfd{fd.get(), events, 0};
    };
    watch(child.stdout_pipe, POLLIN);
    watch(child.stderr_pipe, POLLIN);
    watch(child.stdin_pipe, POLLOUT);
    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      return fail(system_error_text(errno));
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == child.stdout_pipe.get()) {
        read_some(child.stdout_pipe, buffer, read_size, on_stdout);
      } else if (fds[i].fd == child.stderr_pipe.get()) {
        read_some(child.stderr_pipe, buffer, read_size, on_stderr);
      } else {
        const std::size_t chunk = std::min(stdin_write_size, input.size() - written);
        const ssize_t sent = write(child.stdin_pipe.get(), input.data() + written, chunk);
        if (sent > 0) {
          written += static_cast<std::size_t>(sent);
          if (written == input.size()) child.stdin_pipe.reset();
        } else if (sent < 0 && errno != EINTR && errno != EAGAIN) {
          stdin_write_error = errno;
          child.stdin_pipe.reset();
        }
      }
    }
  }
  return ok_status();
}

Result<int> wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(system_error_text(errno));
  }
  return status;
}

// For children whose output nobody reads: no pipes at all.
Result<pid_t> start_unpiped(const ProcessSpec& spec, bool null_handles) {
  if (children().closing()) return fail("the program is closing");
  prepare_signals();
  const std::optional<std::string> program = find_program(spec.program);
  if (!program) return fail("program not found");
  SpawnSetup setup;
  if (null_handles) {
    posix_spawn_file_actions_addopen(&setup.actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  return spawn_with(setup, *program, spec);
}

// Ends the child's process group (the child leads it) and reaps the child.
void kill_group_and_reap(pid_t pid) {
  children().remove(pid);
  kill(-pid, SIGKILL);
  (void)wait_for(pid);
}

Result<ProcessOutcome> run(const ProcessSpec& spec, std::size_t read_size,
                           const std::function<void(std::string_view)>& on_stdout,
                           const std::function<void(std::string_view)>& on_stderr,
                           const std::function<void()>& on_started) {
  auto started = start_child(spec);
  if (!started) return started.failure();
  RunningChild& child = started.value();
  if (on_started) on_started();

  ProcessOutcome outcome;
  OutputSinks sinks{on_stdout, on_stderr, spec.max_output};
  if (!sinks.on_stderr) {
    sinks.on_stderr = [&](std::string_view chunk) {
      outcome.err.append(
          chunk.substr(0, max_stderr_size - std::min(outcome.err.size(), max_stderr_size)));
    };
  }
  const Status pumped =
      pump(child, spec.stdin_data.value_or(""), read_size, sinks, outcome.stdin_write_error);
  children().remove(child.pid);
  // The pipes can no longer be served, or an output passed its cap: end the child and its own.
  if (!pumped.ok() || sinks.over_cap()) kill(-child.pid, SIGKILL);
  auto status = wait_for(child.pid);
  if (!pumped.ok()) return pumped.failure();
  if (!status) return status.failure();
  if (sinks.over_cap()) {
    return fail("Output too large: more than " + std::to_string(spec.max_output >> 20) +
                " MiB from " + spec.program);
  }
  if (WIFSIGNALED(status.value())) {
    outcome.term_signal = WTERMSIG(status.value());
  } else {
    outcome.exit_code = WEXITSTATUS(status.value());
  }
  return outcome;
}

}  // namespace

Result<ProcessOutcome> run_process(const ProcessSpec& spec,
                                   const std::function<void()>& on_started) {
  std::string out;
  auto outcome = run(
      spec, collect_read_size, [&](std::string_view chunk) { out.append(chunk); }, {}, on_started);
  note_data_held(out.size());
  if (outcome) outcome.value().out = std::move(out);
  return outcome;
}

Result<ProcessOutcome> run_process_streaming(
    const ProcessSpec& spec, const std::function<void(std::string_view)>& on_stdout,
    const std::function<void()>& on_started,
    const std::function<void(std::string_view)>& on_stderr) {
  return run(spec, stream_read_size, on_stdout, on_stderr, on_started);
}

std::optional<std::string> find_on_path(const std::string& program) {
  return find_program(program);
}

Status start_detached(const ProcessSpec& spec) {
  auto pid = start_unpiped(spec, false);
  if (!pid) return pid.failure();
  try {
    std::thread([child = pid.value()] { (void)wait_for(child); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the program runs all the same; init reaps it once we have exited.
  }
  return ok_status();
}

Result<LimitedRunEnd> run_with_time_limit(const ProcessSpec& spec, std::chrono::milliseconds limit,
                                          const std::function<void()>& on_started) {
  auto started = start_unpiped(spec, true);
  if (!started) return started.failure();
  const pid_t pid = started.value();
  children().add(pid);
  if (on_started) on_started();

  // The child's pidfd becomes readable when it ends, so the wait needs no polling interval.
  const FileDescriptor exit_signal(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (!exit_signal.is_open()) {
    const int error = errno;
    kill_group_and_reap(pid);
    return fail(system_error_text(error));
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watch{exit_signal.get(), POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0) break;
    if (ready < 0 && errno != EINTR) {
      const int error = errno;
      kill_group_and_reap(pid);
      return fail(system_error_text(error));
    }
    if (ready == 0 && left.count() <= 0) {
      kill_group_and_reap(pid);
      return LimitedRunEnd::timed_out;
    }
  }
  children().remove(pid);
  auto status = wait_for(pid);
  if (!status) return status.failure();
  return LimitedRunEnd::exited;
}

void end_child_processes() { children().close_all(); }

std::string system_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r: gives a pointer to the text, which may or may not be `buffer`.
  const char* text = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace keep
