# Shared by the stand-in tests: a private server, client settings and checks.
# Usage: source harness.sh BIN_DIR
set -u
bin_dir=$1
work=$(mktemp -d)
server_pid=
failures=0

stop_server() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
  server_pid=
}
trap 'stop_server; rm -rf "$work"' EXIT

# start_server [ssl] — leaves P4PORT pointing at it.
start_server() {
  local prefix=${1:+ssl:}
  mkdir -p "$work/root"
  rm -f "$work/root/server.port"
  "$bin_dir/p4d" -r "$work/root" -p "${prefix}127.0.0.1:0" >"$work/p4d.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 200); do [ -s "$work/root/server.port" ] && break; sleep 0.05; done
  export P4PORT="${prefix}127.0.0.1:$(cat "$work/root/server.port")"
}

export P4TICKETS="$work/tickets" P4TRUST="$work/trust" P4USER=alice P4CLIENT=alice-ws HOME="$work"
unset P4PASSWD P4EDITOR
p4() { "$bin_dir/p4" "$@"; }

# run CMD... — captures stdout, stderr and the exit status of one p4 run.
run() {
  "$bin_dir/p4" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

fail() {
  echo "FAIL: $*"
  echo "  stdout: $out"
  echo "  stderr: $err"
  failures=$((failures + 1))
}
expect_status() { [ "$status" -eq "$1" ] || fail "$2: exit $status, wanted $1"; }
expect_out() { [ "$out" = "$1" ] || fail "$2: stdout differs; wanted: $1"; }
expect_err() { [ "$err" = "$1" ] || fail "$2: stderr differs; wanted: $1"; }
expect_out_has() { grep -qF -- "$1" <<<"$out" || fail "$2: stdout lacks: $1"; }
expect_err_has() { grep -qF -- "$1" <<<"$err" || fail "$2: stderr lacks: $1"; }

# new_workspace NAME ROOT — creates it through an edited client form.
new_workspace() {
  mkdir -p "$2"
  (cd "$2" && P4CLIENT=$1 "$bin_dir/p4" client -o | P4CLIENT=$1 "$bin_dir/p4" client -i >/dev/null)
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
