#pragma once
// Static text drawn in a colour the owning dialog chooses (black until set) on the dialog's
// background.
#include <QLabel>

namespace korvane {

class CColorStatic : public QLabel {
    Q_OBJECT
public:
    explicit CColorStatic(QWidget* parent = nullptr);
    void setTextColor(const QColor& color);
    QColor textColor() const;
};

} // namespace korvane
