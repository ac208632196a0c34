#!/usr/bin/env python3
"""The Wireshark dissector tools/wireshark/korvane.lua against real traffic and typed packets.

    dissector_test.py --ctl KORVANECTL --unitsim KORVANE-UNITSIM --lua korvane.lua
                      --ftp-server ftp_server.py

1. korvane-unitsim answers on 127.0.160.x while tcpdump captures UDP port 9090 of those
   addresses on lo, and korvanectl runs a directed search, comm get and comm set for every
   settings layout but the gateway's (a search never lists a gateway, so korvanectl cannot
   reach one; part 2 has its layout), ip-set in its three layouts, mac-set, output on and off, and firmware over
   both paths (the FTP path against tests/firmware/ftp_server.py on 127.0.160.38). tshark
   dissects the capture with the script: what korvanectl printed (the model texts of its
   search, every field of every settings record it read) must be what the dissector shows,
   and the requests must carry what korvanectl was told to send.
2. Packets typed byte by byte from the unit protocol's byte layouts, written to a pcap file here:
   each layout's fields at their offsets, a block with the standard CRC-16/MODBUS check value
   and one with its bytes swapped, truncated and unknown datagrams.

Exit 77 (skipped) when not root (capturing on lo needs it) or tshark or tcpdump is missing.
Nothing is sent anywhere but 127.0.160.0/24; every program has its time limit.
"""
import argparse
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

NET = "127.0.160"
CAPTURE_FILTER = f"udp port 9090 and net {NET}.0/24"


def addr(n):
    return f"{NET}.{n}"


def mac(n):
    return f"02:4B:56:A0:00:{n:02X}"


failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}", flush=True)
    return condition


def equal(got, expected, what):
    return check(got == expected, f"{what}: got {got!r}, expected {expected!r}")


# ---- tshark output -------------------------------------------------------------------------------

class Packet:
    """One dissected frame: every field's shown values, in tree order."""

    def __init__(self, element):
        self.fields = {}
        self.shownames = {}
        for field in element.iter():
            name = field.get("name") if field.tag in ("field", "proto") else None
            if not name:
                continue
            self.fields.setdefault(name, []).append(field.get("show"))
            self.shownames.setdefault(name, []).append(field.get("showname") or "")
        self.src = self.first("ip.src")
        self.dst = self.first("ip.dst")

    def all(self, name):
        return self.fields.get(name, [])

    def first(self, name):
        values = self.all(name)
        return values[0] if values else None

    def number(self, name):
        value = self.first(name)
        return None if value is None else to_number(value)

    def has(self, name):
        return name in self.fields

    def code(self):
        return self.number("korvane.code")

    def mac(self):
        value = self.first("korvane.mac")
        return value.upper() if value else None


def to_number(text):
    return int(text, 16) if text.startswith("0x") else int(text)


def dissect(lua, pcap, preferences=()):
    args = ["tshark", "-n", "-r", pcap, "-X", f"lua_script:{lua}", "-T", "pdml"]
    for p in preferences:
        args += ["-o", p]
    run = subprocess.run(args, capture_output=True, text=True, errors="replace", timeout=120)
    noise = [line for line in run.stderr.splitlines() if "Running as user" not in line and line.strip()]
    check(run.returncode == 0 and not noise, f"tshark on {os.path.basename(pcap)}: exit {run.returncode}, {noise}")
    packets = [Packet(p) for p in ET.fromstring(run.stdout).iter("packet")]
    for i, p in enumerate(packets, 1):
        # A Lua error in the dissector shows in the tree, not in tshark's exit code.
        check(not p.has("_ws.lua.error"), f"{os.path.basename(pcap)} frame {i}: {p.shownames.get('_ws.lua.error')}")
    return packets


# ---- the live capture ----------------------------------------------------------------------------

def distinct_comm_values(seed):
    """A value in every settings field korvane-unitsim knows, all different, so that a field
    read from the wrong offset or with the wrong width shows."""
    keys = [
        ("modeByte", 1), ("connectionByte", 1), ("baudCode", 1), ("noEndTime", 2), ("serverPort", 2),
        ("serverIdleTimeout", 2), ("destinationIp", "ip"), ("destinationPort", 2), ("clientIdleTimeout", 2),
        ("sourcePort", 2), ("retryInterval", 2), ("serialFormat", 1), ("serialFormatHigh", 1), ("endCode", 1),
        ("flowControl", 1), ("rxTimeout", 2), ("delayValue", 2), ("ch2ModeByte", 1), ("ch2ConnectionByte", 1),
        ("ch2BaudCode", 1), ("ch2NoEndTime", 2), ("ch2ServerPort", 2), ("ch2ServerIdleTimeout", 2),
        ("ch2DestinationIp", "ip"), ("ch2DestinationPort", 2), ("ch2ClientIdleTimeout", 2), ("ch2SourcePort", 2),
        ("ch2RetryInterval", 2), ("ch2SerialFormat", 1), ("ch2SerialFormatHigh", 1), ("ch2EndCode", 1),
        ("ch2FlowControl", 1), ("ch2RxTimeout", 2), ("ch2DelayValue", 2), ("responseTimeout", 2),
        ("noEndTimeout", 2), ("endCodeLink", 1), ("endCodeGeneral", 1), ("infoAreaStart", 2), ("infoNotify", 1),
        ("connectionCheck", 1), ("checkAreaWords", 2), ("networkCheck", 1), ("unitIpEnabled", 1),
        ("startupOutput", 1), ("outputContent", 1), ("outputProtocol", 1), ("outputRegister", 4),
        ("stationNo", 2), ("outputInterval", 2), ("sensorResponseTimeout", 2), ("operationMode", 1),
        ("spareByte", 1), ("spareLong", 4), ("spareWord", 2), ("outputPrecision", 1), ("sensorWord", 2),
        ("networkNumber", 1), ("vendorNumber", 1),
    ]
    values = {}
    for i, (key, width) in enumerate(keys):
        k = seed * 64 + i + 1
        if width == "ip":
            values[key] = f"10.{seed}.{i}.{200 - i}"
        elif width == 1:
            values[key] = (k * 37 + 11) % 251 + 1
        elif width == 2:
            values[key] = 0x0100 * ((k % 200) + 2) + (k * 13) % 256
        else:
            values[key] = 0x01000000 * ((k % 100) + 1) + k * 4099
    values["legacyTransfer"] = [0x1000 + seed * 16 + i for i in range(6)]
    values["unitIpTable"] = [f"10.{seed}.99.{i + 1}" for i in range(99)]
    values["unitPortTable"] = [1000 + seed * 100 + i for i in range(20)]
    values["unitCheckBits"] = [(seed * 16 + i * 3 + 1) % 256 for i in range(13)]
    values["unitEeBits"] = [(seed * 16 + i * 5 + 2) % 256 for i in range(13)]
    return values


