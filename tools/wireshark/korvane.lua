-- korvane.lua: a Wireshark dissector for the unit protocol that Korvane, korvanectl and the
-- units speak on UDP port 9090.
--
--   wireshark -X lua_script:tools/wireshark/korvane.lua
--   tshark -r capture.pcap -X lua_script:korvane.lua -Y korvane -V
--   or copy the file to ~/.local/lib/wireshark/plugins/ (loaded at every start)
--
-- Every datagram opens with three bytes:
--   request  88 CC DD body...      CC command code, DD directed (0 broadcast, 1 one address)
--   reply    88 RR SS body...      RR = CC | 0x80, SS result (0 success, 1-6 errors, 7 wait)
-- Numbers are big-endian and IPv4 addresses travel first octet first; the direct firmware
-- transfer (0x60-0x62) alone is little-endian. Texts are one length byte and that many bytes
-- in the PC's code page (Windows-1252 on a non-Japanese PC, CP932 on a Japanese one).
--
-- The settings records (0x50-0x53) do not name the unit's model, which decides their layout.
-- The dissector takes the layout from the preference "Settings layout" when it names one, else
-- from the datagram's length (every layout has a length of its own once the two texts are
-- known), else from the model that an earlier search reply in the capture gave that MAC
-- address. The tree says which (korvane.comm.layout, korvane.comm.layout_by).
--
-- Filter names: korvane.cmd (command, also on its replies), korvane.code (byte 1 as sent),
-- korvane.reply, korvane.result, korvane.mac, korvane.ip, korvane.model, korvane.model_text,
-- korvane.name, korvane.block.crc.status, korvane.comm.<setting> (serverPort, unitIpTable, ...:
-- the keys of `korvanectl comm get`).

local korvane = Proto("korvane", "Korvane unit protocol")

local bitops = bit32 or bit

local UNIT_PORT = 9090
local MARKER = 0x88
local BLOCK_HEADER = 15   -- 88 61 00 MAC(6) offset(4) length(2)
local MAX_BLOCK = 256

-- ---- names of codes and values -----------------------------------------------------------------

local command_names = {
    [0x40] = "Search",
    [0x41] = "IP setting",
    [0x42] = "MAC setting",
    [0x43] = "Firmware install",
    [0x50] = "Settings read",
    [0x51] = "Settings write",
    [0x52] = "Settings read (second form)",
    [0x53] = "Settings write (second form)",
    [0x60] = "Firmware transfer start",
    [0x61] = "Firmware data block",
    [0x62] = "Firmware transfer end",
    [0x66] = "Operating-state change",
}

local code_names = {}
for code, name in pairs(command_names) do
    code_names[code] = name .. " request"
    code_names[code + 0x80] = name .. " reply"
end

local result_names = {
    [0] = "Success",
    [1] = "Format error",
    [2] = "Wrong user name or password",
    [3] = "Unit running or another user logged in",
    [4] = "Writing the flash memory failed",
    [5] = "MAC error",
    [6] = "Response busy",
    [7] = "Not final: the unit is still working",
}

-- The firmware and MAC requests always carry 0, though they go to one address.
local directed_names = {
    [0] = "No (broadcast form)",
    [1] = "Yes (sent to one address)",
}

-- The model code of a search reply and its text in the unit list (English language pack).
local model_texts = {
    [0x24] = "Skein",
    [0x25] = "Corvo ET5",
    [0x26] = "VXQ8",
    [0x27] = "Lumo-A",
    [0x28] = "Lumo-B",
    [0x29] = "Lumo-C",
    [0x2A] = "Lumo-CH",
    [0x2B] = "LumoX",
    [0x2C] = "Quill",
    [0x2D] = "Bream ET5",
    [0x2E] = "Ferro1 Control unit",
    [0x30] = "MK-A",
    [0x31] = "MK-B",
    [0x32] = "MK-C",
    [0x33] = "MK-D",
    [0x34] = "MK-E",
    [0x35] = "MK-F",
    [0x36] = "MK-G",
    [0x37] = "MK-H",
    [0x38] = "Marka series",
    [0x39] = "Quoll-A",
    [0x3A] = "Quoll series",
    [0x40] = "Signal converter",
    [0x51] = "Talus CPU",
    [0x52] = "Talus LAN",
    [0x53] = "Talus CCR/CCU",
    [0x54] = "ZM-Q2",
    [0x55] = "AmperN-ET",
    [0x56] = "LumoX-D",
    [0x57] = "LumoX-E",
    [0x58] = "Amper-A",
    [0x59] = "Amper-X",
    [0x5B] = "VexaS series",
    [0x5C] = "VexaS series",
    [0x5D] = "PELA",
    [0x5E] = "Rook series",
    [0x5F] = "Rook series",
    [0x60] = "Ferro9 Control unit",
    [0x66] = "Corvo-H Ethernet",
}
local UNKNOWN_MODEL = "Unknown"

local dhcp_names = { [0] = "Fixed address", [1] = "DHCP" }
local sensor_state_names = { [0] = "Stopped", [9] = "Continuous output" }
local block_answer_names = { [0] = "Accepted" }
local crc_status_names = { [0] = "Bad", [1] = "Good" }
local language_names = { [0] = "Japanese", [1] = "English" }
local baud_names = {
    [0] = "115200 bps", [1] = "9600 bps", [2] = "2400 bps", [3] = "4800 bps",
    [4] = "19200 bps", [5] = "38400 bps", [6] = "57600 bps",
}
local end_code_names = { [0] = "CR", [1] = "CR+LF", [2] = "None" }
local flow_control_names = { [0] = "Xon/Xoff", [1] = "Hardware", [2] = "None" }
local off_on_names = { [0] = "Off", [1] = "On" }
local output_protocol_names = { [0] = "TALVEX", [2] = "MC protocol" }
local operation_mode_names = { [0] = "Standard mode", [1] = "iQSS mode" }
local precision_names = { [0] = "Single", [1] = "Double" }

-- ---- the settings records ----------------------------------------------------------------------
--
-- Each setting once: its name (the record's field name, korvanectl's key, the filter
-- korvane.comm.<name>), its label and how its value reads. The same setting may travel in one
-- byte in one layout and in two in another; its filter field is the same.

