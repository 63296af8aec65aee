#!/usr/bin/env bash
# Local paths given as file arguments: "@" and "#" start a revision, "*", "..." and "%%1" are
# wildcards, "%40 %23 %25 %2A" stand for "@ # % *"; add of a folder's "..." adds its new files.
source "$(dirname "$0")/harness.sh" "$1"
start_server
new_workspace alice-ws "$work/ws"
cd "$work/ws"
for name in 'm@1.txt' 'w*1.txt' 'wx1.txt' 'p%1.txt' 'h#1.txt'; do printf '%s\n' "$name" >"$name"; done
run add 'm@1.txt'
expect_status 1 "add of a name with wildcard characters"
run add -f 'm@1.txt' 'w*1.txt' 'wx1.txt' 'p%1.txt' 'h#1.txt'
expect_out "//depot/m%401.txt#1 - opened for add
//depot/w%2A1.txt#1 - opened for add
//depot/wx1.txt#1 - opened for add
//depot/p%251.txt#1 - opened for add
//depot/h%231.txt#1 - opened for add" "add -f takes names as they are"
p4 submit -d names >/dev/null

run files 'm%401.txt' 'p%251.txt' 'h%231.txt'
expect_out "//depot/m%401.txt#1 - add change 1 (text)
//depot/p%251.txt#1 - add change 1 (text)
//depot/h%231.txt#1 - add change 1 (text)" "escapes name the files"
run files 'm@1.txt'
expect_out "" "@ starts a revision"
expect_err "m@1.txt - no such file(s)." "the file before @ does not exist"
run files 'h#1.txt'
expect_err "h#1.txt - no such file(s)." "# starts a revision"
run files "$work/ws/w*1.txt"
expect_out "//depot/w%2A1.txt#1 - add change 1 (text)
//depot/wx1.txt#1 - add change 1 (text)" "* is a wildcard"
run files 'w%%11.txt'
expect_out "//depot/w%2A1.txt#1 - add change 1 (text)
//depot/wx1.txt#1 - add change 1 (text)" "%%1 is a wildcard"
run edit 'w%2A1.txt'
expect_out "//depot/w%2A1.txt#1 - opened for edit" "an escaped * opens one file"
run edit 'w*1.txt'
expect_out "//depot/w%2A1.txt - currently opened for edit
//depot/wx1.txt#1 - opened for edit" "a bare * opens every match"
run revert ...
run edit 'm%401.txt#1'
expect_out "//depot/m%401.txt#1 - opened for edit" "escape and revision together"
p4 revert ... >/dev/null

# A new file whose name holds them is reconciled only with -f, named by its escapes.
printf 'n\n' >'n@2.txt'
run reconcile -a 'n%402.txt'
expect_err_has "$work/ws/n@2.txt - can't reconcile filename with wildcards [@#%*]. Use -f to force reconcile." "reconcile without -f skips it"
run reconcile -a -f 'n%402.txt'
expect_out "//depot/n%402.txt#1 - opened for add" "reconcile -f opens it"

# add of a folder's "..." adds the new files below it.
mkdir -p Art/Sub
printf 'a\n' >Art/a.txt
printf 'b\n' >Art/Sub/b.txt
printf 'c\n' >c.txt
run add Art/...
expect_status 0 "add of ..."
expect_out_has "//depot/Art/Sub/b.txt#1 - opened for add" "add of ... opens new files in subfolders"
expect_out_has "//depot/Art/a.txt#1 - opened for add" "add of ... opens the folder's new files"
grep -qF "c.txt" <<<"$out" && fail "add of ... went outside its folder"
run add Art/...
expect_err "Art/... - no file(s) to reconcile." "nothing new left"
finish
