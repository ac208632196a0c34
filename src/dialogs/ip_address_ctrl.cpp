#include "ip_address_ctrl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace korvane {

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    static const QRegularExpression octet(QStringLiteral("[0-9]{0,3}"));
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("field%1").arg(i));
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(3);
        edit->setValidator(new QRegularExpressionValidator(octet, edit));
        // Room for three digits, like the address control of the units' other tools, rather
        // than the line edit's usual seventeen characters.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this, i] { onFieldEdited(i); });
        m_fields[static_cast<std::size_t>(i)] = edit;
        layout->addWidget(edit);
        if (i < 3)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
    }
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusProxy(m_fields[0]);
}

void CIpAddressCtrl::setAddress(std::uint32_t address)
{
    for (int i = 0; i < 4; ++i)
        m_fields[static_cast<std::size_t>(i)]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
    Q_EMIT addressChanged();
}

std::uint32_t CIpAddressCtrl::address() const
{
    std::uint32_t value = 0;
    for (QLineEdit* f : m_fields)
        value = (value << 8) | static_cast<std::uint32_t>(qMin(f->text().toInt(), 255));
    return value;
}

void CIpAddressCtrl::setFieldText(int index, const QString& text)
{
    field(index)->setText(text);
    onFieldEdited(index);
}

void CIpAddressCtrl::onFieldEdited(int index)
{
    QLineEdit* f = field(index);
    // A field above 255 is brought back to 255, as the address control of the units' tools does.
    if (f->text().toInt() > 255)
        f->setText(QStringLiteral("255"));
    if (f->text().size() == 3 && f->hasFocus() && index < 3) {
        field(index + 1)->setFocus();
        field(index + 1)->selectAll();
    }
    Q_EMIT addressChanged();
}

bool CIpAddressCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (int i = 0; i < 4; ++i) {
            if (watched != m_fields[static_cast<std::size_t>(i)])
                continue;
            QLineEdit* f = field(i);
            if ((key->key() == Qt::Key_Period || key->key() == Qt::Key_Space) && i < 3) {
                if (!f->text().isEmpty()) {
                    field(i + 1)->setFocus();
                    field(i + 1)->selectAll();
                }
                return true;
            }
            if (key->key() == Qt::Key_Backspace && f->cursorPosition() == 0 && !f->hasSelectedText() && i > 0) {
                field(i - 1)->setFocus();
                field(i - 1)->end(false);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvane
