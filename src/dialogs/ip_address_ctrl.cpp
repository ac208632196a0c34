#include "ip_address_ctrl.h"

#include "field_checks.h"
#include "message_service.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>

#include <memory>
#include <utility>

namespace korvane {
namespace {

constexpr int kLast = 3;
constexpr int kFieldMax = 255;

bool IsFieldValue(const QString& text)
{
    if (text.size() > 3)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool IsDigitKey(int key)
{
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

} // namespace

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The length limit is the validator's, not the line edit's: a maximum length would cut a
    // dotted address set into one field to its first three characters before we could see it.
    static const QRegularExpression octet(QStringLiteral("[0-9]{0,3}"));
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("field%1").arg(i));
        edit->setAlignment(Qt::AlignCenter);
        edit->setValidator(new QRegularExpressionValidator(octet, edit));
        // Room for three digits, like the address control of the units' other tools, rather
        // than the line edit's usual seventeen characters.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this, i] { onFieldEdited(i); });
        connect(edit, &QLineEdit::textChanged, this, [this, i] { onFieldTextChanged(i); });
        m_fields[static_cast<std::size_t>(i)] = edit;
        layout->addWidget(edit);
        if (i < kLast)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
    }
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusProxy(m_fields[0]);
}

std::optional<std::uint32_t> CIpAddressCtrl::parseDotted(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || !IsFieldValue(part) || part.toInt() > kFieldMax)
            return std::nullopt;
        value = (value << 8) | static_cast<std::uint32_t>(part.toInt());
    }
    return value;
}

void CIpAddressCtrl::setAddress(std::uint32_t address)
{
    for (int i = 0; i < 4; ++i)
        field(i)->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
    Q_EMIT addressChanged();
}

std::uint32_t CIpAddressCtrl::address() const
{
    // Every way into a field keeps it at or below 255 (see onFieldTextChanged); the bound here
    // only keeps a field from spilling into its neighbour.
    std::uint32_t value = 0;
    for (QLineEdit* f : m_fields)
        value = (value << 8) | static_cast<std::uint32_t>(qMin(f->text().toInt(), kFieldMax));
    return value;
}

void CIpAddressCtrl::setFieldText(int index, const QString& text)
{
    if (const auto whole = parseDotted(text)) {
        setAddress(*whole);
        return;
    }
    if (!IsFieldValue(text))
        return;
    field(index)->setText(text);
    if (text.toInt() > kFieldMax)
        sayBroughtInRange(index);
    else
        onFieldEdited(index);
}

// Any change of a field's text, typed or set by the program: a whole dotted address fills the
// four fields, a number above 255 becomes 255, anything else that is no field value is put
// back to what the field held.
void CIpAddressCtrl::onFieldTextChanged(int index)
{
    QLineEdit* f = field(index);
    const QString text = f->text();
    if (IsFieldValue(text)) {
        if (text.toInt() > kFieldMax) {
            f->setText(QString::number(kFieldMax));
            return;
        }
        m_accepted[static_cast<std::size_t>(index)] = text;
        return;
    }
    if (const auto whole = parseDotted(text)) {
        setAddress(*whole);
        return;
    }
    f->setText(m_accepted[static_cast<std::size_t>(index)]);
}

// A change the user made by typing or pasting into one field.
void CIpAddressCtrl::onFieldEdited(int index)
{
    QLineEdit* f = field(index);
    if (f->text().toInt() > kFieldMax) {
        f->setText(QString::number(kFieldMax));
        sayBroughtInRange(index);
        return;
    }
    if (f->text().size() == 3 && f->hasFocus() && index < kLast) {
        moveTo(index + 1, Landing::SelectAll);
        m_autoMovedInto = index + 1;
    }
    Q_EMIT addressChanged();
}

// The value is brought to 255 as the units' tools do, and said: the engineer must see that the
// field no longer holds what was typed before anything is sent, so the field keeps the focus
// with 255 selected instead of moving on.
void CIpAddressCtrl::sayBroughtInRange(int index)
{
    QLineEdit* f = field(index);
    if (f->hasFocus())
        f->selectAll();
    Q_EMIT addressChanged();
    ShowMessage(text::kOutOfRange, MessageKind::Error, {0LL, static_cast<long long>(kFieldMax)});
}

