// uasset_export_3d: the editor runs a fixed Python script that exports the asset to an FBX file in
// the private temporary folder; the file's bytes are the answer.

#include "tools/uasset_export.h"

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "core/paths.h"
#include "core/process.h"
#include "tools/commands.h"
#include "tools/file_reading.h"
#include "tools/private_temp.h"
#include "tools/unreal_engine.h"

namespace keep {

namespace {

// 512 MiB is 536870912 bytes. The error text in run_export repeats the figure, so the two change
// together.
constexpr std::uint64_t model_size_limit = 512ull * 1024 * 1024;

// Every message goes to the editor's log; the exit code says why nothing was written.
constexpr char export_script[] = R"(
import unreal, os

def log(message):
    unreal.log("CVN_EXPORT: " + str(message))

asset_path = os.environ.get("CVN_ASSET", "")
out_path = os.environ.get("CVN_OUT", "")
if not asset_path or not out_path:
    log("missing env")
    raise SystemExit(1)
asset = unreal.EditorAssetLibrary.load_asset(asset_path)
if not asset:
    log("asset not found: " + asset_path)
    raise SystemExit(2)
task = unreal.AssetExportTask()
for name, value in (("object", asset), ("filename", out_path), ("automated", True), ("prompt", False), ("replace_identical", True)):
    task.set_editor_property(name, value)
exporters = ((unreal.StaticMesh, unreal.StaticMeshExporterFBX), (unreal.SkeletalMesh, unreal.SkeletalMeshExporterFBX))
exporter = next((make() for kind, make in exporters if isinstance(asset, kind)), None)
if exporter is None:
    log("unsupported type: " + asset.get_class().get_name())
    raise SystemExit(3)
options = unreal.FbxExportOption()
for name in ("collision", "level_of_detail"):
    options.set_editor_property(name, False)
task.set_editor_property("options", options)
task.set_editor_property("exporter", exporter)
result = unreal.Exporter.run_asset_export_task(task)
log("result " + str(result))
raise SystemExit(0 if result else 4)
)";

// Path components: "/" and "\" both separate, empty and "." components do not count.
std::vector<std::string> components(const std::string& path) {
  // The separator added to the end flushes the last component, so no extra step is needed after
  // the loop. "/w//Demo/./Demo.uproject" gives "w", "Demo", "Demo.uproject".
  std::vector<std::string> parts;
  std::string part;
  for (char c : path + "/") {
    if (c != '/' && c != '\\') {
      part += c;
      continue;
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  }
  return parts;
}

// Splitting into components loses the leading separator, so under_project_content uses this to
// keep "/w/Demo" and "w/Demo" apart.
bool is_absolute(const std::string& path) {
  return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

// Swaps the project file's name for "Content" and requires the asset's components to start with
// the result. With "/w/Demo/Demo.uproject" the prefix is w, Demo, Content, so
// "/w/Demo/Content/Maps/A.umap" becomes "/Game/Maps/A". The comparison is case-sensitive.
std::optional<std::string> under_project_content(const std::string& project_file,
                                                 const std::string& local_file) {
  // The project folder is the file's parent; only "" and "/" have none.
  std::vector<std::string> prefix = components(project_file);
  if (prefix.empty()) return std::nullopt;
  prefix.back() = "Content";
  const std::vector<std::string> local = components(local_file);
  // The length test demands at least one component below Content, and it also keeps std::equal
  // from reading past the end of the shorter list.
  if (is_absolute(project_file) != is_absolute(local_file) || local.size() <= prefix.size() ||
      !std::equal(prefix.begin(), prefix.end(), local.begin()))
    return std::nullopt;
  std::string rest;
  for (std::size_t i = prefix.size(); i < local.size(); ++i)
    rest += (rest.empty() ? "" : "/") + local[i];
  return "/Game/" + strip_asset_extension(rest);
}

// Works from the path alone, without the project file. In
// "/w/Demo/Plugins/Tools/Foo/Content/M/A.uasset" the part between the markers is "Tools/Foo", its
// last folder names the plugin, and the result is "/Foo/M/A". The argument is taken by value
// because its backslashes are rewritten.
std::optional<std::string> under_plugin_content(std::string local_file) {
  for (char& c : local_file)
    if (c == '\\') c = '/';
  const std::size_t plugins = local_file.find("/Plugins/");
  if (plugins == std::string::npos) return std::nullopt;
  const std::size_t after_plugins = plugins + std::string_view("/Plugins/").size();
  // The search starts behind the Plugins marker, so a Content folder higher up in the path is not
  // mistaken for the plugin's own.
  const std::size_t content = local_file.find("/Content/", after_plugins);
  if (content == std::string::npos) return std::nullopt;
  const std::string between = local_file.substr(after_plugins, content - after_plugins);
  // When the plugin lies directly under Plugins, rfind gives npos, and npos + 1 wraps to 0, which
  // takes the whole string.
  const std::string plugin = between.substr(between.rfind('/') + 1);
  const std::string asset = local_file.substr(content + std::string_view("/Content/").size());
  return "/" + plugin + "/" + strip_asset_extension(asset);
}

// Exports of one asset share its model file, so they run one after another.
std::shared_ptr<std::mutex> model_file_lock(const std::string& model_file) {
  // This guard covers only the map lookup, not the export, so a long export does not hold up those
  // of other model files. Entries stay for the life of the process, which gives later callers with
  // the same path the same mutex.
  static std::mutex guard;
  static std::map<std::string, std::shared_ptr<std::mutex>> locks;
  std::lock_guard lock(guard);
  std::shared_ptr<std::mutex>& entry = locks[model_file];
  if (!entry) entry = std::make_shared<std::mutex>();
  return entry;
}

// Holds the model file's lock from before the old model is removed until the new one has been read
// and deleted. Otherwise a second export of the same asset could delete or replace the file in
// between.
CommandResult run_export(const std::string& editor, const std::string& uproject,
                         const std::string& object_path, std::chrono::milliseconds time_limit) {
  auto temp = private_temp_folder();
  if (!temp) return CommandResult::error(temp.error());
  const std::string model_file =
      (temp.value() / ("cvn_preview_" + sanitize_file_name(object_path) + ".fbx")).string();
  const std::string script_file = (temp.value() / "cvn_uasset_export.py").string();
  const std::shared_ptr<std::mutex> model_lock = model_file_lock(model_file);
  std::lock_guard serialised(*model_lock);

  unlink(model_file.c_str());  // never hand back a model of an earlier run
  // Exports of different assets may overlap and share this script path. Each writes the same text
  // through an atomic replace, so an editor opening the script finds it complete.
  const Status written = write_private_file(script_file, std::string_view(export_script));
  if (!written) return CommandResult::error(written.error());

  // Absolute, so that no project path can pass for one of the editor's options.
  std::error_code ignored;
  ProcessSpec spec;
  spec.program = editor;
  spec.args = {std::filesystem::absolute(uproject, ignored).string(),
               "-run=pythonscript",
               "-script=" + script_file,
               "-unattended",
               "-nosplash",
               "-nullrhi",
               "-nop4",
               "-NoLogTimes",
               "-NoLoadStartupPackages"};
  // The asset and the output path travel as environment variables, so the script stays constant
  // and no value has to be quoted for Python.
  spec.extra_env = {{"CVN_ASSET", object_path}, {"CVN_OUT", model_file}};
  // The callback sets this flag, which lets a failure to launch be told from a failure while the
  // editor was running.
  bool started = false;
  auto run = run_with_time_limit(spec, time_limit, [&] { started = true; });
  if (!run && !started) return CommandResult::error("Failed to launch Unreal: " + run.error());
  if (!run) return CommandResult::error(run.error());
  if (run.value() == LimitedRunEnd::timed_out)
    return CommandResult::error("Unreal export timed out (6 min).");

  // The editor's exit code is not looked at; the model file decides whether the run succeeded. The
  // old model was removed before the run, so a file found here is not left over from before it.
  auto model = ReadOnlyFile::open_regular(model_file);
  if (!model) {
    // Separates a file that was never written from one that exists but could not be opened. lstat
    // does not follow links, so even a dangling link counts as existing and gets the open error.
    struct stat info {};
    if (lstat(model_file.c_str(), &info) != 0)
      return CommandResult::error(
          "Unreal produced no file \u2014 the asset may not be a Static/Skeletal Mesh, or the "
          "editor failed to start.");
    return CommandResult::error(model.error());
  }
  auto bytes = model.value().read_all(model_size_limit, "Exported model too large (over 512 MiB).");
  if (!bytes) {
    unlink(model_file.c_str());
    return CommandResult::error(bytes.error());
  }
  // The content is in memory by now, so the file can go before the result is judged, and an empty
  // model is removed too.
  unlink(model_file.c_str());
  if (bytes.value().empty()) return CommandResult::error("Exported model is empty.");
  return CommandResult::bytes(std::move(bytes).value());
}

}  // namespace

// Removes at most one extension, so "A.umap.uasset" becomes "A.umap".
std::string strip_asset_extension(const std::string& text) {
  for (std::string_view extension : {".uasset", ".umap"}) {
    if (text.ends_with(extension)) return text.substr(0, text.size() - extension.size());
  }
  return text;
}

// Walks the text as UTF-8 and writes either the character's own bytes or a single "_".
// "/Game/Maps/A" becomes "_Game_Maps_A", so no separator survives into the file name.
std::string sanitize_file_name(const std::string& text) {
  // Non-ASCII letters and digits as the C.UTF-8 locale classes them, without touching the
  // process-wide locale.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const unsigned char first = static_cast<unsigned char>(text[at]);
    if (first < 0x80) {
      const bool letter_or_digit = (first >= 'a' && first <= 'z') ||
                                   (first >= 'A' && first <= 'Z') || (first >= '0' && first <= '9');
      out += letter_or_digit ? static_cast<char>(first) : '_';
      ++at;
      continue;
    }
    // The lead byte tells the length of the sequence. A stray continuation byte, 0x80 to 0xBF,
    // gets length 1 and is rejected below.
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    // The shift leaves only the lead byte's payload bits. For C3 A9 the mask is 0x1F, which gives
    // 3, and the loop then forms (3 << 6) | 0x29 = 0xE9.
    char32_t code_point = first & (0x7F >> length);
    // The length test comes before the loop, so a sequence cut off at the end of the text is not
    // read past it.
    bool well_formed = length > 1 && at + length <= text.size();
    for (std::size_t i = 1; well_formed && i < length; ++i) {
      const unsigned char next = static_cast<unsigned char>(text[at + i]);
      well_formed = (next & 0xC0) == 0x80;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    if (!well_formed) {
      // Only one byte is skipped, so a valid character right after a broken one is still
      // recognised.
      out += '_';
      ++at;
      continue;
    }
    // If the locale could not be created, each non-ASCII character becomes "_" instead of the
    // export failing.
    const bool keep =
        utf8 != static_cast<locale_t>(0) && iswalnum_l(static_cast<wint_t>(code_point), utf8) != 0;
    out += keep ? text.substr(at, length) : "_";
    at += length;
  }
  return out;
}

// The project's own Content folder goes first. A project stored below a folder called Plugins thus
// still gets "/Game/..." paths, and the plugin rule sees only what the first one turned down.
std::optional<std::string> asset_object_path(const std::string& project_file,
                                             const std::string& local_file) {
  if (auto in_content = under_project_content(project_file, local_file)) return in_content;
  return under_plugin_content(local_file);
}

// Runs the checks that need no editor first and stops at the first failure, so the costly launch
// in run_export happens only when the asset, its object path, the project file and the editor have
// all been found.
CommandResult export_asset_3d(const AppState& state, const std::string& depot,
                              const std::string& uproject, std::chrono::milliseconds time_limit) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  if (uproject.empty())
    return CommandResult::error(
        "Not an Unreal project \u2014 pick the project working folder first.");
  auto path = depot_file_to_local(connection.value(), depot);
  if (!path) return CommandResult::error(path.error());
  struct stat info {};
  // Asked before the workspace check, so a file missing on disk is answered with the hint to sync
  // it.
  if (stat(path.value().c_str(), &info) != 0)
    return CommandResult::error("Asset is not synced to disk yet \u2014 Get Latest first.");
  auto inside = ensure_in_workspace(connection.value(), path.value());
  if (!inside) return CommandResult::error(inside.error());
  const std::optional<std::string> object_path = asset_object_path(uproject, path.value());
  if (!object_path)
    return CommandResult::error(
        "Asset is outside the project's Content folder (3D export supports /Game assets).");
  // The project file is read to find its engine: only a small regular file of the workspace,
  // read through the path the check resolved.
  auto project_path = ensure_in_workspace(connection.value(), uproject);
  if (!project_path) return CommandResult::error(project_path.error());
  auto project = ReadOnlyFile::open_regular(project_path.value().string());
  if (!project) return CommandResult::error(project.error());
  auto project_size = project.value().size();
  if (!project_size) return CommandResult::error(project_size.error());
  // The file is opened here for its size alone. Its content is read later, by
  // find_unreal_editor_cmd, under the same limit.
  if (project_size.value() > project_file_size_limit)
    return CommandResult::error("Project file too large (over 1 MiB).");
  const std::optional<std::string> editor = find_unreal_editor_cmd(project_path.value().string());
  if (!editor)
    return CommandResult::error(
        "UnrealEditor-Cmd.exe not found \u2014 is Unreal Engine installed for this project's "
        "version?");
  return run_export(*editor, uproject, *object_path, time_limit);
}

CommandResult uasset_export_3d(const AppState& state, const std::string& depot,
                               const std::string& uproject) {
  return export_asset_3d(state, depot, uproject, unreal_export_time_limit);
}

}  // namespace keep
