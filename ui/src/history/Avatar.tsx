// The round badge of a user: initials on a colour of their own, an optional activity dot.
import "./history.css";
import { avatarColour, initials } from "./avatar";

export interface AvatarProps {
  user: string;
  name?: string;
  size?: number;
  act?: string;
}

const letterSize = (size: number) => Math.round(size * 0.38);

export function Avatar({ user, name, size = 30, act }: AvatarProps) {
  return (
    <span
      className="avatar"
      title={name ? `${name} (${user})` : user}
      style={{
        width: size,
        height: size,
        fontSize: letterSize(size),
        background: avatarColour(user || name || "?"),
      }}
    >
      {initials(name ?? "", user)}
      {act && <span className={`adot ${act}`} />}
    </span>
  );
}

/** Lays out a badge's letters of this size out of sight, so that the web view looks their face up
 * now: the first text in a face the page has not drawn yet costs it 30-45 ms of font lookups (one for
 * each family of the font list, installed or not), which a list of badges spends within one frame. */
export function prepareAvatarFace(size: number): void {
  const probe = document.createElement("span");
  probe.className = "avatar";
  probe.setAttribute("aria-hidden", "true");
  probe.style.cssText = `position: fixed; visibility: hidden; font-size: ${letterSize(size)}px`;
  probe.textContent = "AZ";
  document.body.appendChild(probe);
  probe.getBoundingClientRect();
  probe.remove();
}
