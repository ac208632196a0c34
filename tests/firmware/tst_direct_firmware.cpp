// The direct path of the firmware update in the program: the progress window (dialog 177), the
// command's file check, and the whole command over real UDP against korvane-unitsim on
// 127.0.35.20-29, with the worker thread and its own link.
#include "command_context.h"
#include "direct_firmware_command.h"
#include "fleet.h"
#include "firmware_blocks.h"
#include "message_service.h"
#include "profile_store.h"
#include "progress_dlg.h"
#include "resource_packs.h"
#include "string_ids.h"
#include "unit_record.h"
#include "../ipset/unitsim_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace korvane {
namespace {

constexpr std::uint32_t UnitAddress(int last)
{
    // Builds the host-order value for 127.0.35.last with the second octet left at zero. For
    // example, last 20 gives 0x7F000000 | 0x2300 | 0x14 = 0x7F002314.
    return (127u << 24) | (35u << 8) | static_cast<std::uint32_t>(last);
}

UnitRecord Unit(std::uint8_t modelCode, int last)
{
    UnitRecord u;
    u.modelCode = modelCode;
    u.ipAddress = UnitAddress(last);
    // The last MAC byte is the octet itself as a raw byte, so unit 20 ends in 0x14.
    u.macAddress = {0x02, 0x4B, 0x56, 0x35, 0x00, static_cast<std::uint8_t>(last)};
    const std::string_view name = "Sensor 1";
    // SetUnitName takes raw bytes. SimUnitOf later copies nameLength bytes back, so the simulator
    // reports the same name.
    SetUnitName(u, std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    return u;
}

sim::SimUnit SimUnitOf(const UnitRecord& record, const std::string& output)
{
    sim::SimUnit u;
    u.modelCode = record.modelCode;
    u.mac = record.macAddress;
    u.ip = record.ipAddress;
    u.address = record.ipAddress;
    u.name = {record.unitName.begin(), record.unitName.begin() + record.nameLength};
    // The simulator writes the firmware it assembles to this file, and the tests read it back with
    // read() to compare it with what was sent.
    u.transfer.outputPath = output;
    return u;
}

QByteArray FirmwareFile(int size, FirmwareIdGroup group)
{
    // The body uses the same (i*7+3) byte pattern. The identification value is written at
    // kIdentificationOffset only when the file is at least kMinimumFirmwareSize bytes, so shorter
    // files carry no identification.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    if (size >= static_cast<int>(kMinimumFirmwareSize)) {
        const auto id = IdentificationValue(group);
        std::copy(id.begin(), id.end(), bytes.begin() + kIdentificationOffset);
    }
    return bytes;
}

// A socket factory that counts the sockets made (each is a real UDP socket).
struct CountingSockets {
    // The lambda captures a copy of the shared pointer, so the count stays valid after the factory
    // is copied into context.sockets and used from other threads.
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
    SocketFactory factory()
    {
        return [made = made] {
            ++*made;
            return MakeUdpSocket();
        };
    }
};

} // namespace

class TestDirectFirmware : public QObject {
    Q_OBJECT

    QTemporaryDir profile;
    // Holds both the firmware files the tests write and the simulator's output files. path()
    // resolves a name inside it.
    QTemporaryDir dir;
    MessageRecorder messages;
    test::UnitsimProcess unitsim;