local SETTINGS = {
    modeByte = { "Mode byte (bit 7 transport: 0 TCP, 1 UDP; bits 0-1 communication mode)", hex = true },
    connectionByte = { "Connection byte (bit 0 client connection, bit 7 broadcast)", hex = true },
    serverPort = { "Listening port" },
    serverIdleTimeout = { "Server no-communication disconnect time (s)" },
    destinationIp = { "Destination address (client connection)", ip = true },
    destinationPort = { "Destination port" },
    sourcePort = { "Source port" },
    clientIdleTimeout = { "Client no-communication disconnect time (s)" },
    retryInterval = { "Connection retry interval (s)" },
    baudCode = { "Serial speed", names = baud_names },
    extendedFormat = { "Extended-layout byte (1: the option block follows)" },
    legacyTransfer = { "Transfer settings (firmware 1.0)", hex = true,
        items = { "Send trigger relay (R)", "Completion relay (R)", "Error relay (R)",
                  "Send register start (DT)", "Send word count", "Error-code register (DT)" } },
    responseTimeout = { "Response time-out (ms)" },
    noEndTimeout = { "No-terminator judgement time (ms)" },
    endCodeLink = { "End code, computer link", names = end_code_names },
    endCodeGeneral = { "End code, general purpose", names = end_code_names },
    infoAreaStart = { "Network information area, first DT" },
    infoNotify = { "Network information notification", names = off_on_names },
    connectionCheck = { "Connection information check", names = off_on_names },
    checkAreaWords = { "Connection check area (words)" },
    networkCheck = { "Network information check", names = off_on_names },
    unitIpEnabled = { "Destination unit-number table in use", names = off_on_names },
    unitIpTable = { "Destination unit-number table", ip = true, item = "Unit", from = 1 },
    unitPortTable = { "Destination port table", item = "Unit", from = 1 },
    unitCheckBits = { "Checked rows (bit n mod 8 of byte n div 8)", hex = true, item = "Byte", from = 0 },
    unitEeBits = { "Rows that use 'EE' (bit n mod 8 of byte n div 8)", hex = true, item = "Byte", from = 0 },
    noEndTime = { "No-terminator time (ms)" },
    serialFormat = { "Serial format (bit 0 two stop bits, bits 1-2 parity, bit 3 eight data bits)", hex = true },
    serialFormatHigh = { "Serial format, following byte", hex = true },
    endCode = { "End code", names = end_code_names },
    flowControl = { "Flow control", names = flow_control_names },
    rxTimeout = { "Receive time-out" },
    delayValue = { "Delay value" },
    -- Channel 2: the converter's COM2, the CC-Link unit's tool connection.
    ch2ModeByte = { "Channel 2 mode byte", hex = true },
    ch2ConnectionByte = { "Channel 2 connection byte", hex = true },
    ch2ServerPort = { "Channel 2 listening port" },
    ch2ServerIdleTimeout = { "Channel 2 server disconnect time (s)" },
    ch2DestinationIp = { "Channel 2 destination address", ip = true },
    ch2DestinationPort = { "Channel 2 destination port" },
    ch2SourcePort = { "Channel 2 source port" },
    ch2ClientIdleTimeout = { "Channel 2 client disconnect time (s)" },
    ch2RetryInterval = { "Channel 2 retry interval (s)" },
    ch2BaudCode = { "Channel 2 serial speed", names = baud_names },
    ch2NoEndTime = { "Channel 2 no-terminator time (ms)" },
    ch2SerialFormat = { "Channel 2 serial format", hex = true },
    ch2SerialFormatHigh = { "Channel 2 serial format, following byte", hex = true },
    ch2EndCode = { "Channel 2 end code", names = end_code_names },
    ch2FlowControl = { "Channel 2 flow control", names = flow_control_names },
    ch2RxTimeout = { "Channel 2 receive time-out" },
    ch2DelayValue = { "Channel 2 delay value (the converter's delay loop count)" },
    sensorWord = { "Sensor word", hex = true },
    startupOutput = { "Continuous output at start-up", names = off_on_names },
    outputContent = { "Output content (0-7)" },
    outputProtocol = { "Output protocol", names = output_protocol_names },
    outputRegister = { "Output register" },
    stationNo = { "Station number" },
    outputInterval = { "Output interval (ms)" },
    sensorResponseTimeout = { "Response time-out (ms)" },
    operationMode = { "Operation mode", names = operation_mode_names },
    spareByte = { "Spare byte", hex = true },
    spareLong = { "Spare long", hex = true },
    spareWord = { "Spare word", hex = true },
    outputPrecision = { "Measured-value precision", names = precision_names },
    networkNumber = { "CC-Link IE Field network number" },
    vendorNumber = { "OEM vendor number" },
}

-- A layout row: the setting, the width of one value in bytes, and how many values (tables).
local function row(name, width, count)
    assert(SETTINGS[name], name)
    return { name = name, width = width, count = count or 1 }
end

-- identity: MAC(6) n name(n) m second(m); addresses: dhcp ip mask gateway (13 bytes).
-- channel (19 bytes), after the addresses in every record but the gateway's:
local CHANNEL = {
    row("modeByte", 1), row("connectionByte", 1), row("serverPort", 2), row("serverIdleTimeout", 2),
    row("destinationIp", 4), row("destinationPort", 2), row("sourcePort", 2), row("clientIdleTimeout", 2),
    row("retryInterval", 2), row("baudCode", 1),
}

-- Cassette ('%', '-'): the extended-layout byte, then the transfer settings (firmware 1.0 in
-- mode 0, replies only) or the 436-byte option block.
local EXTENDED_FORMAT = { row("extendedFormat", 1) }
local LEGACY_TRANSFER = { row("legacyTransfer", 2, 6) }
local OPTION_BLOCK = {
    row("responseTimeout", 2), row("noEndTimeout", 2), row("endCodeLink", 1), row("endCodeGeneral", 1),
    row("infoAreaStart", 2), row("infoNotify", 1), row("connectionCheck", 1), row("checkAreaWords", 2),
    row("networkCheck", 1), row("unitIpEnabled", 1), row("unitIpTable", 4, 99), row("unitCheckBits", 1, 13),
    row("unitEeBits", 1, 13),
}

-- Signal converter ('@'), 34 bytes: COM1's serial settings, then channel 2 (COM2).
local CONVERTER_TAIL = {
    row("noEndTime", 1), row("serialFormat", 1), row("serialFormatHigh", 1), row("endCode", 1),
    row("flowControl", 1), row("rxTimeout", 2),
    row("ch2ModeByte", 1), row("ch2ConnectionByte", 1), row("ch2ServerPort", 2), row("ch2ServerIdleTimeout", 2),
    row("ch2DestinationIp", 4), row("ch2DestinationPort", 2), row("ch2SourcePort", 2),
    row("ch2ClientIdleTimeout", 2), row("ch2RetryInterval", 2), row("ch2BaudCode", 1), row("ch2NoEndTime", 1),
    row("ch2SerialFormat", 1), row("ch2SerialFormatHigh", 1), row("ch2EndCode", 1), row("ch2FlowControl", 1),
    row("ch2RxTimeout", 2), row("ch2DelayValue", 1),
}

