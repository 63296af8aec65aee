#!/usr/bin/env bash
# Plain-text and JSON answers of single commands, checked line for line, with their exit status.
source "$(dirname "$0")/harness.sh" "$1"
start_server
new_workspace alice-ws "$work/ws"
cd "$work/ws"
mkdir Dir
printf 'a\n' >a.txt
printf 'x\0y' >Dir/b.bin
p4 add a.txt Dir/b.bin >/dev/null
p4 submit -d First >/dev/null
today=$(date +%Y/%m/%d)
host=$(hostname)

# One row per run: arguments (blank-separated) | exit status | stdout | stderr; "\n" marks line breaks.
# DATE, HOST and WORK stand for today's date, this machine's name and the test folder.
while IFS='|' read -r args want_status want_out want_err; do
  [ -z "$args" ] && continue
  expand() { printf '%b' "$1" | sed "s|DATE|$today|g; s|HOST|$host|g; s|WORK|$work|g"; }
  read -ra argv <<<"$args"
  run "${argv[@]}"
  [ "$status" = "$want_status" ] || fail "p4 $args: exit $status, wanted $want_status"
  [ "$out" = "$(expand "$want_out")" ] || fail "p4 $args: stdout"
  [ "$err" = "$(expand "$want_err")" ] || fail "p4 $args: stderr"
done <<'ROWS'
changes|0|Change 1 on DATE by alice@alice-ws 'First'|
files //...|0|//depot/Dir/b.bin#1 - add change 1 (binary)\n//depot/a.txt#1 - add change 1 (text)|
sizes //depot/a.txt|0|//depot/a.txt#1 2 bytes|
sizes -s //...|0|//... 2 files 5 bytes|
where //depot/a.txt|0|//depot/a.txt //alice-ws/a.txt WORK/ws/a.txt|
-ztag -Mj where //other/x|0|{"data":"//other/x - file(s) not in client view.\\n","generic":17,"severity":2}|
dirs //depot/*|0|//depot/Dir|
users|0|alice <alice@HOST> (alice) accessed DATE|
depots|0|Depot depot DATE local depot/... 'Default depot'|
clients|0|Client alice-ws DATE root WORK/ws 'Created by alice. '|
groups|0||
edit a.txt|0|//depot/a.txt#1 - opened for edit|
lock a.txt|0|//depot/a.txt - locking|
lock a.txt|0|//depot/a.txt - already locked|
unlock a.txt|0|//depot/a.txt - unlocking|
unlock a.txt|0|//depot/a.txt - already unlocked|
revert a.txt|0|//depot/a.txt#1 - was edit, reverted|
revert a.txt|0||a.txt - file(s) not opened on this client.
delete Dir/b.bin|0|//depot/Dir/b.bin#1 - opened for delete|
opened|0|//depot/Dir/b.bin#1 - delete default change (binary)|
revert //...|0|//depot/Dir/b.bin#1 - was delete, reverted|
opened|0||File(s) not opened on this client.
-ztag -Mj opened -a|0|{"data":"File(s) not opened anywhere.\\n","generic":17,"severity":2}|
add a.txt|0|//depot/a.txt - can't add existing file|
add *.txt|1||Can't add filenames with wildcards [@#%*] in them.\nUse -f option to force add.
print //depot/a.txt|0|//depot/a.txt#1 - add change 1 (text)\na|
annotate //depot/a.txt|0|//depot/a.txt#1 - add change 1 (text)\n1: a|
diff2 //depot/a.txt#1 //depot/a.txt|0|==== //depot/a.txt#1 (text) - //depot/a.txt#1 (text) ==== identical|
sync|0||File(s) up-to-date.
sync //depot/nothing/...|0||//depot/nothing/... - no such file(s).
change -d 99|1||Change 99 unknown.
describe -s 99|0||99 - no such changelist.
-ztag -Mj describe -s 99|0|{"data":"99 - no such changelist.\\n","generic":17,"severity":2}|
shelve -c 1|1||Change 1 is already committed.
submit -c 1|1||Change 1 is already committed.
reopen -c 7 a.txt|1||Change 7 unknown.
unshelve -s 1|0||No file(s) to unshelve.
resolve -at|0||No file(s) to resolve.
resolve -ax|1||Usage: resolve [ -af -am -as -at -ay -n ] [ file ... ]\nMissing/wrong number of arguments.
opened -q|1||Invalid option: -q.
help|1||Unknown command.  Try 'p4 help' for info.
ROWS

# Form input: a change without a description is refused; groups report what changed.
out=$(printf 'Change:\tnew\nDescription:\n\t<enter description here>\n' | p4 -ztag -Mj change -i)
[ "$out" = '{"data":"Change description missing.  You must enter one.\n","generic":1,"severity":3}' ] ||
  fail "change -i without a description: $out"
form=$'Group:\tcrew\nUsers:\n\talice\n'
for want in "Group crew created." "Group crew not updated."; do
  out=$(p4 group -i <<<"$form")
  [ "$out" = "$want" ] || fail "group -i: $out, wanted $want"
done
out=$(printf 'Group:\tcrew\nUsers:\n\talice\n\tbob\n' | p4 group -i)
[ "$out" = "Group crew updated." ] || fail "group -i update: $out"
out=$(printf 'one\ntwo\n' | p4 passwd 2>&1)
[ "$out" = $'Enter new password: \nRe-enter new password: \nPasswords don\'t match.' ] || fail "passwd mismatch: $out"
finish
