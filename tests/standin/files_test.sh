#!/usr/bin/env bash
# The file and changelist commands the program runs, in JSON and text, with their errors.
source "$(dirname "$0")/harness.sh" "$1"
start_server
new_workspace alice-ws "$work/alice"
P4USER=bob P4CLIENT=bob-ws new_workspace bob-ws "$work/bob"
cd "$work/alice"
mkdir -p Source Content
printf 'one\ntwo\nthree\n' >Source/main.cpp
printf 'bin\0ary' >Content/Hero.uasset

run -ztag -Mj add Source/main.cpp Content/Hero.uasset
expect_out "{\"action\":\"add\",\"clientFile\":\"$work/alice/Source/main.cpp\",\"depotFile\":\"//depot/Source/main.cpp\",\"type\":\"text\",\"workRev\":\"1\"}
{\"action\":\"add\",\"clientFile\":\"$work/alice/Content/Hero.uasset\",\"depotFile\":\"//depot/Content/Hero.uasset\",\"type\":\"binary+l\",\"workRev\":\"1\"}" "add records, keys sorted"
run opened
expect_out "//depot/Content/Hero.uasset#1 - add default change (binary+l) *exclusive*
//depot/Source/main.cpp#1 - add default change (text)" "opened text"
run submit -d "Initial import"
expect_out "Submitting change 1.
Locking 2 files ...
add //depot/Content/Hero.uasset#1
add //depot/Source/main.cpp#1
Change 1 submitted." "submit text"
[ "$(stat -c %a Source/main.cpp)" = 444 ] || fail "submitted files become read-only"

run -ztag -Mj submit -d "nothing"
expect_out '{"data":"No files to submit from the default changelist.\n","generic":17,"severity":3}' "empty submit"
expect_status 1 "empty submit fails"

# Bob syncs, both edit; exclusive files refuse a second opener.
cd "$work/bob"
run -u bob -c bob-ws sync
expect_out "//depot/Content/Hero.uasset#1 - added as $work/bob/Content/Hero.uasset
//depot/Source/main.cpp#1 - added as $work/bob/Source/main.cpp" "sync text"
run -u bob -c bob-ws sync
expect_err "File(s) up-to-date." "sync up to date"
expect_status 0 "up to date is no failure"
run -u bob -c bob-ws -ztag -Mj sync //depot/...
expect_out '{"data":"//depot/... - file(s) up-to-date.\n","generic":17,"severity":2}' "sync JSON warning"
run -u bob -c bob-ws edit Content/Hero.uasset
cd "$work/alice"
run edit Content/Hero.uasset
expect_out "//depot/Content/Hero.uasset - can't edit exclusive file already opened
... //depot/Content/Hero.uasset - also opened by bob@bob-ws" "exclusive refusal"
run -ztag -Mj opened -a //depot/Content/...
expect_out_has '"client":"bob-ws","clientFile":"//bob-ws/Content/Hero.uasset"' "opened -a shows the other opener"
expect_out_has '"user":"bob"}' "opened -a shows the other user"
run -u bob -c bob-ws lock //depot/Content/Hero.uasset
expect_out "//depot/Content/Hero.uasset - locking" "lock"
run -ztag -Mj opened -a //depot/Content/...
expect_out_has '"haveRev":"1","ourLock":"","rev":"1","type":"binary+l","user":"bob"}' "the locking opening is marked"
run -u bob -c bob-ws revert //depot/Content/Hero.uasset
expect_out "//depot/Content/Hero.uasset#1 - was edit, unlocked and reverted" "revert locked"

# Numbered changelists, reopen, describe, changes.
run edit Source/main.cpp
expect_out "//depot/Source/main.cpp#1 - opened for edit" "edit"
printf 'one\ntwo changed by alice\nthree\n' >Source/main.cpp
change=$(printf 'Change:\tnew\nStatus:\tnew\nDescription:\n\tAlice edits\n\tsecond line\n' | p4 change -i)
[ "$change" = "Change 2 created." ] || fail "change -i: $change"
run reopen -c 2 //depot/Source/main.cpp
expect_out "//depot/Source/main.cpp#1 - reopened; change 2" "reopen"
run -ztag -Mj changes -s pending -u alice -c alice-ws
expect_out_has '"change":"2"' "pending change listed"
expect_out_has '"desc":"Alice edits\nsecond line"' "short description"
run -ztag -Mj changes -l -s pending
expect_out_has '"desc":"Alice edits\nsecond line\n"' "long description"
# Past 31 characters a description is cut without -l, mid-word, and whole with it.
printf 'Change:\t2\nDescription:\n\tTune anti-aliasing for the forge scene\n\tsecond line\nFiles:\n\t//depot/Source/main.cpp\n' | p4 change -i >/dev/null
run -ztag -Mj changes -s pending
expect_out_has '"desc":"Tune anti-aliasing for the forg"' "description cut at 31 characters"
run changes -s pending
expect_out_has "*pending* 'Tune anti-aliasing for the forg'" "text description cut at 31 characters"
run -ztag -Mj changes -l -s pending
expect_out_has '"desc":"Tune anti-aliasing for the forge scene\nsecond line\n"' "whole description with -l"
run changes -l -s pending
expect_out_has "*pending*

	Tune anti-aliasing for the forge scene
	second line" "text description whole with -l"
printf 'Change:\t2\nDescription:\n\tAlice edits\n\tsecond line\nFiles:\n\t//depot/Source/main.cpp\n' | p4 change -i >/dev/null
run change -o 2
expect_out_has "Description:
	Alice edits
	second line" "change form"
expect_out_has "//depot/Source/main.cpp	# edit" "change form files"
run change -d 2
expect_out "Change 2 has 1 open file(s) associated with it and can't be deleted." "change -d refused"
expect_status 0 "open files make an info message"

# Shelve, describe -S, unshelve.
run shelve -f -c 2
expect_out "Shelving files for change 2.
edit //depot/Source/main.cpp#1
Change 2 files shelved." "shelve"
run -ztag -Mj describe -s -S 2
expect_out_has '"depotFile0":"//depot/Source/main.cpp"' "describe -S first shelved file"
expect_out_has '"shelved":""' "describe -S marks the shelf"
run submit -c 2
expect_status 1 "shelved files block submit"
expect_err "Change 2 has shelved files --  cannot submit." "shelved submit message"
run shelve -d -c 2
expect_out "Shelved change 2 deleted." "shelve -d"

# Bob submits a conflicting-free edit first: alice must resolve.
cd "$work/bob"
run -u bob -c bob-ws edit Source/main.cpp
printf 'zero\none\ntwo\nthree\n' >Source/main.cpp
run -u bob -c bob-ws submit -d "Bob adds a line"
expect_out_has "Change 3 submitted." "bob submits"
cd "$work/alice"
run submit -c 2
expect_status 1 "out of date submit"
expect_out "Submitting change 2.
Locking 1 files ...
//depot/Source/main.cpp - must resolve #2 before submitting" "out of date file named"
expect_err "Out of date files must be resolved or reverted.
Submit failed -- fix problems above then use 'p4 submit -c 2'." "out of date submit message"
run sync
expect_out "//depot/Source/main.cpp#2 - is opened and not being changed
... //depot/Source/main.cpp - must resolve #2 before submitting" "sync schedules a resolve"
run submit -c 2
expect_out_has "//depot/Source/main.cpp - must resolve //depot/Source/main.cpp#2" "unresolved file named"
expect_err "Merges still pending -- use 'resolve' to merge files.
Submit failed -- fix problems above then use 'p4 submit -c 2'." "unresolved submit message"
run -ztag -Mj resolve -n
expect_out "{\"clientFile\":\"$work/alice/Source/main.cpp\",\"contentResolveType\":\"3waytext\",\"endFromRev\":\"2\",\"fromFile\":\"//depot/Source/main.cpp\",\"resolveFlag\":\"c\",\"resolveType\":\"content\",\"startFromRev\":\"1\"}" "resolve -n record has no depotFile"
run resolve -am
expect_out "$work/alice/Source/main.cpp - merging //depot/Source/main.cpp#2
Diff chunks: 2 yours + 1 theirs + 0 both + 0 conflicting
//alice-ws/Source/main.cpp - merge from //depot/Source/main.cpp" "merged"
[ "$(cat Source/main.cpp)" = "$(printf 'zero\none\ntwo changed by alice\nthree')" ] || fail "merge result: $(cat Source/main.cpp)"
run -ztag -Mj resolve -n
expect_out '{"data":"No file(s) to resolve.\n","generic":17,"severity":2}' "nothing to resolve"
run diff -du Source/main.cpp
expect_out_has "==== //depot/Source/main.cpp#2 - $work/alice/Source/main.cpp ====" "diff header"
expect_out_has "+two changed by alice" "diff body"
run submit -c 2
expect_out_has "edit //depot/Source/main.cpp#3" "submit after resolve"
expect_out_has "Change 2 renamed change 4 and submitted." "a change older than the newest is renumbered"

# History views.
run annotate -c -u -q //depot/Source/main.cpp
expect_out_has "3: bob $(date +%Y/%m/%d) zero" "annotate by change and user"
expect_out_has "4: alice $(date +%Y/%m/%d) two changed by alice" "annotate keeps the later change"
run diff2 -du //depot/Source/main.cpp#1 //depot/Source/main.cpp#2
expect_out_has "==== //depot/Source/main.cpp#1 (text) - //depot/Source/main.cpp#2 (text) ==== content" "diff2 header"
expect_out_has "+zero" "diff2 body"
run print -q //depot/Source/main.cpp#1
expect_out "$(printf 'one\ntwo\nthree')" "print -q"
run -ztag -Mj sizes //depot/Source/main.cpp
expect_out_has '"fileSize":"36"' "sizes"
run -ztag -Mj dirs "//*"
expect_out '{"dir":"//depot"}' "dirs of the depots"
run -ztag -Mj dirs //depot/*
expect_out '{"dir":"//depot/Content"}
{"dir":"//depot/Source"}' "dirs of a folder"
run -ztag -Mj files -e -m 1 //depot/...
expect_out_has '"depotFile":"//depot/Content/Hero.uasset"' "files -m 1"
run -ztag -Mj where //depot/Source/main.cpp
expect_out "{\"clientFile\":\"//alice-ws/Source/main.cpp\",\"depotFile\":\"//depot/Source/main.cpp\",\"path\":\"$work/alice/Source/main.cpp\"}" "where"
run -ztag -Mj files //depot/nothing/...
expect_out '{"data":"//depot/nothing/... - no such file(s).\n","generic":17,"severity":2}' "no such file"

# Undo a submitted change below the head into a new changelist: merged, then submitted.
change=$(printf 'Change:\tnew\nStatus:\tnew\nDescription:\n\tRevert change 3\n' | p4 change -i | awk '{print $2}')
run undo -c "$change" "//...@=3"
expect_status 0 "undo"
run resolve -am
expect_out_has "merge from //depot/Source/main.cpp" "undo merged with the head"
run submit -c "$change"
expect_out_has "Change $change submitted." "undo submitted"
run print -q //depot/Source/main.cpp
expect_out "$(printf 'one\ntwo changed by alice\nthree')" "undo took out change 3 alone"

# Reconcile finds edits, adds and deletes.
chmod u+w Source/main.cpp && echo extra >>Source/main.cpp
echo new >Source/new.h
rm -f Content/Hero.uasset
run -ztag -Mj reconcile -e -a -d //...
expect_out_has '"action":"edit"' "reconcile edit"
expect_out_has '"action":"add"' "reconcile add"
expect_out_has '"action":"delete"' "reconcile delete"

echo single >Source/single.h
run -ztag -Mj reconcile -e -a -d "$work/alice/Source/single.h"
expect_out "{\"action\":\"add\",\"clientFile\":\"$work/alice/Source/single.h\",\"depotFile\":\"//depot/Source/single.h\",\"type\":\"text\",\"workRev\":\"1\"}" "reconcile of one local file"
run -ztag -Mj reconcile -e -a -d //depot/Source/...
expect_out '{"data":"//depot/Source/... - no file(s) to reconcile.\n","generic":17,"severity":2}' "nothing left to reconcile"

# Updating a change's file list says how many files it gained and lost.
moved=$(printf 'Change:\tnew\nStatus:\tnew\nDescription:\n\tMoves\nFiles:\n\t//depot/Source/new.h\n' | p4 change -i | awk '{print $2}')
run change -i <<<"$(printf 'Change:\t%s\nDescription:\n\tMoves\nFiles:\n\t//depot/Source/single.h\n' "$moved")"
expect_out "Change $moved updated, adding 1 file(s), removing 1 file(s)." "change -i tail"

# Users appear when they first change something, not when their form is read.
p4 -u carol user -o >/dev/null
run -ztag -Mj users
grep -q '"User":"carol"' <<<"$out" && fail "user -o must not create the user"

# Groups.
printf 'Group:\tartists\nUsers:\n\talice\n\tbob\n' | p4 group -i >/dev/null
run group -o artists
expect_out_has "Users:
	alice
	bob" "group form"
run -ztag -Mj groups -u bob
expect_out_has '"group":"artists"' "groups -u"
finish
