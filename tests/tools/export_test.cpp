// The 3D export: object paths, engine location, and the command against the editor stand-in.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>
#include <sstream>

#include "core/process.h"
#include "tools/uasset_export.h"
#include "tools/unreal_engine.h"
#include "tools_fixture.h"

namespace keep::testing_support {
namespace {

using namespace std::chrono_literals;

TEST(AssetObjectPath, Rules) {
  struct Case {
    std::string project, local;
    std::optional<std::string> object;
  };
  // The folder just above a plugin's Content names the root:
  // Plugins/Group/Tools/Content/Rock.uasset becomes /Tools/Rock, without Group. The plugin may lie
  // outside the project, but a plain Content folder must be the project's own, in that exact case.
  // Only a final lower-case .uasset or .umap is cut off, so Chair.UASSET and Chair.uasset.bak keep
  // their endings.
  const std::vector<Case> cases = {
      {"/w/Game/Game.uproject", "/w/Game/Content/Props/Chair.uasset", "/Game/Props/Chair"},
      {"/w/Game/Game.uproject", "/w/Game/Content/Maps/Forge.umap", "/Game/Maps/Forge"},
      {"/w/Game/Game.uproject", "/w/Game/Content/Props/Chair.UASSET", "/Game/Props/Chair.UASSET"},
      {"/w/Game/Game.uproject", "/w/Game/Content/Props/Chair.uasset.bak",
       "/Game/Props/Chair.uasset.bak"},
      {"/w//Game/./Game.uproject", "/w/Game//Content/./Chair.uasset", "/Game/Chair"},
      {"C:\\Proj\\Proj.uproject", "C:\\Proj\\Content\\Props\\Chair.uasset", "/Game/Props/Chair"},
      {"/w/Game/Game.uproject", "/w/Game/content/Chair.uasset", std::nullopt},
      {"/w/Game/Game.uproject", "/w/Other/Content/Chair.uasset", std::nullopt},
      {"/w/Game/Game.uproject", "/w/Game/Plugins/Tools/Content/Meshes/Rock.uasset",
       "/Tools/Meshes/Rock"},
      {"/w/Game/Game.uproject", "/w/Game/Plugins/Group/Tools/Content/Rock.uasset", "/Tools/Rock"},
      {"/w/Game/Game.uproject", "/elsewhere/Plugins/Kit/Content/Crate.umap", "/Kit/Crate"},
      {"Game.uproject", "Content/Chair.uasset", "/Game/Chair"},
      {"/", "/Content/Chair.uasset", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(asset_object_path(c.project, c.local), c.object) << c.project << " " << c.local;
}

TEST(SanitizeFileName, KeepsLettersAndDigitsOfAnyScript) {
  // Each character that is no letter or digit becomes one underscore, the leading slash included.
  EXPECT_EQ(sanitize_file_name("/Game/Props/Chair"), "_Game_Props_Chair");
  EXPECT_EQ(sanitize_file_name("/Game/Реквизит/Стул-2 ö.v3"), "_Game_Реквизит_Стул_2_ö_v3");
  // Bytes that are not valid UTF-8 give one underscore each: one for the lone 0xFF, two for the
  // cut-off sequence at the end. The literal is split because the b would otherwise be read as a
  // further hex digit of the escape.
  EXPECT_EQ(sanitize_file_name("a\xff"
                               "b\xe2\x80"),
            "a_b__");
  // Dots and slashes are replaced too, so the result is a single name that cannot lead to a parent
  // folder.
  EXPECT_EQ(sanitize_file_name("../x"), "___x");
}

class Export : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // Keeps the lookup away from engines under the machine's own ProgramFiles setting.
    environment.set("ProgramFiles", (scratch() / "pf").string());
    environment.set("CVN_STANDIN_EDITOR_RECORD", (scratch() / "editor-record").string());
    // Removes a mode inherited from the caller's environment, so a test gets another behaviour
    // only by setting it.
    environment.set("CVN_STANDIN_EDITOR_MODE", std::nullopt);
    project_ = workspace_file("Game/Game.uproject", R"({"EngineAssociation": "5.3"})").string();
    asset_ = workspace_file("Game/Content/Props/SM_Anvil.uasset", "package").string();
    where_gives("//depot/Game/Content/Props/SM_Anvil.uasset", asset_);
  }

  // An engine root with the editor stand-in under `name`.
  std::string engine(const std::filesystem::path& root,
                     const std::string& name = "UnrealEditor-Cmd") {
    // The returned path is that of the link, not its target, because the lookup tests compare it
    // with what the lookup reports. Calling this twice for the same root and name throws, since
    // the link already exists.
    const auto binaries = root / "Engine/Binaries/Linux";
    std::filesystem::create_directories(binaries);
    std::filesystem::create_symlink(PROJECT_STANDINS "/UnrealEditor-Cmd", binaries / name);
    return (binaries / name).string();
  }

  // The limit covers a hung editor; only the timeout test shortens it.
  CommandResult run_export(std::chrono::milliseconds limit = 60s) {
    return export_asset_3d(state, "//depot/Game/Content/Props/SM_Anvil.uasset", project_, limit);
  }

  std::vector<std::string> record(const std::string& kind) const {
    std::istringstream lines(read_file(scratch() / "editor-record"));
    std::vector<std::string> values;
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with(kind + " ")) values.push_back(line.substr(kind.size() + 1));
    return values;
  }

