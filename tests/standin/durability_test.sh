#!/usr/bin/env bash
# A server killed in the middle of a submit keeps the changelist whole: nothing half-submitted.
source "$(dirname "$0")/harness.sh" "$1"
P4D_FILE_DELAY_MS=300 start_server
new_workspace alice-ws "$work/alice"
cd "$work/alice"
for n in 1 2 3 4 5; do echo "file $n" >"f$n.txt"; done
p4 add f1.txt f2.txt f3.txt f4.txt f5.txt >/dev/null
mkfifo "$work/pipe"
"$bin_dir/p4" submit -d "interrupted" >"$work/pipe" 2>/dev/null &
submit_pid=$!
while read -r line; do
  case $line in add*) kill -9 "$server_pid"; break ;; esac
done <"$work/pipe"
wait "$server_pid" 2>/dev/null
server_pid=
wait "$submit_pid"
status=$?
[ "$status" -ne 0 ] || fail "an interrupted submit reports failure"

start_server
run -ztag -Mj opened
[ "$(grep -c '"action":"add"' <<<"$out")" -eq 5 ] || fail "all five files stay opened"
run -ztag -Mj files //depot/...
expect_out '{"data":"//depot/... - no such file(s).\n","generic":17,"severity":2}' "no revision was stored"
run submit -d "again"
expect_out_has "Change 1 submitted." "the submit can be repeated"
finish
