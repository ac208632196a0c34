/*
 * Turns the resource pack's menu, toolbar and accelerator tables into Qt objects, always through
 * CommandRouter::action, so a command that appears in a menu, on the toolbar and in a key table
 * triggers one shared QAction. Menus built here refresh every action's state through
 * CommandRouter::updateActions just before they open.
 */
#include "command_bars.h"

#include "command_router.h"
#include "resource_packs.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace korvane {
namespace {

// A missing "text" key gives an empty string, which BuildMenuBar treats as an untitled popup.
QString textOf(const QJsonObject& o)
{
    return o.value(QLatin1String("text")).toString();
}

} // namespace

void ApplyCommandPrompt(QAction* action, int id)
{
    if (!ResourcePacks::hasString(id))
        return;
    const QString text = ResourcePacks::string(id);
    // For "Open\n  Open a file" the status tip is "Open" and the tool tip "Open a file"; with no
    // newline the whole text becomes the status tip and the tool tip is left as it was.
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    action->setStatusTip(nl < 0 ? text : text.left(nl));
    if (nl >= 0)
        action->setToolTip(text.mid(nl + 1).trimmed());
}

void FillMenu(QMenu* menu, const QJsonArray& items, CommandRouter& router)
{
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("separator")).toBool()) {
            menu->addSeparator();
        } else if (o.contains(QLatin1String("items"))) {
            // An object with "items" is a submenu: it is filled recursively and refreshes the
            // actions itself when it opens.
            QMenu* sub = menu->addMenu(textOf(o));
            FillMenu(sub, o.value(QLatin1String("items")).toArray(), router);
            QObject::connect(sub, &QMenu::aboutToShow, &router, &CommandRouter::updateActions);
        } else {
            const int id = o.value(QLatin1String("id")).toInt();
            QAction* a = router.action(id);
            // The action is shared, so when one command sits in several menus, the text set last
            // shows everywhere.
            a->setText(textOf(o));
            ApplyCommandPrompt(a, id);
            menu->addAction(a);
        }
    }
}

void BuildMenuBar(QMenuBar* bar, int id, CommandRouter& router)
{
    // Cleared first, so a rebuild does not add its popups after the old ones.
    bar->clear();
    for (const QJsonValue& v : ResourcePacks::menu(id)) {
        const QJsonObject popup = v.toObject();
        QMenu* menu = bar->addMenu(textOf(popup));
        FillMenu(menu, popup.value(QLatin1String("items")).toArray(), router);
        QObject::connect(menu, &QMenu::aboutToShow, &router, &CommandRouter::updateActions);
        // The last popup of menu 128 has no title: an empty slot in the bar would only puzzle.
        if (textOf(popup).isEmpty())
            menu->menuAction()->setVisible(false);
    }
}

QMenu* BuildPopupMenu(int id, int index, CommandRouter& router, QWidget* parent)
{
    const QJsonArray popups = ResourcePacks::menu(id);
    if (index < 0 || index >= popups.size())
        return nullptr;
    const QJsonObject popup = popups.at(index).toObject();
    auto* menu = new QMenu(textOf(popup), parent);
    FillMenu(menu, popup.value(QLatin1String("items")).toArray(), router);
    return menu;
}

void BuildToolBar(QToolBar* bar, int id, CommandRouter& router)
{
    bar->clear();
    const QJsonObject desc = ResourcePacks::toolbar(id);
    // Without "buttonSize" the icons are 32 by 32.
    const int size = desc.value(QLatin1String("buttonSize")).toInt(32);
    bar->setIconSize(QSize(size, size));
    for (const QJsonValue& v : desc.value(QLatin1String("buttons")).toArray()) {
        const int command = v.toInt();
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* a = router.action(command);
        // Command 32773 looks for "toolbar32773.svg"; when no image is found, the action keeps the
        // icon it had.
        const QString image = ResourcePacks::imagePath(QStringLiteral("toolbar%1.svg").arg(command));
        if (!image.isEmpty())
            a->setIcon(QIcon(image));
        ApplyCommandPrompt(a, command);
        bar->addAction(a);
    }
}

void ApplyAccelerators(QWidget* window, int id, CommandRouter& router)
{
    // Keys are collected per command first because setShortcuts replaces the whole list, so one
    // call per key would keep only the last key. Strings that do not parse into a key sequence are
    // dropped.
    QMap<int, QList<QKeySequence>> keys;
    for (const QJsonValue& v : ResourcePacks::accelerators(id)) {
        const QJsonObject o = v.toObject();
        const QKeySequence seq = QKeySequence::fromString(o.value(QLatin1String("key")).toString(),
                                                          QKeySequence::PortableText);
        if (!seq.isEmpty())
            keys[o.value(QLatin1String("id")).toInt()].append(seq);
    }
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        QAction* a = router.action(it.key());
        a->setShortcuts(it.value());
        a->setShortcutContext(Qt::WindowShortcut);
        window->addAction(a);
    }
}

} // namespace korvane
