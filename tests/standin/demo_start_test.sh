#!/usr/bin/env bash
# The demo's server start, headless and without the window, run twice in a row on a port of its
# own: the second start serves the state the first one seeded, and a start while a demo already
# serves the port says so and leaves that demo serving.
source "$(dirname "$0")/harness.sh" "$(cd "$1" && pwd)"
root=$(cd "$(dirname "$0")/../.." && pwd)
export PATH="$bin_dir:$PATH"
out="" err=""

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

# A start that fails ends the test here, with its reason on stderr.
start_demo_server
[ -f "$data/seeded" ] || fail "first start did not seed"
# Stopped as Ctrl-C in the demo stops it, leaving its server.port behind.
stop_demo
[ -s "$data/server/server.port" ] || fail "the first server left no server.port behind"

start_demo_server
demo_port_answers || fail "the second start went on before its server answered"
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