def unit(n, code, **more):
    # The unit's own address is its loopback address too: the firmware's FTP upload goes there.
    u = {"modelCode": code, "mac": mac(n), "address": addr(n), "ip": addr(n),
         "mask": "255.255.255.0", "gateway": "192.168.0.1", "name": f"Unit {n}"}
    u.update(more)
    return u


# Units whose settings korvanectl reads (comm get), one per settings layout.
COMM_GET = [
    (11, "-", {}),                                    # cassette, option block: read 0x52, reply 0xD2
    (12, "%", {"firmware": [1, 0, 0, 0]}),            # cassette on firmware 1.0, transfer settings
    (13, "@", {}),                                    # signal converter
    (14, "S", {}),                                    # CC-Link unit
    (15, "T", {}),                                    # sensor
    (16, "X", {}),                                    # power meter (Amper-A)
    (18, "Q", {}),                                    # Talus CPU: the common block only
    (19, "U", {}),                                    # AmperN-ET (listed with kv1374.ini)
]

# Units whose settings korvanectl changes (comm set): the settings file, and what the write's
# layout is.
COMM_SET = [
    (21, "-", {}, {"serverPort": 8123, "responseTimeout": 3000}, "cassette record, option block"),
    (22, "S", {}, {"delayValue": 7, "ch2ServerPort": 9100}, "CC-Link unit record"),
    (23, "T", {}, {"outputRegister": 4000, "stationNo": 12, "sourcePort": 0}, "sensor record"),
    (24, "@", {}, {"ch2ServerPort": 9200, "ch2DelayValue": 9}, "converter record"),
    (25, "X", {}, {"serverPort": 8080}, "power-meter record (Amper-A, Amper-X)"),
    (27, "%", {"firmware": [1, 0, 0, 0]}, {"serverPort": 8500, "modeByte": 1}, "cassette record, firmware 1.0"),
    (28, "U", {}, {"destinationPort": 5000}, "power-meter record (AmperN-ET)"),
]


def fleet(demo):
    units = []
    # The demo fleet (one unit per model code) on one address: the search cross-check.
    for u in demo["units"]:
        u = dict(u)
        u["address"] = addr(1)
        u["ip"] = addr(1)
        units.append(u)
    for n, code, more in COMM_GET:
        comm = distinct_comm_values(n)
        if code == "%":
            comm["modeByte"] = 0  # the transfer settings travel only in mode 0
        units.append(unit(n, code, comm=comm, **more))
    for n, code, more, _, _ in COMM_SET:
        units.append(unit(n, code, **more))
    units += [
        unit(31, "%"),
        unit(32, "$"),
        unit(33, "&", port1=8500),
        unit(34, "$"),
        unit(35, "T", operatingState=0),
        unit(36, "T", operatingState=9),
        unit(37, "T"),
        unit(38, "%"),
    ]
    return {"codePage": "CP1252", "units": units}


class Background:
    """A process of this test, stopped by its own process id."""

    def __init__(self, args, ready, **kwargs):
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)
        self.seen = []
        stream = self.process.stdout if ready[0] == "stdout" else self.process.stderr
        found = threading.Event()

        def watch():
            for line in stream:
                self.seen.append(line)
                if ready[1] in line:
                    found.set()
            found.set()

        threading.Thread(target=watch, daemon=True).start()
        self.ready = found.wait(15) and any(ready[1] in line for line in self.seen)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)


def run_ctl(ctl, work, args, stdin=None):
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "profile"), LC_ALL="C.UTF-8", LANG="C.UTF-8")
    run = subprocess.run([ctl, "--lang", "en"] + args, cwd=os.path.join(work, "cwd"), env=env,
                         capture_output=True, text=True, timeout=60, input=stdin)
    return run


def prepare_profile(work):
    os.makedirs(os.path.join(work, "profile", "Ostrel"))
    os.makedirs(os.path.join(work, "cwd"))
    # Every family listed (the gateways and unknown codes are off by default), and the marker
    # file that lists the Talus LAN and the AmperN-ET.
    filters = ["Skein", "CORVO", "VexaQ", "Lumo-A", "LumoX", "Quill", "Bream", "Ferro1", "Marka Series", "CHG",
               "Talus", "ZM-Q2", "WATTLE", "Amper", "VexaS", "PELA", "Rook", "Ferro9", "CORVOH", "Other"]
    with open(os.path.join(work, "profile", "Ostrel", "Talon Toolset.conf"), "w") as f:
        f.write("[KV]\n")
        for name in filters:
            f.write(f"Enviroment\\Filter%20{name.replace(' ', '%20')}=1\n")
    open(os.path.join(work, "cwd", "kv1374.ini"), "w").close()


def firmware_file(path, unitsim):
    ident = subprocess.run([unitsim, "--firmware-id", "zmq2"], capture_output=True, text=True, timeout=10)
    # No two blocks alike, so that a block shown at another offset is seen.
    content = bytearray((i * 7 + (i >> 8) * 31 + 3) & 0xFF for i in range(1000))
    content[512:544] = bytes.fromhex(ident.stdout.strip())
    with open(path, "wb") as f:
        f.write(content)
    return bytes(content)


