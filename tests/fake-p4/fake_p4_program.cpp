// A scripted stand-in for `p4` in process tests. It records how it was called and plays a script.
//
// FAKE_P4_RECORD      file that gets one JSON line per run: {"argv":[...],"env":{...},"stdin":...}
// FAKE_P4_RECORD_ENV  comma-separated names of environment variables to record (null when unset)
// FAKE_P4_SCRIPT      file of steps, one per line; blank lines and lines starting with '#' skipped:
//   stdout TEXT | stderr TEXT          TEXT as written and a line feed
//   stdout-raw TEXT | stderr-raw TEXT  TEXT with escapes \n \r \t \\ \xHH decoded, nothing added
//   stdout-file PATH                   the file's bytes
//   stdout-bytes N | stderr-bytes N    N bytes of filler lines
//   stdout-endless TEXT | stderr-endless TEXT   TEXT and a line feed, again and again, never ending
//   sleep MS                           pause
//   touch PATH | wait-for PATH         create an empty file | pause until the file exists
//   read-stdin                         read standard input to its end (recorded)
//   close-stdin                        stop reading standard input without reading it
//   exit CODE                          end with that exit code (0 when the script just ends)
//   signal N                           die by signal N
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char kind = text[++i];
    if (kind == 'n') {
      out += '\n';
    } else if (kind == 'r') {
      out += '\r';
    } else if (kind == 't') {
      out += '\t';
    } else if (kind == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += kind;
    }
  }
  return out;
}

void write_all(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t sent = write(fd, bytes.data() + written, bytes.size() - written);
    if (sent <= 0) std::exit(3);  // the reader has gone
    written += static_cast<std::size_t>(sent);
  }
}

std::string filler(std::size_t size) {
  std::string line(99, 'x');
  line += '\n';
  std::string out;
  out.reserve(size + line.size());
  while (out.size() < size) out += line;
  out.resize(size);
  return out;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

class Run {
 public:
  Run(int argc, char** argv) : argv_(argv, argv + argc) {}

  void record() const {
    const char* record_path = std::getenv("FAKE_P4_RECORD");
    if (!record_path) return;
    nlohmann::json line;
    line["argv"] = argv_;
    line["env"] = nlohmann::json::object();
    if (const char* names = std::getenv("FAKE_P4_RECORD_ENV")) {
      std::stringstream list(names);
      std::string name;
      while (std::getline(list, name, ',')) {
        const char* value = std::getenv(name.c_str());
        line["env"][name] = value ? nlohmann::json(value) : nlohmann::json(nullptr);
      }
    }
    line["stdin"] = stdin_ ? nlohmann::json(*stdin_) : nlohmann::json(nullptr);
    std::ofstream(record_path, std::ios::app)
        << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  }

  void step(const std::string& command, const std::string& operand) {
    if (command == "stdout") {
      write_all(STDOUT_FILENO, operand + "\n");
    } else if (command == "stderr") {
      write_all(STDERR_FILENO, operand + "\n");
    } else if (command == "stdout-raw") {
      write_all(STDOUT_FILENO, unescape(operand));
    } else if (command == "stderr-raw") {
      write_all(STDERR_FILENO, unescape(operand));
    } else if (command == "stdout-file") {
      write_all(STDOUT_FILENO, read_file(operand));
    } else if (command == "stdout-bytes") {
      // In pieces, so that hundreds of MiB cost the fake no more than one piece.
      constexpr std::size_t piece = 1 << 20;
      for (std::size_t left = std::stoul(operand); left > 0; left -= std::min(left, piece)) {
        write_all(STDOUT_FILENO, filler(std::min(left, piece)));
      }
    } else if (command == "stdout-endless" || command == "stderr-endless") {
      std::string lines;
      while (lines.size() < (1 << 16)) lines += operand + "\n";
      const int fd = command == "stdout-endless" ? STDOUT_FILENO : STDERR_FILENO;
      while (true) write_all(fd, lines);
    } else if (command == "stderr-bytes") {
      write_all(STDERR_FILENO, filler(std::stoul(operand)));
    } else if (command == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(operand)));
    } else if (command == "touch") {
      std::ofstream{operand};
    } else if (command == "wait-for") {
      while (access(operand.c_str(), F_OK) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    } else if (command == "read-stdin") {
      stdin_ =
          std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else if (command == "close-stdin") {
      close(STDIN_FILENO);
    } else if (command == "exit") {
      record();
      std::exit(std::stoi(operand));
    } else if (command == "signal") {
      record();
      const int signal_number = std::stoi(operand);
      signal(signal_number, SIG_DFL);
      raise(signal_number);
      std::exit(4);  // a signal that does not kill
    } else {
      std::cerr << "fake p4: unknown step " << command << '\n';
      std::exit(5);
    }
  }

 private:
  std::vector<std::string> argv_;
  std::optional<std::string> stdin_;
};

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  Run run(argc, argv);
  if (const char* script_path = std::getenv("FAKE_P4_SCRIPT")) {
    std::ifstream script(script_path);
    std::string line;
    while (std::getline(script, line)) {
      if (line.empty() || line.front() == '#') continue;
      const std::size_t blank = line.find(' ');
      run.step(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
    }
  }
  run.record();
  return 0;
}
