#!/bin/bash
# The search on every interface, on two private LANs: a PC namespace with two veth interfaces on
# two subnets, each LAN a bridge in its own unit namespace (simulated units on 0.0.0.0:9090),
# and a third unit namespace wired to both LANs, whose one unit answers on both. korvanectl
# search --all-interfaces (and, when given, the program's own list under Qt's offscreen
# platform) runs in the PC namespace: every unit is listed once, with the interface and PC
# address it answered on. Nothing leaves the namespaces this test creates.
#
#   netns_all_interfaces_test.sh KORVANECTL KORVANE-UNITSIM [GUI-TEST]
#
# GUI-TEST: tst_interface_search_netns, run inside the PC namespace with the expected texts.
# Exit 77 (ctest SKIP_RETURN_CODE) only when namespaces cannot be created here.
set -u
# A system locale that is not Japanese: unit names travel in CP1252.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
ctl=$1
unitsim=$2
gui_test=${3:-}
tag=$$
ns_pc=kvif-pc-$tag
ns_a=kvif-a-$tag
ns_b=kvif-b-$tag
ns_c=kvif-c-$tag
# Interface names (at most 15 characters): the PC's two, and the ports they plug into.
pc1=kvifpc1-$tag
pc2=kvifpc2-$tag
net=10.214.$(( tag % 250 + 1 ))
net1=$net
net2=10.215.$(( tag % 250 + 1 ))
work=$(mktemp -d)
sim_pids=()

if ! ip netns add "$ns_pc" 2>"$work/netns.err"; then
    echo "SKIP: ip netns add is not permitted here: $(cat "$work/netns.err")"
    rm -rf "$work"
    exit 77
fi

cleanup() {
    local pid
    for pid in "${sim_pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    # Deleting a namespace deletes its veth ends, and with them their peers.
    local ns
    for ns in "$ns_pc" "$ns_a" "$ns_b" "$ns_c"; do
        ip netns del "$ns" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.err; do
        [ -f "$f" ] && { echo "--- $f"; cat "$f"; }
    done
    exit 1
}

for ns in "$ns_a" "$ns_b" "$ns_c"; do
    ip netns add "$ns" || fail "ip netns add $ns"
done
for ns in "$ns_pc" "$ns_a" "$ns_b" "$ns_c"; do
    ip -n "$ns" link set lo up || fail "lo up in $ns"
done

# Each LAN is a bridge in its unit namespace, with the LAN's own units on its address.
lan() {  # lan NS BRIDGE ADDRESS
    ip -n "$1" link add "$2" type bridge || fail "bridge $2"
    ip -n "$1" addr add "$3/24" dev "$2" || fail "address of $2"
    ip -n "$1" link set "$2" up || fail "$2 up"
}
# A veth pair from one namespace to a port of a LAN's bridge.
plug() {  # plug NS IFNAME ADDRESS|- LAN_NS PORT BRIDGE
    ip link add "$2" netns "$1" type veth peer name "$5" netns "$4" || fail "veth $2"
    if [ "$3" != "-" ]; then
        ip -n "$1" addr add "$3/24" dev "$2" || fail "address of $2"
    fi
    ip -n "$4" link set "$5" master "$6" || fail "$5 into $6"
    ip -n "$4" link set "$5" up || fail "$5 up"
    ip -n "$1" link set "$2" up || fail "$2 up"
}
lan "$ns_a" kvifbr-a "$net1.2"
# The second LAN's bridge carries the converter's address (.11): korvane-unitsim answers a
# broadcast from its namespace's address, and a unit's answer to an IP change is taken only from
# the unit's own (or new) address, as a real unit sends it.
lan "$ns_b" kvifbr-b "$net2.11"
plug "$ns_pc" "$pc1" "$net1.1" "$ns_a" kvifpa-pc kvifbr-a
plug "$ns_pc" "$pc2" "$net2.1" "$ns_b" kvifpb-pc kvifbr-b
plug "$ns_c" kvifc1 "$net1.3" "$ns_a" kvifpa-c kvifbr-a
plug "$ns_c" kvifc2 "$net2.3" "$ns_b" kvifpb-c kvifbr-b

