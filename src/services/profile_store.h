#pragma once
// The per-user profile store: every value lives under "KV/<section>/<key>" of the settings
// of organisation "Ostrel", application "Talon Toolset" (on Windows the same registry path
// the units' other tools use). Values are read afresh at every use, never cached here.
#include <QString>

namespace korvane {

template <typename T>
struct ProfileKey {
    const char* section;
    const char* key;
    T fallback;
};

using IntKey = ProfileKey<int>;
using TextKey = ProfileKey<const char*>;

class ProfileStore {
public:
    static int readInt(const QString& section, const QString& key, int fallback);
    static QString readString(const QString& section, const QString& key, const QString& fallback = {});
    static void writeInt(const QString& section, const QString& key, int value);
    static void writeString(const QString& section, const QString& key, const QString& value);
    static bool contains(const QString& section, const QString& key);

    static int read(const IntKey& k) { return readInt(QLatin1String(k.section), QLatin1String(k.key), k.fallback); }
    static QString read(const TextKey& k)
    {
        return readString(QLatin1String(k.section), QLatin1String(k.key), QString::fromUtf8(k.fallback));
    }
    static void write(const IntKey& k, int v) { writeInt(QLatin1String(k.section), QLatin1String(k.key), v); }
    static void write(const TextKey& k, const QString& v)
    {
        writeString(QLatin1String(k.section), QLatin1String(k.key), v);
    }

    // Points the store at a private folder (tests): nothing then touches the user's profile.
    static void useFolder(const QString& folder);
    // Writes pending values to their file now (the store also does this on its own).
    static void sync();
};

// Keys that several parts of the program share. Keys owned by one part live beside it.
namespace keys {
inline constexpr IntKey kUseCheckFlag{"Enviroment", "use_checkflg", 0};
inline constexpr IntKey kSearchAddress{"Enviroment", "ipaddress", -1};
inline constexpr IntKey kLanguage{"Enviroment", "Language", 0};
inline constexpr IntKey kLangCheck{"Enviroment", "LangCheck", 0};
inline constexpr IntKey kLangVersion{"Lang", "Version", 0};
inline constexpr IntKey kOwnIpCheck{"SetOwnIP", "OwnIPCheck", 1};
inline constexpr IntKey kOwnIpCur{"SetOwnIP", "OwnIPCur", 0};
inline constexpr TextKey kOwnIp{"SetOwnIP", "OwnIP", ""};
inline constexpr TextKey kCurrentFolder{"Settings", "Current Folder", ""};
} // namespace keys

} // namespace korvane
