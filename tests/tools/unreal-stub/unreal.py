# The part of Unreal's editor scripting module that the export script uses. STUB_ASSET names the
# class of the asset that load_asset gives (nothing when empty), STUB_RESULT ("1" or not) what the
# export task answers; STUB_LOG gets every unreal.log message and a line describing the task run.
import os


def log(message):
    with open(os.environ["STUB_LOG"], "a") as out:
        out.write(message + "\n")


class _Class:
    def __init__(self, name):
        self._name = name

    def get_name(self):
        return self._name


class _Object:
    def __init__(self):
        self.properties = {}

    def set_editor_property(self, name, value):
        self.properties[name] = value

    def get_class(self):
        return _Class(type(self).__name__)


class StaticMesh(_Object): pass
class SkeletalMesh(_Object): pass
class Texture2D(_Object): pass
class AssetExportTask(_Object): pass
class FbxExportOption(_Object): pass
class StaticMeshExporterFBX(_Object): pass
class SkeletalMeshExporterFBX(_Object): pass


class EditorAssetLibrary:
    @staticmethod
    def load_asset(path):
        kind = os.environ.get("STUB_ASSET", "")
        return globals()[kind]() if kind else None


class Exporter:
    @staticmethod
    def run_asset_export_task(task):
        task_properties = dict(task.properties)
        options = task_properties.pop("options").properties
        described = ["%s=%s" % (name, type(value).__name__ if isinstance(value, _Object) else value)
                     for name, value in sorted(task_properties.items())]
        described += ["options.%s=%s" % item for item in sorted(options.items())]
        log("task " + " ".join(described))
        return os.environ.get("STUB_RESULT") == "1"