# A veth end reports its carrier a moment after it is set up; the search skips an interface
# that is not running yet. Wait (at most 10 s) until every end is.
carrier() {  # carrier NS IFNAME
    local i
    for (( i = 0; i < 100; ++i )); do
        [ "$(ip netns exec "$1" cat "/sys/class/net/$2/operstate" 2>/dev/null)" = "up" ] && return 0
        sleep 0.1
    done
    fail "$2 in $1 did not come up"
}
carrier "$ns_pc" "$pc1"
carrier "$ns_pc" "$pc2"
carrier "$ns_c" kvifc1
carrier "$ns_c" kvifc2

# The fleets: two units on each LAN, one unit reachable on both, and on the first LAN a unit
# whose family the default filters leave out.
cat >"$work/fleet-a.json" <<JSON
{"units": [
  {"modelCode": "%", "mac": "02:4B:56:00:71:01", "ip": "$net1.10", "mask": "255.255.255.0",
   "gateway": "$net1.1", "name": "Line A press", "port1": 8500},
  {"modelCode": "T", "mac": "02:4B:56:00:71:02", "ip": "$net1.11", "faults": {"delayMs": 300}},
  {"modelCode": "z", "mac": "02:4B:56:00:71:09", "ip": "$net1.19"}
]}
JSON
cat >"$work/fleet-b.json" <<JSON
{"units": [
  {"modelCode": "S", "mac": "02:4B:56:00:72:03", "ip": "$net2.10", "name": "Line B cell"},
  {"modelCode": 64, "mac": "02:4B:56:00:72:04", "ip": "$net2.11", "port1": 9094, "port2": 9095,
   "faults": {"duplicates": 2}}
]}
JSON
cat >"$work/fleet-c.json" <<JSON
{"units": [
  {"modelCode": "%", "mac": "02:4B:56:00:73:05", "ip": "$net1.3", "name": "Both LANs"}
]}
JSON

# korvane-unitsim says "ready" once bound; read it through a FIFO with a time limit.
start_sim() {  # start_sim NS NAME
    mkfifo "$work/sim-$2.out"
    ip netns exec "$1" "$unitsim" --fleet "$work/fleet-$2.json" --bind 0.0.0.0 --allow-lan --max-seconds 90 \
        --verbose >"$work/sim-$2.out" 2>"$work/sim-$2.err" &
    sim_pids+=($!)
    local fd
    exec {fd}<"$work/sim-$2.out"
    local line
    read -r -t 10 line <&"$fd" || fail "korvane-unitsim $2 did not get ready"
    [ "$line" = "ready" ] || fail "korvane-unitsim $2 said '$line'"
}
start_sim "$ns_a" a
start_sim "$ns_b" b
start_sim "$ns_c" c

# A private, empty profile: defaults everywhere (default family filters).
mkdir -p "$work/profile" "$work/cwd"
cd "$work/cwd" || fail "cd"
run_ctl() {  # run_ctl OUT ARGS...
    local out=$1
    shift
    XDG_CONFIG_HOME="$work/profile" timeout 30 ip netns exec "$ns_pc" "$ctl" "$@" >"$out" 2>"$out.err"
}

via1="$pc1 ($net1.1)"
via2="$pc2 ($net2.1)"

run_ctl "$work/out.csv" search --all-interfaces --format csv
rc=$?
cat "$work/out.csv"
[ $rc -eq 0 ] || fail "korvanectl search --all-interfaces exited $rc: $(cat "$work/out.csv.err")"
[ "$(sed -n 1p "$work/out.csv")" = "name,ip,port,dhcp,model,mac,firmware,state,status,via,modelCode" ] || fail "header row"
[ "$(( $(wc -l <"$work/out.csv") - 1 ))" -eq 5 ] || fail "expected 5 listed units"
for mac in 02:4B:56:00:71:01 02:4B:56:00:71:02 02:4B:56:00:72:03 02:4B:56:00:72:04 02:4B:56:00:73:05; do
    [ "$(grep -c ",$mac," "$work/out.csv")" -eq 1 ] || fail "$mac not listed exactly once"
