// An Unreal package in the file view: its embedded thumbnail, and on request a 3D model that the
// Unreal editor exports from the workspace copy.
import "./viewers.css";
import { useEffect, useRef, useState } from "react";
import { failureText } from "../shared/failure-text";
import type { FileRecord } from "../shared/file-record";
import { Icon } from "../shared/icons";
import { NativeApi } from "../shared/native-api";
import { splitPath } from "../shared/paths";
import { translate } from "../shared/translate";
import { MetaRow } from "./MetaRow";
import { LazyModelViewer } from "./LazyModelViewer";
import { thumbnailMime } from "./picture-mime";
import { usePicture } from "./use-picture";

export interface AssetViewProps {
  file: FileRecord;
  uproject: string;
  onFlash: (text: string, error?: boolean) => void;
}

export function AssetView({ file, uproject, onFlash }: AssetViewProps) {
  const depot = file.depotFile ?? "";
  const spec = file._spec;
  const name = splitPath(depot).name;
  const key = `${depot}\n${spec ?? ""}`;
  const picture = usePicture(
    key,
    () => NativeApi.uassetThumb(spec || depot, Boolean(spec)),
    thumbnailMime,
  );
  // A thumbnail the web view cannot decode counts as none, never a broken image.
  const [undecodable, setUndecodable] = useState<string | null>(null);
  const thumbnail = { ...picture, url: picture.url === undecodable ? null : picture.url };
  const [model, setModel] = useState<{ key: string; bytes: ArrayBuffer } | null>(null);
  const [exporting, setExporting] = useState(false);
  const shownKey = useRef(key);
  shownKey.current = key;

  useEffect(() => {
    setModel(null);
    setExporting(false);
  }, [key]);

  if (model && model.key === key) {
    return <LazyModelViewer depot={depot} name={name} bytes={model.bytes} forceExt="fbx" />;
  }

  const exportModel = async () => {
    const started = key;
    setExporting(true);
    try {
      const bytes = await NativeApi.exportUasset3d(depot, uproject);
      if (shownKey.current === started && bytes) setModel({ key: started, bytes });
    } catch (reason) {
      if (shownKey.current === started) onFlash(failureText(reason), true);
    } finally {
      if (shownKey.current === started) setExporting(false);
    }
  };

  const tooltip = !uproject
    ? translate("Pick the Unreal project working folder first.")
    : spec
      ? translate("Exports the version currently synced on disk.")
      : translate("Export the mesh from Unreal and view it in 3D");
  return (
    <div className="asset uasset-view" data-testid="asset-view">
      <div className="stage">
        {thumbnail.url ? (
          <>
            <div className="lbl2">
              {Icon.cube}
              {translate("Unreal · embedded thumbnail")}
            </div>
            <img
              className="asset-pic"
              src={thumbnail.url}
              alt={name}
              data-testid="asset-thumbnail"
              onError={() => setUndecodable(picture.url)}
            />
          </>
        ) : (
          <div className="uasset-card">
            <div className="uasset-ic">{Icon.cube}</div>
            <div className="uasset-name">{name}</div>
            <div className="uasset-note">
              {thumbnail.done
                ? translate(
                    "No embedded thumbnail. Load the 3D model below (needs Unreal Engine installed).",
                  )
                : translate("Reading asset…")}
            </div>
          </div>
        )}
        <button
          className="load3d"
          data-testid="load-3d"
          title={tooltip}
          disabled={!uproject || exporting}
          onClick={() => void exportModel()}
        >
          {exporting ? <span className="ldr sm" /> : Icon.cube}
          {translate(exporting ? "Exporting from Unreal… (first time is slow)" : "Load 3D model")}
        </button>
      </div>
      <div className="assetmeta">
        <MetaRow k={translate("Type")} v={file.type || "binary"} />
        <MetaRow
          k={translate("Preview")}
          v={thumbnail.url ? translate("thumbnail") : thumbnail.done ? translate("none") : "…"}
        />
        <MetaRow k={translate("Revision")} v={file.rev ? `#${file.rev}` : "—"} acc />
        <MetaRow k="Change" v={file.change || "default"} />
      </div>
    </div>
  );
}
