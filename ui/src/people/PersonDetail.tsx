// The picked person: who they are and a chip per group, ticked for the groups they belong to.
import { Avatar } from "../history/Avatar";
import { field, type P4Record } from "../shared/file-record";
import { formatTime } from "../shared/format-time";
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import { activityClass } from "./people-rules";

export function PersonDetail({
  person,
  allGroups,
  personGroups,
  busy,
  onSwitch,
}: {
  person: P4Record;
  allGroups: string[];
  personGroups: string[];
  busy: boolean;
  onSwitch: (group: string) => void;
}) {
  const user = field(person, "User");
  const fullName = field(person, "FullName");
  const access = field(person, "Access");
  return (
    <>
      <div className="ur-dhead">
        <Avatar user={user} name={fullName} size={46} act={activityClass(person.Access)} />
        <div>
          <div className="ur-dname">{fullName || user}</div>
          <div className="ur-dmeta">
            {field(person, "Email") || "—"}
            {access && ` · ${translate("active {t}", { t: formatTime(access) })}`}
          </div>
        </div>
      </div>
      <div className="ur-grouphd">
        {translate("Roles / groups")}
        {busy && <span className="spin">{Icon.spinner}</span>}
      </div>
      <div className="ur-groups">
        {allGroups.length === 0 ? (
          <div className="ur-empty">{translate("No groups defined on the server.")}</div>
        ) : (
          allGroups.map((group, index) => {
            const member = personGroups.includes(group);
            return (
              <button
                key={`${group}-${index}`}
                className={member ? "ur-chip on" : "ur-chip"}
                data-testid="role-chip"
                data-group={group}
                disabled={busy}
                onClick={() => onSwitch(group)}
              >
                <span className="urc-box">{member && Icon.check}</span>
                {group}
              </button>
            );
          })
        )}
      </div>
      <div className="ai-hint">
        {translate(
          "Toggling a group grants or revokes that role. Requires admin rights on the server.",
        )}
      </div>
    </>
  );
}
