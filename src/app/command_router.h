#pragma once
// Where every command number goes: one handler per command and, optionally, an update handler
// that decides whether the command is enabled and checked, as the list's selection changes.
// Menus, the toolbar and the accelerators all trigger the one QAction each command has here.
//
// A command without a handler is disabled (the framework greys out what nobody serves), and
// a command whose update handler disables it does not run, whichever way it was triggered.
#include <QHash>
#include <QObject>

#include <functional>

class QAction;

namespace korvane {

struct CommandState {
    bool enabled = true;
    int check = -1; // -1: the check mark is left as it is; 0 unchecked; 1 checked
};

class CommandRouter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CommandState&)>;

    explicit CommandRouter(QObject* parent = nullptr);

    void setHandler(int id, Handler handler);
    void setUpdateHandler(int id, UpdateHandler update);
    bool hasHandler(int id) const { return m_handlers.contains(id); }

    // What the update handler says now (disabled without a handler).
    CommandState state(int id) const;
    // Runs the handler when the command is enabled; false when it did not run.
    bool execute(int id);
    // A handler is running (it may wait for a unit or show a dialog, and the event loop runs
    // meanwhile): monitor mode starts no search then.
    bool running() const { return m_running > 0; }

    // The command's action, made on first use; its text, tips and shortcuts are set by whoever
    // builds the menus, toolbar and accelerators.
    QAction* action(int id);
    QAction* findAction(int id) const { return m_actions.value(id); }
    static int commandOf(const QAction* action); // 0 for an action that is not a command

    // Brings every action's enabled and check state up to date (menus about to show, idle time).
    void updateActions();

Q_SIGNALS:
    void commandExecuted(int id);

private:
    void applyState(QAction* action, const CommandState& state) const;

    QHash<int, Handler> m_handlers;
    QHash<int, UpdateHandler> m_updates;
    QHash<int, QAction*> m_actions;
    int m_running = 0;
};

} // namespace korvane
