/*
 * The text colour lives in the label's own palette as its WindowText role, which QLabel draws its
 * text with; the constructor starts it at black.
 */
#include "color_static.h"

namespace korvane {

CColorStatic::CColorStatic(QWidget* parent)
    : QLabel(parent)
{
    setTextColor(Qt::black);
}

void CColorStatic::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor CColorStatic::textColor() const
{
    return palette().color(QPalette::WindowText);
}

} // namespace korvane
