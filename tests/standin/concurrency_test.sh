#!/usr/bin/env bash
# Many clients at once: each adds and submits in its own workspace; every change survives.
source "$(dirname "$0")/harness.sh" "$1"
start_server
clients=16
workers=()
for i in $(seq 1 $clients); do
  (
    export P4CLIENT=ws$i
    new_workspace ws$i "$work/ws$i"
    cd "$work/ws$i"
    mkdir -p "c$i"
    for j in 1 2 3; do
      echo "file $i $j" >"c$i/f$j.txt"
      "$bin_dir/p4" add "c$i/f$j.txt" >/dev/null
    done
    "$bin_dir/p4" submit -d "change from $i" >"$work/submit$i" 2>&1
    "$bin_dir/p4" -ztag -Mj opened >/dev/null 2>&1
  ) &
  workers+=($!)
done
wait "${workers[@]}"
run -ztag -Mj changes -s submitted
count=$(grep -c '"status":"submitted"' <<<"$out")
[ "$count" -eq "$clients" ] || fail "wanted $clients submitted changes, found $count"
numbers=$(grep -o '"change":"[0-9]*"' <<<"$out" | sort -u | wc -l)
[ "$numbers" -eq "$clients" ] || fail "change numbers are not unique"
run -ztag -Mj files //depot/...
files=$(grep -c '"depotFile"' <<<"$out")
[ "$files" -eq $((clients * 3)) ] || fail "wanted $((clients * 3)) files, found $files"
run -ztag -Mj changes -m 1
expect_out_has "\"change\":\"$clients\"" "newest change first"
finish
