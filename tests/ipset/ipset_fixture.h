#pragma once
// Shared set-up of the IP/MAC setting tests: a private profile, the Japanese language library
// (dialog 142 is only there), a message recorder, and units built field by field.
#include "message_service.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "unit_record.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace korvane::test {

inline std::uint32_t Ip(int a, int b, int c, int d)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | std::uint32_t(d);
}

// A unit on 192.168.0.0/24 as a search would have listed it.
inline UnitRecord MakeUnit(std::uint8_t modelCode, std::string_view name = "Press 1", std::uint8_t dhcp = 0)
{
    UnitRecord u;
    u.modelCode = modelCode;
    u.dhcp = dhcp;
    u.ipAddress = Ip(192, 168, 0, 10);
    u.subnetMask = Ip(255, 255, 255, 0);
    u.defaultGateway = Ip(192, 168, 0, 1);
    u.macAddress = {0x02, 0x4B, 0x56, 0x00, 0x00, modelCode};
    u.firmwareVersion = {1, 35};
    u.listenPort = {0x21, 0x34};  // 8500
    SetUnitName(u, std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    return u;
}

// A mouse click where a user clicks: on the text, near the left edge (a radio button takes
// clicks only on its indicator and label, not in the empty width its layout gives it).
inline void ClickButton(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(qMin(10, button->width() / 2), button->height() / 2));
}

// Every test object of this folder starts from this: nothing reaches the user's profile and no
// message box can block.
class IpSetFixture {
public:
    IpSetFixture()
    {
        ProfileStore::useFolder(m_profile.path());
        ResourcePacks::setSearchFolders({QCoreApplication::applicationDirPath()});
    }
    bool loadJapanese() { return ResourcePacks::loadLibrary(0); }
    bool loadEnglish() { return ResourcePacks::loadLibrary(1); }

    MessageRecorder messages;

private:
    QTemporaryDir m_profile;
};

} // namespace korvane::test