  // Where the export puts its script and the model. The export creates it when it is missing, so a
  // test that writes here first must run an export or create the folder itself.
  std::filesystem::path temp() const { return scratch() / "runtime/corvane-keep"; }

  std::string project_;
  std::string asset_;
};

TEST_F(Export, EngineLocation) {
  EXPECT_EQ(find_unreal_editor_cmd(project_), std::nullopt);

  // The project asks for 5.3, so 5.1 can be found only by the scan for any engine.
  const std::string fallback = engine(scratch() / "pf/Epic Games/UE_5.1");
  EXPECT_EQ(find_unreal_editor_cmd(project_), fallback);  // any installed engine, last
  std::filesystem::create_directories(scratch() / "pf/Epic Games/UE_5.3");
  // Engine is a regular file here, so the path below it cannot exist. The lookup must pass over
  // this version folder and go on to the fallback.
  std::ofstream(scratch() / "pf/Epic Games/UE_5.3/Engine") << "a file, no engine";
  EXPECT_EQ(find_unreal_editor_cmd(project_), fallback);

  // The engine registry: a version installed elsewhere, and a source build by identifier.
  const std::string registered = engine(scratch() / "engines/Custom 5.3", "UE4Editor-Cmd");
  std::filesystem::create_directories(scratch() / "home/.config/Epic/UnrealEngine");
  // The entry has to be read from the right section, with the key matched whole: neither 5.3 under
  // [Other] nor 5.30 may win. The spaces around the path and the carriage return at the line end
  // are not part of it.
  std::ofstream(scratch() / "home/.config/Epic/UnrealEngine/Install.ini")
      << "[Other]\n5.3=/nowhere\n[Installations]\r\n5.30=/nowhere\r\n5.3= " << scratch().string()
      << "/engines/Custom 5.3 \r\n{0A1B}=" << scratch().string() << "/engines/Custom 5.3\n";
  // The UE_5.1 engine is still there, so this also shows that the registry goes before the scan.
  // The older program name UE4Editor-Cmd is accepted.
  EXPECT_EQ(find_unreal_editor_cmd(project_), registered);
  // The temporary stream closes at the end of the statement, so the new text is on disk before the
  // next lookup.
  std::ofstream(project_) << R"({"EngineAssociation": "{0A1B}"})";
  EXPECT_EQ(find_unreal_editor_cmd(project_), registered);

  // The version folder under Program Files comes first.
  std::filesystem::remove_all(scratch() / "pf/Epic Games/UE_5.3");
  const std::string versioned = engine(scratch() / "pf/Epic Games/UE_5.3");
  std::ofstream(project_) << R"({"EngineAssociation": "5.3"})";
  EXPECT_EQ(find_unreal_editor_cmd(project_), versioned);

  // Without ProgramFiles neither that folder nor the scan is tried.
  environment.set("ProgramFiles", "");
  // The versioned engine still exists on disk, but with the variable empty the registered one is
  // the next choice.
  EXPECT_EQ(find_unreal_editor_cmd(project_), registered);
  std::ofstream(project_) << "not json";
  // A project that cannot be parsed names no version, so the registry entries do not help either,
  // and no scan is left to fall back on.
  EXPECT_EQ(find_unreal_editor_cmd(project_), std::nullopt);
}

// Linux engines are mostly registered by identifier only: a version association finds them by
// the major.minor of their Build.version.
TEST_F(Export, AVersionFindsAnEngineRegisteredByIdentifier) {
  // Leaves the registry as the only way to an engine.
  environment.set("ProgramFiles", "");
  const auto version_file = [&](const std::string& root, const std::string& json) {
    std::filesystem::create_directories(scratch() / root / "Engine/Build");
    std::ofstream(scratch() / root / "Engine/Build/Build.version") << json;
  };
  engine(scratch() / "engines/five-two");
  version_file("engines/five-two", R"({"MajorVersion": 5, "MinorVersion": 2, "PatchVersion": 1})");
  // Has no Build.version, and is listed before the engine that matches 5.3. The lookup must go
  // past it rather than stop.
  engine(scratch() / "engines/no-version");
  const std::string five_three = engine(scratch() / "engines/five-three");
  // Only major and minor take part: 5 and 3 match the association 5.3 whatever the patch number.
  version_file("engines/five-three",
               R"({"MajorVersion": 5, "MinorVersion": 3, "PatchVersion": 2, "Changelist": 0})");
  std::filesystem::create_directories(scratch() / "home/.config/Epic/UnrealEngine");
  std::ofstream(scratch() / "home/.config/Epic/UnrealEngine/Install.ini")
      << "[Installations]\n{52}=" << scratch().string() << "/engines/five-two\n"
      << "{00}=" << scratch().string() << "/engines/no-version\n"
      << "{53}=" << scratch().string() << "/engines/five-three\n";

  EXPECT_EQ(find_unreal_editor_cmd(project_), five_three);
  std::ofstream(project_) << R"({"EngineAssociation": "5.2"})";
  EXPECT_NE(find_unreal_editor_cmd(project_), five_three);
  std::ofstream(project_) << R"({"EngineAssociation": "5.4"})";
  // No engine is registered as 5.4, and a near version is not taken instead.
  EXPECT_EQ(find_unreal_editor_cmd(project_), std::nullopt);
  std::ofstream(project_) << R"({"EngineAssociation": "5"})";
  // A major number alone matches nothing, although two 5.x engines are registered.
  EXPECT_EQ(find_unreal_editor_cmd(project_), std::nullopt);
}

TEST_F(Export, ExportsThroughTheEditorAndCleansUp) {
  const std::string editor = engine(scratch() / "pf/Epic Games/UE_5.3");
  const CommandResult result = run_export();
  // On failure the body is the error text, so it is printed together with what the editor
  // recorded.
  ASSERT_EQ(result.kind, CommandResult::Kind::bytes)
      << result.body << read_file(scratch() / "editor-record");
  EXPECT_EQ(result.body, read_file(PROJECT_STANDINS "/SM_Anvil.fbx"));

  const std::string script = (temp() / "cvn_uasset_export.py").string();
  // The double underscore comes from the file name rule: the prefix ends in one, and
  // /Game/Props/SM_Anvil turns into _Game_Props_SM_Anvil.
  const std::string model = (temp() / "cvn_preview__Game_Props_SM_Anvil.fbx").string();
  // The whole list is compared, so an added, dropped or reordered argument fails here. The project
  // has to stay first.
  EXPECT_EQ(record("arg"),
            (std::vector<std::string>{project_, "-run=pythonscript", "-script=" + script,
                                      "-unattended", "-nosplash", "-nullrhi", "-nop4",
                                      "-NoLogTimes", "-NoLoadStartupPackages"}));
  EXPECT_EQ(record("asset"), (std::vector<std::string>{"/Game/Props/SM_Anvil"}));
  EXPECT_EQ(record("out"), (std::vector<std::string>{model}));
  EXPECT_TRUE(record("refused").empty());
  // The model is deleted once it has been read, while the script stays; the checks below and the
  // script test rely on that.
  EXPECT_FALSE(std::filesystem::exists(model));

  struct stat info {};
  ASSERT_EQ(stat(script.c_str(), &info), 0);
  // The mask drops the file type bits, leaving the permissions: the script for its owner only, and
  // the folder closed to all others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(temp().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(read_file(script).starts_with("\nimport unreal, os\n"));
}

// The script the editor runs, against a stand-in of the engine's scripting module.
TEST_F(Export, ScriptExitCodesAndMessages) {
  if (!find_on_path("python3")) GTEST_SKIP() << "no python3 to run the script with";
  engine(scratch() / "pf/Epic Games/UE_5.3");
  ASSERT_EQ(run_export().kind, CommandResult::Kind::bytes);  // leaves the script behind
  const std::string out = (scratch() / "model.fbx").string();
  // Builds the log line expected for one export task. The flags are fixed text, so a change to the
  // options in the script has to be repeated here.
  const auto task = [&](const std::string& exporter, const std::string& object) {
    return "task automated=True exporter=" + exporter + " filename=" + out + " object=" + object +
           " prompt=False replace_identical=True options.collision=False "
           "options.level_of_detail=False";
  };
  // kind is the type of asset the scripting stub loads, with an empty one meaning that nothing
  // loads; result is the answer of its exporter.
  struct Case {
    std::string name, asset, out, kind, result;
    int exit_code;
    std::vector<std::string> log;
  };
  // The exit codes follow the order of the script's checks: 1 for a missing variable, 2 for an
  // asset that does not load, 3 for a type without a mesh, 4 for an exporter that returns false.
  // An empty variable counts as missing. Only the last two cases get as far as an export task.
  const std::vector<Case> cases = {
      {"no asset", "", out, "StaticMesh", "1", 1, {"CVN_EXPORT: missing env"}},
      {"no model file", "/Game/A", "", "StaticMesh", "1", 1, {"CVN_EXPORT: missing env"}},
      {"not loaded", "/Game/A", out, "", "1", 2, {"CVN_EXPORT: asset not found: /Game/A"}},
      {"no mesh", "/Game/A", out, "Texture2D", "1", 3, {"CVN_EXPORT: unsupported type: Texture2D"}},
      {"static mesh",
       "/Game/A",
       out,
       "StaticMesh",
       "1",
       0,
       {task("StaticMeshExporterFBX", "StaticMesh"), "CVN_EXPORT: result True"}},
      {"skeletal mesh the exporter fails",
       "/Game/A",
       out,
       "SkeletalMesh",
       "0",
       4,
       {task("SkeletalMeshExporterFBX", "SkeletalMesh"), "CVN_EXPORT: result False"}},
  };
  for (const Case& c : cases) {
    // Each case has a log of its own, so the lines compared below come from one run.
    const auto log = scratch() / ("log " + c.name);
    ProcessSpec python;
    python.program = "python3";
    // With -B Python writes no bytecode files beside the stub module.
    python.args = {"-B", (temp() / "cvn_uasset_export.py").string()};
    python.extra_env = {{"PYTHONPATH", UNREAL_STUB}, {"STUB_LOG", log.string()},
                        {"STUB_ASSET", c.kind},      {"STUB_RESULT", c.result},
                        {"CVN_ASSET", c.asset},      {"CVN_OUT", c.out}};
    auto run = run_process(python);
    // Fails only when Python could not be run; a non-zero exit is a normal result and is compared
    // next.
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run.value().exit_code, c.exit_code) << c.name << "\n" << run.value().err;
    std::vector<std::string> lines;
    std::istringstream logged(read_file(log));
    for (std::string line; std::getline(logged, line);) lines.push_back(line);
    EXPECT_EQ(lines, c.log) << c.name;
  }
}

