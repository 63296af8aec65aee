// Loads a picture's bytes into an object URL for as long as the same key is shown; the URL is revoked
// and a late answer dropped when the key changes or the view goes away. The type is given, or taken
// from the bytes (null: the bytes are no picture, and none is shown). A new key shows no picture from
// its first drawing on, never the last key's until its effect has run.
import { useEffect, useRef, useState } from "react";
import { failureText } from "../shared/failure-text";

export interface Picture {
  url: string | null;
  error: string | null;
  done: boolean;
}

const NOTHING_YET: Picture = { url: null, error: null, done: false };

export function usePicture(
  key: string,
  load: () => Promise<ArrayBuffer | null>,
  mime: string | ((bytes: ArrayBuffer) => string | null),
): Picture {
  const [loaded, setLoaded] = useState<Picture & { key: string }>({ key, ...NOTHING_YET });
  const latestLoad = useRef(load);
  latestLoad.current = load;

  useEffect(() => {
    let current = true;
    let url: string | null = null;
    setLoaded({ key, ...NOTHING_YET });
    latestLoad.current().then(
      (bytes) => {
        if (!current) return;
        const type =
          bytes && bytes.byteLength > 0 ? (typeof mime === "string" ? mime : mime(bytes)) : null;
        url = bytes && type ? URL.createObjectURL(new Blob([bytes], { type })) : null;
        setLoaded({ key, url, error: null, done: true });
      },
      (reason) => current && setLoaded({ key, url: null, error: failureText(reason), done: true }),
    );
    return () => {
      current = false;
      if (url) URL.revokeObjectURL(url);
    };
  }, [key, mime]);

  return loaded.key === key ? loaded : NOTHING_YET;
}
