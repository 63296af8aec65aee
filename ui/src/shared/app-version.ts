// The program's version, as configured for the build.
import packageInfo from "../../package.json";

export const APP_VERSION: string = packageInfo.version;
