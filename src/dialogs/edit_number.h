#pragma once
// Edit control that takes only digits (and A-F / a-f in hexadecimal mode) and has no
// context menu.
#include <QLineEdit>

namespace korvane {

class CEditNumber : public QLineEdit {
    Q_OBJECT
public:
    explicit CEditNumber(QWidget* parent = nullptr);
    // Returns the previous mode.
    bool setHexMode(bool hex);
    bool hexMode() const { return m_hex; }

private:
    void applyValidator();
    bool m_hex = false;
};

} // namespace korvane
