#!/usr/bin/env bash
# The server runs on users' machines: only its own user drives it, planted links never redirect a
# workspace write, and no single client can exhaust it.
source "$(dirname "$0")/harness.sh" "$1"
start_server
port=${P4PORT##*:}
new_workspace alice-ws "$work/alice"
cd "$work/alice"
echo "first" >f.txt
run add f.txt
run submit -d "one file"
expect_status 0 "submit"

# Another account on the machine is refused before any command runs.
if [ "$(id -u)" -eq 0 ]; then
  (cd / && setpriv --reuid=65534 --regid=65534 --clear-groups "$bin_dir/p4" info) \
    >"$work/out" 2>"$work/err"
  status=$? out=$(cat "$work/out") err=$(cat "$work/err")
  expect_status 1 "another user"
  expect_err_has "Partner exited unexpectedly." "another user is refused"
  (cd / && "$bin_dir/p4" info) >/dev/null 2>&1 || fail "the same command as our own user"
fi

# Links planted under every name a write could be expected to use are never followed.
rm -f f.txt
for n in $(seq 1 64); do ln -s "$work/outside$n" "f.txt.standin-tmp.$server_pid.$n"; done
run sync -f f.txt
expect_status 0 "forced sync"
[ -L f.txt ] && fail "the synced file is a link"
[ "$(cat f.txt)" = first ] || fail "the synced file has its content"
compgen -G "$work/outside*" >/dev/null && fail "a write went through a planted link"
rm -f f.txt.standin-tmp.*

# A header announcing 1 GiB is refused at once: the connection ends, nothing is allocated for it.
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'R\x3f\xff\xff\xff' >&3
timeout 30 cat <&3 >/dev/null
[ $? -eq 124 ] && fail "the server waited for a 1 GiB request"
exec 3<&-
peak_kib=$(awk '/VmHWM/ {print $2}' "/proc/$server_pid/status")
[ "$peak_kib" -lt 262144 ] || fail "the server's memory peaked at $peak_kib KiB"

# Hundreds of connections that send nothing: the server lives on and serves once they are gone.
fds=()
for _ in $(seq 1 300); do
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" && fds+=("$fd")
done
for fd in "${fds[@]}"; do exec {fd}<&-; done
run -ztag -Mj files //depot/...
expect_out_has '"depotFile":"//depot/f.txt"' "still serving"
kill -0 "$server_pid" || fail "the server ended"
finish
