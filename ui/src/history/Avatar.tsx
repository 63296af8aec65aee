// The round badge of a user: initials on a colour of their own, an optional activity dot.
import "./history.css";
import { avatarColour, initials } from "./avatar";

export interface AvatarProps {
  user: string;
  name?: string;
  size?: number;
  act?: string;
}

export function Avatar({ user, name, size = 30, act }: AvatarProps) {
  return (
    <span
      className="avatar"
      title={name ? `${name} (${user})` : user}
      style={{
        width: size,
        height: size,
        fontSize: Math.round(size * 0.38),
        background: avatarColour(user || name || "?"),
      }}
    >
      {initials(name ?? "", user)}
      {act && <span className={`adot ${act}`} />}
    </span>
  );
}
