#pragma once
// A full-screen window over the game view that tells a right-button drag
// from a right click: once the mouse is more than 49.99 pixels from where
// the right button went down, the press is a drag and its release no click.
// The world window and the placement windows derive from it.
// While dragged the camera's target moves so that the ground under the
// mouse stays under it.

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
    // Moves the camera by the ground between the last and the current
    // mouse position (screen pixels).
    void PanCamera(int32 x, int32 y);

    POINT m_RightDownAt {0, 0};
    POINT m_LastPanAt {0, 0};
    bool m_RightDown = false;
    bool m_Dragged = false;
};
