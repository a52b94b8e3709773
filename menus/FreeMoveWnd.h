#pragma once
// A full-screen window over the game view that tells a right-button drag
// from a right click: once the mouse is more than 49.99 pixels from where
// the right button went down, the press is a drag and its release no click.
// The world window and the placement windows derive from it.
//
// TODO: least form (issue "HUD tool bar, world window and placement"): the
// drag shows the drag pointer but does not pan the camera yet; the game
// engine's camera has no per-frame step that would follow a moved target.

#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"

class CFreeMoveWnd : public CGUIWnd
{
public:
    static constexpr int64 kDragDistanceSquared = 2499;
    // The pointer while the camera is dragged.
    static constexpr int32 kDragPointer = 42;

    // Spans the whole GUI screen.
    CFreeMoveWnd();

    bool OnRightButtonDown(const POINT& point) override;
    bool OnMouseMove(const POINT& point) override;
    // Set by a right drag beyond the threshold; the derived windows read it
    // on the release and clear it.
    bool IsDragged() const { return m_Dragged; }
    void ClearDrag()
    {
        m_RightDown = false;
        m_Dragged = false;
    }

protected:
    bool IsRightDown() const { return m_RightDown; }
    void ClearDragFlag() { m_Dragged = false; }

private:
    POINT m_RightDownAt {0, 0};
    bool m_RightDown = false;
    bool m_Dragged = false;
};
