// The small preview at the start of a file row: a picture for images and Unreal packages, a glyph
// otherwise.
import "./viewers.css";
import { useEffect, useState } from "react";
import { fileKind } from "../shared/file-kind";
import type { FileRecord } from "../shared/file-record";
import { NativeApi } from "../shared/native-api";
import { splitPath } from "../shared/paths";
import { pictureMime, thumbnailMime } from "./picture-mime";
import { thumbnailCache } from "./thumbnail-cache";
import { queueThumbnail } from "./thumbnail-queue";

const GLYPHS = { model: "◆", image: "▦", uasset: "▦", code: "≡" };

export function AssetThumbnail({ file }: { file: FileRecord }) {
  const depot = file.depotFile ?? "";
  const name = splitPath(depot).name;
  const kind = fileKind(name);
  const [url, setUrl] = useState(() => thumbnailCache.get(depot) ?? null);

  useEffect(() => {
    setUrl(thumbnailCache.get(depot) ?? null);
    if (!depot || (kind !== "image" && kind !== "uasset") || thumbnailCache.has(depot)) return;
    let shown = true;
    const withdraw = queueThumbnail(() =>
      (kind === "uasset" ? NativeApi.uassetThumb(depot, false) : NativeApi.readDepot(depot)).then(
        (bytes) => {
          const mime = !bytes ? null : kind === "uasset" ? thumbnailMime(bytes) : pictureMime(name);
          const made =
            bytes && mime ? URL.createObjectURL(new Blob([bytes], { type: mime })) : null;
          thumbnailCache.set(depot, made);
          if (shown) setUrl(made);
        },
        () => thumbnailCache.set(depot, null),
      ),
    );
    return () => {
      shown = false;
      withdraw();
    };
  }, [depot, kind, name]);

  // A picture the web view cannot decode shows the glyph, never a broken image, from then on.
  const undecodable = () => {
    thumbnailCache.set(depot, null);
    setUrl(null);
  };
  if (url) return <img className="fthumb" src={url} alt="" onError={undecodable} />;
  return <span className={`fthumb ico k-${kind}`}>{GLYPHS[kind]}</span>;
}
