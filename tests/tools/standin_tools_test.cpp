// The project tools against the stand-in Perforce server: real "where", "sizes" and "print" runs,
// and the AI key through the desktop program's dispatcher (keep-invoke) in a home of its own.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "path_prefix.h"
#include "recording_app_handle.h"
#include "standin_server.h"
#include "temp_folder.h"
#include "tools/commands.h"
#include "tools_fixture.h"

namespace keep::testing_support {
namespace {

const std::string kSubmittedPng = read_file(THUMBNAIL_FIXTURES "/thumb.png");
const std::string kEditedJpeg = read_file(THUMBNAIL_FIXTURES "/thumb.jpg");

class StandinTools : public testing::Test {
 protected:
  void SetUp() override {
    test_support::fresh_recording_app_handle();
    server_ = std::make_unique<StandinServer>(
        scratch_.path() / "server", false,
        std::vector<std::pair<std::string, std::string>>{{"P4D_REQUIRE_LOGIN", "0"}});
    std::filesystem::create_directories(scratch_.path() / "standins");
    std::filesystem::create_symlink(RECORD_CALL, scratch_.path() / "standins/xdg-open");
    std::filesystem::create_symlink(RECORD_CALL, scratch_.path() / "standins/dbus-send");
    environment_.set("STANDIN_CALLS", (scratch_.path() / "calls").string());
    environment_.set("STANDIN_FAILING", std::nullopt);
    state_.replace({.port = server_->port(), .user = "ada", .client = "ada-ws", .root = root()});
  }

  std::string root() const { return (scratch_.path() / "ada-ws").string(); }

  void p4(std::vector<std::string> args, const std::string& input = "") const {
    args.insert(args.begin(), {"-p", server_->port(), "-u", "ada", "-c", "ada-ws"});
    admin_.p4(args, input);
  }

  void write(const std::string& relative, const std::string& bytes) const {
    const auto path = scratch_.path() / "ada-ws" / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // A project with an asset submitted once and then edited in the workspace.
  void submit_project() const {
    p4({"client", "-i"},
       "Client: ada-ws\nRoot: " + root() + "\nView:\n\t//depot/... //ada-ws/...\n");
    write("Game/Game.uproject", R"({"EngineAssociation": "5.3"})");
    write("Game/Content/Props/SM_Anvil.uasset", "package " + kSubmittedPng + " exports");
    p4({"add", root() + "/Game/Game.uproject", root() + "/Game/Content/Props/SM_Anvil.uasset"});
    p4({"submit", "-d", "Anvil"});
    p4({"edit", root() + "/Game/Content/Props/SM_Anvil.uasset"});
    write("Game/Content/Props/SM_Anvil.uasset", "package " + kEditedJpeg + " exports");
  }

  test_support::TempFolder scratch_;
  std::unique_ptr<StandinServer> server_;
  Desk admin_{scratch_.path() / "admin"};
  test_support::PathPrefix standin_p4_{std::filesystem::path(STANDIN_P4).parent_path()};
  test_support::PathPrefix standins_{scratch_.path() / "standins"};
  ScopedEnvironment environment_;
  AppState state_;
};

TEST_F(StandinTools, ThumbnailsOfTheWorkspaceFileAndOfASubmittedRevision) {
  submit_project();
  const std::string asset = "//depot/Game/Content/Props/SM_Anvil.uasset";
  EXPECT_EQ(uasset_thumbnail(state_, asset, false).body, kEditedJpeg);
  EXPECT_EQ(uasset_thumbnail(state_, asset + "#1", true).body, kSubmittedPng);
  // A missing revision is only a warning: p4 exits 0 having printed nothing.
  EXPECT_EQ(uasset_thumbnail(state_, asset + "#7", true).body, "No embedded thumbnail");
}

TEST_F(StandinTools, DiscoveryAndExplorerMapDepotPathsThroughWhere) {
  submit_project();
  EXPECT_EQ(find_uproject(state_, "//depot/Game").body, "\"" + root() + "/Game/Game.uproject\"");
  EXPECT_EQ(find_sln(state_, "//depot/Game").body, "\"\"");
  EXPECT_EQ(find_uproject(state_, "//other/Game").body, "\"\"");

  // A depot file shows up selected in its folder, as its local path would.
  EXPECT_EQ(open_in_explorer(state_, "//depot/Game/Content/Props/SM_Anvil.uasset").body, "null");
  const std::string calls = read_file(scratch_.path() / "calls");
  EXPECT_NE(calls.find(std::string("array:string:file://") + root() +
                       "/Game/Content/Props/SM_Anvil.uasset"),
            std::string::npos)
      << calls;
}

TEST_F(StandinTools, AiKeyIsSavedPrivatelyAndNeverLogged) {
  const auto home = scratch_.path() / "ada";
  environment_.set("XDG_CONFIG_HOME", std::nullopt);
  const Desk desk(home);
  const std::string key = "sk-or-v1-0123456789abcdef";
  const std::vector<Step> steps = steps_of(desk.invoke({
      call("read_ai_key"),
      call("save_ai_key", {{"key", "  " + key + " \r\n"}}),
      call("read_ai_key"),
  }));
  ASSERT_EQ(steps.size(), 3u) << desk.last_output();
  EXPECT_EQ(steps[0].answer["value"], "");
  EXPECT_EQ(steps[1].answer["value"], nullptr);
  EXPECT_EQ(steps[2].answer["value"], key);
  // The key appears once in everything the program printed: in the answer that asked for it.
  const std::string& output = desk.last_output();
  EXPECT_EQ(output.find(key), output.rfind(key));

  const auto folder = home / ".config/com.maldrith.corvane-keep";
  EXPECT_EQ(read_file(folder / "openrouter.key"), key);
  struct stat info {};
  ASSERT_EQ(stat((folder / "openrouter.key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);  // no staging file left behind

  // A key file written by hand: its line end goes; bytes that are not UTF-8 read as no key.
  std::ofstream(folder / "openrouter.key", std::ios::trunc) << "sk-by-hand\r\n";
  std::ofstream(folder / "other", std::ios::trunc) << "";
  EXPECT_EQ(desk.invoke({call("read_ai_key")})[0]["value"], "sk-by-hand");
  std::ofstream(folder / "openrouter.key", std::ios::trunc) << "sk-\xff";
  EXPECT_EQ(desk.invoke({call("read_ai_key")})[0]["value"], "");
}

}  // namespace
}  // namespace keep::testing_support
