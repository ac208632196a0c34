#pragma once
// The four-field IPv4 address control of the setting dialogs. Its value is a 32-bit number
// with the first field in the top byte; an empty field reads as 0.
//
// Typing follows the address control engineers know from the units' other tools:
// - three digits move on to the next field with its text selected, and a "." (or space)
//   typed right after such a move is swallowed, so "192.168.0.50" lands as typed;
// - otherwise "." moves to the next field (selected); in an empty field it does nothing;
// - a digit typed into a full field at its end goes on into the next field;
// - Backspace at the start of a field, and Left/Right at a field's edges, cross fields;
// - a field's leading zeros go when the field is left ("050" shows "50", "0" stays);
// - a typed value above 255 becomes 255, with the range message, and the field keeps the
//   focus with 255 selected so that the change is seen before anything is sent;
// - a whole dotted address pasted (Ctrl+V, the context menu) or set into any one field fills
//   all four fields; any other text with a dot, or with anything but digits, is refused and
//   the field keeps what it had.
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QLineEdit;

namespace korvane {

class CIpAddressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CIpAddressCtrl(QWidget* parent = nullptr);

    void setAddress(std::uint32_t address);
    std::uint32_t address() const;
    // As if typed into field `index`; a whole dotted address fills all four fields.
    void setFieldText(int index, const QString& text);
    QLineEdit* field(int index) const { return m_fields.at(static_cast<std::size_t>(index)); }

    // "a.b.c.d", each part one to three digits of at most 255, blanks around the whole
    // allowed; anything else is no address.
    static std::optional<std::uint32_t> parseDotted(const QString& text);

Q_SIGNALS:
    void addressChanged();

private:
    enum class Landing { SelectAll, Start, End };

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool onFieldKey(int index, QKeyEvent* key);
    void onFieldEdited(int index);
    void onFieldTextChanged(int index);
    void sayBroughtInRange(int index);
    void pasteInto(int index);
    void moveTo(int index, Landing landing);
    void dropLeadingZeros(int index);
    int indexOf(QObject* watched) const;

    std::array<QLineEdit*, 4> m_fields{};
    // The last text each field held that was a field value, to put back a refused text.
    std::array<QString, 4> m_accepted{};
    // The field that three typed digits moved into, until the next key: a "." then is the
    // one the engineer typed after those digits, not a request to move again.
    int m_autoMovedInto = -1;
};

} // namespace korvane