TEST_F(Export, TheModelFileAloneDecides) {
  engine(scratch() / "pf/Epic Games/UE_5.3");
  const auto model = temp() / "cvn_preview__Game_Props_SM_Anvil.fbx";

  environment.set("CVN_STANDIN_EDITOR_MODE", "fail-after-export");
  // The mode makes the editor fail after writing its model, and the export still counts as done.
  EXPECT_EQ(run_export().kind, CommandResult::Kind::bytes);

  // A model left by an earlier run is never handed back.
  std::ofstream(model) << "stale model";
  environment.set("CVN_STANDIN_EDITOR_MODE", "nothing");
  // This error can appear only if the stale model was removed before looking for a new one;
  // otherwise its text would come back as the result.
  EXPECT_EQ(answer_error(run_export()),
            "Unreal produced no file \u2014 the asset may not be a Static/Skeletal Mesh, or the "
            "editor failed to start.");

  environment.set("CVN_STANDIN_EDITOR_MODE", "empty");
  EXPECT_EQ(answer_error(run_export()), "Exported model is empty.");
  // The model is removed on this failure as well, not just after a good export.
  EXPECT_FALSE(std::filesystem::exists(model));
}

// The model is read only as a regular file of at most 512 MiB: a pipe would block the worker.
TEST_F(Export, TheModelIsReadSafely) {
  engine(scratch() / "pf/Epic Games/UE_5.3");
  const auto model = temp() / "cvn_preview__Game_Props_SM_Anvil.fbx";
  // Opening a pipe for reading normally waits for a writer, so the file type has to be checked
  // without such a wait.
  environment.set("CVN_STANDIN_EDITOR_MODE", "fifo");
  EXPECT_EQ(answer_error(run_export()), "Not a regular file");
  environment.set("CVN_STANDIN_EDITOR_MODE", "oversize");
  EXPECT_EQ(answer_error(run_export()), "Exported model too large (over 512 MiB).");
  EXPECT_FALSE(std::filesystem::exists(model));
}

