#!/usr/bin/env bash
# Group forms come back whole; only super users, or owners with -a, may change a group.
source "$(dirname "$0")/harness.sh" "$1"
P4D_SUPER_USERS=admin start_server

form=$'Group:\tartists\n\nDescription:\n\tPeople who draw.\n\tSecond line.\n\nMaxResults:\t50000\n\nMaxScanRows:\tunlimited\n\nMaxLockTime:\tunset\n\nMaxOpenFiles:\t100\n\nTimeout:\tunset\n\nPasswordTimeout:\t3600\n\nSubgroups:\n\tleads\n\nOwners:\n\tlead\n\nUsers:\n\tzed\n\tbob\n\talice\n'
run -u admin group -i <<<"$form"
expect_out "Group artists created." "admin creates"
out=$(p4 -u admin group -o artists | sed -n '/^Group:/,$p')
expect_out "Group:	artists

Description:
	People who draw.
	Second line.

MaxResults:	50000

MaxScanRows:	unlimited

MaxLockTime:	unset

MaxOpenFiles:	100

Timeout:	unset

PasswordTimeout:	3600

Subgroups:
	leads

Owners:
	lead

Users:
	alice
	bob
	zed" "the whole form, members sorted"
run -ztag -Mj group -o artists
expect_out_has '"MaxResults":"50000"' "tagged limits"
expect_out_has '"Description":"People who draw.\nSecond line.\n"' "tagged description"
run -u admin group -i <<<"$(p4 -u admin group -o artists)"
expect_out "Group artists not updated." "the form as read changes nothing"
run -u admin group -i <<<"$(p4 -u admin group -o artists | sed 's/^MaxOpenFiles:.*/MaxOpenFiles:\t7/')"
expect_out "Group artists updated." "a limit alone is an update"

printf 'Group:\tfresh\n\nUsers:\n\talice\n' | p4 -u admin group -i >/dev/null
run group -o fresh
expect_out_has "MaxResults:	unset

MaxScanRows:	unset

MaxLockTime:	unset

MaxOpenFiles:	unset

Timeout:	43200

PasswordTimeout:	unset

Subgroups:

Owners:

Users:
	alice" "unset values"
grep -q "^Description:" <<<"$out" && fail "an unset description is left out"

# The owner needs -a; a member who does not own it is refused either way.
changed=$(p4 -u admin group -o artists | sed 's/^\tzed$/\tyann/')
run -u lead group -i <<<"$changed"
expect_status 1 "owner without -a"
expect_err "You don't have permission for this operation." "owner without -a refused"
run -u lead group -a -i <<<"$changed"
expect_status 0 "owner with -a"
expect_out "Group artists updated." "owner with -a changes it"
run -u alice group -a -i <<<"$changed"
expect_status 1 "member with -a"
expect_err "User 'alice' is not an owner of group 'artists'." "a member is no owner"
finish
