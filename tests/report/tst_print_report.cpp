// The print command (32798) of the unit list with real widgets offscreen, on the simulated LAN
// and its virtual clock: the refusals, the read of the selected unit among others of its family,
// the print dialog answered through the context (a PDF printer), and the page read back with
// pdftotext and pdftoppm: the report's lines in order, one page, each line on its own band of
// ink near the top-left corner.
#include "command_context.h"
#include "command_ids.h"
#include "command_router.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "message_service.h"
#include "model_table.h"
#include "print_command.h"
#include "profile_store.h"
#include "report_pdf.h"
#include "resource_packs.h"
#include "simulated_lan.h"
#include "string_ids.h"
#include "unit_search.h"
#include "virtual_clock.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace korvane;

namespace {

std::uint32_t Ip(int a, int b, int c, int d)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | std::uint32_t(d);
}

// A unit of one model: MAC 02:4B:56:00:<model>:<last>, address 192.168.0.<last>/24, firmware
// 1.23, named "Line <last>".
sim::SimUnit SimReportUnit(std::uint8_t model, std::uint8_t last)
{
    sim::SimUnit u;
    u.modelCode = model;
    u.mac = {0x02, 0x4B, 0x56, 0x00, model, last};
    u.ip = Ip(192, 168, 0, last);
    u.mask = Ip(255, 255, 255, 0);
    u.gateway = Ip(192, 168, 0, 1);
    const std::string name = "Line " + std::to_string(last);
    u.name.assign(name.begin(), name.end());
    u.port1 = 8500;
    u.firmware = {0x01, 0x23, 0, 0};
    u.comm.serverPort = 8000u + last;
    return u;
}

// A printer that writes the page to a PDF file: what the print dialog's "print to file" gives.
struct PdfPrinterChoice {
    QString path;
    bool accept = true;
    int asked = 0;

    std::function<bool(QPrinter&)> hook()
    {
        return [this](QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return accept;
        };
    }
};

