#pragma once
// Base of every dialog: loads the dialog template by number from the current resource pack
// (a Qt Designer form; control n is the object named "c<n>"), wires button 1 (OK / "更新") to
// onOK() and button 2 (cancel) to onCancel(), and finds controls by number.
//
// Each dialog class declares the controls it cannot work without (number and class). A template
// that lacks one of them, has it as another class, or does not load is a broken pack: the
// dialog says so in an error box naming the template and the control, and does not open. A
// template missing from the pack altogether (dialog 142 of the built-in pack) is by design and
// only logged.
#include <QDialog>
#include <QList>
#include <QString>

#include "string_ids.h"

struct QMetaObject;

namespace korvane {

// A control a dialog class dereferences: its number and the class it must be (or derive from).
struct RequiredControl {
    int id;
    const QMetaObject* type;
};
using RequiredControls = QList<RequiredControl>;

class CKorvaneDialog : public QDialog {
    Q_OBJECT
public:
    CKorvaneDialog(int templateId, const RequiredControls& required, QWidget* parent = nullptr);

    int templateId() const { return m_templateId; }
    // False when the pack has no such template, it failed to load, or it lacks a required
    // control; exec() then returns Rejected at once, as the framework does for a missing dialog
    // resource, and the command ends as if cancelled.
    bool templateLoaded() const { return m_form != nullptr; }
    QString loadError() const { return m_loadError; }

    // The control numbered id, or nullptr (with a warning naming the template and control).
    // Never nullptr for a required control of a loaded template.
    QWidget* controlWidget(int id) const;
    template <typename T>
    T* control(int id) const
    {
        return qobject_cast<T*>(controlWidget(id));
    }

    int exec() override;
    // Runs the initialisation without showing the dialog (tests drive it offscreen).
    void prepare();

protected:
    // Called once before the dialog is first shown: put the values into the controls.
    virtual void onInitDialog() {}
    // Button 1: check the entries; accept() when they pass.
    virtual void onOK() { accept(); }
    virtual void onCancel() { reject(); }

private:
    // The fault of a loaded form that lacks a required control, reported; false when none.
    bool reportMissingControl(QWidget* form, const RequiredControls& required);

    int m_templateId;
    QWidget* m_form = nullptr;
    QString m_loadError;
    bool m_prepared = false;
};

} // namespace korvane
