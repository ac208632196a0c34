/*
 * Holds what the two cassette forms share: number reading that refuses with a message, silent
 * 16-bit taking for a switch, the option dialog round trip and the close that marks a switch.
 * MakeCorvoCommForm picks the concrete form from the record's transport.
 */
#include "corvo_comm_form_dlg.h"

#include "cassette_settings.h"
#include "corvo_comm_option_dlg.h"
#include "corvo_comm_set_dlg.h"
#include "corvo_comm_set_udp_dlg.h"
#include "field_checks.h"
#include "message_format.h"
#include "message_service.h"

#include <QComboBox>
#include <QLineEdit>


namespace korvane {

CCorvoCommFormDlg::CCorvoCommFormDlg(int templateId, const RequiredControls& required, const CommRecord& record,
                                     std::uint8_t modelCode, QWidget* parent)
    : CKorvaneDialog(templateId, required, parent)
    , m_record(record)
    , m_modelCode(modelCode)
{
    // A form opened after a switch is a fresh run: only its own switch marks the record again.
    m_record.dialogSwitch = 1;
}

std::optional<std::uint32_t> CCorvoCommFormDlg::readNumber(int id)
{
    auto* edit = control<QLineEdit>(id);
    if (const auto value = cassette::ParseUnsignedField(edit->text().toStdString()))
        return value;
    ShowMessage(text::kNotANumber, MessageKind::Error);
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

std::uint16_t CCorvoCommFormDlg::takeNumber(int id, std::uint16_t keep) const
{
    const auto value = cassette::ParseUnsignedField(control<QLineEdit>(id)->text().toStdString());
    // A value that parses but exceeds 0xFFFF, such as 70000, is dropped like a non-number and
    // `keep` is returned.
    return value && *value <= 0xFFFF ? static_cast<std::uint16_t>(*value) : keep;
}

void CCorvoCommFormDlg::showNumber(int id, std::uint32_t value)
{
    control<QLineEdit>(id)->setText(QString::number(value));
}

void CCorvoCommFormDlg::runOptions()
{
    // The option dialog gets the record as it is plus a copy stamped with the model code; on OK
    // only the option part is copied back into m_record.
    CommRecord forOptions = m_record;
    forOptions.modelCode = m_modelCode;
    CCorvoCommOptionDLG options(m_record, forOptions, this);
    if (options.exec() == QDialog::Accepted)
        cassette::CopyOptionPart(options.optionPart(), m_record);
}

void CCorvoCommFormDlg::closeForSwitch()
{
    m_record.modelCode = m_modelCode;
    // dialogSwitch 0 is what switchedForm() reports; reject() closes the form as cancelled.
    m_record.dialogSwitch = 0;
    reject();
}

std::unique_ptr<CCorvoCommFormDlg> MakeCorvoCommForm(const CommRecord& record, std::uint8_t modelCode, QWidget* parent)
{
    if (cassette::IsUdp(record))
        return std::make_unique<CCorvoCommSetUdpDlg>(record, modelCode, parent);
    return std::make_unique<CCorvoCommSetDlg>(record, modelCode, parent);
}

} // namespace korvane
