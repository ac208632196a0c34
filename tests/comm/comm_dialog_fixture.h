#pragma once
// Shared set-up of the cassette dialog tests: a private profile, the Japanese language library,
// a message recorder, cassette records built field by field, and typing as a user types.
#include "comm_record.h"
#include "ip_address_ctrl.h"
#include "korvane_dialog.h"
#include "message_service.h"
#include "profile_store.h"
#include "resource_packs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

namespace korvane::test {

inline std::uint32_t Ip(int a, int b, int c, int d)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | std::uint32_t(d);
}

// A Corvo ET5 on firmware 1.35 as a settings read would have filled it: TCP, computer link,
// server connection, and a configured option block.
inline CommRecord CassetteRecord(std::uint8_t modelCode = 0x25)
{
    CommRecord r;
    r.modelCode = modelCode;
    r.firmwareVersion = {0x01, 0x35};
    r.ipAddress = Ip(192, 168, 0, 10);
    r.modeByte = 0x00;
    r.connectionByte = 0x00;
    r.baudCode = 1;
    r.serverPort = 9094;
    r.serverIdleTimeout = 60;
    r.destinationIp = Ip(192, 168, 0, 20);
    r.destinationPort = 9094;
    r.sourcePort = 0;
    r.clientIdleTimeout = 30;
    r.retryInterval = 5;
    r.extendedFormat = 1;
    return r;
}

class CommDialogFixture {
public:
    CommDialogFixture()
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

inline void Open(CKorvaneDialog& dlg)
{
    dlg.prepare();
    dlg.show();
}

// Replaces an edit's text by typing: select everything, then the keys.
inline void Type(CKorvaneDialog& dlg, int id, const QString& text)
{
    auto* edit = dlg.control<QLineEdit>(id);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

inline void TypeAddress(CKorvaneDialog& dlg, int id, std::uint32_t address)
{
    auto* ctrl = dlg.control<CIpAddressCtrl>(id);
    for (int i = 0; i < 4; ++i) {
        QLineEdit* field = ctrl->field(i);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number((address >> (24 - 8 * i)) & 0xFF));
    }
}

// Moves a combo's selection with the arrow keys, as a user does without opening it.
inline void ChooseIndex(CKorvaneDialog& dlg, int id, int index)
{
    auto* combo = dlg.control<QComboBox>(id);
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

inline void Press(CKorvaneDialog& dlg, int id)
{
    auto* button = dlg.control<QAbstractButton>(id);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(qMin(10, button->width() / 2), button->height() / 2));
}

inline QString Text(CKorvaneDialog& dlg, int id)
{
    return dlg.control<QLineEdit>(id)->text();
}

inline QList<int> Ids(std::initializer_list<int> ids)
{
    return QList<int>(ids);
}

inline QStringList Typed(std::initializer_list<const char*> entries)
{
    QStringList out;
    for (const char* e : entries)
        out << QString::fromLatin1(e);
    return out;
}

// Types "control=text" entries, into a disabled edit too (enabled for the typing only): the
// record could hold the value, and the checks of the other side must leave it alone.
inline void TypeEntries(CKorvaneDialog& dlg, const QStringList& entries)
{
    for (const QString& entry : entries) {
        const int id = entry.section(u'=', 0, 0).toInt();
        const bool enabled = dlg.controlWidget(id)->isEnabled();
        dlg.controlWidget(id)->setEnabled(true);
        Type(dlg, id, entry.section(u'=', 1));
        dlg.controlWidget(id)->setEnabled(enabled);
    }
}

// A user's double click: press, release, the double-click press, release.
inline void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Runs `act` on the next modal dialog once it shows (bounded: gives up after 5 s, and stops
// with `owner`).
inline void OnNextModal(QObject* owner, std::function<void(CKorvaneDialog&)> act)
{
    auto* timer = new QTimer(owner);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, act] {
        if (auto* dlg = qobject_cast<CKorvaneDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dlg);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace korvane::test
