#include "profile_store.h"

#include "message_service.h"
#include "string_ids.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <memory>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Creates the missing folders of `folder` (absolute path, local 8-bit encoding) for the owner only.
void makeOwnerOnlyFolders(const QByteArray& folder)
{
    for (qsizetype slash = folder.indexOf('/', 1); ; slash = folder.indexOf('/', slash + 1)) {
        // An existing folder stays as it is; any other failure shows in the write that follows.
        (void)::mkdir((slash < 0 ? folder : folder.left(slash)).constData(), 0700);
        if (slash < 0)
            return;
    }
}

// The profile may hold unit passwords (section "UnitAccess"), so its file is the owner's alone.
// The file is created 0600 before the store first writes it: the store replaces the file at each
// write by a new one that keeps the old file's permission bits, so it is never readable by
// others, not even for a moment. A file we own with wider bits (an older version, a copy) is
// tightened; someone else's file is left alone.
void keepOwnerOnly(const QString& filePath)
{
    const QByteArray path = QFile::encodeName(filePath);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0)
        makeOwnerOnlyFolders(path.left(slash));
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        (void)::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
}
#else
// Windows keeps the profile in the user's registry hive; macOS in the user's preferences.
void keepOwnerOnly(const QString&) {}
#endif

// For a write: the section of a store whose file is private to its owner.
std::unique_ptr<QSettings> openSectionForWriting(const QString& section)
{
    auto s = openSection(section);
    keepOwnerOnly(s->fileName());
    return s;
}

// "The settings cannot be saved: %1 cannot be written. ..."
using text::kProfileNotWritable;

// Whether this run has told the user that its profile cannot be written. Once is enough: every
// later write fails the same way. Reset when the store is pointed at another folder.
bool& writeFailureReported()
{
    static bool reported = false;
    return reported;
}

// Writes the value through at once: a store that cannot be written would otherwise drop every
// change without a word.
void writeThrough(QSettings& s)
{
    s.sync();
    if (s.status() != QSettings::AccessError || writeFailureReported())
        return;
    writeFailureReported() = true;
    ShowMessage(kProfileNotWritable, MessageKind::Error, {QDir::toNativeSeparators(s.fileName())});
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
    const auto s = openSectionForWriting(section);
    s->setValue(key, value);
    writeThrough(*s);
}

void ProfileStore::writeString(const QString& section, const QString& key, const QString& value)
{
    const auto s = openSectionForWriting(section);
    s->setValue(key, value);
    writeThrough(*s);
}

bool ProfileStore::contains(const QString& section, const QString& key)
{
    const auto s = openSection(section);
    return s->contains(key);
}

void ProfileStore::useFolder(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    writeFailureReported() = false;
}

void ProfileStore::sync()
{
    QSettings(QStringLiteral("Ostrel"), QStringLiteral("Talon Toolset")).sync();
}

} // namespace korvane
