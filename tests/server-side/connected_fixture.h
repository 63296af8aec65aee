#pragma once
// Command bodies run on a connected state against the scripted fake p4.

#include <string>
#include <vector>

#include "session_fixture.h"

namespace keep::testing_support {

class ConnectedTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    state.replace(kConnected);
  }

  // The arguments of run `index` behind the global and JSON-mode options.
  std::vector<std::string> own_args(std::size_t index) const {
    const std::vector<std::string> args = runs().at(index).args;
    std::size_t at = 0;
    while (at < args.size()) {
      if (args[at] == "-p" || args[at] == "-u" || args[at] == "-c") {
        at += 2;
      } else if (args[at] == "-ztag" || args[at] == "-Mj") {
        at += 1;
      } else {
        break;
      }
    }
    return {args.begin() + static_cast<std::ptrdiff_t>(at), args.end()};
  }
  std::vector<std::vector<std::string>> all_own_args() const {
    std::vector<std::vector<std::string>> all;
    for (std::size_t i = 0; i < runs().size(); ++i) all.push_back(own_args(i));
    return all;
  }

  AppState disconnected;
};

using Args = std::vector<std::string>;

}  // namespace keep::testing_support
