#!/usr/bin/env bash
# The client's own behaviour: output modes, argument files, form editing through P4EDITOR,
# option errors, and output that streams while the server works.
source "$(dirname "$0")/harness.sh" "$1"
start_server
new_workspace alice-ws "$work/alice"
cd "$work/alice"
printf 'a\n' >a.txt
printf 'b\n' >b.txt
printf 'a.txt\nb.txt\n' >"$work/args"

run -x "$work/args" add
expect_out "//depot/a.txt#1 - opened for add
//depot/b.txt#1 - opened for add" "-x reads arguments from a file"
run -ztag opened a.txt
expect_out "... depotFile //depot/a.txt
... clientFile //alice-ws/a.txt
... rev 1
... haveRev none
... action add
... change default
... type text
... user alice
... client alice-ws" "tagged text output"
run -Mj opened a.txt
expect_out '{"data":"//depot/a.txt#1 - add default change (text)","level":0}' "-Mj without -ztag"
run opened nothing.txt
expect_err "nothing.txt - file(s) not opened on this client." "warning in text mode"
expect_status 0 "a warning exits 0"

# Form commands without -o/-i go through the editor.
run submit -d "two files"
P4EDITOR=/bin/false run change
expect_status 1 "a failing editor fails the command"
P4EDITOR="sed -i s/enter.description.here/Edited.in.an.editor/" run change
expect_out "Change 2 created." "an editor that changes the form"
run -ztag -Mj describe -s 2
expect_out_has '"desc":"<Edited.in.an.editor>\n"' "the edited description is kept"

run -k info
expect_status 1 "unknown global option"
expect_err_has "Invalid option: -k." "unknown global option message"
run opened -z
expect_err "Invalid option: -z." "unknown command option"
run trust -y
expect_out "Only SSL connections require trust" "trust on a plain port"
run login
expect_out_has "'login' not necessary, no password set for this user." "login without a password"
run
expect_out_has "Usage: p4 [global options] command [arguments]" "help without a command"

# Sync output arrives while the server is still working on later files.
stop_server
P4D_FILE_DELAY_MS=400 start_server
new_workspace late-ws "$work/late"
cd "$work/late"
mkfifo "$work/pipe"
P4CLIENT=late-ws "$bin_dir/p4" sync >"$work/pipe" &
sync_pid=$!
read -r first_line <"$work/pipe" || true
kill -0 "$sync_pid" 2>/dev/null || fail "sync ended before its first line was read"
grep -q ' - added as ' <<<"$first_line" || fail "first sync line: $first_line"
wait "$sync_pid"
finish