def live(args, work):
    demo = json.loads(subprocess.run([args.unitsim, "--print-demo-fleet"], capture_output=True, text=True,
                                     timeout=10).stdout)
    with open(os.path.join(work, "fleet.json"), "w") as f:
        json.dump(fleet(demo), f)
    prepare_profile(work)
    fw_direct = firmware_file(os.path.join(work, "zmq2.bin"), args.unitsim)
    with open(os.path.join(work, "kv-5500.bin"), "wb") as f:
        f.write(bytes(range(256)) * 4)
    os.makedirs(os.path.join(work, "ftp", "tmp"))
    for n, _, _, settings, _ in COMM_SET:
        with open(os.path.join(work, f"set{n}.json"), "w") as f:
            json.dump(settings, f)

    pcap = os.path.join(work, "live.pcap")
    stoppers = []
    try:
        sim = Background([args.unitsim, "--fleet", os.path.join(work, "fleet.json"), "--bind-each",
                          "--max-seconds", "150"], ("stdout", "ready"))
        stoppers.append(sim)
        if not check(sim.ready, f"korvane-unitsim ready: {''.join(sim.seen)}"):
            return None
        ftp = Background([args.python, args.ftp_server, "--address", addr(38), "--root", os.path.join(work, "ftp"),
                          "--user", "ChYyx", "--password", "Nx7rWq2kTmb", "--log", os.path.join(work, "ftp.log"),
                          "--max-seconds", "150"], ("stdout", "ready"))
        stoppers.append(ftp)
        if not check(ftp.ready, f"FTP server ready: {''.join(ftp.seen)}"):
            return None
        ftp_port = [line.split()[1] for line in ftp.seen if line.startswith("ready")][0]
        # -Z root: write the file as root (tcpdump would otherwise drop to its own user).
        # --immediate-mode: each packet reaches the file at once; without it the packets of the
        # last moments may still sit in the kernel's buffer when tcpdump is stopped. -s 2048 -B:
        # a ring of small slots, so that the burst of 40 search replies fits (with the default
        # snapshot length the ring has room for a handful of packets and the kernel drops the rest).
        capture = Background(["tcpdump", "-i", "lo", "-n", "-U", "--immediate-mode", "-s", "2048", "-B", "8192",
                              "-Z", "root", "-w", pcap, CAPTURE_FILTER],
                             ("stderr", "listening on"))
        stoppers.append(capture)
        if not check(capture.ready, f"tcpdump listening: {''.join(capture.seen)}"):
            return None

        # The new addresses lie outside the PC's subnets, so ip-set would refuse them; --force sends
        # them all the same, and --confirm-seconds 0 keeps the confirming search (which would go to
        # 192.168.0.x on a PC that has such a subnet) from leaving loopback.
        NO_CONFIRM = ["--force", "--confirm-seconds", "0"]
        jobs = {
            "search": ["--target", addr(1), "search", "--format", "json"],
            "ip-set standard": ["--target", addr(31), "ip-set", "--mac", mac(31), "--ip", "192.168.0.77",
                                "--mask", "255.255.0.0", "--gateway", "192.168.0.254"] + NO_CONFIRM,
            "ip-set dhcp": ["--target", addr(32), "ip-set", "--mac", mac(32), "--dhcp"],
            "ip-set touch panel": ["--target", addr(33), "ip-set", "--mac", mac(33), "--ip", "192.168.0.33",
                                   "--port", "8600"] + NO_CONFIRM,
            "mac-set": ["--target", addr(34), "mac-set", "--mac", mac(34), "--new-mac", "02:4B:56:A0:01:34"],
            "output on": ["--target", addr(35), "output", "on", "--mac", mac(35)],
            "output off": ["--target", addr(36), "output", "off", "--mac", mac(36)],
            "firmware direct": ["--target", addr(37), "firmware", "--mac", mac(37), "--file",
                                os.path.join(work, "zmq2.bin")],
            "firmware ftp": ["--target", addr(38), "firmware", "--mac", mac(38), "--file",
                             os.path.join(work, "kv-5500.bin"), "--ftp-port", ftp_port],
        }
        for n, _, _ in COMM_GET:
            jobs[f"comm get {n}"] = ["--target", addr(n), "comm", "get", "--mac", mac(n)]
        for n, _, _, _, _ in COMM_SET:
            jobs[f"comm set {n}"] = ["--target", addr(n), "comm", "set", "--mac", mac(n), "--file",
                                     os.path.join(work, f"set{n}.json"), "--yes"]
        # Each job talks to addresses of its own, so they run side by side.
        with ThreadPoolExecutor(max_workers=8) as pool:
            futures = {name: pool.submit(run_ctl, args.ctl, work, a) for name, a in jobs.items()}
            results = {name: fut.result() for name, fut in futures.items()}
        time.sleep(1)  # the last answers are on their way into the capture
    finally:
        for s in reversed(stoppers):
            s.stop()

    check(any(line.strip().startswith("0 packets dropped by kernel") for line in capture.seen),
          f"tcpdump lost no packet: {''.join(capture.seen)}")
    for name, r in results.items():
        check(r.returncode == 0, f"korvanectl {name}: exit {r.returncode}\n{r.stdout}\n{r.stderr}")
    return {"pcap": pcap, "results": results, "demo": demo, "fw_direct": fw_direct}


# Keys of korvanectl's settings JSON that the dissector shows under other names, and those that
# do not come from the datagram (the search's firmware and model, the layout rule's flag).
ALIASES = {
    "macAddress": "korvane.mac", "dhcp": "korvane.dhcp", "ipAddress": "korvane.ip", "subnetMask": "korvane.mask",
    "defaultGateway": "korvane.gateway", "unitName": "korvane.name", "nameLength": "korvane.name.length",
    "secondText": "korvane.second_text", "secondTextLength": "korvane.second_text.length",
}
NOT_IN_THE_REPLY = {"firmwareVersion", "modelCode", "extendedFormat"}


def shown(packet, key):
    values = packet.all(ALIASES.get(key, "korvane.comm." + key))
    out = []
    for v in values:
        if v is None:
            out.append(v)
        elif key in ("macAddress",):
            out.append(v.upper())
        elif key in ("unitName", "secondText") or v.count(".") == 3:
            out.append(v)
        else:
            out.append(to_number(v))
    return out


def json_values(value):
    return value if isinstance(value, list) else [value]