-- CC-Link unit ('S'; the writes of 'Q' and 'R' too), 152 bytes.
local CCLINK_TAIL = {
    row("serialFormat", 1), row("delayValue", 2), row("rxTimeout", 2), row("noEndTime", 2), row("endCode", 1),
    row("ch2BaudCode", 1), row("ch2SerialFormat", 1), row("ch2DelayValue", 2), row("ch2RxTimeout", 2),
    row("ch2NoEndTime", 2), row("ch2EndCode", 1), row("ch2ModeByte", 1), row("ch2ConnectionByte", 1),
    row("ch2ServerPort", 2), row("ch2ServerIdleTimeout", 2), row("unitIpEnabled", 1), row("unitIpTable", 4, 20),
    row("unitPortTable", 2, 20), row("unitCheckBits", 1, 4), row("unitEeBits", 1, 4),
}

-- ZM-Q2 ('T'), 39 bytes.
local SENSOR_TAIL = {
    row("serialFormat", 1), row("sensorWord", 2), row("rxTimeout", 2), row("noEndTime", 2), row("endCode", 1),
    row("ch2BaudCode", 1), row("ch2SerialFormat", 1), row("ch2DelayValue", 2), row("ch2RxTimeout", 2),
    row("ch2NoEndTime", 2), row("ch2EndCode", 1), row("startupOutput", 1), row("outputContent", 1),
    row("outputProtocol", 1), row("outputRegister", 4), row("stationNo", 2), row("outputInterval", 2),
    row("sensorResponseTimeout", 2), row("operationMode", 1), row("spareByte", 1), row("spareLong", 4),
    row("spareWord", 2), row("outputPrecision", 1),
}

-- Gateway ('^', '_'): MAC(6), then these two.
local GATEWAY_NUMBERS = { row("networkNumber", 1), row("vendorNumber", 1) }

local function rows_size(rows)
    local n = 0
    for _, r in ipairs(rows) do n = n + r.width * r.count end
    return n
end

local CHANNEL_SIZE = rows_size(CHANNEL)                         -- 19
local ADDRESSES_SIZE = 13                                       -- dhcp ip mask gateway
local TIME_AND_LANGUAGE_SIZE = 7
local OPTION_BLOCK_SIZE = rows_size(OPTION_BLOCK)               -- 436
local LEGACY_SIZE = rows_size(LEGACY_TRANSFER)                  -- 12
local CONVERTER_SIZE = rows_size(CONVERTER_TAIL)                -- 34
local CCLINK_SIZE = rows_size(CCLINK_TAIL)                      -- 152
local SENSOR_SIZE = rows_size(SENSOR_TAIL)                      -- 39
local GATEWAY_SIZE = 3 + 6 + rows_size(GATEWAY_NUMBERS)         -- 11, reply and write alike
assert(CHANNEL_SIZE == 19 and OPTION_BLOCK_SIZE == 436 and LEGACY_SIZE == 12)
assert(CONVERTER_SIZE == 34 and CCLINK_SIZE == 152 and SENSOR_SIZE == 39 and GATEWAY_SIZE == 11)

-- The layouts. `reply_tail` / `write_rest`: the bytes after the common block of a read reply,
-- and after the addresses of a write request, by which the length tells them apart.
local LAYOUTS = {
    cassette = {
        title = "cassette record, option block (Corvo ET5, Bream ET5)",
        reply_tail = 1 + OPTION_BLOCK_SIZE,
        write_rest = CHANNEL_SIZE + 1 + OPTION_BLOCK_SIZE,
    },
    cassette_legacy = {
        title = "cassette record, firmware 1.0 (Corvo ET5)",
        -- 1, or 1 + 12 when the mode byte is 0 (the transfer settings follow)
        reply_tail = 1,
        write_rest = CHANNEL_SIZE + 1,
    },
    converter = {
        title = "converter record (signal converter)",
        reply_tail = CONVERTER_SIZE,
        write_rest = CHANNEL_SIZE + CONVERTER_SIZE,
    },
    cclink = {
        title = "CC-Link unit record (Talus CCR/CCU; Talus CPU and LAN writes)",
        reply_tail = CCLINK_SIZE,
        write_rest = TIME_AND_LANGUAGE_SIZE + CHANNEL_SIZE + CCLINK_SIZE,
    },
    sensor = {
        title = "sensor record (ZM-Q2)",
        reply_tail = SENSOR_SIZE,
        write_rest = TIME_AND_LANGUAGE_SIZE + CHANNEL_SIZE + SENSOR_SIZE,
    },
    power_meter = {
        title = "power-meter record (AmperN-ET)",
        reply_tail = 0,
        write_rest = CHANNEL_SIZE,
    },
    power_meter_flag = {
        title = "power-meter record (Amper-A, Amper-X)",
        reply_tail = 0,
        write_rest = CHANNEL_SIZE + 1,
    },
    common = {
        title = "common block only (Talus CPU, Talus LAN, power meters)",
        reply_tail = 0,
    },
    gateway = {
        title = "gateway record (Rook series)",
    },
}

-- What each model's settings read and write look like, for the fallback on a remembered model.
local MODEL_LAYOUTS = {
    [0x25] = { read = "cassette", write = "cassette" },
    [0x2D] = { read = "cassette", write = "cassette" },
    [0x40] = { read = "converter", write = "converter" },
    [0x51] = { read = "common", write = "cclink" },
    [0x52] = { read = "common", write = "cclink" },
    [0x53] = { read = "cclink", write = "cclink" },
    [0x54] = { read = "sensor", write = "sensor" },
    [0x55] = { read = "common", write = "power_meter" },
    [0x58] = { read = "common", write = "power_meter_flag" },
    [0x59] = { read = "common", write = "power_meter_flag" },
    [0x5E] = { read = "gateway", write = "gateway" },
    [0x5F] = { read = "gateway", write = "gateway" },
}

-- ---- preferences -------------------------------------------------------------------------------

