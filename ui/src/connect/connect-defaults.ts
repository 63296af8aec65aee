// Prefill of the Connect screen when no session is stored; a deployment sets these at build time.
export const DEFAULT_SERVER = import.meta.env.VITE_KEEP_DEFAULT_SERVER || "ssl:localhost:1666";
export const DEFAULT_USER = import.meta.env.VITE_KEEP_DEFAULT_USER ?? "";
