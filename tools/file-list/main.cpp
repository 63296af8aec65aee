// keep-file-list FOLDER: writes the list of the folder's files that the updater checks before it
// swaps an install folder. The release packaging and the install run it on the program's folder.

#include <cstdio>

#include "updater/file_list.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: keep-file-list FOLDER\n");
    return 2;
  }
  if (auto written = keep::updater::write_file_list(argv[1]); !written) {
    std::fprintf(stderr, "keep-file-list: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