// The project file is read for its engine: a link out of the workspace, a pipe or a file of
// more than 1 MiB is refused before the editor is looked for.
TEST_F(Export, TheProjectFileIsReadSafely) {
  // With a matching engine in place, a refusal cannot come from a missing one.
  engine(scratch() / "pf/Epic Games/UE_5.3");
  const auto project = workspace() / "Game/Game.uproject";
  const auto refusal = [&] { return answer_error(run_export()); };
  std::filesystem::remove(project);
  // The link leads out of the workspace, to a device whose data never ends.
  std::filesystem::create_symlink("/dev/zero", project);
  EXPECT_EQ(refusal(), "Path is outside the workspace");
  std::filesystem::remove(project);
  ASSERT_EQ(mkfifo(project.c_str(), 0600), 0);
  EXPECT_EQ(refusal(), "Not a regular file");
  std::filesystem::remove(project);
  // The padding is whitespace, so the text remains valid JSON and size is the only reason to
  // refuse it: 28 bytes of JSON plus 1,048,576 spaces is 28 over the limit.
  std::ofstream(project) << R"({"EngineAssociation": "5.3"})" << std::string(1024 * 1024, ' ');
  EXPECT_EQ(refusal(), "Project file too large (over 1 MiB).");
  // Covers all three refusals above: none of them started the editor.
  EXPECT_TRUE(record("arg").empty());

  // A link to a project file of the workspace is that file.
  std::filesystem::remove(project);
  workspace_file("Shared/Game.uproject", R"({"EngineAssociation": "5.3"})");
  // A relative target is resolved from the folder of the link, so it leads from Game to Shared
  // inside the workspace.
  std::filesystem::create_symlink("../Shared/Game.uproject", project);
  EXPECT_EQ(run_export().kind, CommandResult::Kind::bytes);
}

