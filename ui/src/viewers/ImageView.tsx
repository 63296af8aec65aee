// A picture file shown in the file view, with its size and format under it.
import "./viewers.css";
import { useState } from "react";
import { line } from "../shared/icons";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import { MetaRow } from "./MetaRow";
import { pictureMime } from "./picture-mime";
import { usePicture } from "./use-picture";

const pictureIcon = line(
  <>
    <rect x="3.5" y="4.5" width="17" height="15" rx="2" />
    <circle cx="9" cy="10" r="1.8" />
    <path d="m4 17 5-4.5 4 3.5 3-2.5 4 3.5" />
  </>,
);

export interface ImageViewProps {
  depot: string;
  name: string;
  spec?: string;
}

export function ImageView({ depot, name, spec }: ImageViewProps) {
  const picture = usePicture(
    `${depot}\n${name}\n${spec ?? ""}`,
    () => (spec ? NativeApi.printDepot(spec) : NativeApi.readDepot(depot)),
    pictureMime(name),
  );
  const [resolution, setResolution] = useState({ url: "", text: "" });
  const dot = name.lastIndexOf(".");
  return (
    <div className="asset" data-testid="image-view">
      <div className="stage">
        <div className="lbl2">
          {pictureIcon}
          {translate("Image")}
        </div>
        {picture.error !== null ? (
          <div className="viewer-msg err">{picture.error}</div>
        ) : picture.url ? (
          // An <img> never runs a picture's scripts, so SVG files show safely.
          <img
            className="image-pic"
            src={picture.url}
            alt={name}
            onLoad={(event) =>
              setResolution({
                url: picture.url ?? "",
                text: `${event.currentTarget.naturalWidth}×${event.currentTarget.naturalHeight}`,
              })
            }
          />
        ) : (
          !picture.done && (
            <div className="viewer-msg">
              <span className="ldr" />
              {translate("Loading…")}
            </div>
          )
        )}
      </div>
      <div className="assetmeta">
        <MetaRow k={translate("File")} v={name} />
        <MetaRow
          k={translate("Resolution")}
          v={resolution.url === picture.url && resolution.text ? resolution.text : "—"}
        />
        <MetaRow k={translate("Format")} v={dot < 0 ? "" : name.slice(dot + 1).toUpperCase()} />
        <MetaRow
          k={translate("Source")}
          v={spec ? spec.slice(spec.lastIndexOf("#")) : translate("working copy")}
          acc
        />
      </div>
    </div>
  );
}