done
grep -q "^Line A press,$net1.10,8500,.*,$via1,37$" "$work/out.csv" || fail "the first LAN's unit via $via1"
grep -q ",02:4B:56:00:71:02,.*,$via1,84$" "$work/out.csv" || fail "the delayed unit via $via1"
grep -q "^Line B cell,$net2.10,.*,$via2,83$" "$work/out.csv" || fail "the second LAN's unit via $via2"
grep -q ",$net2.11,9094/9095,.*,$via2,64$" "$work/out.csv" || fail "the converter via $via2"
grep "^Both LANs," "$work/out.csv" | grep -Fq -e ",$via1,37" -e ",$via2,37" || fail "the unit on both LANs"
# Each LAN got one request, to its directed broadcast, from the PC's address on it; the unit on
# both LANs got both.
grep -q "command 0x40) from $net1.1:[0-9]* to $net1.255" "$work/sim-a.err" || fail "request on the first LAN"
grep -q "command 0x40) from $net2.1:[0-9]* to $net2.255" "$work/sim-b.err" || fail "request on the second LAN"
[ "$(grep -c "command 0x40)" "$work/sim-a.err")" -eq 1 ] || fail "the first LAN got more than one request"
[ "$(grep -c "command 0x40)" "$work/sim-b.err")" -eq 1 ] || fail "the second LAN got more than one request"
grep -q "from $net1.1:[0-9]* to $net1.255" "$work/sim-c.err" || fail "the unit on both LANs missed the first"
grep -q "from $net2.1:[0-9]* to $net2.255" "$work/sim-c.err" || fail "the unit on both LANs missed the second"

# json: a "via" key after "status"; the table: the "found via" column in the pack's language.
run_ctl "$work/out.json" search --all-interfaces --format json || fail "json: $(cat "$work/out.json.err")"
grep -q "\"mac\": \"02:4B:56:00:72:03\", .*\"status\": \"[^\"]*\", \"via\": \"$via2\", \"modelCode\": 83}" \
    "$work/out.json" || fail "json via key: $(cat "$work/out.json")"
run_ctl "$work/out.txt" --lang en search --all-interfaces || fail "table: $(cat "$work/out.txt.err")"
cat "$work/out.txt"
sed -n 1p "$work/out.txt" | grep -q "Status *Found via$" || fail "table header"
grep -q "^Line B cell .*$via2$" "$work/out.txt" || fail "table row"

# Not with --target: a usage error, nothing sent.
run_ctl "$work/usage.txt" --target "$net1.10" search --all-interfaces
[ $? -eq 2 ] || fail "--all-interfaces with --target was not refused"

# A unit found through the second interface is configured through it: its settings read and an
# IP change go to that LAN's broadcast from the PC's address on it. (The PC namespace has no
# default route: a request to 255.255.255.255 along it would not leave at all.)
run_ctl "$work/comm.json" --all-interfaces comm get --mac 02:4B:56:00:72:03 \
    || fail "comm get --all-interfaces: $(cat "$work/comm.json.err")"
grep -q '"macAddress": "02:4B:56:00:72:03"' "$work/comm.json" || fail "comm get read another unit: $(cat "$work/comm.json")"
grep -q "command 0x50) from $net2.1:[0-9]* to $net2.255" "$work/sim-b.err" || fail "settings read on the second LAN"
run_ctl "$work/ipset.txt" ip-set --all-interfaces --mac 02:4B:56:00:72:04 --ip "$net2.21" --mask 255.255.255.0 \
    --gateway "$net2.1" --confirm-seconds 0 || fail "ip-set --all-interfaces: $(cat "$work/ipset.txt.err")"
grep -q "command 0x41) from $net2.1:[0-9]* to $net2.255" "$work/sim-b.err" || fail "IP setting on the second LAN"
run_ctl "$work/after.csv" search --all-interfaces --format csv || fail "search after the IP change"
grep -q ",$net2.21,9094/9095,.*,02:4B:56:00:72:04,.*,$via2,64$" "$work/after.csv" \
    || fail "the converter at its new address: $(cat "$work/after.csv")"
# Not with --target: a usage error, nothing sent.
run_ctl "$work/usage2.txt" --target "$net2.10" --all-interfaces comm get --mac 02:4B:56:00:72:03
[ $? -eq 2 ] || fail "--all-interfaces with --target was not refused for comm get"

# The program's list: the menu item beside Search, over the same LANs.
if [ -n "$gui_test" ]; then
    ip netns exec "$ns_pc" env QT_QPA_PLATFORM=offscreen KVIF_VIA1="$via1" KVIF_VIA2="$via2" \
        KVIF_NET1="$net1" KVIF_NET2="$net2" timeout 60 "$gui_test" || fail "the program's search on every interface"
fi
echo "PASS"