// Tells whether a process has ended, counting a zombie as ended. A missing stat file reads as
// empty text. The state letter stands two places after the last closing bracket; the search runs
// from the end because the program name inside the brackets may contain one, as in "12 (a) b) S".
bool process_is_gone(const std::string& pid) {
  std::ifstream stat_file("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
  if (text.empty()) return true;
  const std::size_t state_at = text.rfind(')') + 2;
  return state_at < text.size() && (text[state_at] == 'Z' || text[state_at] == 'X');
}

TEST_F(Export, AHungEditorIsEndedWithItsWholeGroupAtTheLimit) {
  engine(scratch() / "pf/Epic Games/UE_5.3");
  environment.set("CVN_STANDIN_EDITOR_MODE", "hang");
  // The run is limited to three seconds; the minutes in the message are fixed text.
  EXPECT_EQ(answer_error(run_export(3s)), "Unreal export timed out (6 min).");
  const std::vector<std::string> editor = record("editor");
  const std::vector<std::string> child = record("child");
  ASSERT_EQ(editor.size(), 1u);
  ASSERT_EQ(child.size(), 1u);
  EXPECT_TRUE(process_is_gone(editor[0]));  // reaped by us: no zombie either
  // Stricter than the check above, which accepts a zombie: a zombie keeps its /proc entry until
  // its parent collects it.
  EXPECT_FALSE(std::filesystem::exists("/proc/" + editor[0]));
  // The editor's own child goes with its process group; its parent is no longer us.
  for (int i = 0; i < 100 && !process_is_gone(child[0]); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The loop allows about two seconds, 100 waits of 20 ms, as the signal and the clean-up by the
  // new parent take time.
  EXPECT_TRUE(process_is_gone(child[0]));
}

TEST_F(Export, ExportsOfOneAssetRunOneAfterAnother) {
  engine(scratch() / "pf/Epic Games/UE_5.3");
  // A slow editor makes the two exports overlap unless something holds the second back. The mode
  // is set before the threads start, since both read it.
  environment.set("CVN_STANDIN_EDITOR_MODE", "slow-export");
  // The explicit launch policy matters: the default may put the call off until get(), and the
  // exports would then run in turn without any lock.
  auto first = std::async(std::launch::async, [&] { return run_export(); });
  auto second = std::async(std::launch::async, [&] { return run_export(); });
  EXPECT_EQ(first.get().kind, CommandResult::Kind::bytes);
  EXPECT_EQ(second.get().kind, CommandResult::Kind::bytes);
  // They share the model file: the second editor starts only after the first has ended.
  std::vector<std::string> order;
  std::istringstream lines(read_file(scratch() / "editor-record"));
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("start") || line.starts_with("end")) order.push_back(line.substr(0, 3));
  // Three letters are enough to tell the lines apart: start becomes sta, and end stays.
  // Overlapping editors would give two sta in a row.
  EXPECT_EQ(order, (std::vector<std::string>{"sta", "end", "sta", "end"}));
}

TEST_F(Export, RefusalsInOrder) {
  const std::string depot = "//depot/Game/Content/Props/SM_Anvil.uasset";
  // An empty argument means the fixture's project here, so the case of no project has to call the
  // export directly.
  const auto refusal = [&](const std::string& uproject = "") {
    return answer_error(export_asset_3d(state, depot, uproject.empty() ? project_ : uproject, 60s));
  };
  EXPECT_EQ(answer_error(export_asset_3d(state, depot, "", 60s)),
            "Not an Unreal project \u2014 pick the project working folder first.");
  // Nothing was run yet, so the project check comes before the depot lookup.
  EXPECT_TRUE(runs().empty());

  // No engine is set up anywhere in this test. The refusals below therefore also show that their
  // checks come before the search for the editor.
  EXPECT_EQ(refusal(),
            "UnrealEditor-Cmd.exe not found \u2014 is Unreal Engine installed for this "
            "project's version?");

  // The file exists inside the workspace, which leaves its place outside Content as the only
  // objection.
  const auto outside_content = workspace_file("Game/Docs/SM_Anvil.uasset");
  where_gives(depot, outside_content.string());
  EXPECT_EQ(refusal(),
            "Asset is outside the project's Content folder (3D export supports /Game assets).");

  std::ofstream(scratch() / "loose.uasset") << "x";
  where_gives(depot, (scratch() / "loose.uasset").string());
  EXPECT_EQ(refusal(), "Path is outside the workspace");

  where_gives(depot, (workspace() / "Game/Content/Missing.uasset").string());
  EXPECT_EQ(refusal(), "Asset is not synced to disk yet \u2014 Get Latest first.");

  // The lookup succeeds but its answer holds no local path.
  reply("where", prints(R"({"depotFile":"//depot/x"})"
                        "\n"));
  EXPECT_EQ(refusal(), "Could not resolve the file path");
  // An error of the lookup is passed on in its own words, without the line end.
  reply("where", prints("", "//depot/x - file(s) not in client view.\n", 1));
  EXPECT_EQ(refusal(), "//depot/x - file(s) not in client view.");

  state.replace({});
  // The project is empty as well, yet the connection is what gets reported, so it is checked
  // first.
  EXPECT_EQ(answer_error(export_asset_3d(state, depot, "", 60s)), "No active connection");
}

TEST_F(Export, TheProjectReachesTheEditorAsAnAbsolutePath) {
  // A project file whose name, given relative to the working folder, would read as an option.
  engine(scratch() / "pf/Epic Games/UE_5.1");
  // The empty object names no engine version, so UE_5.1 is found by the scan.
  workspace_file("-ExecCmds=quit", "{}");
  where_gives("//depot/Plugins/Kit/Content/Crate.uasset",
              workspace_file("Plugins/Kit/Content/Crate.uasset").string());
  const std::filesystem::path working_folder = std::filesystem::current_path();
  std::filesystem::current_path(workspace());
  const CommandResult result =
      export_asset_3d(state, "//depot/Plugins/Kit/Content/Crate.uasset", "-ExecCmds=quit", 60s);
  // The working folder belongs to the whole process, so it is put back before any check can leave
  // the test early.
  std::filesystem::current_path(working_folder);
  EXPECT_EQ(answer_error(result).substr(0, 23), "Unreal produced no file");
  // Stops here if the editor never started, because the next line reads the first argument.
  ASSERT_FALSE(record("arg").empty());
  EXPECT_EQ(record("arg")[0], (workspace() / "-ExecCmds=quit").string());
  EXPECT_EQ(record("asset"), (std::vector<std::string>{"/Kit/Crate"}));
}

TEST_F(Export, ATemporaryFolderOthersCanEnterIsRefused) {
  engine(scratch() / "pf/Epic Games/UE_5.3");
  std::filesystem::create_directories(temp());
  // Gives the group read and enter rights, mode 0750, before the export first uses the folder.
  std::filesystem::permissions(temp(), std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
  EXPECT_EQ(answer_error(run_export()), "Temporary folder is not private: " + temp().string());
  EXPECT_TRUE(record("arg").empty());
}

TEST_F(Export, StartFailure) {
  const std::string editor = engine(scratch() / "pf/Epic Games/UE_5.3");
  std::filesystem::remove(editor);
  std::ofstream(editor) << "not a program";
  EXPECT_EQ(answer_error(run_export()), "Failed to launch Unreal: Permission denied (os error 13)");
}

}  // namespace
}  // namespace keep::testing_support
