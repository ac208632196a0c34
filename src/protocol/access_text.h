#pragma once
// The access texts the units expect (IP-setting passwords per family, the data-logger and MAC
// presets, the FTP login substitutes). They are settings: profile section "UnitAccess", key
// AccessTextKey(), default DefaultAccessText(). This library never reads the profile; the
// program resolves them and hands them to the builders. Never log, print or show them.
#include <functional>
#include <string>
#include <string_view>

namespace korvane {

enum class AccessText {
    CorvoBream, Amper, ZmTalusLanWattle, TalusCpu, Ferro9, TalusCcu, Pela, CorvoH, RookA,
    RookB, VexaS, LoggerUser, LoggerPassword, MacUser, MacPassword, FtpUser, FtpPassword
};
inline constexpr int kAccessTextCount = 17;

inline constexpr const char* kAccessSection = "UnitAccess";

const char* AccessTextKey(AccessText which) noexcept;          // e.g. "CorvoBream"
std::string_view DefaultAccessText(AccessText which) noexcept;

// How the program resolves an access text (profile value or default).
using AccessTextLookup = std::function<std::string(AccessText)>;
// A lookup that answers the defaults (tests, the simulator, korvanectl without a profile).
AccessTextLookup DefaultAccessTexts();

} // namespace korvane
