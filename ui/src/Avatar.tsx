// The round user badge, with an optional activity dot.
import { avatarColour, initials } from "./avatar";
import "./avatar.css";

export interface AvatarProps {
  user: string;
  name?: string;
  size?: number;
  act?: "active" | "recent" | "idle";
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