def check_live(args, work, live_run):
    packets = dissect(args.lua, live_run["pcap"])
    results = live_run["results"]
    requests = [p for p in packets if p.number("korvane.reply") == 0]
    replies = [p for p in packets if p.number("korvane.reply") == 1]
    check(len(packets) > 40, f"the capture holds {len(packets)} datagrams")
    for i, p in enumerate(packets, 1):
        wrong = [n for n in ("korvane.truncated", "korvane.extra_bytes", "korvane.block.length.bad",
                             "korvane.code.unknown", "korvane.comm.layout.unknown", "korvane.comm.layout.model",
                             "_ws.malformed") if p.has(n)]
        check(not wrong, f"live frame {i}: {wrong}")
    check(all(p.has("korvane") for p in packets), "every datagram of the capture is dissected")

    # Search: the directed request, and every listed unit's model text as korvanectl's list
    # shows it, from the reply with that MAC.
    search = [p for p in requests if p.code() == 0x40]
    check(any(p.number("korvane.directed") == 1 and p.dst == addr(1) for p in search),
          "a directed search request to .1")
    listed = json.loads(results["search"].stdout or "[]")
    check(len(listed) >= 38, f"korvanectl listed {len(listed)} of the demo fleet")
    by_mac = {p.mac(): p for p in replies if p.code() == 0xC0}
    for row in listed:
        p = by_mac.get(row["mac"].upper())
        if check(p is not None, f"search reply of {row['mac']}"):
            equal(p.first("korvane.model_text"), row["model"], f"model text of {row['mac']}")
            equal(p.first("korvane.ip"), row["ip"], f"address of {row['mac']}")
            code = row["modelCode"]
            equal(p.number("korvane.model"), code if isinstance(code, int) else ord(code), f"model code of {row['mac']}")
            equal(p.first("korvane.name"), row["name"], f"name of {row['mac']}")
    unknown = [p for p in by_mac.values() if p.number("korvane.model") == ord("z")]
    if check(len(unknown) == 1, "the demo fleet's unit of an unknown model"):
        equal(unknown[0].first("korvane.model_text"), "Unknown", "model text of code 'z'")

    # Settings read: every field korvanectl printed, as the dissector shows it.
    for n, code, _ in COMM_GET:
        got = json.loads(results[f"comm get {n}"].stdout or "{}")
        reply = [p for p in replies if p.code() in (0xD0, 0xD2) and p.mac() == mac(n)]
        if not check(len(reply) == 1 and got, f"one settings reply of .{n} and korvanectl's record"):
            continue
        p = reply[0]
        equal(p.first("korvane.comm.layout_by"), "length", f".{n} layout chosen by")
        for key, value in got.items():
            if key in NOT_IN_THE_REPLY:
                continue
            if code in "QR" and not p.has(ALIASES.get(key, "korvane.comm." + key)):
                # The Talus CPU answers with the common block; the rest of its record (a CC-Link
                # unit's) holds the defaults, which korvanectl prints too.
                continue
            expected = [v.upper() if key == "macAddress" else v for v in json_values(value)]
            if key == "macAddress":
                expected = expected[:1]
                equal(shown(p, key)[:1], expected, f".{n} ('{code}') {key}")
                continue
            equal(shown(p, key), expected, f".{n} ('{code}') {key}")
        request = [q for q in requests if q.code() in (0x50, 0x52) and q.dst == addr(n)]
        check(len(request) == 1, f".{n}: one settings read request")
    layouts = {n: ([p for p in replies if p.code() in (0xD0, 0xD2) and p.mac() == mac(n)] or [None])[0]
               for n, _, _ in COMM_GET}
    expected_layouts = {11: "cassette record, option block", 12: "cassette record, firmware 1.0",
                        13: "converter record", 14: "CC-Link unit record", 15: "sensor record",
                        16: "common block only", 18: "common block only",
                        19: "common block only"}
    for n, start in expected_layouts.items():
        if layouts[n] is not None:
            check((layouts[n].first("korvane.comm.layout") or "").startswith(start),
                  f".{n} layout {layouts[n].first('korvane.comm.layout')!r}, expected {start!r}")
    if layouts[11] is not None:
        equal(layouts[11].code(), 0xD2, "the Bream's read reply code")
        equal(len(layouts[11].all("korvane.comm.unitIpTable")), 99, "cassette table entries")
    if layouts[12] is not None:
        equal(len(layouts[12].all("korvane.comm.legacyTransfer")), 6, "legacy transfer values")
    if layouts[14] is not None:
        equal(len(layouts[14].all("korvane.comm.unitPortTable")), 20, "CC-Link port table entries")

    # Settings write: the changed fields carry the file's values, every other field what the
    # unit reported.
    for n, code, _, settings, layout in COMM_SET:
        writes = [p for p in requests if p.code() in (0x51, 0x53) and p.mac() == mac(n)]
        reads = [p for p in replies if p.code() in (0xD0, 0xD2) and p.mac() == mac(n)]
        if not check(len(writes) == 1 and len(reads) == 1, f".{n}: one settings read and one write"):
            continue
        w, r = writes[0], reads[0]
        check((w.first("korvane.comm.layout") or "").startswith(layout),
              f".{n} write layout {w.first('korvane.comm.layout')!r}, expected {layout!r}")
        for key, value in settings.items():
            equal(shown(w, key), json_values(value), f".{n} write {key}")
        for name in r.fields:
            if not name.startswith("korvane.comm.") or name.startswith("korvane.comm.layout"):
                continue
            key = name[len("korvane.comm."):]
            if key in settings or key in ("extendedFormat", "search_model", "legacyTransfer"):
                continue
            equal(w.all(name), r.all(name), f".{n} write {key} as read")
        ack = [p for p in replies if p.code() in (0xD1, 0xD3) and p.src == addr(n)]
        check(len(ack) == 1 and ack[0].number("korvane.result") == 0, f".{n}: the write's reply, result 0")
        if code in ("S", "T"):
            check(w.has("korvane.comm.time") and w.has("korvane.comm.language"), f".{n}: time and language")
            lt = time.localtime()
            check((w.first("korvane.comm.time.text") or "").startswith(f"{lt.tm_year % 100:02d}-"),
                  f".{n}: PC time {w.first('korvane.comm.time.text')!r}")
    bream_write = [p for p in requests if p.code() == 0x53 and p.mac() == mac(21)]
    check(len(bream_write) == 1, "the Bream's write is command 0x53")
    legacy_write = [p for p in requests if p.code() == 0x51 and p.mac() == mac(27)]
    if check(len(legacy_write) == 1, "the firmware 1.0 Corvo's write is command 0x51"):
        equal(legacy_write[0].number("korvane.comm.extendedFormat"), 0, "its last byte")

    # IP setting in its three layouts.
    ipset = {n: [p for p in requests if p.code() == 0x41 and p.mac() == mac(n)] for n in (31, 32, 33)}
    if check(len(ipset[31]) == 1, "IP setting request of .31"):
        p = ipset[31][0]
        equal(p.first("korvane.ip"), "192.168.0.77", "IP setting: new address")
        equal(p.first("korvane.mask"), "255.255.0.0", "IP setting: new mask")
        equal(p.first("korvane.gateway"), "192.168.0.254", "IP setting: new gateway")
        equal(p.first("korvane.first_text"), "Unit 31", "IP setting: the unit's name")
        equal(p.first("korvane.second_text"), "MWRDZ", "IP setting: the Corvo's access text")
        equal(p.first("korvane.ipset.layout"), "standard (addresses)", "IP setting layout")
    if check(len(ipset[32]) == 1, "IP setting request of .32"):
        p = ipset[32][0]
        equal(p.number("korvane.dhcp"), 1, "data logger: DHCP")
        check(not p.has("korvane.ip"), "data logger with DHCP: no address")
        equal(p.first("korvane.first_text"), "admin", "data logger: user name")
        equal(p.first("korvane.ipset.layout"), "data logger, DHCP (no addresses)", "data logger layout")
    if check(len(ipset[33]) == 1, "IP setting request of .33"):
        p = ipset[33][0]
        equal(p.number("korvane.ipset.port"), 8600, "touch panel: port")
        equal(p.number("korvane.directed"), 1, "touch panel: directed byte")
        equal(p.first("korvane.ip"), "192.168.0.33", "touch panel: address")
        equal(p.first("korvane.ipset.layout"), "touch panel (addresses, port)", "touch panel layout")
    answers = [p for p in replies if p.code() == 0xC1]
    equal(sorted(p.src for p in answers), [addr(31), addr(32), addr(33)], "IP setting replies")
    check(all(p.number("korvane.result") == 0 for p in answers), "IP setting replies: success")

    # MAC setting.
    macset = [p for p in requests if p.code() == 0x42]
    if check(len(macset) == 1, "one MAC setting request"):
        p = macset[0]
        equal(p.mac(), mac(34), "MAC setting: the unit's MAC")
        equal((p.first("korvane.new_mac") or "").upper(), "02:4B:56:A0:01:34", "MAC setting: the new MAC")
        equal((p.first("korvane.user"), p.first("korvane.password")), ("admin", "qvz"), "MAC setting: credentials")
        equal(p.first("korvane.macset.trailer"), "000000", "MAC setting: trailer")

    # Continuous output on and off.
    for n, state, text in ((35, 9, "Continuous output"), (36, 0, "Stopped")):
        change = [p for p in requests if p.code() == 0x66 and p.mac() == mac(n)]
        if check(len(change) == 1, f"operating-state change of .{n}"):
            equal(change[0].number("korvane.state"), state, f".{n}: new state")
            check(text in change[0].shownames["korvane.state"][0], f".{n}: state shown as {text}")
    check(len([p for p in replies if p.code() == 0xE6 and p.number("korvane.result") == 0]) == 2,
          "two operating-state replies, success")

    # Direct firmware transfer: start, four blocks (the last one short), end; each check value
    # good, each block at its offset with its bytes.
    start = [p for p in requests if p.code() == 0x60]
    if check(len(start) == 1, "one transfer start"):
        equal(start[0].first("korvane.password"), "JT-K8", "transfer start: the ZM-Q2's password")
        equal(start[0].first("korvane.name"), "Unit 37", "transfer start: the unit's name")
    blocks = [p for p in requests if p.code() == 0x61]
    equal([(p.number("korvane.block.offset"), p.number("korvane.block.length")) for p in blocks],
          [(0, 256), (256, 256), (512, 256), (768, 232)], "blocks: offsets and lengths")
    equal([p.number("korvane.block.crc.status") for p in blocks], [1, 1, 1, 1], "blocks: check values good")
    for p in blocks:
        off, n = p.number("korvane.block.offset"), p.number("korvane.block.length")
        data = bytes.fromhex((p.first("korvane.block.data") or "").replace(":", ""))
        equal(data, live_run["fw_direct"][off:off + n], f"block at {off}: its bytes")
        check(not p.has("korvane.block.crc.bad"), f"block at {off}: no check-value error")
    check(len([p for p in requests if p.code() == 0x62]) == 1, "one transfer end")
    check(len([p for p in replies if p.code() == 0xE1 and p.number("korvane.result") == 0]) == 4,
          "four accepted block answers")

    # FTP path: the install request names the uploaded file.
    install = [p for p in requests if p.code() == 0x43]
    if check(len(install) == 1, "one firmware install request"):
        p = install[0]
        equal(p.mac(), mac(38), "install: the unit's MAC")
        equal(p.first("korvane.file_name"), "kv-5500.bin", "install: the file name")
        equal(p.number("korvane.file_name.length"), 11, "install: the file name's length byte")
        equal((p.first("korvane.user"), p.first("korvane.password")), ("admin", "qvz"), "install: credentials")
    check(any(p.code() == 0xC3 and p.number("korvane.result") == 0 for p in replies), "install reply: success")

    check(all(p.src.startswith(NET + ".") or p.dst.startswith(NET + ".") for p in packets),
          "only 127.0.160.x in the capture")