void CIpAddressCtrl::moveTo(int index, Landing landing)
{
    for (int i = 0; i < 4; ++i) {
        if (i != index)
            dropLeadingZeros(i);
    }
    QLineEdit* f = field(index);
    f->setFocus(Qt::OtherFocusReason);
    switch (landing) {
    case Landing::SelectAll: f->selectAll(); break;
    case Landing::Start: f->deselect(); f->home(false); break;
    case Landing::End: f->deselect(); f->end(false); break;
    }
}

void CIpAddressCtrl::dropLeadingZeros(int index)
{
    QLineEdit* f = field(index);
    const QString text = f->text();
    if (!text.isEmpty() && IsFieldValue(text) && QString::number(text.toInt()) != text)
        f->setText(QString::number(text.toInt()));
}

void CIpAddressCtrl::pasteInto(int index)
{
    const QString text = QApplication::clipboard()->text();
    if (const auto whole = parseDotted(text)) {
        setAddress(*whole);
        moveTo(kLast, Landing::End);
        return;
    }
    // Digits go into the field as typed ones do (the validator keeps them to three); text with
    // a dot that is no whole address, or with letters, is refused.
    if (IsFieldValue(text.trimmed()) && !text.trimmed().isEmpty()) {
        field(index)->insert(text.trimmed());
        return;
    }
    QApplication::beep();
}

int CIpAddressCtrl::indexOf(QObject* watched) const
{
    for (int i = 0; i < 4; ++i) {
        if (watched == m_fields[static_cast<std::size_t>(i)])
            return i;
    }
    return -1;
}

bool CIpAddressCtrl::onFieldKey(int index, QKeyEvent* key)
{
    QLineEdit* f = field(index);
    const int k = key->key();
    if (k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta)
        return false;
    const bool afterAutoMove = std::exchange(m_autoMovedInto, -1) == index;

    if (key->matches(QKeySequence::Paste)) {
        pasteInto(index);
        return true;
    }
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;

    const bool selection = f->hasSelectedText();
    const int cursor = f->cursorPosition();
    const int length = static_cast<int>(f->text().size());
    if (k == Qt::Key_Period || k == Qt::Key_Space) {
        if (!afterAutoMove && length > 0 && index < kLast)
            moveTo(index + 1, Landing::SelectAll);
        return true;
    }
    if (mods != Qt::NoModifier)
        return false;
    if ((k == Qt::Key_Backspace || k == Qt::Key_Left) && cursor == 0 && !selection && index > 0) {
        moveTo(index - 1, Landing::End);
        return true;
    }
    if (k == Qt::Key_Right && cursor == length && !selection && index < kLast) {
        moveTo(index + 1, Landing::Start);
        return true;
    }
    if (IsDigitKey(k) && length == 3 && cursor == 3 && !selection && index < kLast) {
        moveTo(index + 1, Landing::SelectAll);
        const std::unique_ptr<QEvent> again(key->clone());
        QCoreApplication::sendEvent(field(index + 1), again.get());
        return true;
    }
    return false;
}

bool CIpAddressCtrl::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return onFieldKey(index, static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride:
        // Claim Ctrl+V here, so that no shortcut of the dialog takes it from the field.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            event->accept();
        break;
    case QEvent::FocusOut:
        dropLeadingZeros(index);
        break;
    case QEvent::MouseButtonPress:
        m_autoMovedInto = -1;
        break;
    case QEvent::ContextMenu: {
        // The line edit's own menu, with Paste going through the same path as Ctrl+V.
        QLineEdit* f = field(index);
        QMenu* menu = f->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The action carries no name; it is known by the text the line edit gives it.
        const QString pasteText = QLineEdit::tr("&Paste");
        for (QAction* action : menu->actions()) {
            if (!action->text().startsWith(pasteText))
                continue;
            action->disconnect(f);
            connect(action, &QAction::triggered, this, [this, index] { pasteInto(index); });
        }
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvane
