/*
 * Keeps each command's handler, update handler and lazily made QAction. Every trigger ends in
 * execute, which asks state first, so the update handler decides whether a handler runs.
 */
#include "command_router.h"

#include <QAction>

namespace korvane {

CommandRouter::CommandRouter(QObject* parent)
    : QObject(parent)
{
}

void CommandRouter::setHandler(int id, Handler handler)
{
    m_handlers.insert(id, std::move(handler));
}

void CommandRouter::setUpdateHandler(int id, UpdateHandler update)
{
    m_updates.insert(id, std::move(update));
}

CommandState CommandRouter::state(int id) const
{
    CommandState s;
    s.enabled = m_handlers.contains(id);
    if (!s.enabled)
        return s;
    // An update handler stored empty is skipped, which leaves the command enabled.
    if (const auto it = m_updates.constFind(id); it != m_updates.constEnd() && *it)
        (*it)(s);
    return s;
}

bool CommandRouter::execute(int id)
{
    const CommandState s = state(id);
    if (!s.enabled)
        return false;
    // A copy: the handler may replace its own entry.
    const Handler handler = m_handlers.value(id);
    if (handler) {
        // A counter, not a flag, so a handler that executes another command keeps running() true
        // until the outer one returns.
        ++m_running;
        handler();
        --m_running;
    }
    Q_EMIT commandExecuted(id);
    updateActions();
    return true;
}

QAction* CommandRouter::action(int id)
{
    if (QAction* a = m_actions.value(id))
        return a;
    auto* a = new QAction(this);
    // commandOf reads the command number back from this data.
    a->setData(id);
    // Qt flips a checkable action before it reports the trigger; the update handler sets the
    // real state again once the command has run.
    connect(a, &QAction::triggered, this, [this, id] { execute(id); });
    m_actions.insert(id, a);
    applyState(a, state(id));
    return a;
}

int CommandRouter::commandOf(const QAction* action)
{
    return action ? action->data().toInt() : 0;
}

void CommandRouter::updateActions()
{
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        applyState(it.value(), state(it.key()));
}

void CommandRouter::applyState(QAction* action, const CommandState& s) const
{
    // Setters are called only on a change, so a refresh emits no changed signals for actions that
    // stay the same.
    if (action->isEnabled() != s.enabled)
        action->setEnabled(s.enabled);
    if (s.check >= 0) {
        // Once made checkable, an action stays checkable, even when a later state leaves check at
        // -1.
        if (!action->isCheckable())
            action->setCheckable(true);
        if (action->isChecked() != (s.check == 1))
            action->setChecked(s.check == 1);
    }
}

} // namespace korvane
