/*
 * Keeps the main window's placement record and converts between it and a live window. kFields maps
 * each profile key to a WindowPlacement member, so reading and writing walk the same table in the
 * same order. PlacementOf captures a window's current state, and ApplyPlacement sizes and
 * positions a window from a stored record.
 */
#include "window_placement.h"

#include "profile_store.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korvane {
namespace {

struct Field {
    const char* key;
    // A pointer to member lets one loop read or write every field through the same table.
    int WindowPlacement::*member;
};

constexpr Field kFields[] = {
    {"FrameWnd Length", &WindowPlacement::length},
    {"FrameWnd Flags", &WindowPlacement::flags},
    {"FrameWnd showCmd", &WindowPlacement::showCmd},
    {"FrameWnd MinPos X", &WindowPlacement::minX},
    {"FrameWnd MinPos Y", &WindowPlacement::minY},
    {"FrameWnd MaxPos X", &WindowPlacement::maxX},
    {"FrameWnd MaxPos Y", &WindowPlacement::maxY},
    {"FrameWnd Normal left", &WindowPlacement::left},
    {"FrameWnd Normal top", &WindowPlacement::top},
    {"FrameWnd Normal right", &WindowPlacement::right},
    {"FrameWnd Normal bottom", &WindowPlacement::bottom},
};

const QString kSection = QStringLiteral("WindowPlacement");

QScreen* screenFor(const QWidget* window)
{
    QScreen* s = window->screen();
    return s ? s : QGuiApplication::primaryScreen();
}

} // namespace

WindowPlacement ReadWindowPlacement()
{
    // Missing keys take the member initialisers, so a profile with none of the keys gives left,
    // top, right and bottom of -1, and neverSaved() is true.
    const WindowPlacement defaults;
    WindowPlacement p;
    for (const Field& f : kFields)
        p.*f.member = ProfileStore::readInt(kSection, QLatin1String(f.key), defaults.*f.member);
    return p;
}

void WriteWindowPlacement(const WindowPlacement& p)
{
    for (const Field& f : kFields)
        ProfileStore::writeInt(kSection, QLatin1String(f.key), p.*f.member);
}

WindowPlacement PlacementOf(const QWidget* window)
{
    WindowPlacement p;
    const Qt::WindowStates state = window->windowState();
    // Cleared first because the struct's default of 2 equals kRestoreToMaximized; without this, a
    // normal or maximised window would be recorded as restoring maximised.
    p.flags = 0;
    if (state & Qt::WindowMinimized) {
        p.showCmd = WindowPlacement::kShowMinimized;
        if (state & Qt::WindowMaximized)
            p.flags = WindowPlacement::kRestoreToMaximized;
    } else if (state & Qt::WindowMaximized) {
        p.showCmd = WindowPlacement::kShowMaximized;
    } else {
        p.showCmd = WindowPlacement::kShowNormal;
    }
    // Nothing here has an icon position: the values other tools write for "none".
    p.minX = p.minY = p.maxX = p.maxY = -1;
    // normalGeometry() holds the restored rectangle while the window is maximised or minimised;
    // when it is invalid, the current geometry is used.
    const QRect r = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    p.left = r.left();
    p.top = r.top();
    // Right and bottom are exclusive: left 100 with width 800 stores right 900, and normalRect()
    // subtracts 1 to get back to QRect's inclusive corner.
    p.right = r.left() + r.width();
    p.bottom = r.top() + r.height();
    return p;
}

void ApplyPlacement(QWidget* window, const WindowPlacement& p)
{
    const QRect available = screenFor(window)->availableGeometry();
    if (p.neverSaved() || p.right <= p.left || p.bottom <= p.top) {
        // Example: an available area of 1920x1040 gives min(1100, 1728) by min(640, 936), which is
        // 1100x640. An area of 1024x728 gives 921x640, since 728*9/10 is 655 and 640 is smaller.
        const QSize size(qMin(1100, available.width() * 9 / 10), qMin(640, available.height() * 9 / 10));
        QRect r(QPoint(0, 0), size);
        r.moveCenter(available.center());
        window->setGeometry(r);
        return;
    }
    QRect r = p.normalRect();
    bool onScreen = false;
    // The saved rectangle stays where it is if any screen's available area overlaps it; otherwise
    // it keeps its size and is centred on the window's own screen.
    for (const QScreen* s : QGuiApplication::screens())
        onScreen = onScreen || s->availableGeometry().intersects(r);
    if (!onScreen)
        r.moveCenter(available.center());
    window->setGeometry(r);
}

} // namespace korvane