    // All three units live in one simulator, started once in initTestCase, and each test talks to
    // one of them by its address.
    const UnitRecord zm = Unit(0x54, 20);      // answers every block after 150 ms
    const UnitRecord talus = Unit(0x53, 21);
    const UnitRecord rook = Unit(0x5F, 22);    // refuses block 1 with status 5

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString write(const char* name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    QByteArray read(const char* name) const
    {
        QFile f(path(name));
        // A missing output file reads as empty, so comparing it with the sent firmware fails
        // instead of erroring.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The profile folder and language 0 (the Japanese row in the language test) are set up
        // before any window is built.
        ProfileStore::useFolder(profile.path());
        ResourcePacks::setSearchFolders({QCoreApplication::applicationDirPath()});
        QVERIFY(ResourcePacks::loadLibrary(0));
        sim::SimFleet fleet;
        fleet.units.push_back(SimUnitOf(zm, path("zm-out.bin").toStdString()));
        // zm's fault settings add a 150 ms delay and list command 0x61. The 1024-byte test needs
        // the transfer to last long enough for its timer to act.
        fleet.units.back().faults.delayMs = 150;
        fleet.units.back().faults.commands = {0x61};
        fleet.units.push_back(SimUnitOf(talus, path("talus-out.bin").toStdString()));
        fleet.units.push_back(SimUnitOf(rook, path("rook-out.bin").toStdString()));
        // rook's transfer answers block 1 with status 5. The status-5 test expects a unit-state
        // message and no output file.
        fleet.units.back().transfer.faultBlock = 1;
        fleet.units.back().transfer.faultStatus = 5;
        const QString failure = unitsim.start(fleet, dir.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { unitsim.stop(); }
    void init() { messages.clear(); }

    void ProgressWindow_AdvanceStopsAtTheRange_EscAndCloseDoNothingUntilFinished()
    {
        CProgressDlg window(1000);
        QVERIFY(window.templateLoaded());
        window.prepare();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* bar = window.findChild<QProgressBar*>(QStringLiteral("c1149"));
        QVERIFY(bar);
        QCOMPARE(bar->maximum(), 1000);
        QCOMPARE(bar->value(), 0);
        // The four calls would add up to 1024, but the position and the bar both stop at the range
        // given to the constructor.
        for (int k = 0; k < 4; ++k)
            window.Advance(256);
        QCOMPARE(window.position(), 1000);  // 1024 would overrun the 1000-byte file
        QCOMPARE(bar->value(), 1000);

        // Neither Esc nor close() hides the window while it runs. Only finish() below closes it,
        // and it does so with Accepted.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        window.close();
        QVERIFY(window.isVisible());
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));

        window.finish();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void Command_1024ByteFile_ShowsProgressIgnoresEscAndEndsWith10120()
    {
        const QByteArray file = FirmwareFile(1024, FirmwareIdGroup::ZmQ2);
        const QString chosen = write("zm.bin", file);
        CommandContext context;

        // While the transfer runs (four blocks, 150 ms each): Esc twice, and the bar watched.
        bool escapeLeftItOpen = false;
        int highest = 0;
        int maximum = -1;
        QElapsedTimer shownFor;
        // OnDirectFirmwareUpdate does not return until the transfer ends, but the modal progress
        // window keeps the event loop running, so this 20 ms timer fires during the transfer and
        // finds the window as the active modal widget.
        QTimer watcher;
        watcher.setInterval(20);
        int escapes = 0;
        connect(&watcher, &QTimer::timeout, this, [&] {
            auto* window = qobject_cast<CProgressDlg*>(QApplication::activeModalWidget());
            if (!window)
                return;
            if (!shownFor.isValid())
                shownFor.start();
            auto* bar = window->findChild<QProgressBar*>(QStringLiteral("c1149"));
            maximum = bar->maximum();
            highest = std::max(highest, bar->value());
            // Esc is sent once after the window has been seen for more than 100 ms and once after
            // more than 200 ms. Both fall inside four 150 ms blocks, about 600 ms.
            if (escapes < 2 && shownFor.elapsed() > 100 * (escapes + 1)) {
                ++escapes;
                QTest::keyClick(window, Qt::Key_Escape);
                // Only the result of the latest Esc is kept, so the check below covers the second
                // press.
                escapeLeftItOpen = window->isVisible() && QApplication::activeModalWidget() == window;
            }
        });
        watcher.start();
        OnDirectFirmwareUpdate(context, zm, chosen, nullptr);
        watcher.stop();

        QCOMPARE(escapes, 2);
        QVERIFY(escapeLeftItOpen);
        QCOMPARE(maximum, 1024);
        // 768 is three of the four 256-byte blocks. The window can close between 20 ms ticks, so
        // the final 1024 may never be seen.
        QVERIFY(highest >= 768);
        QCOMPARE(messages.ids(), QList<int>{text::kFirmwareStarted});
        QCOMPARE(messages.shown.front().kind, MessageKind::Error);  // OK button, no icon
        QCOMPARE(read("zm-out.bin"), file);
    }

    void Command_1000ByteFile_TheUnitAssemblesItExactly()
    {
        const QByteArray file = FirmwareFile(1000, FirmwareIdGroup::Talus);
        CommandContext context;
        // Every byte of a 1000-byte file, which is not a multiple of the 256-byte blocks seen in
        // the 1024-byte test, must come out in the unit's output.
        OnDirectFirmwareUpdate(context, talus, write("talus.bin", file), nullptr);
        QCOMPARE(messages.ids(), QList<int>{text::kFirmwareStarted});
        QCOMPARE(read("talus-out.bin"), file);
    }

    void Command_Status5OnABlock_Says10134AndTheUnitWritesNothing()
    {
        CommandContext context;
        // The refused block leads to kFirmwareUnitState only, and the simulator never creates
        // rook's output file.
        OnDirectFirmwareUpdate(context, rook, write("rook.bin", FirmwareFile(2048, FirmwareIdGroup::Rook)), nullptr);
        QCOMPARE(messages.ids(), QList<int>{text::kFirmwareUnitState});
        QVERIFY(!QFile::exists(path("rook-out.bin")));
    }

    void Command_FileRefused_NothingIsSent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("message");
        // One row is a file one byte short of a 544-byte build, so it carries no identification.
        // The other has a valid size but the Rook identification, sent to the ZM-Q2 unit. Both
        // must be refused with kFirmwareFileContent.
        QTest::newRow("543 bytes") << FirmwareFile(544, FirmwareIdGroup::ZmQ2).left(543) << text::kFirmwareFileContent;
        QTest::newRow("Rook file for a ZM-Q2") << FirmwareFile(4096, FirmwareIdGroup::Rook) << text::kFirmwareFileContent;
    }
    void Command_FileRefused_NothingIsSent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, message);
        CountingSockets sockets;
        CommandContext context;
        // The counting factory replaces the context's sockets, so a count of 0 shows that the file
        // check refused the file before any link was opened.
        context.sockets = sockets.factory();
        OnDirectFirmwareUpdate(context, zm, write("refused.bin", bytes), nullptr);
        QCOMPARE(messages.ids(), QList<int>{message});
        QCOMPARE(sockets.made->load(), 0);
        // Passes when no top-level widget exists or none is modal, so no progress window is left
        // behind.
        QVERIFY(QApplication::topLevelWidgets().count() == 0 || !QApplication::activeModalWidget());
    }

    void Command_FileCannotBeOpened_Says10119WithEightFs()
    {
        CountingSockets sockets;
        CommandContext context;
        context.sockets = sockets.factory();
        // An unopenable file gives the general result-code message carrying 0xFFFFFFFF(H), and no
        // socket is made.
        OnDirectFirmwareUpdate(context, zm, path("no-such.bin"), nullptr);
        QCOMPARE(messages.ids(), QList<int>{text::kResultCode});
        QVERIFY2(messages.shown.front().text.contains(QStringLiteral("0xFFFFFFFF(H)")),
                 qPrintable(messages.shown.front().text));
        QCOMPARE(sockets.made->load(), 0);
    }

    void ProgressWindow_BothLanguages_CaptionAndBar_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::newRow("jp") << 0 << QStringLiteral("ダウンロード中...");
        QTest::newRow("en") << 1 << QStringLiteral("Downloading...");
    }
    void ProgressWindow_BothLanguages_CaptionAndBar()
    {
        QFETCH(int, language);
        QFETCH(QString, caption);
        // The language is loaded before the window is built so the caption comes from that pack.
        // The inner block destroys the window before language 0 is restored for later tests.
        QVERIFY(ResourcePacks::loadLibrary(language));
        {
            CProgressDlg window(1000);
            QVERIFY(window.templateLoaded());
            QCOMPARE(window.windowTitle(), caption);
            window.prepare();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.Advance(512);
            // Set KORVANE_PREVIEW_DIR to look at the window.
            const QString preview = qEnvironmentVariable("KORVANE_PREVIEW_DIR");
            // A picture is saved only when the variable is set, one per data row, for example
            // progress177-en.png.
            if (!preview.isEmpty())
                window.grab().save(QStringLiteral("%1/progress177-%2.png").arg(preview, QString::fromLatin1(QTest::currentDataTag())));
            window.finish();
        }
        QVERIFY(ResourcePacks::loadLibrary(0));
    }
};

} // namespace korvane

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(korvane::TestDirectFirmware)
#include "tst_direct_firmware.moc"
