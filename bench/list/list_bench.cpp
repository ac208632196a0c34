// How the unit list copes with 5000 rows: filling it as a search does, sorting it by a header
// click, and hiding and showing a column, each followed by the repaint the user waits for.
// The goal is "well under 100 ms" for sort and show/hide; the floor printed beside each sort is
// a bare stable sort of the same keys, measured in the same run. Not a test: prints and ends.
#include "fleet_json.h"
#include "korvane_doc.h"
#include "command_context.h"
#include "korvane_view.h"
#include "list_sort.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "search_reply.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace korvane;

namespace {

constexpr int kRows = 5000;
constexpr int kRepeats = 7;
constexpr double kGoalMs = 100.0;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median wall time of `step` followed by the repaint of the list.
double Time(CKorvaneView& view, const std::function<void()>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return Median(ms);
}

// The floor: the same keys, built beforehand, through a bare stable sort.
double BareSortMs(const CKorvaneDoc& doc, int column)
{
    std::vector<QString> keys;
    for (int r = 0; r < doc.GetUnitCount(); ++r)
        keys.push_back(doc.CellText(r, column));
    std::vector<double> ms;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer t;
        t.start();
        const std::vector<int> order = SortedRowOrder(keys, i % 2 == 0);
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (order.empty())
            return 0;
    }
    return Median(ms);
}

void Print(const char* what, double ms, double floorMs = 0)
{
    std::printf("%-36s %8.2f ms   %5.1f%% of the %.0f ms goal", what, ms, 100.0 * ms / kGoalMs, kGoalMs);
    if (floorMs > 0)
        std::printf("   %6.1fx a bare sort (%.2f ms)", ms / floorMs, floorMs);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir profile;
    ProfileStore::useFolder(profile.path());
    ResourcePacks::loadLibrary(0);

    // Search replies of 5000 units, decoded as a search decodes them.
    std::vector<UnitRecord> units;
    for (const sim::SimUnit& u : sim::GeneratedFleet(kRows).units)
        units.push_back(DecodeSearchReply(sim::SimFleet::EncodeSearchReply(u)));

    CKorvaneDoc doc;
    CommandContext context;  // nothing is sent: the list is only sorted and redrawn
    CKorvaneView view(&doc, context);
    view.OnInitialUpdate();
    view.resize(1200, 700);
    view.show();
    QCoreApplication::processEvents();

    std::printf("unit list with %d rows, median of %d runs, each followed by a repaint\n", kRows, kRepeats);
    const double fill = Time(view, [&] {
        doc.ClearUnits();
        for (const UnitRecord& u : units)
            doc.AddUnit(u);
    });
    std::printf("%-36s %8.2f ms   (%.1f us a row)\n", "fill 5000 rows", fill, 1000.0 * fill / kRows);

    const int ip = static_cast<int>(Column::IpAddress);
    const int name = static_cast<int>(Column::Name);
    const int model = static_cast<int>(Column::Model);
    Print("sort by IP address", Time(view, [&] { view.OnColumnClick(ip); }), BareSortMs(doc, ip));
    Print("sort by unit name", Time(view, [&] { view.OnColumnClick(name); }), BareSortMs(doc, name));
    Print("sort by model", Time(view, [&] { view.OnColumnClick(model); }), BareSortMs(doc, model));
    Print("hide or show the MAC address column", Time(view, [&] { view.OnShowColumn(32787); }));
    view.OnShowColumn(32783);
    Print("sort by IP, unit name hidden", Time(view, [&] { view.OnColumnClick(ip); }), BareSortMs(doc, ip));
    view.OnShowColumn(32783);
    ResourcePacks::releaseLibrary();
    return 0;
}
