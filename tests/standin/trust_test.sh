#!/usr/bin/env bash
# SSL servers: unknown fingerprint, trust -y, a changed key, trust -f -y; a server that is down.
source "$(dirname "$0")/harness.sh" "$1"
start_server ssl

run info
expect_status 1 "untrusted server"
expect_err_has "this may be your first attempt to connect to this P4PORT." "unknown key message"
expect_err_has "To allow connection use the 'p4 trust' command." "trust hint"

run trust -y
expect_status 0 "trust -y"
expect_out_has "Added trust for P4PORT '$P4PORT' (127.0.0.1:" "trust added"
grep -Eq '^127\.0\.0\.1:[0-9]+ ([0-9A-F]{2}:){19}[0-9A-F]{2}$' "$P4TRUST" || fail "trust file: $(cat "$P4TRUST")"
run trust -y
expect_out "Trust already established." "trust again"
run info
expect_status 0 "trusted server answers"

# A new server key.
printf '00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33\n' >"$work/root/ssl/fingerprint"
run trust -y
expect_status 1 "changed key"
expect_err_has "WARNING P4PORT IDENTIFICATION HAS CHANGED!" "changed key banner"
expect_out "Can't trust mismatched P4PORT key without the '-f' force option." "changed key refusal"
grep -qi "has changed" <<<"$err" || fail "stderr must contain 'has changed'"
run info
expect_status 1 "commands refuse a changed key"
run trust -f -y
expect_status 0 "trust -f -y replaces the key"
run info
expect_status 0 "replaced key accepted"

run -p 127.0.0.1:$(cat "$work/root/server.port") info
expect_status 1 "plain client against an SSL server"

run -p 127.0.0.1:1 info
expect_status 1 "server down"
expect_err_has "Connect to server failed; check \$P4PORT." "server down message"
expect_err_has "TCP connect to 127.0.0.1:1 failed." "server down target"
finish
