#pragma once
// The settings report on paper: its lines painted on one page of a printer or a PDF writer.
//
// The report was laid out in a printer's device units at 600 dpi: the first line 10 units in
// from the printable area's top-left corner, each further line 75 units (1/8 inch) lower. Any
// device keeps those distances, scaled to its own resolution, from the top-left corner of its
// printable area (where QPainter puts the origin of a printer or a PDF writer).
#include <string>
#include <vector>

class QFont;
class QPagedPaintDevice;
class QPainter;

namespace korvane {

struct ReportPageLayout {
    static constexpr int kReferenceDpi = 600;
    static constexpr int kLeft = 10;
    static constexpr int kTop = 10;
    static constexpr int kLinePitch = 75;
};

// The font the lines are painted in on the painter's device: a fixed-pitch font (the headings
// "--Server Setting---..." are padded with hyphens to the 41 characters of the separator, which
// lines them up only where every character is as wide as a hyphen), sized so that one line takes
// most of the pitch and lines never overlap.
QFont ReportFont(const QPainter& painter);

// Paints the lines (UTF-8) from the painter's origin, one per pitch, no header or footer.
void PaintReportLines(QPainter& painter, const std::vector<std::string>& lines);

// The report as one page of the device: begins painting, paints, ends. False when the device
// would not start (a printer that cannot, a file that cannot be written) or could not finish;
// nothing is painted then.
bool PrintReportPage(QPagedPaintDevice& device, const std::vector<std::string>& lines);

} // namespace korvane
