#!/usr/bin/env bash
# A sync never replaces a writable file it did not open; an undo below the head leaves a merge.
source "$(dirname "$0")/harness.sh" "$1"
start_server
new_workspace alice-ws "$work/alice"
P4USER=bob P4CLIENT=bob-ws new_workspace bob-ws "$work/bob"
cd "$work/alice"
printf 'one\n' >f.txt
p4 add f.txt >/dev/null
p4 submit -d "one" >/dev/null
cd "$work/bob"
p4 -u bob -c bob-ws sync >/dev/null
cd "$work/alice"
p4 edit f.txt >/dev/null
printf 'one two\n' >f.txt
p4 submit -d "one two" >/dev/null

# Bob made his copy writable by hand and changed it: the update stops there.
cd "$work/bob"
chmod u+w f.txt
printf 'bob was here\n' >f.txt
run -u bob -c bob-ws sync
expect_status 1 "clobber fails the sync"
expect_out "//depot/f.txt#2 - updating $work/bob/f.txt" "the update is named first"
expect_err "Can't clobber writable file $work/bob/f.txt" "clobber refusal"
[ "$(cat f.txt)" = "bob was here" ] || fail "the writable file was replaced: $(cat f.txt)"
run -u bob -c bob-ws sync
expect_status 1 "the file is still behind"
# A workspace with clobber in its Options overwrites it.
p4 -u bob -c bob-ws client -o | sed 's/noclobber/clobber/' | p4 -u bob -c bob-ws client -i >/dev/null
run -u bob -c bob-ws sync
expect_status 0 "clobber option"
expect_out "//depot/f.txt#2 - updating $work/bob/f.txt" "clobber option updates"
[ "$(cat f.txt)" = "one two" ] || fail "clobber option did not update: $(cat f.txt)"

# Undo of change 2 while change 3 is the head: the undone content waits for a merge.
cd "$work/alice"
p4 edit f.txt >/dev/null
printf 'one two three\n' >f.txt
p4 submit -d "one two three" >/dev/null
change=$(printf 'Change:\tnew\nDescription:\n\tRevert change 2\n' | p4 change -i | awk '{print $2}')
run undo -c "$change" "//...@=2"
expect_status 0 "undo below head"
expect_out_has "//depot/f.txt - must resolve #3 before submitting" "undo below head names the merge"
[ "$(cat f.txt)" = "one" ] || fail "undone content: $(cat f.txt)"
run submit -c "$change"
expect_status 1 "undo below head is not submitted unresolved"
expect_err_has "Merges still pending -- use 'resolve' to merge files." "unresolved undo"
run print -q //depot/f.txt
expect_out "one two three" "later revisions are kept"
run -ztag -Mj resolve -n
expect_out_has '"endFromRev":"3"' "resolve against the head"
expect_out_has '"startFromRev":"2"' "from the undone revision"
run resolve -ay
run submit -c "$change"
expect_status 0 "resolved undo submits"
run print -q //depot/f.txt
expect_out "one" "the accepted undo is the new head"
finish
