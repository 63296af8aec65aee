#pragma once
// Key pairs and signatures made by the real minisign in a private folder; never committed.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "temp_folder.h"

namespace keep::updater::test {

inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class MinisignKeys {
 public:
  explicit MinisignKeys(const std::string& name) : name_(name) {
    run("-G -W -p " + public_file() + " -s " + secret_file());
  }

  // The key line of the public-key file.
  std::string public_key_line() const {
    const std::string text = read_text(public_file());
    const std::size_t start = text.find('\n') + 1;
    return text.substr(start, text.find('\n', start) - start);
  }
  std::string public_key_file_text() const { return read_text(public_file()); }

  // The signature file's text; `legacy` signs the file itself rather than its hash.
  std::string sign(const std::filesystem::path& file, const std::string& trusted_comment,
                   bool legacy = false) const {
    const std::string signature = folder_.path() / (name_ + ".minisig");
    run("-S " + std::string(legacy ? "-l " : "") + "-s " + secret_file() + " -m " + file.string() +
        " -x " + signature + " -t '" + trusted_comment + "'");
    return read_text(signature);
  }

 private:
  std::string public_file() const { return folder_.path() / (name_ + ".pub"); }
  std::string secret_file() const { return folder_.path() / (name_ + ".sec"); }

  static void run(const std::string& arguments) {
    const std::string command =
        std::string(MINISIGN_PROGRAM) + " " + arguments + " </dev/null >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("minisign failed: " + command);
  }

  std::string name_;
  test_support::TempFolder folder_;
};

}  // namespace keep::updater::test
