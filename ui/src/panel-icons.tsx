// Small line drawings of the dock and the dialogs' head buttons, in the icon set's style.
import { line } from "./icons";

export const crossIcon = line(<path d="M6 6l12 12M18 6 6 18" />, 2);
export const minusIcon = line(<path d="M6 12h12" />, 2);
