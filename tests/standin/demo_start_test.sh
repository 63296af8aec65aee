#!/usr/bin/env bash
# The demo's server start, headless and without the window, run twice in a row on a port of its
# own: the second start serves the state the first one seeded, and a start while a demo already
# serves the port says so and leaves that demo serving.
source "$(dirname "$0")/harness.sh" "$(cd "$1" && pwd)"
root=$(cd "$(dirname "$0")/../.." && pwd)
export PATH="$bin_dir:$PATH"
out= err=

# A loopback port that was free a moment ago, as the stand-in server picks one.
start_server
number=${P4PORT##*:}
stop_server
port="ssl:127.0.0.1:$number"
data="$work/demo"
server=
stop_demo() {
  [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
  server=
}
trap 'stop_demo; stop_server; rm -rf "$work"' EXIT
. "$root/scripts/demo-server"

demo_changes() { seed -u alice changes -m 1 2>&1; }

(start_demo_server) >"$work/first.out" 2>&1 || fail "first start: $(cat "$work/first.out")"
# The subshell's server is still running; find it by its state folder to stop it as Ctrl-C would.
first=$(pgrep -f -- "-r $data/server -p $port" | head -n 1)
[ -n "$first" ] || fail "first start left no server"
[ -f "$data/seeded" ] || fail "first start did not seed"
kill "$first"
while kill -0 "$first" 2>/dev/null; do sleep 0.05; done
[ -s "$data/server/server.port" ] || fail "the first server left no server.port behind"

start_demo_server
. "$root/scripts/demo-p4"
out=$(demo_changes)
grep -q "^Change [0-9]* on " <<<"$out" || fail "second start does not serve: $out"

out=$( (start_demo_server) 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "a start while a demo serves went on"
grep -qF "a server already answers at $port, most likely another demo" <<<"$out" ||
  fail "a start while a demo serves does not say so: $out"
out=$(demo_changes)
grep -q "^Change [0-9]* on " <<<"$out" || fail "the running demo stopped serving: $out"
finish