# ---- typed packets -------------------------------------------------------------------------------

def checksum(header):
    total = sum(struct.unpack("!10H", header))
    total = (total >> 16) + (total & 0xFFFF)
    total += total >> 16
    return ~total & 0xFFFF


def write_pcap(path, datagrams):
    """Ethernet/IPv4/UDP frames from 127.0.160.200:9090 to 127.0.160.201:9090."""
    with open(path, "wb") as f:
        f.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1))
        for i, payload in enumerate(datagrams):
            udp = struct.pack("!HHHH", 9090, 9090, 8 + len(payload), 0) + payload
            ip = bytearray(struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), i, 0, 64, 17, 0,
                                       socket.inet_aton(addr(200)), socket.inet_aton(addr(201))))
            ip[10:12] = struct.pack("!H", checksum(bytes(ip)))
            frame = b"\0" * 12 + b"\x08\x00" + bytes(ip) + udp
            f.write(struct.pack("<IIII", 1700000000 + i, 0, len(frame), len(frame)))
            f.write(frame)


MAC = bytes.fromhex("024b56a000c8")


def text(b):
    return bytes([len(b)]) + b


def seq(start, n):
    return bytes((start + i) & 0xFF for i in range(n))


def typed(args, work):
    # Search reply, name length 0: the second port and the extension bytes start at byte 32.
    search = (bytes.fromhex("88c00001") + bytes.fromhex("c0a80105 ffffff00 c0a80101") + MAC
              + bytes.fromhex("0123 2386 09 54 00 08 00 00") + bytes.fromhex("2387 0456"))
    search_unknown = search[:27] + b"z" + search[28:]
    # IP setting, touch panel: the address block, the port and two zero bytes.
    ipset_panel = (bytes.fromhex("884101") + MAC + text(b"VXQ") + text(b"") + b"\x00"
                   + bytes.fromhex("c0a80a0a ffffff00 c0a80a01 2198 0000"))
    ipset_logger = bytes.fromhex("884100") + MAC + text(b"admin") + text(b"qvz") + b"\x01"
    macset = (bytes.fromhex("884200") + MAC + text(b"admin") + text(b"qvz") + bytes.fromhex("024b56a00199")
              + b"\x00\x00" + b"000000")
    # CRC-16/MODBUS of the ASCII digits 1 to 9 is 0x4B37, sent low byte first.
    block = bytes.fromhex("886100") + MAC + struct.pack("<IH", 0x300, 9) + b"123456789"
    block_good = block + bytes.fromhex("374b")
    block_bad = block + bytes.fromhex("4b37")
    # The first text says 40 bytes; five follow.
    truncated = bytes.fromhex("884100") + MAC + b"\x28" + b"Press"
    unknown_code = bytes.fromhex("884500") + MAC
    # A name in Windows-1252 with a byte above 0x7F.
    transfer_start = bytes.fromhex("886000") + MAC + text(b"Pr\xfcf") + text(b"JT-K8")
    not_ours = bytes.fromhex("0102030405")

    # Settings reply of a sensor: name "ZM", no second text; the common block's bytes count up
    # from 0x40 and the tail's from 0x00, so each field shows its offset.
    identity = MAC + text(b"ZM") + text(b"")
    addresses = bytes.fromhex("00 c0a8000a ffffff00 c0a80001")
    channel = seq(0x40, 19)
    sensor_reply = bytes.fromhex("88d000") + identity + addresses + channel + seq(0x00, 39)
    converter_reply = bytes.fromhex("88d000") + identity + addresses + channel + seq(0x80, 34)
    option_block = seq(0x10, 14) + b"".join(bytes([10, 0, 0, i + 1]) for i in range(99)) + seq(0xA0, 13) + seq(0xC0, 13)
    cassette_reply = bytes.fromhex("88d200") + identity + addresses + channel + b"\x01" + option_block
    cclink_tail = (seq(0x00, 23) + b"\x01" + b"".join(bytes([172, 16, 0, i + 1]) for i in range(20))
                   + b"".join(struct.pack("!H", 6000 + i) for i in range(20)) + seq(0xE0, 4) + seq(0xF0, 4))
    # CC-Link unit write: the PC time and the language byte between the addresses and the
    # channel block.
    cclink_write = (bytes.fromhex("885101") + identity + addresses + bytes.fromhex("18 05 17 0c 22 38 01")
                    + channel + cclink_tail)
    gateway_write = bytes.fromhex("885100") + MAC + bytes.fromhex("11c8")
    gateway_reply = bytes.fromhex("88d000") + MAC + bytes.fromhex("05c8")
    odd_reply = bytes.fromhex("88d000") + identity + addresses + channel + seq(0x00, 5)
    # A converter's search reply, then two settings replies of its MAC: one cut inside the
    # converter tail (no layout has its length: the search reply's model decides), one of a
    # sensor's length (the length decides, and the model's other layout is noted).
    mac2 = bytes.fromhex("024b56a000c9")
    converter_search = search[:16] + mac2 + search[22:27] + b"\x40" + search[28:]
    identity2 = mac2 + text(b"ZM") + text(b"")
    cut_reply = bytes.fromhex("88d000") + identity2 + addresses + channel + seq(0x80, 20)
    sensor_of_converter = bytes.fromhex("88d000") + identity2 + addresses + channel + seq(0x00, 39)

    pcap = os.path.join(work, "typed.pcap")
    datagrams = [search, search_unknown, ipset_panel, ipset_logger, macset, block_good, block_bad, truncated,
                 unknown_code, not_ours, sensor_reply, converter_reply, cassette_reply, cclink_write,
                 gateway_write, odd_reply, transfer_start, gateway_reply, converter_search, cut_reply,
                 sensor_of_converter]
    write_pcap(pcap, datagrams)
    p = dict(zip(["search", "search_unknown", "ipset_panel", "ipset_logger", "macset", "block_good", "block_bad",
                  "truncated", "unknown_code", "not_ours", "sensor", "converter", "cassette", "cclink_write",
                  "gateway_write", "odd_reply", "transfer_start", "gateway_reply", "converter_search",
                  "cut_reply", "sensor_of_converter"], dissect(args.lua, pcap)))

    s = p["search"]
    equal(s.number("korvane.code"), 0xC0, "search reply: code")
    equal(s.number("korvane.cmd"), 0x40, "search reply: command")
    equal(s.number("korvane.reply"), 1, "search reply: reply bit")
    equal(s.first("korvane.model_text"), "ZM-Q2", "search reply: model text")
    equal(s.first("korvane.ip"), "192.168.1.5", "search reply: address")
    equal(s.first("korvane.mac"), "02:4b:56:a0:00:c8", "search reply: MAC")
    equal(s.number("korvane.search.port1"), 9094, "search reply: first port")
    equal(s.number("korvane.search.state"), 9, "search reply: operating state")
    equal(s.number("korvane.search.status"), 8, "search reply: status")
    equal(s.number("korvane.name.length"), 0, "search reply: name length")
    equal(s.number("korvane.search.port2"), 9095, "search reply: second port right after an empty name")
    equal((s.first("korvane.search.firmware_ext") or "").replace(":", ""), "0456", "search reply: extension bytes")
    equal(p["search_unknown"].first("korvane.model_text"), "Unknown", "search reply: model 'z'")

    t = p["ipset_panel"]
    equal(t.number("korvane.directed"), 1, "touch panel: directed")
    equal(t.first("korvane.first_text"), "VXQ", "touch panel: first text")
    equal(t.number("korvane.second_text.length"), 0, "touch panel: empty second text")
    equal(t.first("korvane.ip"), "192.168.10.10", "touch panel: address")
    equal(t.first("korvane.gateway"), "192.168.10.1", "touch panel: gateway")
    equal(t.number("korvane.ipset.port"), 8600, "touch panel: port")
    equal(p["ipset_logger"].first("korvane.ipset.layout"), "data logger, DHCP (no addresses)", "logger: layout")
    check(not p["ipset_logger"].has("korvane.extra"), "logger: nothing left over")

    m = p["macset"]
    equal(m.first("korvane.new_mac"), "02:4b:56:a0:01:99", "MAC setting: new MAC")
    equal(m.first("korvane.macset.trailer"), "000000", "MAC setting: trailer")
    check(not m.has("korvane.extra") and not m.has("korvane.truncated"), "MAC setting: 33 bytes exactly")

    g, b = p["block_good"], p["block_bad"]
    equal(g.number("korvane.block.offset"), 0x300, "block: little-endian offset")
    equal(g.number("korvane.block.length"), 9, "block: little-endian length")
    equal(g.number("korvane.block.crc"), 0x4B37, "block: check value")
    equal(g.number("korvane.block.crc.status"), 1, "block with 37 4B: good")
    check(not g.has("korvane.block.crc.bad"), "block with 37 4B: no expert info")
    equal(b.number("korvane.block.crc.status"), 0, "block with 4B 37: bad")
    equal(b.number("korvane.block.crc.computed"), 0x4B37, "block with 4B 37: the computed value")
    check(b.has("korvane.block.crc.bad"), "block with 4B 37: expert info")

    check(p["truncated"].has("korvane.truncated"), "a text past the end: expert info")
    equal(p["truncated"].first("korvane.first_text"), "Press", "a text past the end: what there is")
    check(p["unknown_code"].has("korvane.code.unknown"), "code 0x45: expert info")
    equal(p["transfer_start"].first("korvane.name"), "Pr\u00fcf", "a Windows-1252 name")
    equal(p["transfer_start"].number("korvane.name.length"), 4, "its length byte counts bytes")
    equal(p["transfer_start"].first("korvane.password"), "JT-K8", "the transfer's password")
    check(not p["not_ours"].has("korvane"), "a datagram without the marker is not the unit protocol")

    r = p["sensor"]
    equal(r.first("korvane.comm.layout"), "sensor record (ZM-Q2)", "sensor reply: layout")
    equal(r.first("korvane.comm.layout_by"), "length", "sensor reply: chosen by the length")
    check(r.has("korvane.comm.layout.length"), "sensor reply: the length says so")
    expected = {"modeByte": 0x40, "connectionByte": 0x41, "serverPort": 0x4243, "serverIdleTimeout": 0x4445,
                "destinationIp": "70.71.72.73", "destinationPort": 0x4A4B, "sourcePort": 0x4C4D,
                "clientIdleTimeout": 0x4E4F, "retryInterval": 0x5051, "baudCode": 0x52,
                "serialFormat": 0x00, "sensorWord": 0x0102, "rxTimeout": 0x0304, "noEndTime": 0x0506,
                "endCode": 0x07, "ch2BaudCode": 0x08, "ch2SerialFormat": 0x09, "ch2DelayValue": 0x0A0B,
                "ch2RxTimeout": 0x0C0D, "ch2NoEndTime": 0x0E0F, "ch2EndCode": 0x10, "startupOutput": 0x11,
                "outputContent": 0x12, "outputProtocol": 0x13, "outputRegister": 0x14151617,
                "stationNo": 0x1819, "outputInterval": 0x1A1B, "sensorResponseTimeout": 0x1C1D,
                "operationMode": 0x1E, "spareByte": 0x1F, "spareLong": 0x20212223, "spareWord": 0x2425,
                "outputPrecision": 0x26}
    for key, value in expected.items():
        equal(shown(r, key), [value], f"sensor reply: {key}")
    equal(r.first("korvane.name"), "ZM", "sensor reply: name")
    equal(r.first("korvane.ip"), "192.168.0.10", "sensor reply: address")

    c = p["converter"]
    equal(c.first("korvane.comm.layout"), "converter record (signal converter)", "converter reply: layout")
    for key, value in {"noEndTime": 0x80, "serialFormat": 0x81, "serialFormatHigh": 0x82, "endCode": 0x83,
                       "flowControl": 0x84, "rxTimeout": 0x8586, "ch2ModeByte": 0x87, "ch2ConnectionByte": 0x88,
                       "ch2ServerPort": 0x898A, "ch2ServerIdleTimeout": 0x8B8C,
                       "ch2DestinationIp": "141.142.143.144", "ch2DestinationPort": 0x9192,
                       "ch2SourcePort": 0x9394, "ch2ClientIdleTimeout": 0x9596, "ch2RetryInterval": 0x9798,
                       "ch2BaudCode": 0x99, "ch2NoEndTime": 0x9A, "ch2SerialFormat": 0x9B,
                       "ch2SerialFormatHigh": 0x9C, "ch2EndCode": 0x9D, "ch2FlowControl": 0x9E,
                       "ch2RxTimeout": 0x9FA0, "ch2DelayValue": 0xA1}.items():
        equal(shown(c, key), [value], f"converter reply: {key}")

    k = p["cassette"]
    equal(k.first("korvane.comm.layout"), "cassette record, option block (Corvo ET5, Bream ET5)", "cassette: layout")
    for key, value in {"extendedFormat": 1, "responseTimeout": 0x1011, "noEndTimeout": 0x1213,
                       "endCodeLink": 0x14, "endCodeGeneral": 0x15, "infoAreaStart": 0x1617, "infoNotify": 0x18,
                       "connectionCheck": 0x19, "checkAreaWords": 0x1A1B, "networkCheck": 0x1C,
                       "unitIpEnabled": 0x1D}.items():
        equal(shown(k, key), [value], f"cassette reply: {key}")
    equal(shown(k, "unitIpTable"), [f"10.0.0.{i + 1}" for i in range(99)], "cassette reply: unit table")
    equal(shown(k, "unitCheckBits"), list(range(0xA0, 0xAD)), "cassette reply: checked rows")
    equal(shown(k, "unitEeBits"), list(range(0xC0, 0xCD)), "cassette reply: 'EE' rows")

    w = p["cclink_write"]
    equal(w.first("korvane.comm.layout"), "CC-Link unit record (Talus CCR/CCU; Talus CPU and LAN writes)",
          "CC-Link write: layout")
    equal(w.first("korvane.comm.time.text"), "24-05-23 12:34:56", "CC-Link write: PC time")
    equal(w.number("korvane.comm.language"), 1, "CC-Link write: language byte")
    equal(w.number("korvane.comm.modeByte"), 0x40, "CC-Link write: the channel block after the language")
    equal(w.number("korvane.comm.serverPort"), 0x4243, "CC-Link write: listening port")
    for key, value in {"serialFormat": 0x00, "delayValue": 0x0102, "rxTimeout": 0x0304, "noEndTime": 0x0506,
                       "endCode": 0x07, "ch2BaudCode": 0x08, "ch2SerialFormat": 0x09, "ch2DelayValue": 0x0A0B,
                       "ch2RxTimeout": 0x0C0D, "ch2NoEndTime": 0x0E0F, "ch2EndCode": 0x10, "ch2ModeByte": 0x11,
                       "ch2ConnectionByte": 0x12, "ch2ServerPort": 0x1314, "ch2ServerIdleTimeout": 0x1516,
                       "unitIpEnabled": 1}.items():
        equal(shown(w, key), [value], f"CC-Link write: {key}")
    equal(shown(w, "unitIpTable"), [f"172.16.0.{i + 1}" for i in range(20)], "CC-Link write: unit table")
    equal(shown(w, "unitPortTable"), [6000 + i for i in range(20)], "CC-Link write: port table")
    equal(shown(w, "unitCheckBits"), [0xE0, 0xE1, 0xE2, 0xE3], "CC-Link write: checked rows")
    equal(shown(w, "unitEeBits"), [0xF0, 0xF1, 0xF2, 0xF3], "CC-Link write: 'EE' rows")
    check(not w.has("korvane.extra"), "CC-Link write: nothing left over")

    gw = p["gateway_write"]
    equal((gw.number("korvane.comm.networkNumber"), gw.number("korvane.comm.vendorNumber")), (17, 200),
          "gateway write: network and vendor numbers")
    gr = p["gateway_reply"]
    equal(gr.first("korvane.comm.layout"), "gateway record (Rook series)", "gateway reply: layout")
    equal((gr.number("korvane.comm.networkNumber"), gr.number("korvane.comm.vendorNumber")), (5, 200),
          "gateway reply: network and vendor numbers")
    equal(gr.first("korvane.mac"), "02:4b:56:a0:00:c8", "gateway reply: MAC")
    odd = p["odd_reply"]
    equal(odd.first("korvane.comm.layout"), "unknown", "a reply of no layout's length")
    check(odd.has("korvane.comm.layout.unknown") and odd.has("korvane.comm.tail"), "its tail shown as bytes")

    cut = p["cut_reply"]
    equal(cut.first("korvane.comm.layout"), "converter record (signal converter)", "cut reply: the model's layout")
    equal(cut.first("korvane.comm.layout_by"), "model", "cut reply: chosen by the search reply's model")
    equal(cut.number("korvane.comm.search_model"), 0x40, "cut reply: the model remembered")
    check(cut.has("korvane.truncated"), "cut reply: truncated")
    equal(cut.number("korvane.comm.ch2ServerPort"), 0x898A, "cut reply: the fields before the cut")
    other = p["sensor_of_converter"]
    equal(other.first("korvane.comm.layout_by"), "length", "sensor-length reply of a converter: by the length")
    check(other.has("korvane.comm.layout.model"), "sensor-length reply of a converter: the model's layout differs")

    # The preference names the layout whatever the length says.
    forced = dissect(args.lua, pcap, ["korvane.settings_layout:converter", "korvane.code_page:ascii"])
    equal(forced[10].first("korvane.comm.layout"), "converter record (signal converter)", "forced layout")
    equal(forced[10].first("korvane.comm.layout_by"), "preference", "forced layout: chosen by")
    check(forced[10].has("korvane.extra"), "forced layout: the five bytes beyond the converter tail")
    # The other code page preference: a byte above 0x7F is no ASCII character.
    equal(forced[16].first("korvane.name"), "Pr\ufffdf", "a Windows-1252 name read as ASCII")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ctl", required=True)
    parser.add_argument("--unitsim", required=True)
    parser.add_argument("--lua", required=True)
    parser.add_argument("--ftp-server", required=True)
    parser.add_argument("--python", default=sys.executable)
    parser.add_argument("--keep", action="store_true", help="keep the work folder (captures) for a look")
    args = parser.parse_args()
    for key in ("ctl", "unitsim", "lua", "ftp_server"):
        setattr(args, key, os.path.abspath(getattr(args, key)))

    if os.geteuid() != 0:
        print("SKIP: capturing on lo needs root")
        return 77
    for program in ("tshark", "tcpdump"):
        if shutil.which(program) is None:
            print(f"SKIP: {program} is not installed")
            return 77

    work = tempfile.mkdtemp(prefix="korvane-dissector-")
    try:
        typed(args, work)
        live_run = live(args, work)
        if live_run is not None:
            check_live(args, work, live_run)
    finally:
        if args.keep:
            print(f"work folder: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
