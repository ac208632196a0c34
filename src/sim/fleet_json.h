#pragma once
// Fleet files: a JSON description of the simulated units, read by korvane-unitsim and the tests.
//
// {
//   "codePage": "CP1252",                  wire code page of the names (default CP1252)
//   "spareAddresses": ["127.0.0.9"],       loopback mode: addresses that korvane-unitsim also
//                                          listens on, where no unit is yet; a unit given one of
//                                          them by an IP change moves there
//   "units": [
//     { "modelCode": "%",                  one character, or the code as an integer
//       "mac": "02:4B:56:00:00:01",
//       "dhcp": 0, "ip": "192.168.0.10", "mask": "255.255.255.0", "gateway": "192.168.0.1",
//       "name": "Press 1",                 UTF-8; sent in the fleet's code page
//       "nameBytes": [80, 129, ...],       instead of "name": the name bytes as sent (up to 255)
//       "port1": 8500, "port2": 0,
//       "firmware": [1, 35, 0, 0],         reply bytes 22, 23, 34+N, 35+N (or "01230000")
//       "operatingState": 1, "status": 0, "statusLow": 0,
//       "address": "127.0.0.2",            loopback mode: the unit's own listening address
//       "accessText": "...",               optional: an access text other than the factory one
//       "comm": { "serverPort": 9094,      communication settings (0x50-0x53); every key optional,
//                 "destinationIp": "192.168.1.55",   a missing one keeps the factory value
//                 "unitIpTable": ["10.0.0.1", ...],  tables: their first entries
//                 "secondText": "..." },
//         keys: modeByte connectionByte baudCode noEndTime serverPort serverIdleTimeout
//         destinationIp destinationPort clientIdleTimeout sourcePort retryInterval serialFormat
//         serialFormatHigh endCode flowControl rxTimeout delayValue, the same with "ch2" in
//         front (ch2ModeByte ... ch2DelayValue) for channel 2, legacyTransfer[6]
//         responseTimeout noEndTimeout endCodeLink endCodeGeneral infoAreaStart infoNotify
//         connectionCheck checkAreaWords networkCheck unitIpEnabled unitIpTable[99]
//         unitCheckBits[13] unitEeBits[13] unitPortTable[20] (cassette and CC-Link unit),
//         startupOutput outputContent outputProtocol outputRegister stationNo outputInterval
//         sensorResponseTimeout operationMode spareByte spareLong spareWord outputPrecision
//         sensorWord (ZM-Q2), networkNumber vendorNumber (gateway); values must fit the field's
//         width on the wire. A write result is injected like any other: "faults":
//         {"results": [3], "commands": [81, 83]}.
//       "firmwareOut": "/tmp/fw.bin",     direct firmware (0x60-0x62): where the end request writes
//                                          the assembled file
//       "blockFault": {"block": 2, "status": 5}   block 2 (offset 512) answered with status 5,
//                     {"block": 2, "silent": 1}   or not at all
//       "faults": { "delayMs": 0, "duplicates": 0, "garbage": 0, "silent": false,
//                   "replyCode": 193, "results": [7, 0], "resultGapMs": 300,
//                   "commands": [65] }     silent/replyCode/results only for these commands
//     } ] }
//
// Unknown keys are refused, so a misspelt fault does not silently do nothing.
#include "fleet.h"

#include <QByteArray>
#include <QString>

namespace korvane::sim {

// False with a message naming the unit and key when the file does not describe a fleet.
bool ParseFleetJson(const QByteArray& json, SimFleet& fleet, QString& error);
bool LoadFleetFile(const QString& path, SimFleet& fleet, QString& error);
QByteArray FleetToJson(const SimFleet& fleet);

// The fleet of `korvane --demo`: one unit of every model code of the model table, plus one
// unit of a code the table does not know, on the 192.168.0.0/24 network, with plausible names,
// firmware, states and statuses. No unit has a loopback address.
SimFleet DemoFleet();

// `count` well-behaved units of the families a default environment lists, for benchmarks:
// MAC 02:4B:56:xx:xx:xx, addresses from 10.0.0.1 on, no loopback addresses.
SimFleet GeneratedFleet(int count);

} // namespace korvane::sim
