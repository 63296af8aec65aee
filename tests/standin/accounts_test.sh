#!/usr/bin/env bash
# info, users, passwords, login (-s), logout and ticket lifetime.
source "$(dirname "$0")/harness.sh" "$1"
start_server
new_workspace alice-ws "$work/alice"
cd "$work/alice"

run -ztag -Mj info
expect_status 0 "info"
expect_out_has "\"clientRoot\":\"$work/alice\"" "info gives the workspace root"
expect_out_has '"clientName":"alice-ws"' "info names the workspace"
run -c nobody-ws info
expect_out_has "Client unknown." "info without a workspace"

run passwd -P s3cret
expect_out "Password updated." "passwd sets a password"
run -ztag -Mj users
expect_out_has '{"data":"Perforce password (P4PASSWD) invalid or unset.\n","generic":36,"severity":3}' \
  "a password-protected user needs a ticket"
expect_status 1 "no ticket fails"

out=$(echo wrong | p4 login 2>"$work/err"); status=$?; err=$(cat "$work/err")
expect_status 1 "wrong password"
expect_err "Password invalid." "wrong password message"

out=$(echo s3cret | p4 login 2>"$work/err"); status=$?; err=$(cat "$work/err")
expect_status 0 "login"
expect_out_has "User alice logged in." "login message"
[ "$(stat -c %a "$P4TICKETS")" = 600 ] || fail "tickets file mode is $(stat -c %a "$P4TICKETS")"
grep -q "^127.0.0.1:[0-9]*=alice:[0-9A-F]\{32\}$" "$P4TICKETS" || fail "ticket line: $(cat "$P4TICKETS")"

run -ztag -Mj login -s
expect_status 0 "login -s with a ticket"
# A second may pass between the login and the check.
grep -qE '"TicketExpiration":"4(3200|3199)"' <<<"$out" || fail "ticket lifetime"
run login -s
grep -qxE "User alice ticket expires in (12 hours 0|11 hours 59) minutes." <<<"$out" || fail "login -s text"

run -ztag -Mj users
expect_out_has '"User":"alice"' "users lists alice"

run logout
expect_out "User alice logged out." "logout"
run login -s
expect_status 1 "login -s after logout"
expect_err "Perforce password (P4PASSWD) invalid or unset." "login -s after logout message"

run -P s3cret -ztag -Mj depots
expect_out_has '"name":"depot"' "a password given with -P authenticates"

# A ticket lifetime of zero: every ticket has expired as soon as it is issued.
stop_server
P4D_TICKET_SECONDS=0 start_server
echo s3cret | p4 login >/dev/null
run login -s
expect_status 1 "expired ticket"
expect_err "Your session has expired, please login again." "expired ticket message"

# Logins switched off on the server.
stop_server
P4D_REQUIRE_LOGIN=0 start_server
run -ztag -Mj users
expect_status 0 "no login needed when the server says so"

run frobnicate
expect_status 1 "unknown command"
expect_err "Unknown command.  Try 'p4 help' for info." "unknown command message"
finish
