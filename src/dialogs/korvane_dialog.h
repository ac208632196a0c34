#pragma once
// Base of every dialog: loads the dialog template by number from the current resource pack
// (a Qt Designer form; control n is the object named "c<n>"), wires button 1 (OK / "更新") to
// onOK() and button 2 (cancel) to onCancel(), and finds controls by number.
#include <QDialog>
#include <QString>

namespace korvane {

class CKorvaneDialog : public QDialog {
    Q_OBJECT
public:
    explicit CKorvaneDialog(int templateId, QWidget* parent = nullptr);

    int templateId() const { return m_templateId; }
    // False when the pack has no such template or it failed to load; exec() then returns
    // Rejected at once, as the framework does for a missing dialog resource.
    bool templateLoaded() const { return m_form != nullptr; }
    QString loadError() const { return m_loadError; }

    // The control numbered id, or nullptr (with a warning naming the template and control).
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
    int m_templateId;
    QWidget* m_form = nullptr;
    QString m_loadError;
    bool m_prepared = false;
};

} // namespace korvane