// Whether `wanted` occur in `lines` in this order (others may stand between them).
bool InOrder(const QStringList& lines, const QStringList& wanted, QString* missing)
{
    qsizetype at = 0;
    for (const QString& w : wanted) {
        at = lines.indexOf(w, at);
        if (at < 0) {
            *missing = w;
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace

class TestPrintReport : public QObject {
    Q_OBJECT

    QTemporaryDir profile;
    QTemporaryDir out;
    std::unique_ptr<MessageRecorder> messages;
    VirtualClock clock;
    std::shared_ptr<sim::SimulatedLan> lan;
    std::unique_ptr<CommandContext> context;
    std::unique_ptr<CKorvaneDoc> doc;
    std::unique_ptr<CommandRouter> router;
    std::unique_ptr<CKorvaneView> view;
    PdfPrinterChoice printer;

    void startLan(std::vector<sim::SimUnit> units)
    {
        sim::SimFleet fleet;
        fleet.units = std::move(units);
        lan = std::make_shared<sim::SimulatedLan>(fleet, clock);
        context = std::make_unique<CommandContext>();
        context->sockets = sim::SimulatedSocketFactory(lan);
        context->clock = &clock;
        context->choosePrinter = printer.hook();
        doc = std::make_unique<CKorvaneDoc>();
        router = std::make_unique<CommandRouter>();
        view = std::make_unique<CKorvaneView>(doc.get(), *context);
        view->RegisterCommands(*router);
        view->OnInitialUpdate();
        view->show();
    }
    // Searches the LAN and puts the selection mark on the unit's row.
    void select(const sim::SimUnit& unit)
    {
        for (const UnitRecord& r : RunUnitSearch(*context).listed) {
            if (r.macAddress == unit.mac) {
                doc->AddUnit(r);
                view->SetSelectionMark(doc->GetUnitCount() - 1);
                return;
            }
        }
        QFAIL("the unit was not listed");
    }
    void newPdf(const QString& name) { printer = PdfPrinterChoice{out.filePath(name + QStringLiteral(".pdf"))}; }

private Q_SLOTS:
    void initTestCase()
    {
        ProfileStore::useFolder(profile.path());
        ResourcePacks::setSearchFolders({QCoreApplication::applicationDirPath()});
        QVERIFY(ResourcePacks::loadLibrary(0));
    }
    void cleanupTestCase() { ResourcePacks::releaseLibrary(); }
    void init() { messages = std::make_unique<MessageRecorder>(); }
    void cleanup()
    {
        view.reset();
        router.reset();
        doc.reset();
        context.reset();
        messages.reset();
    }

    void printsThePageOfTheSelectedUnit_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("lines");  // some of the page's lines, in order
        QTest::newRow("Bream ET5") << int(model::kBream)
                                   << QStringList{QStringLiteral("Type:Bream Ethernet Cassete"),
                                                  QStringLiteral("Unit Version: 1. 2. 3"),
                                                  QStringLiteral("MAC:02:4b:56:00:2d:0c"),
                                                  QStringLiteral("Unit Name:Line 12"),
                                                  QStringLiteral("IP:192.168.0.12"),
                                                  QStringLiteral("Protocol:TCP"),
                                                  QStringLiteral("Server PORT:8012"),
                                                  QStringLiteral("Used SelectIP:DISABLE")};
        QTest::newRow("signal converter") << int(model::kConverter)
                                          << QStringList{QStringLiteral("Type:Signal Converter"),
                                                         QStringLiteral("Unit Version: 1. 2. 3"),
                                                         QStringLiteral("COM1 PORT:8012"),
                                                         QStringLiteral("COM1 Bordrate:9600bps"),
                                                         QStringLiteral("COM2 PORT:9095"),
                                                         QStringLiteral("COM2 Recv Timeout:1000ms")};
        QTest::newRow("Talus CCR/CCU") << int(model::kTalusCcu)
                                       << QStringList{QStringLiteral("Type:Talus CCR/CCU"),
                                                      QStringLiteral("Unit Version: 1.23"),
                                                      QStringLiteral("DHCP:OFF"),
                                                      QStringLiteral("--Server Setting-------------------------"),
                                                      QStringLiteral("Src PORT:8012"),
                                                      QStringLiteral("--SystemConnection--"),
                                                      QStringLiteral("Src PORT:9095")};
    }
    // Two units of the family answer the broadcast read; the page is the selected one's.
    void printsThePageOfTheSelectedUnit()
    {
        QFETCH(int, model);
        QFETCH(QStringList, lines);
        const auto code = static_cast<std::uint8_t>(model);
        const sim::SimUnit other = SimReportUnit(code, 11);
        const sim::SimUnit unit = SimReportUnit(code, 12);
        newPdf(QStringLiteral("report-%1").arg(model, 2, 16, QLatin1Char('0')));
        startLan({other, unit});
        select(unit);
        lan->clearSent();

        QVERIFY(router->execute(command::kPrint));
        QCOMPARE(messages->ids(), QList<int>{});
        QCOMPARE(printer.asked, 1);
        QCOMPARE(lan->sent().size(), std::size_t{1});  // one read, nothing written

        QCOMPARE(test::PdfPageCount(printer.path), 1);
        QString problem;
        const QStringList text = test::PdfTextLines(printer.path, &problem);
        QVERIFY2(!text.isEmpty(), qPrintable(problem));
        QString missing;
        QVERIFY2(InOrder(text, lines, &missing), qPrintable(missing + QStringLiteral(" not in:\n") + text.join(u'\n')));
        QVERIFY(!text.contains(QStringLiteral("Unit Name:Line 11")));
        QCOMPARE(text.first(), QStringLiteral("-----------------------------------------"));

        // The picture: every line on a band of ink of its own, from the top-left corner down.
        constexpr int kDpi = 150;
        const QString png = test::PdfPageToPng(printer.path, kDpi, &problem);
        QVERIFY2(!png.isEmpty(), qPrintable(problem));
        const test::PageInk ink = test::InkOf(QImage(png));
        QCOMPARE(qsizetype(ink.bands.size()), text.size());
        QVERIFY2(ink.bounds.left() < ink.page.width() / 8, "the lines start at the left margin");
        QVERIFY2(ink.bounds.top() < ink.page.height() / 16, "the first line is at the top");
        QVERIFY2(ink.bounds.bottom() < ink.page.height() / 2, "the report fits the upper half of the page");
        // 75 units at 600 dpi: 1/8 inch from one line's top to the next.
        const double pitch = double(ink.bands.back().top() - ink.bands.front().top()) / double(ink.bands.size() - 1);
        QVERIFY2(qAbs(pitch - kDpi / 8.0) < 2.0, qPrintable(QString::number(pitch)));
    }

    void noSelection_asksForAUnit_sendsNothing()
    {
        newPdf(QStringLiteral("none"));
        startLan({SimReportUnit(model::kBream, 12)});
        lan->clearSent();
        QVERIFY(!router->execute(command::kPrint));  // disabled without a selection
        // Reached all the same (the menu was open while the list changed): refused.
        view->SetSelectionMark(-1);
        OnPrintReportForTest();
        QCOMPARE(messages->ids(), QList<int>{text::kSelectUnit});
        QVERIFY(lan->sent().empty());
        QCOMPARE(printer.asked, 0);
    }

    void familyWithoutAReport_isRefused_sendsNothing_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("Talus CPU (has settings, no report)") << int(model::kTalusCpu);
        QTest::newRow("ZM-Q2") << int(model::kZmQ2);
        QTest::newRow("Skein (no settings)") << int(model::kSkein);
    }
    void familyWithoutAReport_isRefused_sendsNothing()
    {
        QFETCH(int, model);
        const sim::SimUnit unit = SimReportUnit(static_cast<std::uint8_t>(model), 12);
        newPdf(QStringLiteral("refused"));
        startLan({unit});
        select(unit);
        lan->clearSent();
        QVERIFY(!router->execute(command::kPrint));  // the menu item is disabled
        OnPrintReportForTest();
        QCOMPARE(messages->ids(), QList<int>{text::kSelectCommSettingsUnit});
        QVERIFY(lan->sent().empty());
        QCOMPARE(printer.asked, 0);
    }

    // The unit does not answer the read: no dialog, no message, no page.
    void silentUnit_endsWithoutAWord()
    {
        sim::SimUnit unit = SimReportUnit(model::kConverter, 12);
        newPdf(QStringLiteral("silent"));
        startLan({unit});
        select(unit);
        sim::SimFleet fleet = lan->fleet();
        fleet.units[0].faults.silent = true;
        lan->setFleet(fleet);
        QVERIFY(router->execute(command::kPrint));
        QCOMPARE(messages->ids(), QList<int>{});
        QCOMPARE(printer.asked, 0);
        QVERIFY(!QFile::exists(printer.path));
    }

    void dialogCancelled_printsNothing()
    {
        const sim::SimUnit unit = SimReportUnit(model::kBream, 12);
        newPdf(QStringLiteral("cancelled"));
        printer.accept = false;
        startLan({unit});
        select(unit);
        QVERIFY(router->execute(command::kPrint));
        QCOMPARE(printer.asked, 1);
        QCOMPARE(messages->ids(), QList<int>{});
        QVERIFY(!QFile::exists(printer.path));
    }

    // Without the test's answer the system's print dialog opens on the printer, offering no page
    // range (there is one page); cancelling it prints nothing.
    void systemPrintDialog_onePage_cancelPrintsNothing()
    {
        const sim::SimUnit unit = SimReportUnit(model::kConverter, 12);
        newPdf(QStringLiteral("system-dialog"));
        startLan({unit});
        select(unit);
        context->choosePrinter = nullptr;
        bool seen = false;
        bool pageRange = true;
        // Looks for the dialog until it shows (the read runs first), then cancels it.
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QPrintDialog*>(w);
                if (dialog && dialog->isVisible()) {
                    seen = true;
                    pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
                    closer.stop();
                    dialog->reject();
                    return;
                }
            }
        });
        closer.start();
        QVERIFY(router->execute(command::kPrint));
        QVERIFY(seen);
        QVERIFY(!pageRange);
        QCOMPARE(messages->ids(), QList<int>{});
    }

    // A printer that will not start (here a PDF into a folder that is not there) is said.
    void printerFails_isSaid()
    {
        const sim::SimUnit unit = SimReportUnit(model::kTalusCcu, 12);
        printer = PdfPrinterChoice{out.filePath(QStringLiteral("no such folder/report.pdf"))};
        startLan({unit});
        select(unit);
        QVERIFY(router->execute(command::kPrint));
        QCOMPARE(printer.asked, 1);
        QCOMPARE(messages->ids(), QList<int>{text::kPrintFailed});
    }

private:
    // The handler itself, as the router would run it were the command enabled.
    void OnPrintReportForTest();
};

void TestPrintReport::OnPrintReportForTest()
{
    OnPrintReport(*context, view->SelectedUnit(), view.get());
}

QTEST_MAIN(TestPrintReport)
#include "tst_print_report.moc"
