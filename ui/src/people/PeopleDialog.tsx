// Who works on the server, and which groups (shown as roles) each person belongs to.
import { useEffect, useRef, useState } from "react";
import { PickerFrame } from "../dialogs/PickerFrame";
import { field, type P4Record } from "../shared/file-record";
import { Icon } from "../shared/icons";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import { filterPeople, groupNames, isRightsRefusal } from "./people-rules";
import { PersonDetail } from "./PersonDetail";
import { PersonRow } from "./PersonRow";
import "./people.css";

export interface PeopleDialogProps {
  /** The signed-in user's name, empty when unknown. */
  me: string;
  onClose: () => void;
  onFlash: (text: string, error?: boolean) => void;
}

export function PeopleDialog({ me, onClose, onFlash }: PeopleDialogProps) {
  const [people, setPeople] = useState<P4Record[]>([]);
  const [allGroups, setAllGroups] = useState<string[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState("");
  const [selected, setSelected] = useState("");
  const [personGroups, setPersonGroups] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);
  const [filter, setFilter] = useState("");
  const newestRequest = useRef(0);
  const selectedNow = useRef("");
  const open = useRef(true);

  useEffect(() => {
    open.current = true;
    Promise.all([NativeApi.users(), NativeApi.groups("")])
      .then(
        ([users, groups]) => {
          if (!open.current) return;
          setPeople(users ?? []);
          setAllGroups(groupNames(groups ?? []));
        },
        (rejection: unknown) => {
          if (open.current) setLoadError(String(rejection));
        },
      )
      .finally(() => {
        if (open.current) setLoading(false);
      });
    return () => {
      open.current = false;
    };
  }, []);

  const pick = (user: string) => {
    newestRequest.current += 1;
    const request = newestRequest.current;
    const newest = () => request === newestRequest.current;
    // A failure still shows after the dialog closed; the dialog's state is gone by then.
    const shown = () => open.current && newest();
    selectedNow.current = user;
    setSelected(user);
    setPersonGroups([]);
    setBusy(true);
    NativeApi.groups(user)
      .then(
        (records) => {
          if (shown()) setPersonGroups(groupNames(records ?? []));
        },
        (rejection: unknown) => {
          if (newest()) onFlash(String(rejection), true);
        },
      )
      .finally(() => {
        if (shown()) setBusy(false);
      });
  };

  const switchGroup = (group: string) => {
    // The switch belongs to the person it was clicked for, whoever is selected when it ends.
    const user = selected;
    if (!user) return;
    const member = personGroups.includes(group);
    setBusy(true);
    NativeApi.groupMember(group, user, !member)
      .then(
        () => {
          if (open.current && selectedNow.current === user) {
            setPersonGroups((groups) =>
              member ? groups.filter((name) => name !== group) : [...groups, group],
            );
          }
          const message = member ? "Removed {u} from “{g}”." : "Added {u} to “{g}”.";
          onFlash(translate(message, { u: user, g: group }));
        },
        (rejection: unknown) => {
          const text = String(rejection);
          onFlash(
            isRightsRefusal(text)
              ? translate("You need admin rights on the server to change roles.")
              : text,
            true,
          );
        },
      )
      .finally(() => {
        if (open.current) setBusy(false);
      });
  };

  const listed = filterPeople(people, filter);
  const person = people.find((record) => field(record, "User") === selected);
  return (
    <PickerFrame
      testId="people-dialog"
      panelClass="picker wide people"
      icon={Icon.people}
      title={translate("People & Roles")}
      sub={translate("{n} on this depot", { n: people.length })}
      onClose={onClose}
    >
      {loadError ? (
        <div className="viewer-msg err">{loadError}</div>
      ) : loading ? (
        <div className="viewer-msg">
          <span className="spin">{Icon.spinner}</span> {translate("Loading users…")}
        </div>
      ) : (
        <div className="ur-body">
          <div className="ur-list">
            <label className="ur-filter">
              {Icon.search}
              <input
                data-testid="people-filter"
                value={filter}
                placeholder={translate("Filter people…")}
                onChange={(event) => setFilter(event.target.value)}
              />
            </label>
            <div className="ur-scroll">
              {listed.map((record) => (
                <PersonRow
                  key={field(record, "User")}
                  record={record}
                  me={me}
                  on={field(record, "User") === selected}
                  onPick={pick}
                />
              ))}
              {listed.length === 0 && <div className="ur-empty">{translate("No matches.")}</div>}
            </div>
          </div>
          <div className="ur-detail">
            {person ? (
              <PersonDetail
                person={person}
                allGroups={allGroups}
                personGroups={personGroups}
                busy={busy}
                onSwitch={switchGroup}
              />
            ) : (
              <div className="ur-none">
                {Icon.people}
                {translate("Pick a person to see and edit their roles.")}
              </div>
            )}
          </div>
        </div>
      )}
    </PickerFrame>
  );
}
