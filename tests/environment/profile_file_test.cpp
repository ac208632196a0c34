// The profile file may hold unit passwords (section "UnitAccess"): whatever writes it, only its
// owner can read it, also when the folder or the file did not exist before.
#include "profile_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

namespace korvane {
namespace {

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// A usual umask, so that nothing here passes only because the test runner's umask is strict.
class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldMask = ::umask(022);
        m_folder = m_dir.filePath(QStringLiteral("config"));
        ProfileStore::useFolder(m_folder);
    }
    void TearDown() override { ::umask(m_oldMask); }

    QString profileFolder() const { return m_folder + QStringLiteral("/Ostrel"); }
    QString profileFile() const { return profileFolder() + QStringLiteral("/Talon Toolset.conf"); }

    QTemporaryDir m_dir;
    QString m_folder;
    mode_t m_oldMask = 022;
};

TEST_F(ProfileFileTest, FirstWrite_CreatesTheFileForItsOwnerOnly_InFoldersOnlyTheOwnerCanEnter)
{
    ASSERT_FALSE(QDir(m_folder).exists());
    ProfileStore::writeString(QStringLiteral("UnitAccess"), QStringLiteral("CorvoBream"), QStringLiteral("N3wPass"));
    ProfileStore::sync();
    EXPECT_EQ(ModeOf(profileFile()), 0600u);
    EXPECT_EQ(ModeOf(profileFolder()), 0700u);
    EXPECT_EQ(ModeOf(m_folder), 0700u);
    EXPECT_EQ(ProfileStore::readString(QStringLiteral("UnitAccess"), QStringLiteral("CorvoBream")),
              QStringLiteral("N3wPass"));

    // Each later write replaces the file; the new one keeps the owner-only bits.
    ProfileStore::writeInt(QStringLiteral("Enviroment"), QStringLiteral("Language"), 1);
    ProfileStore::sync();
    EXPECT_EQ(ModeOf(profileFile()), 0600u);
}

TEST_F(ProfileFileTest, ExistingFileOthersCouldRead_IsTightenedAtTheNextWrite_KeepingItsValues)
{
    ASSERT_TRUE(QDir().mkpath(profileFolder()));
    {
        QFile file(profileFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[KV]\nUnitAccess\\CorvoBream=0ld\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(profileFile()).constData(), 0644), 0);
    ASSERT_EQ(ModeOf(profileFolder()), 0755u);

    ProfileStore::writeInt(QStringLiteral("Enviroment"), QStringLiteral("Language"), 1);
    ProfileStore::sync();
    EXPECT_EQ(ModeOf(profileFile()), 0600u);
    EXPECT_EQ(ModeOf(profileFolder()), 0755u);  // a folder the user made stays as it is
    EXPECT_EQ(ProfileStore::readString(QStringLiteral("UnitAccess"), QStringLiteral("CorvoBream")),
              QStringLiteral("0ld"));
    EXPECT_EQ(ProfileStore::readInt(QStringLiteral("Enviroment"), QStringLiteral("Language"), 0), 1);
}

} // namespace
} // namespace korvane
