// The unit list: sorting (and the records following their rows), column show/hide and their
// persistence, the context menu, double click, the maintenance keys, command enabling, and a
// search over the in-process simulated LAN.
#include "app_fixture.h"

#include "command_router.h"
#include "environment_settings.h"
#include "ip_set_command.h"
#include "korvane_dialog.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "list_sort.h"
#include "simulated_lan.h"
#include "unit_command.h"
#include "virtual_clock.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace korvane;
using korvane::test::Ipv4;
using korvane::test::MakeUnit;
using korvane::test::TempProfile;

namespace {

// Profile section that holds the list's column layout; the tests read and write its "Column Width
// NN" and "Column Item NN" keys directly to check what the view stores and restores.
const QString kSettings = QStringLiteral("Settings");

// A list as the main window has it: document, view, the view's commands on a router.
struct ListFixture {
    // A reference to the test's own context, so hooks that a test assigns to m_context after
    // building the fixture (runDialog, chooseOpenFile and others) are still seen by the view and
    // its commands.
    CommandContext& context;
    // The document is also the view's model: rows come from doc.index and the header text from
    // doc.headerData. It is declared before the view, so it is destroyed after the view that
    // points at it.
    CKorvaneDoc doc;
    CommandRouter router;
    // Held in a unique_ptr so it can be built in the constructor body, once doc and router exist.
    // As the last member it is destroyed first, which presumably is when the column layout is
    // written to the profile, as the restart tests expect.
    std::unique_ptr<CKorvaneView> view;

    // Order matters: the view needs the document and context first; its commands must be on the
    // router before anything is executed; OnInitialUpdate reads the stored layout. Showing it at
    // 1100 pixels wide gives the header and rows real geometry, so the simulated mouse clicks land
    // on sections and rows.
    explicit ListFixture(CommandContext& commands)
        : context(commands)
    {
        view = std::make_unique<CKorvaneView>(&doc, context);
        view->RegisterCommands(router);
        view->OnInitialUpdate();
        view->resize(1100, 400);
        view->show();
    }
    // Texts in model row order, that is, what the list shows from top to bottom for one logical
    // column.
    QStringList column(int logical) const
    {
        QStringList out;
        for (int r = 0; r < doc.GetUnitCount(); ++r)
            out << doc.CellText(r, logical);
        return out;
    }
    // What the records say, in record order (independent of the shown texts).
    QStringList recordIps() const
    {
        QStringList out;
        for (int r = 0; r < doc.GetUnitCount(); ++r) {
            const std::uint32_t ip = doc.GetUnit(r)->ipAddress;
            out << QStringLiteral("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 255).arg((ip >> 8) & 255).arg(ip & 255);
        }
        return out;
    }
    // Clicks 5 pixels inside the section's left edge, halfway down the header.
    // sectionViewportPosition takes a logical index, so hidden or moved sections before it do not
    // shift the target.
    void clickHeader(int logical)
    {
        const QHeaderView* h = view->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(logical) + 5, h->height() / 2));
    }
    // Uses the rectangle of column 0, so it relies on the name column being visible when a row is
    // clicked.
    QPoint rowCentre(int row) const
    {
        return view->visualRect(doc.index(row, 0)).center();
    }
};

// What a double click delivers: press and release (the press selects the row), then the
// double-click event and its release.
void doubleClick(ListFixture& f, const QPoint& at)
{
    QWidget* vp = f.view->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, at);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
}

} // namespace

class UnitListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The resource library is loaded once for the whole run. Each test still gets its own profile
    // in init().
    void initTestCase()
    {
        m_profile = std::make_unique<TempProfile>();
        QVERIFY(ResourcePacks::loadLibrary(0));
    }
    void cleanupTestCase()
    {
        // The library is released before the profile is dropped, which undoes initTestCase in
        // reverse order.
        ResourcePacks::releaseLibrary();
        m_profile.reset();
    }
    void init()
    {
        // A new temporary profile for every test, so column layouts and recent-application entries
        // written by one test cannot reach the next. Inside one test the profile persists, which
        // the restart tests depend on.
        m_profile = std::make_unique<TempProfile>();
        m_messages = std::make_unique<MessageRecorder>();
        // The environment is read after the new profile is in place, so it reflects this test's
        // empty profile. A test can then change it, for example by clearing a tool path.
        m_context->environment = ReadEnvironment();
    }
    void cleanup()
    {
        m_messages.reset();
        // Replacing the context drops every hook a test installed (dialogs, file choosers,
        // sockets, clock). The next init() fills the new context.
        m_context = std::make_unique<CommandContext>();
    }

    // Trace of the first row: the sort column's text "B" goes first with no space after it. Then
    // each column's text plus a space follows, with the sort column's own slot left empty: "B" +
    // "A " + " " + "C " gives "BA  C ". The IP column is padded to three digits per octet wherever
    // it sits.
    void sortKey_sortColumnInFrontIpNormalised_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<int>("ipColumn");
        QTest::addColumn<QString>("key");
        QTest::newRow("sort column first, no space between")
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")} << 1 << -1 << QStringLiteral("BA  C ");
        QTest::newRow("IP column normalised")
            << QStringList{QStringLiteral("10.0.0.9"), QStringLiteral("x")} << 0 << 0 << QStringLiteral("010.000.000.009 x ");
        QTest::newRow("IP column not sorted, still normalised")
            << QStringList{QStringLiteral("n"), QStringLiteral("1.2.3.400")} << 0 << 1 << QStringLiteral("n 001.002.003.000 ");
    }
    void sortKey_sortColumnInFrontIpNormalised()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, sortColumn);
        QFETCH(int, ipColumn);
        QFETCH(QString, key);
        QCOMPARE(ListSortKey(texts, sortColumn, ipColumn), key);
    }

    // Indices are 0 "ｱ", 1 the surrogate pair, 2 "b", 3 "a", 4 "b". Ascending gives a(3), b(2),
    // b(4), pair(1), ｱ(0). Descending gives 0, 1, 2, 4, 3. The equal "b" keys keep 2 before 4 in
    // both directions, which shows the order is stable and is not simply reversed for descending.
    void sortOrder_utf16CodeUnitsAndStable()
    {
        // U+1D400 is stored as D835 DC00, below U+FF71 by code unit though above it by code point.
        const QString high = QString::fromUcs4(U"\U0001D400");
        const std::vector<QString> keys{QStringLiteral("ｱ"), high, QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")};
        QCOMPARE(SortedRowOrder(keys, true), (std::vector<int>{3, 2, 4, 1, 0}));
        QCOMPARE(SortedRowOrder(keys, false), (std::vector<int>{0, 1, 2, 4, 3}));
    }

    void sort_withNameHidden_ordersIpNumerically()
    {
        ListFixture f(*m_context);
        for (const auto& [ip, mac] : {std::pair{Ipv4(10, 0, 0, 10), 1}, {Ipv4(10, 0, 0, 9), 2}, {Ipv4(10, 0, 0, 100), 3},
                                      {Ipv4(9, 0, 0, 1), 4}})
            f.doc.AddUnit(MakeUnit('%', "same", ip, static_cast<std::uint8_t>(mac)));
        f.router.execute(32783); // hide the unit name: the IP address becomes the first column
        QVERIFY(f.view->isColumnHidden(0));
        f.clickHeader(1);
        const QStringList expected{QStringLiteral("9.0.0.1"), QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.10"),
                                   QStringLiteral("10.0.0.100")};
        QCOMPARE(f.column(1), expected);
        QCOMPARE(f.recordIps(), expected);
    }

    // Units are added in the order Bravo, Alpha, Charlie with IPs .1, .3, .2, so a correct sort by
    // name or by IP always has to move rows.
    void sort_sameHeaderTwiceReverses_anotherHeaderThenDescends()
    {
        const auto fill = [](ListFixture& f) {
            f.doc.AddUnit(MakeUnit('%', "Bravo", Ipv4(10, 0, 0, 1), 1));
            f.doc.AddUnit(MakeUnit('-', "Alpha", Ipv4(10, 0, 0, 3), 2));
            f.doc.AddUnit(MakeUnit('$', "Charlie", Ipv4(10, 0, 0, 2), 3));
        };
        const QStringList abc{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
        const QStringList cba{QStringLiteral("Charlie"), QStringLiteral("Bravo"), QStringLiteral("Alpha")};
        {
            ListFixture f(*m_context);
            fill(f);
            f.clickHeader(0);
            QCOMPARE(f.column(0), abc);
            f.clickHeader(0);
            QCOMPARE(f.column(0), cba);
            QCOMPARE(f.view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        }
        {
            // One direction flag for all columns: after one click, another header sorts descending.
            ListFixture f(*m_context);
            fill(f);
            f.clickHeader(1);
            QCOMPARE(f.column(1), (QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.3")}));
            f.clickHeader(0);
            QCOMPARE(f.column(0), cba);
            QCOMPARE(f.recordIps(), (QStringList{QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.3")}));
        }
    }

    // Six units with IPs .60, .50, .40, .30, .20, .10 in row order. Row 1 holds .50. After sorting
    // ascending by IP the order is .10, .20, .30, .40, .50, .60, so the selection mark must move
    // to row 4 and still point at the same record.
    void sort_selectedRowKeepsItsRecord()
    {
        ListFixture f(*m_context);
        for (int i = 0; i < 6; ++i)
            f.doc.AddUnit(MakeUnit('%', "unit", Ipv4(10, 0, 0, 60 - 10 * i), static_cast<std::uint8_t>(i)));
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.rowCentre(1)); // 10.0.0.50
        QCOMPARE(f.view->SelectionMark(), 1);
        f.clickHeader(1);
        const int mark = f.view->SelectionMark();
        QCOMPARE(mark, 4);
        QCOMPARE(f.doc.CellText(mark, 1), QStringLiteral("10.0.0.50"));
        QCOMPARE(f.view->SelectedUnit()->ipAddress, Ipv4(10, 0, 0, 50));
        QVERIFY(f.view->selectionModel()->isRowSelected(mark, {}));
    }

    // Both units share MAC 7 and the MAC column is hidden. The records must still follow their
    // rows, so the pairing between rows and records cannot rest on the MAC.
    void sort_withMacHidden_andDuplicateMacs_recordsFollowRows()
    {
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit('%', "b", Ipv4(10, 0, 0, 2), 7));
        f.doc.AddUnit(MakeUnit('%', "a", Ipv4(10, 0, 0, 1), 7));
        f.router.execute(32787); // MAC address hidden
        f.clickHeader(0);
        QCOMPARE(f.column(0), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(f.recordIps(), (QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}));
    }

    // The startup width of 150 comes from the profile. The later change to 300 is not what comes
    // back after hide and show: showing restores the width read at startup. The router's check
    // state follows visibility, 1 when shown and 0 when hidden.
    void hideShow_restoresStartupWidth()
    {
        ProfileStore::writeInt(kSettings, QStringLiteral("Column Width 05"), 150);
        ListFixture f(*m_context);
        QCOMPARE(f.view->columnWidth(5), 150);
        f.view->setColumnWidth(5, 300);
        QCOMPARE(f.router.state(32787).check, 1);
        f.router.execute(32787);
        QVERIFY(f.view->isColumnHidden(5));
        QCOMPARE(f.router.state(32787).check, 0);
        f.router.execute(32787);
        QVERIFY(!f.view->isColumnHidden(5));
        QCOMPARE(f.view->columnWidth(5), 150);
    }

    // Leaving this block destroys the fixture, which is when the layout is written. Column 3 is
    // hidden after its width was set, and the test expects no width key for it, only a shown flag
    // of 0.
    void columnLayout_survivesRestart()
    {
        {
            ListFixture f(*m_context);
            f.view->setColumnWidth(1, 210);  // IP address
            f.view->setColumnWidth(3, 77);   // DHCP, then hidden: its width is not written
            f.router.execute(32785);
        }
        QCOMPARE(ProfileStore::readInt(kSettings, QStringLiteral("Column Width 02"), 0), 210);
        QCOMPARE(ProfileStore::readInt(kSettings, QStringLiteral("Column Item 03"), -1), 0);
        QVERIFY(!ProfileStore::contains(kSettings, QStringLiteral("Column Width 03")));
        QCOMPARE(ProfileStore::readInt(kSettings, QStringLiteral("Column Item 09"), -1), 1);
        // A second fixture on the same profile acts as a restart. Column 2 never had a width
        // stored, so it falls back to the view's default.
        ListFixture again(*m_context);
        QCOMPARE(again.view->columnWidth(1), 210);
        QVERIFY(again.view->isColumnHidden(3));
        QVERIFY(!again.view->IsColumnShown(3));
        QCOMPARE(again.view->columnWidth(2), CKorvaneView::kDefaultColumnWidth);
    }

    // Model 'T' in state 9 gets a checked continuous-output item, in state 2 an unchecked one, and
    // model '%' gets no such item. The later indices of the menu's actions shift with this.
    void contextMenu_zmInContinuousOutput_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("hasItem");
        QTest::addColumn<bool>("checked");
        QTest::newRow("ZM-Q2 in continuous output") << int('T') << 9 << true << true;
        QTest::newRow("ZM-Q2 initialising") << int('T') << 2 << true << false;
        QTest::newRow("Corvo ET5") << int('%') << 9 << false << false;
    }
    void contextMenu_zmInContinuousOutput()
    {
        QFETCH(int, model);
        QFETCH(int, state);
        QFETCH(bool, hasItem);
        QFETCH(bool, checked);
        // Only the first of the five recent-application entries is filled, so exactly one submenu
        // entry has text to show and can be chosen.
        ProfileStore::writeString(QStringLiteral("OpenApp"), QStringLiteral("OpenApp1"), QStringLiteral("http://192.168.0.10"));
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit(static_cast<std::uint8_t>(model), "u", Ipv4(10, 0, 0, 1), 1, static_cast<std::uint8_t>(state)));
        // With no selection the builder returns null. When it does return a menu, the caller owns
        // it, hence the unique_ptr below.
        QVERIFY(!f.view->BuildContextMenu(f.view.get())); // no selection: no menu
        f.view->SetSelectionMark(0);
        std::unique_ptr<QMenu> menu(f.view->BuildContextMenu(f.view.get()));
        QVERIFY(menu);
        const QList<QAction*> a = menu->actions();
        QCOMPARE(CommandRouter::commandOf(a.at(0)), 32772);
        QCOMPARE(CommandRouter::commandOf(a.at(2)), 32795);
        QMenu* recent = a.at(3)->menu();
        QVERIFY(recent);
        QCOMPARE(a.at(3)->text(), QStringLiteral("最近使ったファイル"));
        QCOMPARE(recent->actions().size(), 5);
        QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("http://192.168.0.10"));
        QCOMPARE(CommandRouter::commandOf(recent->actions().at(4)), 32813);
        // Only an entry that names something can be chosen.
        QVERIFY(recent->actions().at(0)->isEnabled());
        for (int i = 1; i < 5; ++i)
            QVERIFY2(!recent->actions().at(i)->isEnabled(), qPrintable(QString::number(32809 + i)));
        QVERIFY(a.at(4)->isSeparator());
        if (hasItem) {
            QCOMPARE(CommandRouter::commandOf(a.at(5)), 32823);
            QCOMPARE(a.at(5)->text(), QStringLiteral("連続出力"));
            QCOMPARE(a.at(5)->isChecked(), checked);
            QVERIFY(a.at(6)->isSeparator());
            QCOMPARE(CommandRouter::commandOf(a.at(7)), 32773);
        } else {
            QCOMPARE(CommandRouter::commandOf(a.at(5)), 32773);
        }
        // Opening the menu writes the five recent applications back.
        for (int i = 2; i <= 5; ++i)
            QVERIFY(ProfileStore::contains(QStringLiteral("OpenApp"), QStringLiteral("OpenApp%1").arg(i)));
    }

    // The marker file is looked up relative to the current directory, so the test switches into an
    // empty temporary folder and restores the old directory at the end.
    void ctrlI_needsTheMarkerFile()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        ListFixture f(*m_context);
        QList<int> opened;
        // The hook records the dialog's template id and rejects, so no real dialog is shown and
        // nothing is sent.
        m_context->runDialog = [&opened](QDialog& d) {
            opened << static_cast<CKorvaneDialog&>(d).templateId();
            return int(QDialog::Rejected);
        };
        f.view->setFocus();
        QTest::keyClick(f.view.get(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(opened.isEmpty());
        QVERIFY(m_messages->shown.isEmpty());

        // The file is looked up at every key press.
        QFile marker(QDir(folder.path()).filePath(QStringLiteral("kv1374.ini")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QTest::keyClick(f.view.get(), Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(opened, QList<int>{169});
        // Without Ctrl the key goes to the list itself, and the opened list stays at the single
        // earlier entry.
        QTest::keyClick(f.view.get(), Qt::Key_I); // without Ctrl: the list's own key
        QCOMPARE(opened, QList<int>{169});
        QVERIFY(QDir::setCurrent(previous));
    }

    // The MAC dialog learns the other listed units' addresses from the list: typing the
    // neighbour's address asks before two units share it.
    void ctrlM_anotherListedUnitsAddress_isAskedAbout()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        // Put back what the test changes, also when a check fails half way.
        struct Restore {
            QString folder;
            CommandContext& context;
            ~Restore()
            {
                context.runDialog = nullptr;
                QDir::setCurrent(folder);
            }
        } restore{previous, *m_context};
        QVERIFY(QDir::setCurrent(folder.path()));
        QFile marker(QDir(folder.path()).filePath(QStringLiteral("kv1374.ini")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit('$', "A", Ipv4(10, 0, 0, 1), 1));
        f.doc.AddUnit(MakeUnit('$', "B", Ipv4(10, 0, 0, 2), 2));
        f.doc.AddUnit(MakeUnit('$', "C", Ipv4(10, 0, 0, 3), 3));
        f.view->SetSelectionMark(1);
        // The first run types unit C's address while unit B is selected. The second run types B's
        // own address, assuming MakeUnit builds MACs that end in the byte it is given.
        QStringList typed{QStringLiteral("02:4B:56:00:00:03"), QStringLiteral("02:4B:56:00:00:02")};
        int runs = 0;
        // Each run prepares and shows the dialog so its controls exist, fills the six octet edits
        // (control ids 1012 to 1017), then clicks control 1.
        m_context->runDialog = [&](QDialog& dialog) {
            auto& d = static_cast<CKorvaneDialog&>(dialog);
            d.prepare();
            d.show();
            const QStringList octets = typed[runs++].split(QLatin1Char(':'));
            for (int i = 0; i < 6; ++i)
                d.control<QLineEdit>(1012 + i)->setText(octets[i]);
            d.control<QAbstractButton>(1)->click();
            return int(QDialog::Rejected);  // nothing is sent either way
        };
        // The question about a shared address is answered No. The test then checks that exactly
        // one message with id 10163 appeared and that it quotes the typed address.
        m_messages->answers = {MessageAnswer::No};
        f.view->setFocus();
        QTest::keyClick(f.view.get(), Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(runs, 1);
        QCOMPARE(m_messages->ids(), QList<int>{10163});
        QVERIFY(m_messages->shown.first().text.contains(QStringLiteral("02:4B:56:00:00:03")));

        // The selected unit's own address is no other unit's.
        m_messages->clear();
        QTest::keyClick(f.view.get(), Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(runs, 2);
        QVERIFY(m_messages->shown.isEmpty());
    }

    void doubleClick_corvoWithoutApplication_shows61237()
    {
        // With no Corvo tool path, a double click on a '%' unit shows message 61237 and never
        // reaches the startApplication hook. Once a path is set, the same double click starts it
        // once and shows nothing.
        m_context->environment.toolPath(Family::Corvo).clear();
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit('%', "Press", Ipv4(10, 0, 0, 1), 1));
        int started = 0;
        // Replaces the real launch, so the test only counts starts.
        f.view->startApplication = [&started](const UnitRecord&) { ++started; };
        doubleClick(f, f.rowCentre(0));
        QCOMPARE(m_messages->ids(), QList<int>{61237});
        QCOMPARE(started, 0);

        m_messages->clear();
        m_context->environment.toolPath(Family::Corvo) = QStringLiteral("/opt/scriva/scriva");
        doubleClick(f, f.rowCentre(0));
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(started, 1);
    }

    // For model 0x40 the double click opens a two-command menu instead of starting anything. The
    // menu position is the click point mapped to global coordinates.
    void doubleClick_converterShowsTheComMenu()
    {
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit(0x40, "Conv", Ipv4(10, 0, 0, 1), 1));
        QList<int> items;
        QPoint where;
        // The hook records the commands and the position and returns at once, so the test never
        // blocks in a real menu loop.
        f.view->execMenu = [&](QMenu* menu, const QPoint& pos) {
            for (QAction* a : menu->actions())
                items << CommandRouter::commandOf(a);
            where = pos;
        };
        const QPoint click = f.rowCentre(0);
        doubleClick(f, click);
        QCOMPARE(items, (QList<int>{32817, 32818}));
        QCOMPARE(where, f.view->viewport()->mapToGlobal(click));
        QVERIFY(m_messages->shown.isEmpty());
    }

    // The Talus rows differ only in firmware: 4.31 leaves IP setting off while 4.32 and A4.32
    // allow it. So the rule depends on the firmware bytes and not on the model alone.
    void commandEnabling_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("fw0");
        QTest::addColumn<int>("fw1");
        QTest::addColumn<bool>("ipSet");
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<bool>("settingsFile");
        QTest::newRow("Corvo ET5") << int('%') << 0x01 << 0x23 << true << true << true;
        QTest::newRow("signal converter") << 0x40 << 0x01 << 0x03 << true << true << true;
        QTest::newRow("Lumo-A") << int('\'') << 0x01 << 0x23 << false << true << false;
        QTest::newRow("MK-A") << int('0') << 0x01 << 0x10 << false << false << false;
        QTest::newRow("Talus CPU 4.31") << int('Q') << 0x04 << 0x31 << false << false << false;
        QTest::newRow("Talus CPU 4.32") << int('Q') << 0x04 << 0x32 << true << false << false;
        QTest::newRow("Talus CPU A4.32") << int('Q') << 0xA4 << 0x32 << true << false << false;
        QTest::newRow("Talus CCR/CCU") << int('S') << 0x01 << 0x05 << true << true << true;
        QTest::newRow("Ferro9") << 0x60 << 0x01 << 0x30 << true << false << false;
    }
    void commandEnabling()
    {
        QFETCH(int, model);
        QFETCH(int, fw0);
        QFETCH(int, fw1);
        QFETCH(bool, ipSet);
        QFETCH(bool, firmware);
        QFETCH(bool, settingsFile);
        ListFixture f(*m_context);
        UnitRecord u = MakeUnit(static_cast<std::uint8_t>(model), "u", Ipv4(10, 0, 0, 1), 1);
        u.firmwareVersion = {static_cast<std::uint8_t>(fw0), static_cast<std::uint8_t>(fw1)};
        f.doc.AddUnit(u);
        // Without a selection: IP setting and firmware update stay as they are, files are off.
        QVERIFY(f.router.state(32772).enabled);
        QVERIFY(f.router.state(32773).enabled);
        QVERIFY(!f.router.state(32796).enabled);
        f.view->SetSelectionMark(0);
        QCOMPARE(f.router.state(32772).enabled, ipSet);
        QCOMPARE(f.router.state(32773).enabled, firmware);
        for (int id : {32796, 32797, 32798})
            QCOMPARE(f.router.state(id).enabled, settingsFile);
        QVERIFY(f.router.state(32823).enabled);
        // A command that its rule disables does not run, whichever way it is triggered. (The
        // write-back asks for its file before anything is sent; the answer here is a cancel.)
        m_context->chooseOpenFile = [](const QString&, const QString&, const QString&) { return QString(); };
        QCOMPARE(f.router.execute(32797), settingsFile);
        // Resets the hook to an empty function so later code does not call a lambda from this
        // test.
        m_context->chooseOpenFile = {};
    }

    // The context menu's continuous output reaches its command: a ZM-Q2 that initialises is
    // refused before anything is sent; another family's row does nothing at all.
    void continuousOutput_routedToItsCommand()
    {
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit('T', "Gauge", Ipv4(10, 0, 0, 1), 1, 2));
        f.doc.AddUnit(MakeUnit('%', "Press", Ipv4(10, 0, 0, 2), 2));
        f.view->SetSelectionMark(0);
        // execute() returns true even though the command is refused: the refusal is shown as error
        // 10131, not reported through the return value.
        QVERIFY(f.router.execute(32823));
        QCOMPARE(m_messages->ids(), QList<int>{10131});
        QCOMPARE(m_messages->shown.first().kind, MessageKind::Error);
        m_messages->clear();
        f.view->SetSelectionMark(1);
        // For a '%' unit the same command succeeds and shows nothing.
        QVERIFY(f.router.execute(32823));
        QVERIFY(m_messages->shown.isEmpty());
    }

    // The firmware update of the selected row opens its file dialog in the remembered folder.
    void firmwareUpdate_selectedUnit_opensTheFileDialog()
    {
        QStringList folders;
        // The remembered folder is set before the fixture is built, and the chooser hook records
        // the folder it is handed.
        m_context->currentFolder = QStringLiteral("/fw/");
        m_context->chooseOpenFile = [&folders](const QString&, const QString& folder, const QString&) {
            folders << folder;
            return QString();  // cancelled
        };
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit('%', "Press", Ipv4(10, 0, 0, 1), 1));
        f.view->SetSelectionMark(0);
        QVERIFY(f.router.execute(32773));
        m_context->chooseOpenFile = {};
        QCOMPARE(folders, QStringList{QStringLiteral("/fw/")});
        QVERIFY(m_messages->shown.isEmpty());
    }

    // Only the second entry is filled, so command 32809 is disabled and 32810 enabled. Executing
    // the disabled one returns false and shows nothing.
    void recentEntry_emptyOneIsDisabled()
    {
        ProfileStore::writeString(QStringLiteral("OpenApp"), QStringLiteral("OpenApp2"), QStringLiteral("/opt/tool"));
        ListFixture f(*m_context);
        QVERIFY(!f.router.state(32809).enabled);
        QVERIFY(f.router.state(32810).enabled);
        QVERIFY(!f.router.execute(32809));
        QVERIFY(m_messages->shown.isEmpty());
    }

    void newSearch_clearsTheSortArrowAndKeepsTheDirection()
    {
        sim::SimFleet fleet;
        // The units join the fleet in the order 3, 1, 2, so answer order differs from both sort
        // orders.
        for (const std::uint8_t last : {3, 1, 2}) {
            sim::SimUnit u;
            u.modelCode = '%';
            u.mac = {0x02, 0x4B, 0x56, 0x00, 0x02, last};
            u.ip = Ipv4(192, 168, 0, last);
            u.name = {'u', static_cast<std::uint8_t>('0' + last)};
            fleet.units.push_back(u);
        }
        startLan(fleet);
        ListFixture f(*m_context);
        QVERIFY(f.router.execute(32779));
        QCOMPARE(f.doc.GetUnitCount(), 3);
        // The first click sorts ascending and flips the one shared direction flag.
        f.clickHeader(0); // ascending: the next click would sort descending
        QVERIFY(f.view->header()->isSortIndicatorShown());
        QCOMPARE(f.column(0), (QStringList{QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("u3")}));

        // The new rows arrive in answer order: no arrow. The direction lives for the run, so
        // the next click sorts descending.
        QVERIFY(f.router.execute(32779));
        QCOMPARE(f.doc.GetUnitCount(), 3);
        QVERIFY(!f.view->header()->isSortIndicatorShown());
        f.clickHeader(0);
        QCOMPARE(f.column(0), (QStringList{QStringLiteral("u3"), QStringLiteral("u2"), QStringLiteral("u1")}));
        QCOMPARE(f.view->header()->sortIndicatorOrder(), Qt::DescendingOrder);

        // Clearing the list hides the arrow as well.
        QVERIFY(f.router.execute(32776));
        QVERIFY(!f.view->header()->isSortIndicatorShown());
        QVERIFY(f.view->SortAscending());
    }

    // Clearing must also reset the selection mark to -1, so no stale row index survives into an
    // empty list.
    void clearList_emptiesRowsAndRecords()
    {
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit('%', "a", Ipv4(10, 0, 0, 1), 1));
        f.view->SetSelectionMark(0);
        QVERIFY(f.router.execute(32776));
        QCOMPARE(f.doc.GetUnitCount(), 0);
        QCOMPARE(f.view->model()->rowCount(), 0);
        QCOMPARE(f.view->SelectionMark(), -1);
    }

    void search_onSimulatedLan_listsEveryAdmittedUnitOnce()
    {
        sim::SimFleet fleet;
        // Returns a reference into fleet.units. Each caller uses it within its own statement,
        // before the next push_back could move the vector's elements.
        auto unit = [&fleet](std::uint8_t model, std::uint8_t macLast, std::uint32_t ip) -> sim::SimUnit& {
            sim::SimUnit u;
            u.modelCode = model;
            u.mac = {0x02, 0x4B, 0x56, 0x00, 0x01, macLast};
            u.ip = ip;
            u.mask = Ipv4(255, 255, 255, 0);
            u.name = {'u', static_cast<std::uint8_t>('0' + macLast)};
            u.port1 = 8500;
            u.firmware = {0x01, 0x20, 0, 0};
            fleet.units.push_back(u);
            return fleet.units.back();
        };
        // Each unit exercises one admission rule. The duplicated answers must yield one row. The
        // delayed answer comes last. 'R', 0x7A and '^' stay out. The converter's extra datagrams
        // must not add rows.
        unit('%', 1, Ipv4(192, 168, 0, 11)).faults.duplicates = 2;  // answers three times
        unit('T', 2, Ipv4(192, 168, 0, 12)).faults.delayMs = 300;
        unit('R', 3, Ipv4(192, 168, 0, 13));   // Talus LAN: only with the marker file
        unit(0x7A, 4, Ipv4(192, 168, 0, 14));  // unknown model: "Filter Other" is off
        unit('^', 5, Ipv4(192, 168, 0, 15));   // Rook: never listed
        unit(0x40, 6, Ipv4(192, 168, 0, 16)).faults.garbage = 2;
        const auto lan = startLan(fleet);

        QTemporaryDir folder; // no marker file here
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        ListFixture f(*m_context);
        // A stale row from before the search; the expected IP column shows only the three admitted
        // units, so the search replaces the list.
        f.doc.AddUnit(MakeUnit('%', "stale", Ipv4(10, 0, 0, 1), 99));
        QList<int> progress;
        // Progress reports are collected: the first must be 0 and the last -1.
        f.view->showProgress = [&progress](int p) { progress << p; };
        QVERIFY(f.router.execute(32779));
        // The previous directory is restored right after the search, before any check can fail.
        QVERIFY(QDir::setCurrent(previous));

        // Answer order: .11 and .16 answer at once, while .12 answers 300 ms later and so comes
        // last.
        QCOMPARE(f.column(1), (QStringList{QStringLiteral("192.168.0.11"), QStringLiteral("192.168.0.16"),
                                           QStringLiteral("192.168.0.12")}));
        QCOMPARE(f.column(4).at(1), QStringLiteral("信号変換器"));
        const std::vector<sim::SentDatagram> sent = lan->sent();
        QCOMPARE(sent.size(), std::size_t(1));
        QCOMPARE(sent[0].address, 0xFFFFFFFFu);
        QCOMPARE(sent[0].port, std::uint16_t(9090));
        QCOMPARE(sent[0].datagram, (std::vector<std::uint8_t>{0x88, 0x40, 0x00}));
        QCOMPARE(f.context.targetAddress, 0xFFFFFFFFu);
        QVERIFY(progress.size() >= 2);
        QCOMPARE(progress.first(), 0);
        QCOMPARE(progress.last(), -1);
        QVERIFY(m_messages->shown.isEmpty());
    }

    void search_directed_sendsToTheSpecifiedAddress()
    {
        sim::SimFleet fleet;
        sim::SimUnit u;
        u.modelCode = '%';
        u.mac = {0x02, 0x4B, 0x56, 0, 0, 1};
        u.ip = Ipv4(192, 168, 1, 20);
        fleet.units.push_back(u);
        u.mac[5] = 2;
        u.ip = Ipv4(192, 168, 1, 21);
        fleet.units.push_back(u);
        const auto lan = startLan(fleet);
        // With the check flag set and an address stored, the search is sent only to that address.
        // So only the unit at .20 is listed, and the request's last byte is 0x01 instead of the
        // 0x00 seen in the broadcast search.
        ProfileStore::write(keys::kUseCheckFlag, 1);
        ProfileStore::write(keys::kSearchAddress, static_cast<int>(Ipv4(192, 168, 1, 20)));
        ListFixture f(*m_context);
        QVERIFY(f.router.execute(32779));
        QCOMPARE(f.column(1), QStringList{QStringLiteral("192.168.1.20")});
        const std::vector<sim::SentDatagram> sent = lan->sent();
        QCOMPARE(sent.size(), std::size_t(1));
        QCOMPARE(sent[0].address, Ipv4(192, 168, 1, 20));
        QCOMPARE(sent[0].datagram, (std::vector<std::uint8_t>{0x88, 0x40, 0x01}));
        QCOMPARE(f.context.targetAddress, Ipv4(192, 168, 1, 20));
    }

    // Answers the socket's buffer could not hold are units missing from the list: the search
    // says so in the status bar and in an error box naming the count.
    void search_answersDropped_saysSoInTheStatusBarAndAMessage()
    {
        sim::SimFleet fleet;
        sim::SimUnit u;
        u.modelCode = '%';
        u.mac = {0x02, 0x4B, 0x56, 0, 0, 1};
        u.ip = Ipv4(192, 168, 1, 20);
        fleet.units.push_back(u);
        const auto lan = startLan(fleet);
        // Simulates 37 answers lost to a full receive buffer. The one unit that did arrive is
        // still listed. The status bar gets message 10150 and the error box 10151, both with the
        // count, and the box also names the kernel setting.
        sim::SimulatedLanFaults faults;
        faults.droppedDatagrams = 37;
        lan->setFaults(faults);
        ListFixture f(*m_context);
        QStringList statusTexts;
        f.view->showStatusText = [&statusTexts](const QString& text) { statusTexts << text; };

        QVERIFY(f.router.execute(32779));

        QCOMPARE(f.doc.GetUnitCount(), 1);  // what did arrive is listed
        QCOMPARE(m_messages->ids(), QList<int>{10151});
        QCOMPARE(m_messages->shown.at(0).kind, MessageKind::Error);
        QVERIFY(m_messages->shown.at(0).text.contains(QStringLiteral("37")));
        QVERIFY(m_messages->shown.at(0).text.contains(QStringLiteral("net.core.rmem_max")));
        QCOMPARE(statusTexts, QStringList{FormatString(10150, {37LL})});
    }

    void search_sendRefusedBySystem_saysWhy()
    {
        sim::SimFleet fleet;
        const auto lan = startLan(fleet);
        sim::SimulatedLanFaults faults;
        // The simulated send fails with ENETUNREACH. Message 20305 must include the system's own
        // text for that error, in the local encoding.
        faults.sendError = ENETUNREACH;
        lan->setFaults(faults);
        ListFixture f(*m_context);
        QVERIFY(f.router.execute(32779));
        QCOMPARE(m_messages->ids(), QList<int>{20305});
        QVERIFY(m_messages->shown.at(0).text.contains(QString::fromLocal8Bit(std::strerror(ENETUNREACH))));
    }

    // The empty fleet gets no answers, yet the search itself succeeds with no message and no
    // status text.
    void search_noAnswersDropped_saysNothing()
    {
        startLan(sim::SimFleet{});
        ListFixture f(*m_context);
        QStringList statusTexts;
        f.view->showStatusText = [&statusTexts](const QString& text) { statusTexts << text; };
        QVERIFY(f.router.execute(32779));
        QVERIFY(m_messages->shown.isEmpty());
        QVERIFY(statusTexts.isEmpty());
    }

    // The search on every interface (32831): one request per interface to its subnet's
    // broadcast; each row names the interface it answered on in the "found via" column, which
    // stays hidden until the user shows it (32830), and which an ordinary search leaves empty.
    void searchAllInterfaces_fillsFoundVia_hiddenUntilShown()
    {
        sim::SimFleet fleet;
        sim::SimUnit u;
        u.modelCode = '%';
        u.mac = {0x02, 0x4B, 0x56, 0, 0, 1};
        u.ip = Ipv4(192, 168, 0, 20);
        fleet.units.push_back(u);
        u.modelCode = 'T';
        u.mac[5] = 2;
        u.ip = Ipv4(10, 20, 0, 21);
        fleet.units.push_back(u);
        const auto lan = startLan(fleet);
        useInterfaces();
        ListFixture f(*m_context);
        // The stale row must vanish. The found-via column starts hidden with its command
        // unchecked, before any search.
        f.doc.AddUnit(MakeUnit('%', "stale", Ipv4(10, 0, 0, 1), 99));
        QVERIFY(f.view->isColumnHidden(kFoundViaColumn));
        QCOMPARE(f.router.state(32830).check, 0);

        QVERIFY(f.router.execute(32831));
        QCOMPARE(f.column(1), (QStringList{QStringLiteral("192.168.0.20"), QStringLiteral("10.20.0.21")}));
        // The simulated LAN is one segment: both units answer on both cards, the first answer wins.
        QCOMPARE(f.column(kFoundViaColumn),
                 (QStringList{QStringLiteral("eth0 (192.168.0.2)"), QStringLiteral("eth0 (192.168.0.2)")}));
        const std::vector<sim::SentDatagram> sent = lan->sent();
        QCOMPARE(sent.size(), std::size_t(2));
        QCOMPARE(sent[0].address, Ipv4(192, 168, 0, 255));
        QCOMPARE(sent[1].address, Ipv4(10, 20, 255, 255));
        QVERIFY(m_messages->shown.isEmpty());

        QVERIFY(f.router.execute(32830));
        QVERIFY(!f.view->isColumnHidden(kFoundViaColumn));
        QCOMPARE(f.router.state(32830).check, 1);
        QCOMPARE(f.doc.headerData(kFoundViaColumn, Qt::Horizontal).toString(), QStringLiteral("検出経路"));

        // An ordinary search refills the two rows with the found-via cells left empty, even though
        // the column is now shown.
        QVERIFY(f.router.execute(32779));
        QCOMPARE(f.doc.GetUnitCount(), 2);
        QCOMPARE(f.column(kFoundViaColumn), (QStringList{QString(), QString()}));
    }

    void foundViaColumn_shownFlagAndWidthSurviveRestart()
    {
        {
            ListFixture f(*m_context);
            QVERIFY(f.router.execute(32830));
            f.view->setColumnWidth(kFoundViaColumn, 230);
        }
        // The shown flag and width of the found-via column are written under key number 10 when
        // the fixture is destroyed.
        QCOMPARE(ProfileStore::readInt(kSettings, QStringLiteral("Column Item 10"), -1), 1);
        QCOMPARE(ProfileStore::readInt(kSettings, QStringLiteral("Column Width 10"), -1), 230);
        ListFixture again(*m_context);
        QVERIFY(!again.view->isColumnHidden(kFoundViaColumn));
        QCOMPARE(again.view->columnWidth(kFoundViaColumn), 230);
    }

    // A card whose address is gone when its socket binds: the other card is still searched, and
    // one message names the card that was not, with why.
    void searchAllInterfaces_vanishedCard_theOtherIsSearched_andItIsNamed()
    {
        sim::SimFleet fleet;
        sim::SimUnit u;
        u.modelCode = '%';
        u.mac = {0x02, 0x4B, 0x56, 0, 0, 1};
        u.ip = Ipv4(10, 20, 0, 20);
        fleet.units.push_back(u);
        const auto lan = startLan(fleet);
        // Only eth1's address remains on the host, so binding for eth0 fails. eth1 is still
        // searched and lists its unit. One error 20402 names eth0 with the text of 20403.
        lan->setHostAddresses({Ipv4(10, 20, 0, 2)});
        useInterfaces();
        ListFixture f(*m_context);
        QVERIFY(f.router.execute(32831));
        QCOMPARE(f.column(kFoundViaColumn), QStringList{QStringLiteral("eth1 (10.20.0.2)")});
        QCOMPARE(m_messages->ids(), QList<int>{20402});
        QCOMPARE(m_messages->shown.at(0).kind, MessageKind::Error);
        QCOMPARE(m_messages->shown.at(0).text,
                 FormatString(20402, {QStringLiteral("eth0 (192.168.0.2): ") + FormatString(20403)}));
    }

    void searchAllInterfaces_noCard_emptiesTheListAndSays20401()
    {
        const auto lan = startLan(sim::SimFleet{});
        // With no interfaces, the list is still emptied, message 20401 is shown, and no datagram
        // is sent.
        m_context->searchInterfaces = [] { return std::vector<SearchInterface>{}; };
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit('%', "stale", Ipv4(10, 0, 0, 1), 99));
        QVERIFY(f.router.execute(32831));
        QCOMPARE(f.doc.GetUnitCount(), 0);
        QCOMPARE(m_messages->ids(), QList<int>{20401});
        QVERIFY(lan->sent().empty());
    }

    // Every answer restarts the search window, measured from 10 ms before the answer; the wait
    // sees it closed at the first millisecond past 2000 ms. So a unit answering 1991 ms after the
    // previous one is still listed, one answering 1992 ms or more after it is not, and the search
    // ends at the same millisecond every run: the LAN and the wait share one virtual clock.
    void search_windowAfterEachAnswer_closesToTheMillisecond_data()
    {
        QTest::addColumn<int>("gapMs");   // the second unit answers this long after the first
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("endMs");   // when the search ended, after the request was sent
        const QString first = QStringLiteral("192.168.0.21");
        const QString second = QStringLiteral("192.168.0.22");
        QTest::newRow("1991 ms later: inside") << 1991 << QStringList{first, second} << 1500 + 1991 + 1991;
        QTest::newRow("1992 ms later: closed") << 1992 << QStringList{first} << 1500 + 1991;
        QTest::newRow("2600 ms later: closed") << 2600 << QStringList{first} << 1500 + 1991;
    }
    void search_windowAfterEachAnswer_closesToTheMillisecond()
    {
        QFETCH(int, gapMs);
        QFETCH(QStringList, listed);
        QFETCH(int, endMs);
        sim::SimFleet fleet;
        for (const std::uint8_t last : {21, 22}) {
            sim::SimUnit u;
            u.modelCode = '%';
            u.mac = {0x02, 0x4B, 0x56, 0x00, 0x03, last};
            u.ip = Ipv4(192, 168, 0, last);
            // Unit .21 answers 1500 ms after the request and unit .22 answers gapMs later than
            // that.
            u.faults.delayMs = last == 21 ? 1500 : 1500 + gapMs;
            fleet.units.push_back(u);
        }
        startLan(fleet);
        ListFixture f(*m_context);
        // m_clock is shared by every test and never reset, so the elapsed time is measured as a
        // difference from this tick.
        const std::uint32_t start = m_clock.tickCount();
        QVERIFY(f.router.execute(32779));
        QCOMPARE(static_cast<int>(m_clock.tickCount() - start), endMs);
        QCOMPARE(f.column(1), listed);
        QVERIFY(m_messages->shown.isEmpty());
    }

private:
    // Commands from here on run on a simulated LAN of `fleet`, and their waits on the LAN's
    // virtual clock: no window is waited for in real time.
    std::shared_ptr<sim::SimulatedLan> startLan(sim::SimFleet fleet)
    {
        // The fleet is moved into the LAN, which runs on m_clock. The socket factory and the clock
        // pointer go into this test's context, which cleanup() replaces, so the next test does not
        // inherit them.
        auto lan = std::make_shared<sim::SimulatedLan>(std::move(fleet), m_clock);
        m_context->sockets = sim::SimulatedSocketFactory(lan);
        m_context->clock = &m_clock;
        return lan;
    }

    // The search on every interface goes out through two simulated cards, never the PC's own.
    void useInterfaces()
    {
        // eth0 is a /24 and eth1 a /16, which gives the two different broadcast addresses the
        // tests expect.
        m_context->searchInterfaces = [] {
            return std::vector<SearchInterface>{{QStringLiteral("eth0"), Ipv4(192, 168, 0, 2), Ipv4(255, 255, 255, 0)},
                                                {QStringLiteral("eth1"), Ipv4(10, 20, 0, 2), Ipv4(255, 255, 0, 0)}};
        };
    }

    std::unique_ptr<TempProfile> m_profile;
    // Records the messages shown during a test and supplies queued answers to questions. It is
    // rebuilt in init() and dropped in cleanup().
    std::unique_ptr<MessageRecorder> m_messages;
    // The virtual clock behind the simulated LAN and the search's waits. It is a plain member, so
    // it outlives every context that points at it.
    VirtualClock m_clock;
    // What the list's commands run on; a fresh one for every test.
    std::unique_ptr<CommandContext> m_context = std::make_unique<CommandContext>();
};

// Creates the application object and runs the private slots in order. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(UnitListTest)
#include "tst_unitlist.moc"
