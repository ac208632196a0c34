/*
 * Reads and writes integer and string values in the platform settings store, under fixed
 * organisation and application names. Each section is a group below "KV/". Every call opens its
 * own QSettings, so no handle is kept between calls.
 */
#include "profile_store.h"

#include <QSettings>

#include <memory>

namespace korvane {
namespace {

QString groupOf(const QString& section)
{
    return QStringLiteral("KV/") + section;
}

// Each use opens the store anew, so every value is read afresh.
std::unique_ptr<QSettings> openSection(const QString& section)
{
    auto s = std::make_unique<QSettings>(QStringLiteral("Ostrel"), QStringLiteral("Talon Toolset"));
    s->beginGroup(groupOf(section));
    return s;
}

} // namespace

int ProfileStore::readInt(const QString& section, const QString& key, int fallback)
{
    const auto s = openSection(section);
    const QVariant v = s->value(key);
    if (!v.isValid())
        return fallback;
    bool ok = false;
    // Stored as a 32-bit value: texts like "4294967295" written by other tools read back as -1.
    const qlonglong n = v.toLongLong(&ok);
    // Text that is not a number returns the fallback. Numbers wrap modulo 2^32, so 4294967296
    // reads back as 0.
    return ok ? static_cast<int>(static_cast<quint32>(n)) : fallback;
}

QString ProfileStore::readString(const QString& section, const QString& key, const QString& fallback)
{
    const auto s = openSection(section);
    const QVariant v = s->value(key);
    return v.isValid() ? v.toString() : fallback;
}

void ProfileStore::writeInt(const QString& section, const QString& key, int value)
{
    const auto s = openSection(section);
    s->setValue(key, value);
}

void ProfileStore::writeString(const QString& section, const QString& key, const QString& value)
{
    const auto s = openSection(section);
    s->setValue(key, value);
}

bool ProfileStore::contains(const QString& section, const QString& key)
{
    const auto s = openSection(section);
    return s->contains(key);
}

void ProfileStore::useFolder(const QString& folder)
{
    // Qt applies a new path only to QSettings objects created afterwards; since each call here
    // opens a fresh one, the next read or write already uses the folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void ProfileStore::sync()
{
    // A temporary object is enough, because QSettings instances with the same names share one
    // backing store.
    QSettings(QStringLiteral("Ostrel"), QStringLiteral("Talon Toolset")).sync();
}

} // namespace korvane