local layout_choices = {
    { 1, "auto", "Automatic (by the datagram's length)" },
    { 2, "cassette", "Cassette, option block" },
    { 3, "cassette_legacy", "Cassette, firmware 1.0" },
    { 4, "converter", "Signal converter" },
    { 5, "cclink", "CC-Link unit" },
    { 6, "sensor", "ZM-Q2 sensor" },
    { 7, "power_meter", "Power meter (AmperN-ET)" },
    { 8, "power_meter_flag", "Power meter (Amper-A/-X)" },
    { 9, "common", "Common block only" },
    { 10, "gateway", "Gateway" },
}
local layout_enum = {}
for _, c in ipairs(layout_choices) do layout_enum[#layout_enum + 1] = { c[2], c[3], c[1] } end

korvane.prefs.settings_layout = Pref.enum("Settings layout", 1,
    "Layout of settings read replies and write requests (0x50-0x53); the datagram does not name "
    .. "the unit's model", layout_enum, false)
korvane.prefs.code_page = Pref.enum("Text code page", 1,
    "Code page of names and passwords: Windows-1252 on a non-Japanese PC; a Japanese PC sends "
    .. "CP932, which Wireshark cannot decode (the bytes are shown)",
    { { "cp1252", "Windows-1252", 1 }, { "ascii", "ASCII only", 2 } }, false)

local function layout_preference()
    local v = korvane.prefs.settings_layout
    for _, c in ipairs(layout_choices) do
        if c[1] == v then return c[2] end
    end
    return "auto"
end

-- ---- fields ------------------------------------------------------------------------------------

local f = {}
f.marker = ProtoField.uint8("korvane.marker", "Marker", base.HEX)
f.code = ProtoField.uint8("korvane.code", "Code", base.HEX, code_names)
f.cmd = ProtoField.uint8("korvane.cmd", "Command", base.HEX, command_names, 0x7F)
f.reply = ProtoField.bool("korvane.reply", "Reply", 8, { "Reply", "Request" }, 0x80)
f.directed = ProtoField.uint8("korvane.directed", "Directed", base.DEC, directed_names)
f.result = ProtoField.uint8("korvane.result", "Result", base.DEC, result_names)

f.mac = ProtoField.ether("korvane.mac", "MAC address")
f.dhcp = ProtoField.uint8("korvane.dhcp", "DHCP", base.DEC, dhcp_names)
f.ip = ProtoField.ipv4("korvane.ip", "IP address")
f.mask = ProtoField.ipv4("korvane.mask", "Subnet mask")
f.gateway = ProtoField.ipv4("korvane.gateway", "Default gateway")

-- A length-prefixed text: the text as read, its length byte and its bytes.
local function text_fields(key, label)
    local t = {
        text = ProtoField.string("korvane." .. key, label),
        length = ProtoField.uint8("korvane." .. key .. ".length", label .. " length"),
        bytes = ProtoField.bytes("korvane." .. key .. ".bytes", label .. " bytes"),
    }
    f[key] = t.text
    f[key .. "_length"] = t.length
    f[key .. "_bytes"] = t.bytes
    return t
end
local T_NAME = text_fields("name", "Unit name")
local T_FIRST = text_fields("first_text", "First text (unit name; a data logger's user name)")
local T_SECOND = text_fields("second_text", "Second text")
local T_USER = text_fields("user", "User name")
local T_PASSWORD = text_fields("password", "Password")
local T_FILE = text_fields("file_name", "File name")

-- search reply
f.firmware = ProtoField.bytes("korvane.search.firmware", "Firmware version bytes")
f.port1 = ProtoField.uint16("korvane.search.port1", "First listening port")
f.state = ProtoField.uint8("korvane.search.state", "Operating state")
f.model = ProtoField.uint8("korvane.model", "Model code", base.HEX, model_texts)
f.model_text = ProtoField.string("korvane.model_text", "Model")
f.unused = ProtoField.uint8("korvane.search.unused", "Not used", base.HEX)
f.status = ProtoField.uint8("korvane.search.status", "Status", base.HEX)
f.status_low = ProtoField.uint8("korvane.search.status_low", "Status, low byte", base.HEX)
f.port2 = ProtoField.uint16("korvane.search.port2", "Second listening port")
f.firmware_ext = ProtoField.bytes("korvane.search.firmware_ext", "Firmware version extension bytes")

-- IP setting
f.ipset_layout = ProtoField.string("korvane.ipset.layout", "Layout")
f.ipset_port = ProtoField.uint16("korvane.ipset.port", "Listening port")
f.ipset_reserved = ProtoField.bytes("korvane.ipset.reserved", "Reserved")

-- MAC setting
f.new_mac = ProtoField.ether("korvane.new_mac", "New MAC address")
f.macset_reserved = ProtoField.bytes("korvane.macset.reserved", "Reserved")
f.macset_trailer = ProtoField.string("korvane.macset.trailer", "Trailer")

-- direct firmware transfer
f.block_offset = ProtoField.uint32("korvane.block.offset", "Offset")
f.block_length = ProtoField.uint16("korvane.block.length", "Length")
f.block_data = ProtoField.bytes("korvane.block.data", "Data")
f.block_crc = ProtoField.uint16("korvane.block.crc", "Check value (CRC-16/MODBUS)", base.HEX)
f.block_crc_computed = ProtoField.uint16("korvane.block.crc.computed", "Computed check value", base.HEX)
f.block_crc_status = ProtoField.uint8("korvane.block.crc.status", "Check value status", base.DEC, crc_status_names)
f.block_answer = ProtoField.uint8("korvane.block.answer", "Status", base.DEC, block_answer_names)

-- operating-state change
f.new_state = ProtoField.uint8("korvane.state", "New operating state", base.DEC, sensor_state_names)

-- settings
f.read_trailer = ProtoField.bytes("korvane.comm.read_trailer", "Addressed-read trailer (B7 50)")
f.layout = ProtoField.string("korvane.comm.layout", "Layout")
f.layout_by = ProtoField.string("korvane.comm.layout_by", "Layout chosen by")
f.known_model = ProtoField.uint8("korvane.comm.search_model", "Model in the unit's search reply",
    base.HEX, model_texts)
f.time = ProtoField.bytes("korvane.comm.time", "PC time (year%100 month day hour minute second)")
f.time_text = ProtoField.string("korvane.comm.time.text", "PC time")
f.language = ProtoField.uint8("korvane.comm.language", "Language", base.DEC, language_names)
f.tail = ProtoField.bytes("korvane.comm.tail", "Tail of no known layout")
f.extra = ProtoField.bytes("korvane.extra", "Bytes after the layout")

-- One filter field per setting, of the widest width it travels in.
local comm_fields = {}
for _, rows in ipairs({ CHANNEL, EXTENDED_FORMAT, LEGACY_TRANSFER, OPTION_BLOCK, CONVERTER_TAIL, CCLINK_TAIL,
                        SENSOR_TAIL, GATEWAY_NUMBERS }) do
    for _, r in ipairs(rows) do
        local existing = comm_fields[r.name]
        comm_fields[r.name] = { width = math.max(r.width, existing and existing.width or 0) }
    end
end
for name, c in pairs(comm_fields) do
    local setting = SETTINGS[name]
    local abbrev = "korvane.comm." .. name
    if setting.ip then
        c.field = ProtoField.ipv4(abbrev, setting[1])
    else
        local maker = (c.width == 1 and ProtoField.uint8) or (c.width == 2 and ProtoField.uint16) or ProtoField.uint32
        c.field = maker(abbrev, setting[1], setting.hex and base.HEX or base.DEC, setting.names)
    end
end

local field_list = {}
for _, v in pairs(f) do field_list[#field_list + 1] = v end
for _, v in pairs(comm_fields) do field_list[#field_list + 1] = v.field end
korvane.fields = field_list

-- ---- expert info -------------------------------------------------------------------------------

local e = {
    truncated = ProtoExpert.new("korvane.truncated", "The datagram ends inside this field",
        expert.group.MALFORMED, expert.severity.ERROR),
    extra = ProtoExpert.new("korvane.extra_bytes", "Bytes after the end of the layout",
        expert.group.PROTOCOL, expert.severity.WARN),
    crc_bad = ProtoExpert.new("korvane.block.crc.bad", "Check value wrong",
        expert.group.CHECKSUM, expert.severity.ERROR),
    block_length = ProtoExpert.new("korvane.block.length.bad",
        "Block length not 1..256, or not the bytes that follow", expert.group.MALFORMED, expert.severity.ERROR),
    error_result = ProtoExpert.new("korvane.result.error", "The unit reports an error",
        expert.group.RESPONSE_CODE, expert.severity.WARN),
    unknown_code = ProtoExpert.new("korvane.code.unknown", "Code of no command of the unit protocol",
        expert.group.PROTOCOL, expert.severity.WARN),
    layout_by_length = ProtoExpert.new("korvane.comm.layout.length",
        "Settings layout chosen by the datagram's length (the datagram does not name the model)",
        expert.group.PROTOCOL, expert.severity.CHAT),
    layout_unknown = ProtoExpert.new("korvane.comm.layout.unknown",
        "No settings layout has this length", expert.group.PROTOCOL, expert.severity.WARN),
    layout_model = ProtoExpert.new("korvane.comm.layout.model",
        "The unit's search reply names a model of another settings layout",
        expert.group.PROTOCOL, expert.severity.NOTE),
}
korvane.experts = { e.truncated, e.extra, e.crc_bad, e.block_length, e.error_result, e.unknown_code,
                    e.layout_by_length, e.layout_unknown, e.layout_model }

-- ---- state: the model each MAC address reported in a search reply ------------------------------

local models_by_mac = {}

function korvane.init()
    models_by_mac = {}
end

-- ---- helpers -----------------------------------------------------------------------------------

-- Raised when the datagram ends inside a field; the dissection stops at that field.
local Truncated = {}

local function need(tvb, tree, off, n)
    if off + n <= tvb:len() then return end
    local left = tvb:len() - off
    if left > 0 then
        tree:add(tvb(off, left), string.format("[%d bytes where %d are needed]", left, n))
            :add_proto_expert_info(e.truncated)
    else
        tree:add_proto_expert_info(e.truncated, string.format("The datagram ends at byte %d; %d more expected", off, n))
    end
    error(Truncated)
end

local function text_encoding()
    return korvane.prefs.code_page == 2 and ENC_ASCII or ENC_WINDOWS_1252
end

-- One length byte, then that many bytes: the text as the code page reads it, its length byte
-- and its bytes. Returns the offset after it and the text.
local function add_text(tvb, tree, off, tf)
    need(tvb, tree, off, 1)
    local n = tvb(off, 1):uint()
    local have = math.min(n, tvb:len() - off - 1)
    local item, text
    if have > 0 then
        item = tree:add_packet_field(tf.text, tvb(off + 1, have), text_encoding())
        text = tvb(off + 1, have):string(text_encoding())
    else
        text = ""
        item = tree:add(tf.text, tvb(off, 1), text)
    end
    item:add(tf.length, tvb(off, 1))
    if have > 0 then item:add(tf.bytes, tvb(off + 1, have)) end
    if have < n then
        item:add_proto_expert_info(e.truncated,
            string.format("The text says %d bytes; the datagram holds %d", n, have))
        error(Truncated)
    end
    return off + 1 + n, text
end

local function add_item(tvb, tree, off, field, n, little_endian)
    need(tvb, tree, off, n)
    if little_endian then
        return tree:add_le(field, tvb(off, n)), off + n
    end
    return tree:add(field, tvb(off, n)), off + n
end

local function mac_text(tvb, off)
    local parts = {}
    for i = 0, 5 do parts[#parts + 1] = string.format("%02X", tvb(off + i, 1):uint()) end
    return table.concat(parts, ":")
end

local function ip_text(tvb, off)
    return string.format("%d.%d.%d.%d", tvb(off, 1):uint(), tvb(off + 1, 1):uint(),
        tvb(off + 2, 1):uint(), tvb(off + 3, 1):uint())
end

local function check_end(tvb, tree, off)
    if off < tvb:len() then
        tree:add(f.extra, tvb(off)):add_proto_expert_info(e.extra)
    end
end

-- The settings rows in wire order; a table as a subtree of its entries.
local function add_rows(tvb, tree, off, rows)
    for _, r in ipairs(rows) do
        local field = comm_fields[r.name].field
        local setting = SETTINGS[r.name]
        if r.count == 1 then
            local _
            _, off = add_item(tvb, tree, off, field, r.width)
        else
            need(tvb, tree, off, r.width)
            local sub = tree:add(tvb(off, math.min(r.width * r.count, tvb:len() - off)),
                string.format("%s (%d entries)", setting[1], r.count))
            for i = 1, r.count do
                local item
                item, off = add_item(tvb, sub, off, field, r.width)
                local value
                if setting.ip then
                    value = ip_text(tvb, off - 4)
                else
                    value = tvb(off - r.width, r.width):uint()
                    value = setting.hex and string.format("0x%0" .. (2 * r.width) .. "x", value) or tostring(value)
                end
                local label = setting.items and setting.items[i] or string.format("%s %d", setting.item, i - 1 + setting.from)
                item:set_text(label .. ": " .. value)
            end
        end
    end
    return off
end

-- CRC-16/MODBUS: start 0xFFFF, reflected polynomial 0xA001, no final XOR.
local function crc16_modbus(range)
    local crc = 0xFFFF
    local bytes = range:bytes()
    for i = 0, bytes:len() - 1 do
        crc = bitops.bxor(crc, bytes:get_index(i))
        for _ = 1, 8 do
            if bitops.band(crc, 1) ~= 0 then
                crc = bitops.bxor(bitops.rshift(crc, 1), 0xA001)
            else
                crc = bitops.rshift(crc, 1)
            end
        end
    end
    return crc
end

-- ---- requests ----------------------------------------------------------------------------------

local function dissect_search_request(tvb, pinfo, tree)
    check_end(tvb, tree, 3)
    return tvb(2, 1):uint() == 1 and "directed" or "broadcast"
end

-- 88 41 DD MAC first second DHCP [IP MASK GW [PORT 00 00]]
local function dissect_ip_setting(tvb, pinfo, tree)
    local _, off = add_item(tvb, tree, 3, f.mac, 6)
    off = add_text(tvb, tree, off, T_FIRST)
    off = add_text(tvb, tree, off, T_SECOND)
    local dhcp_off = off
    _, off = add_item(tvb, tree, off, f.dhcp, 1)
    local rest = tvb:len() - off
    local layout
    if rest == 0 then
        layout = "data logger, DHCP (no addresses)"
    elseif rest == 16 then
        layout = "touch panel (addresses, port)"
    else
        layout = "standard (addresses)"
    end
    tree:add(f.ipset_layout, layout):set_generated()
    if rest == 0 then
        return string.format("%s DHCP", mac_text(tvb, 3))
    end
    local ip_off = off
    _, off = add_item(tvb, tree, off, f.ip, 4)
    _, off = add_item(tvb, tree, off, f.mask, 4)
    _, off = add_item(tvb, tree, off, f.gateway, 4)
    if rest == 16 then
        _, off = add_item(tvb, tree, off, f.ipset_port, 2)
        _, off = add_item(tvb, tree, off, f.ipset_reserved, 2)
    end
    check_end(tvb, tree, off)
    local mode = tvb(dhcp_off, 1):uint() == 1 and " (DHCP)" or ""
    return string.format("%s -> %s%s", mac_text(tvb, 3), ip_text(tvb, ip_off), mode)
end

-- 88 42 00 MAC user password NEW-MAC 00 00 "000000"
local function dissect_mac_setting(tvb, pinfo, tree)
    local _, off = add_item(tvb, tree, 3, f.mac, 6)
    off = add_text(tvb, tree, off, T_USER)
    off = add_text(tvb, tree, off, T_PASSWORD)
    local new_off = off
    _, off = add_item(tvb, tree, off, f.new_mac, 6)
    _, off = add_item(tvb, tree, off, f.macset_reserved, 2)
    need(tvb, tree, off, 6)
    tree:add(f.macset_trailer, tvb(off, 6), tvb(off, 6):string(ENC_ASCII))
    off = off + 6
    check_end(tvb, tree, off)
    return string.format("%s -> %s", mac_text(tvb, 3), mac_text(tvb, new_off))
end

-- 88 43 00 MAC user password file-name
local function dissect_firmware_install(tvb, pinfo, tree)
    local _, off = add_item(tvb, tree, 3, f.mac, 6)
    off = add_text(tvb, tree, off, T_USER)
    off = add_text(tvb, tree, off, T_PASSWORD)
    local file
    off, file = add_text(tvb, tree, off, T_FILE)
    check_end(tvb, tree, off)
    return string.format("%s file \"%s\"", mac_text(tvb, 3), file)
end

-- 88 60 00 MAC name password
local function dissect_transfer_start(tvb, pinfo, tree)
    local _, off = add_item(tvb, tree, 3, f.mac, 6)
    off = add_text(tvb, tree, off, T_NAME)
    off = add_text(tvb, tree, off, T_PASSWORD)
    check_end(tvb, tree, off)
    return mac_text(tvb, 3)
end

-- 88 61 00 MAC offset(4, LE) n(2, LE) data(n) crc(2, LE)
local function dissect_transfer_block(tvb, pinfo, tree)
    local _, off = add_item(tvb, tree, 3, f.mac, 6)
    _, off = add_item(tvb, tree, off, f.block_offset, 4, true)
    local length_item
    length_item, off = add_item(tvb, tree, off, f.block_length, 2, true)
    local offset = tvb(9, 4):le_uint()
    local n = tvb(13, 2):le_uint()
    if n < 1 or n > MAX_BLOCK or tvb:len() ~= BLOCK_HEADER + n + 2 then
        length_item:add_proto_expert_info(e.block_length,
            string.format("Length %d; %d bytes follow it", n, tvb:len() - BLOCK_HEADER))
    end
    local data_item
    data_item, off = add_item(tvb, tree, off, f.block_data, n)
    local crc_item
    crc_item, off = add_item(tvb, tree, off, f.block_crc, 2, true)
    local sent = tvb(off - 2, 2):le_uint()
    local computed = crc16_modbus(tvb(BLOCK_HEADER, n))
    tree:add(f.block_crc_computed, computed):set_generated()
    local good = sent == computed
    tree:add(f.block_crc_status, good and 1 or 0):set_generated()
    if good then
        crc_item:append_text(" [good]")
    else
        -- The value covers the n data bytes. (Another sender may cover the whole 256-byte area
        -- of its send buffer for a short final block; such a block shows as bad here.)
        crc_item:append_text(string.format(" [bad: computed 0x%04x]", computed))
        crc_item:add_proto_expert_info(e.crc_bad,
            string.format("Check value 0x%04x; the data gives 0x%04x", sent, computed))
    end
    check_end(tvb, tree, off)
    return string.format("offset %d, %d bytes, check value %s", offset, n, good and "good" or "BAD")
end

-- 88 62 00 MAC
local function dissect_transfer_end(tvb, pinfo, tree)
    local _, off = add_item(tvb, tree, 3, f.mac, 6)
    check_end(tvb, tree, off)
    return mac_text(tvb, 3)
end

-- 88 66 00 MAC state
local function dissect_state_change(tvb, pinfo, tree)
    local _, off = add_item(tvb, tree, 3, f.mac, 6)
    _, off = add_item(tvb, tree, off, f.new_state, 1)
    check_end(tvb, tree, off)
    local state = tvb(9, 1):uint()
    return string.format("%s -> %s", mac_text(tvb, 3), sensor_state_names[state] or tostring(state))
end

-- 88 50 DD (short) or 88 CC DD MAC B7 50 (addressed)
local function dissect_settings_read(tvb, pinfo, tree)
    if tvb:len() == 3 then return "short form" end
    local _, off = add_item(tvb, tree, 3, f.mac, 6)
    _, off = add_item(tvb, tree, off, f.read_trailer, 2)
    check_end(tvb, tree, off)
    return mac_text(tvb, 3)
end

-- ---- settings records --------------------------------------------------------------------------

-- The layout of a settings record: from the preference, else from `by_length` (a function of the
-- datagram that returns a layout key or nil), else from the model the MAC's search reply gave.
local function choose_layout(tvb, tree, kind, by_length)
    local known
    if tvb:len() >= 9 then
        known = models_by_mac[mac_text(tvb, 3)]
    end
    local model_layout = known and MODEL_LAYOUTS[known.code] and MODEL_LAYOUTS[known.code][kind]
    local preferred = layout_preference()
    local key, by
    if preferred ~= "auto" then
        key, by = preferred, "preference"
    else
        key = by_length()
        if key then
            by = "length"
        elseif model_layout then
            key, by = model_layout, "model"
        end
    end
    if known then
        local item = tree:add(f.known_model, known.code)
        item:append_text(string.format(" (frame %d)", known.frame))
        item:set_generated()
        local family = function(k) return k and (k:gsub("_legacy$", ""):gsub("_flag$", "")) end
        if key and model_layout and family(key) ~= family(model_layout) then
            item:add_proto_expert_info(e.layout_model)
        end
    end
    if key then
        tree:add(f.layout, LAYOUTS[key].title):set_generated()
        local by_item = tree:add(f.layout_by, by)
        by_item:set_generated()
        if by == "length" then by_item:add_proto_expert_info(e.layout_by_length) end
    else
        tree:add(f.layout, "unknown"):set_generated():add_proto_expert_info(e.layout_unknown)
    end
    return key
end

local function add_identity(tvb, tree, off)
    local _
    _, off = add_item(tvb, tree, off, f.mac, 6)
    off = add_text(tvb, tree, off, T_NAME)
    off = add_text(tvb, tree, off, T_SECOND)
    return off
end

local function add_addresses(tvb, tree, off)
    local _
    _, off = add_item(tvb, tree, off, f.dhcp, 1)
    _, off = add_item(tvb, tree, off, f.ip, 4)
    _, off = add_item(tvb, tree, off, f.mask, 4)
    _, off = add_item(tvb, tree, off, f.gateway, 4)
    return off
end

local function add_time_and_language(tvb, tree, off)
    need(tvb, tree, off, TIME_AND_LANGUAGE_SIZE)
    local t = tree:add(f.time, tvb(off, 6))
    local v = {}
    for i = 0, 5 do v[i] = tvb(off + i, 1):uint() end
    t:add(f.time_text, tvb(off, 6), string.format("%02d-%02d-%02d %02d:%02d:%02d",
        v[0], v[1], v[2], v[3], v[4], v[5])):set_generated()
    tree:add(f.language, tvb(off + 6, 1))
    return off + TIME_AND_LANGUAGE_SIZE
end

-- Where the two texts end: the offset a (11 + n + m), or nil when the datagram ends first.
local function identity_end(tvb)
    if tvb:len() < 10 then return nil end
    local n = tvb(9, 1):uint()
    if tvb:len() < 11 + n then return nil end
    return 11 + n + tvb(10 + n, 1):uint()
end

local function gateway_record(tvb, tree)
    local _, off = add_item(tvb, tree, 3, f.mac, 6)
    off = add_rows(tvb, tree, off, GATEWAY_NUMBERS)
    check_end(tvb, tree, off)
end

-- 88 D0|D2 SS identity addresses channel tail
local function dissect_settings_reply(tvb, pinfo, tree)
    local key = choose_layout(tvb, tree, "read", function()
        if tvb:len() == GATEWAY_SIZE then return "gateway" end
        local a = identity_end(tvb)
        if not a then return nil end
        local tail = tvb:len() - (a + ADDRESSES_SIZE + CHANNEL_SIZE)
        if tail == 0 then return "common" end
        if tail == 1 or tail == 1 + LEGACY_SIZE then return "cassette_legacy" end
        for _, k in ipairs({ "cassette", "converter", "cclink", "sensor" }) do
            if tail == LAYOUTS[k].reply_tail then return k end
        end
        return nil
    end)
    local info = mac_text(tvb, 3)
    if key == "gateway" then
        gateway_record(tvb, tree)
        return info
    end
    local off = add_identity(tvb, tree, 3)
    off = add_addresses(tvb, tree, off)
    off = add_rows(tvb, tree, off, CHANNEL)
    if key == "cassette" then
        off = add_rows(tvb, tree, off, EXTENDED_FORMAT)
        off = add_rows(tvb, tree, off, OPTION_BLOCK)
    elseif key == "cassette_legacy" then
        -- The transfer settings follow only while the mode byte is 0.
        local mode = tvb(off - CHANNEL_SIZE, 1):uint()
        off = add_rows(tvb, tree, off, EXTENDED_FORMAT)
        if mode == 0 then off = add_rows(tvb, tree, off, LEGACY_TRANSFER) end
    elseif key == "converter" then
        off = add_rows(tvb, tree, off, CONVERTER_TAIL)
    elseif key == "cclink" then
        off = add_rows(tvb, tree, off, CCLINK_TAIL)
    elseif key == "sensor" then
        off = add_rows(tvb, tree, off, SENSOR_TAIL)
    elseif key == nil and off < tvb:len() then
        tree:add(f.tail, tvb(off))
        off = tvb:len()
    end
    check_end(tvb, tree, off)
    return info
end

-- 88 51|53 DD identity addresses [time language] channel tail; the gateway's 88 51 00 MAC NN VV
local function dissect_settings_write(tvb, pinfo, tree)
    local key = choose_layout(tvb, tree, "write", function()
        if tvb:len() == GATEWAY_SIZE then return "gateway" end
        local a = identity_end(tvb)
        if not a then return nil end
        local rest = tvb:len() - (a + ADDRESSES_SIZE)
        if rest == CHANNEL_SIZE + 1 then
            -- The firmware 1.0 cassette ends with its 0, the Amper-A/-X with their 1.
            return tvb(tvb:len() - 1, 1):uint() == 0 and "cassette_legacy" or "power_meter_flag"
        end
        for _, k in ipairs({ "cassette", "converter", "cclink", "sensor", "power_meter" }) do
            if rest == LAYOUTS[k].write_rest then return k end
        end
        return nil
    end)
    local info = mac_text(tvb, 3)
    if key == "gateway" then
        gateway_record(tvb, tree)
        return info
    end
    local off = add_identity(tvb, tree, 3)
    off = add_addresses(tvb, tree, off)
    if key == "cclink" or key == "sensor" then
        off = add_time_and_language(tvb, tree, off)
    end
    off = add_rows(tvb, tree, off, CHANNEL)
    if key == "cassette" then
        off = add_rows(tvb, tree, off, EXTENDED_FORMAT)
        off = add_rows(tvb, tree, off, OPTION_BLOCK)
    elseif key == "cassette_legacy" or key == "power_meter_flag" then
        off = add_rows(tvb, tree, off, EXTENDED_FORMAT)
    elseif key == "converter" then
        off = add_rows(tvb, tree, off, CONVERTER_TAIL)
    elseif key == "cclink" then
        off = add_rows(tvb, tree, off, CCLINK_TAIL)
    elseif key == "sensor" then
        off = add_rows(tvb, tree, off, SENSOR_TAIL)
    elseif key == nil and off < tvb:len() then
        tree:add(f.tail, tvb(off))
        off = tvb:len()
    end
    check_end(tvb, tree, off)
    return info
end

-- ---- replies -----------------------------------------------------------------------------------

-- 88 C0 SS DHCP IP MASK GW MAC V0 V1 P1 STATE MODEL -- ST SL N name(N) P2 V2 V3
local function dissect_search_reply(tvb, pinfo, tree)
    local _
    add_item(tvb, tree, 3, f.dhcp, 1)
    add_item(tvb, tree, 4, f.ip, 4)
    add_item(tvb, tree, 8, f.mask, 4)
    add_item(tvb, tree, 12, f.gateway, 4)
    add_item(tvb, tree, 16, f.mac, 6)
    add_item(tvb, tree, 22, f.firmware, 2)
    add_item(tvb, tree, 24, f.port1, 2)
    add_item(tvb, tree, 26, f.state, 1)
    local model_item = add_item(tvb, tree, 27, f.model, 1)
    local code = tvb(27, 1):uint()
    local model = model_texts[code] or UNKNOWN_MODEL
    model_item:append_text(code >= 0x20 and code < 0x7F and string.format(" '%c'", code) or "")
    tree:add(f.model_text, tvb(27, 1), model):set_generated()
    add_item(tvb, tree, 28, f.unused, 1)
    add_item(tvb, tree, 29, f.status, 1)
    add_item(tvb, tree, 30, f.status_low, 1)
    local off, name = add_text(tvb, tree, 31, T_NAME)
    _, off = add_item(tvb, tree, off, f.port2, 2)
    _, off = add_item(tvb, tree, off, f.firmware_ext, 2)
    check_end(tvb, tree, off)
    local mac = mac_text(tvb, 16)
    if not pinfo.visited and tvb(2, 1):uint() == 0 then
        models_by_mac[mac] = { code = code, frame = pinfo.number }
    end
    return string.format("%s, %s, %s, \"%s\"", model, ip_text(tvb, 4), mac, name)
end

local function dissect_block_answer(tvb, pinfo, tree)
    tree:add(f.block_answer, tvb(2, 1)):set_generated()
    check_end(tvb, tree, 3)
end

-- ---- the dissector -----------------------------------------------------------------------------

local request_dissectors = {
    [0x40] = dissect_search_request,
    [0x41] = dissect_ip_setting,
    [0x42] = dissect_mac_setting,
    [0x43] = dissect_firmware_install,
    [0x50] = dissect_settings_read,
    [0x51] = dissect_settings_write,
    [0x52] = dissect_settings_read,
    [0x53] = dissect_settings_write,
    [0x60] = dissect_transfer_start,
    [0x61] = dissect_transfer_block,
    [0x62] = dissect_transfer_end,
    [0x66] = dissect_state_change,
}

local reply_dissectors = {
    [0xC0] = dissect_search_reply,
    [0xD0] = dissect_settings_reply,
    [0xD2] = dissect_settings_reply,
    [0xE0] = dissect_block_answer,
    [0xE1] = dissect_block_answer,
    [0xE2] = dissect_block_answer,
}

function korvane.dissector(tvb, pinfo, root)
    if tvb:len() < 1 or tvb(0, 1):uint() ~= MARKER then return 0 end
    pinfo.cols.protocol = korvane.name
    local tree = root:add(korvane, tvb())
    tree:add(f.marker, tvb(0, 1))
    local ok, info = pcall(function()
        need(tvb, tree, 1, 2)
        local code = tvb(1, 1):uint()
        local is_reply = bitops.band(code, 0x80) ~= 0
        tree:add(f.code, tvb(1, 1))
        tree:add(f.cmd, tvb(1, 1))
        tree:add(f.reply, tvb(1, 1))
        local name = code_names[code]
        if not name then
            tree:add_proto_expert_info(e.unknown_code)
            name = string.format("Unknown code 0x%02x", code)
        end
        local detail
        if is_reply then
            local result_item = tree:add(f.result, tvb(2, 1))
            local result = tvb(2, 1):uint()
            local handler = reply_dissectors[code]
            if result ~= 0 and result ~= 7 then result_item:add_proto_expert_info(e.error_result) end
            if handler then
                detail = handler(tvb, pinfo, tree)
            else
                check_end(tvb, tree, 3)
            end
            local result_text = result_names[result] or string.format("result %d", result)
            if code >= 0xE0 and code <= 0xE2 then
                result_text = result == 0 and "Accepted" or string.format("Refused (%d)", result)
            end
            name = name .. ": " .. result_text
        else
            tree:add(f.directed, tvb(2, 1))
            local handler = request_dissectors[code]
            if handler then
                detail = handler(tvb, pinfo, tree)
            else
                if tvb:len() > 3 then tree:add(f.extra, tvb(3)) end
            end
        end
        return detail and (name .. ", " .. detail) or name
    end)
    if not ok then
        if info ~= Truncated then error(info, 0) end
        info = string.format("%s [truncated]", code_names[tvb:len() >= 2 and tvb(1, 1):uint() or -1] or "Datagram")
    end
    pinfo.cols.info:set(info)
    tree:append_text(", " .. info)
    return tvb:len()
end

DissectorTable.get("udp.port"):add(UNIT_PORT, korvane)
