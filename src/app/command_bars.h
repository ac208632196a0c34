#pragma once
// Builds menus, the toolbar and the accelerators from the current resource pack (menu,
// toolbar and accelerator tables by number). Every item becomes the CommandRouter's action of
// its command; its status-bar prompt and tool tip come from the string of the same number:
// the text before "\n" is the prompt, the text after it the tool tip.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace korvane {

class CommandRouter;

// Prompt and tool tip of command `id` from the string table ("prompt\ntool tip").
void ApplyCommandPrompt(QAction* action, int id);

// Adds the popups of menu `id` to the bar. A popup with an empty title stays in the bar's
// action list, but is not shown.
void BuildMenuBar(QMenuBar* bar, int id, CommandRouter& router);

// The popup `index` of menu `id` (context menus), owned by parent; nullptr when absent.
QMenu* BuildPopupMenu(int id, int index, CommandRouter& router, QWidget* parent);

// Fills one QMenu from a popup description {"text", "items": [...]}.
void FillMenu(QMenu* menu, const QJsonArray& items, CommandRouter& router);

// Toolbar `id`: its buttons (0 is a separator) with the images "toolbar<command>.svg".
void BuildToolBar(QToolBar* bar, int id, CommandRouter& router);

// Accelerator table `id`: each key becomes a shortcut of its command's action, and the
// action is added to the window so that the key works wherever the focus is in it.
void ApplyAccelerators(QWidget* window, int id, CommandRouter& router);

} // namespace korvane
