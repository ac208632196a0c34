#include "report_page.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>

namespace korvane {
namespace {

// Device units per reference unit, across and down.
QPointF Scale(const QPaintDevice& device)
{
    return {static_cast<qreal>(device.logicalDpiX()) / ReportPageLayout::kReferenceDpi,
            static_cast<qreal>(device.logicalDpiY()) / ReportPageLayout::kReferenceDpi};
}

// The share of the line pitch one line's height takes: the rest keeps lines apart.
constexpr qreal kLineFill = 0.85;

} // namespace

QFont ReportFont(const QPainter& painter)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    QPaintDevice* device = painter.device();
    if (!device)
        return font;
    // Measured at a size in points, then scaled: the height of a font grows with its size.
    constexpr qreal kProbePoints = 10.0;
    font.setPointSizeF(kProbePoints);
    const qreal height = QFontMetricsF(font, device).height();
    const qreal pitch = ReportPageLayout::kLinePitch * Scale(*device).y();
    if (height > 0)
        font.setPointSizeF(kProbePoints * pitch * kLineFill / height);
    return font;
}

void PaintReportLines(QPainter& painter, const std::vector<std::string>& lines)
{
    QPaintDevice* device = painter.device();
    if (!device)
        return;
    const QPointF scale = Scale(*device);
    painter.save();
    painter.setFont(ReportFont(painter));
    painter.setPen(Qt::black);
    const qreal ascent = QFontMetricsF(painter.font(), device).ascent();
    const qreal x = ReportPageLayout::kLeft * scale.x();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The position is the line's top, where the text starts; Qt draws from the baseline.
        const qreal top = (ReportPageLayout::kTop + static_cast<qreal>(i) * ReportPageLayout::kLinePitch) * scale.y();
        painter.drawText(QPointF(x, top + ascent), QString::fromStdString(lines[i]));
    }
    painter.restore();
}

bool PrintReportPage(QPagedPaintDevice& device, const std::vector<std::string>& lines)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    PaintReportLines(painter, lines);
    return painter.end();
}

} // namespace korvane
