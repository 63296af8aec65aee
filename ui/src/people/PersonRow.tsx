// One person in the People list: badge, name, mail and an activity dot.
import { Avatar } from "../history/Avatar";
import { field, type P4Record } from "../shared/file-record";
import { translate } from "../shared/translate";
import { activityClass } from "./people-rules";

export function PersonRow({
  record,
  me,
  on,
  onPick,
}: {
  record: P4Record;
  me: string;
  on: boolean;
  onPick: (user: string) => void;
}) {
  const user = field(record, "User");
  const fullName = field(record, "FullName");
  const activity = activityClass(record.Access);
  return (
    <div
      className={on ? "ur-row on" : "ur-row"}
      data-testid="people-row"
      data-user={user}
      onClick={() => onPick(user)}
    >
      <Avatar user={user} name={fullName} act={activity} />
      <div className="ur-who">
        <div className="ur-name">
          <b>{fullName || user}</b>
          {user === me && <span className="ur-you">{translate("you")}</span>}
        </div>
        <div className="ur-mail">{field(record, "Email") || user}</div>
      </div>
      <span className={`ur-actd ${activity}`} title={activity} />
    </div>
  );
}
