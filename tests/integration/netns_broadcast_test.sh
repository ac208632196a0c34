#!/bin/bash
# Broadcast search on a private LAN: two network namespaces joined by a veth pair, the
# simulated units in one (one socket on 0.0.0.0:9090), korvanectl in the other searching by
# broadcast to 255.255.255.255 as the program does. Nothing leaves the two namespaces.
#
#   netns_broadcast_test.sh KORVANECTL KORVANE-UNITSIM
#
# Exit 77 (ctest SKIP_RETURN_CODE) only when namespaces cannot be created here.
set -u
# A system locale that is not Japanese: unit names travel in CP1252.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
ctl=$1
unitsim=$2
ns_a=kvtest-a-$$
ns_b=kvtest-b-$$
if_a=kva$$
if_b=kvb$$
net=10.213.$(( $$ % 250 + 1 ))
work=$(mktemp -d)
sim_pid=

if ! ip netns add "$ns_a" 2>"$work/netns.err"; then
    echo "SKIP: ip netns add is not permitted here: $(cat "$work/netns.err")"
    rm -rf "$work"
    exit 77
fi

cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
    fi
    ip netns del "$ns_a" 2>/dev/null
    ip netns del "$ns_b" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    exit 1
}

ip netns add "$ns_b" || fail "ip netns add $ns_b"
# Both ends are created inside their namespaces: the host's own network is never involved.
ip link add "$if_a" netns "$ns_a" type veth peer name "$if_b" netns "$ns_b" || fail "veth pair"
ip -n "$ns_a" addr add "$net.1/24" dev "$if_a" || fail "address a"
ip -n "$ns_b" addr add "$net.2/24" dev "$if_b" || fail "address b"
for ns in "$ns_a" "$ns_b"; do
    ip -n "$ns" link set lo up || fail "lo up"
done
ip -n "$ns_a" link set "$if_a" up || fail "link a up"
ip -n "$ns_b" link set "$if_b" up || fail "link b up"
# The limited broadcast leaves by the only LAN there is.
ip -n "$ns_a" route add 255.255.255.255/32 dev "$if_a" || fail "broadcast route"

cat >"$work/fleet.json" <<JSON
{"units": [
  {"modelCode": "%", "mac": "02:4B:56:00:70:01", "ip": "$net.10", "mask": "255.255.255.0",
   "gateway": "$net.1", "name": "Press 1", "port1": 8500,
   "faults": {"duplicates": 2, "garbage": 3}},
  {"modelCode": 64, "mac": "02:4B:56:00:70:02", "ip": "$net.11", "mask": "255.255.255.0",
   "gateway": "$net.1", "port1": 9094, "port2": 9095, "faults": {"delayMs": 400}},
  {"modelCode": "^", "mac": "02:4B:56:00:70:03", "ip": "$net.12"},
  {"modelCode": "z", "mac": "02:4B:56:00:70:04", "ip": "$net.13"},
  {"modelCode": "-", "mac": "02:4B:56:00:70:05", "ip": "$net.14",
   "faults": {"replyCode": 193, "commands": [64]}},
  {"modelCode": "S", "mac": "02:4B:56:00:70:06", "ip": "$net.15", "name": "second answer"},
  {"modelCode": "S", "mac": "02:4B:56:00:70:06", "ip": "$net.16", "name": "duplicate MAC"}
]}
JSON

# korvane-unitsim says "ready" once bound; read it through a FIFO with a time limit.
mkfifo "$work/sim.out"
ip netns exec "$ns_b" "$unitsim" --fleet "$work/fleet.json" --bind 0.0.0.0 --allow-lan --max-seconds 60 --verbose \
    >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
exec 3<"$work/sim.out"
read -r -t 10 line <&3 || fail "korvane-unitsim did not get ready: $(cat "$work/sim.err")"
[ "$line" = "ready" ] || fail "korvane-unitsim said '$line'"

# A private, empty profile: defaults everywhere (broadcast search, default family filters).
mkdir -p "$work/profile" "$work/cwd"
cd "$work/cwd" || fail "cd"
XDG_CONFIG_HOME="$work/profile" timeout 30 ip netns exec "$ns_a" "$ctl" search --format csv >"$work/out.csv" 2>"$work/ctl.err"
rc=$?
[ $rc -eq 0 ] || fail "korvanectl search exited $rc: $(cat "$work/ctl.err")"

cat "$work/out.csv"
expected="name,ip,port,dhcp,model,mac,firmware,state,status,modelCode"
[ "$(sed -n 1p "$work/out.csv")" = "$expected" ] || fail "header row"
rows=$(( $(wc -l <"$work/out.csv") - 1 ))
[ "$rows" -eq 3 ] || fail "expected 3 listed units, got $rows"
for mac in 02:4B:56:00:70:01 02:4B:56:00:70:02 02:4B:56:00:70:06; do
    [ "$(grep -c ",$mac," "$work/out.csv")" -eq 1 ] || fail "$mac not listed exactly once"
done
grep -q "^Press 1,$net.10,8500,OFF," "$work/out.csv" || fail "Corvo row"
grep -q ",$net.11,9094/9095,'----," "$work/out.csv" || fail "converter row"
grep -q "^second answer,$net.15," "$work/out.csv" || fail "the first answer of a MAC wins"
grep -q "from $net.1:.* to 255.255.255.255" "$work/sim.err" || fail "the request was not a broadcast: $(cat "$work/sim.err")"

# Again with the socket bound to the PC address chosen in the profile ("SetOwnIP"), port 9090.
mkdir -p "$work/profile2/Ostrel"
printf '[KV]\nSetOwnIP\\OwnIPCheck=0\nSetOwnIP\\OwnIP=%s\n' "$net.1" >"$work/profile2/Ostrel/Talon Toolset.conf"
XDG_CONFIG_HOME="$work/profile2" timeout 30 ip netns exec "$ns_a" "$ctl" search --format csv >"$work/out2.csv" 2>"$work/ctl2.err"
rc=$?
[ $rc -eq 0 ] || fail "bound korvanectl search exited $rc: $(cat "$work/ctl2.err")"
[ "$(( $(wc -l <"$work/out2.csv") - 1 ))" -eq 3 ] || fail "bound search: $(cat "$work/out2.csv")"
grep -q "from $net.1:9090 to 255.255.255.255" "$work/sim.err" || fail "the bound search did not come from port 9090"
echo "PASS"
