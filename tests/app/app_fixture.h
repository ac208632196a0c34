#pragma once
// What every shell and list test starts from: a profile of its own in a temporary folder,
// message boxes recorded instead of shown, and the language libraries of the test's own folder.
#include "message_service.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "unit_record.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string_view>

namespace korvane::test {

class TempProfile {
public:
    TempProfile()
    {
        ProfileStore::useFolder(m_dir.path());
        ResourcePacks::setSearchFolders({QCoreApplication::applicationDirPath()});
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

inline std::uint32_t Ipv4(int a, int b, int c, int d)
{
    return static_cast<std::uint32_t>((a << 24) | (b << 16) | (c << 8) | d);
}

inline UnitRecord MakeUnit(std::uint8_t model, std::string_view name, std::uint32_t ip, std::uint8_t macLast,
                           std::uint8_t state = 0)
{
    UnitRecord u;
    u.modelCode = model;
    u.ipAddress = ip;
    u.subnetMask = Ipv4(255, 255, 255, 0);
    u.macAddress = {0x02, 0x4B, 0x56, 0x00, 0x00, macLast};
    u.firmwareVersion = {0x01, 0x23};
    u.listenPort = {0x21, 0x34};
    u.operatingState = state;
    SetUnitName(u, std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    return u;
}

} // namespace korvane::test
