#pragma once
// The main window's placement in the profile: the eleven "WindowPlacement" values of the
// window-placement record the units' other tools share ("FrameWnd Length", "FrameWnd Flags",
// "FrameWnd showCmd", minimised and maximised positions, the restored rectangle).
#include <QRect>

class QWidget;

namespace korvane {

struct WindowPlacement {
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMinimized = 2;
    static constexpr int kShowMaximized = 3;
    static constexpr int kRestoreToMaximized = 2; // flag: a minimised window comes back maximised

    int length = 44;
    int flags = 2;
    int showCmd = kShowNormal;
    int minX = 0, minY = 0;
    int maxX = 0, maxY = 0;
    int left = -1, top = -1, right = -1, bottom = -1;

    // All four restored-rectangle values -1: the window was never placed.
    bool neverSaved() const { return left == -1 && top == -1 && right == -1 && bottom == -1; }
    QRect normalRect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
    bool opensMaximized() const
    {
        return showCmd == kShowMaximized || (showCmd == kShowMinimized && (flags & kRestoreToMaximized));
    }
};

WindowPlacement ReadWindowPlacement();
void WriteWindowPlacement(const WindowPlacement& placement);

// The placement of a shown window as it is now.
WindowPlacement PlacementOf(const QWidget* window);

// Places (does not show) the window: centred on its screen with a default size when the
// placement was never saved, otherwise at the saved restored rectangle (moved onto a screen
// when no screen shows it any more). The caller shows it maximised when opensMaximized().
void ApplyPlacement(QWidget* window, const WindowPlacement& placement);

} // namespace korvane
