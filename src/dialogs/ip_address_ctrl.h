#pragma once
// The four-field IPv4 address control of the setting dialogs. Its value is a 32-bit number
// with the first field in the top byte; an empty field reads as 0.
#include <QWidget>

#include <array>
#include <cstdint>

class QLineEdit;

namespace korvane {

class CIpAddressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CIpAddressCtrl(QWidget* parent = nullptr);

    void setAddress(std::uint32_t address);
    std::uint32_t address() const;
    void setFieldText(int index, const QString& text);
    QLineEdit* field(int index) const { return m_fields.at(static_cast<std::size_t>(index)); }

Q_SIGNALS:
    void addressChanged();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void onFieldEdited(int index);

    std::array<QLineEdit*, 4> m_fields{};
};

} // namespace korvane
