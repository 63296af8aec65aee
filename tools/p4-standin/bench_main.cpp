// p4-standin-bench: prints how long the stand-in takes for the large runs the program's
// benchmarks make (opened of 50,000 open files, sync of 10,000 files), so they can be told
// apart from the program's own costs. Figures only; nothing is asserted.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr int submitted_files = 10'000;
constexpr int opened_files = 50'000;

// Finds p4 and p4d beside this executable whatever the current folder is; /proc/self/exe ties it
// to Linux.
std::string bin_folder() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

// Runs a shell command line built only from our own temporary paths; gives seconds taken.
double timed(const std::string& command) {
  // The steady clock ignores changes to the system time. The figure covers the whole shell
  // command, so starting the shell and the client is included.
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) {
    std::cerr << "bench: command failed: " << command << "\n";
    std::exit(1);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Creates files first to first + count - 1, 500 to a folder: file 10,000 lands in Content/d20.
// Their paths go to the list one per line, the form the client's -x option reads.
void write_files(const std::string& folder, int first, int count, const std::string& list) {
  std::ofstream names(list);
  for (int i = first; i < first + count; ++i) {
    std::string sub = folder + "/Content/d" + std::to_string(i / 500);
    std::filesystem::create_directories(sub);
    std::string path = sub + "/asset" + std::to_string(i) + ".txt";
    std::ofstream(path) << "content of file " << i << "\n";
    names << path << "\n";
  }
}

}  // namespace

int main() {
  std::string bin = bin_folder();
  char pattern[] = "/tmp/p4-standin-bench-XXXXXX";
  std::string work = ::mkdtemp(pattern);
  std::string root = work + "/root";
  std::filesystem::create_directories(root);
  pid_t server = ::fork();
  if (server == 0) {
    // Keeps the server's own output from mixing with the figures printed at the end.
    std::freopen("/dev/null", "w", stdout);
    ::execl((bin + "/p4d").c_str(), "p4d", "-r", root.c_str(), "-p", "127.0.0.1:0",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Port 0 lets the system pick a free port, so the real number has to be read from server.port.
  // Its appearance is also the signal that commands can be sent.
  while (!std::filesystem::exists(root + "/server.port"))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string port;
  std::ifstream(root + "/server.port") >> port;
  // Every command starts with these assignments, so they reach each p4 in a pipeline separately.
  // The ticket file lies in the work folder, which leaves the user's own tickets alone.
  std::string p4 =
      "P4PORT=127.0.0.1:" + port + " P4USER=bench P4TICKETS=" + work + "/tickets " + bin + "/p4";
  auto workspace = [&](const std::string& name) {
    std::string folder = work + "/" + name;
    std::filesystem::create_directories(folder);
    // Saves the default client specification unchanged. The cd comes first because p4 takes the
    // current folder as the default root.
    timed("cd " + folder + " && " + p4 + " -c " + name + " client -o | " + p4 + " -c " + name +
          " client -i >/dev/null");
    return folder;
  };

  std::string source = workspace("source");
  write_files(source, 0, submitted_files, work + "/submitted.txt");
  double add = timed("cd " + source + " && " + p4 + " -c source -x " + work +
                     "/submitted.txt add >/dev/null");
  double submit = timed("cd " + source + " && " + p4 + " -c source submit -d bench >/dev/null");
  // Numbering continues at 10,000 and ends at 59,999, so no file to be opened shares a path with a
  // submitted one.
  write_files(source, submitted_files, opened_files, work + "/opened.txt");
  timed("cd " + source + " && " + p4 + " -c source -x " + work + "/opened.txt add >/dev/null");
  double opened =
      timed("cd " + source + " && " + p4 + " -c source -ztag -Mj opened >" + work + "/opened.json");
  // A -Mj reply has one record per line, so a wrong line count makes test fail and timed ends the
  // program before any figure is printed.
  timed("test $(wc -l <" + work + "/opened.json) -eq " + std::to_string(opened_files));

  // A second workspace has nothing synced yet, so the sync must deliver all 10,000 submitted
  // files; the opened ones were never submitted and do not count.
  std::string target = workspace("target");
  double sync = timed("cd " + target + " && " + p4 + " -c target sync >" + work + "/sync.txt");
  timed("test $(wc -l <" + work + "/sync.txt) -eq " + std::to_string(submitted_files));

  std::printf("stand-in add of %d files:         %8.3f s\n", submitted_files, add);
  std::printf("stand-in submit of %d files:      %8.3f s\n", submitted_files, submit);
  std::printf("stand-in opened (-ztag -Mj), %d: %8.3f s\n", opened_files, opened);
  std::printf("stand-in sync of %d files:        %8.3f s\n", submitted_files, sync);

  ::kill(server, SIGTERM);
  std::filesystem::remove_all(work);
  return 0;
}
