#pragma once
// A full-screen window over the game view that pulls the map with the right
// mouse button: the world point under the mouse at the press stays under
// it, each move carrying the camera 30 % of the way there, and after the
// release the camera drifts on and slows down. A press moved less than 50
// GUI units is a click; the world window and the placement windows derive
// from it and read the drag flag on the release.
//
// The four right-button and move slots do not call the defaults, so their
// bindings never fire on this window.

#include "engine/base/FixedVector.h"
#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"

class CFreeMoveWnd : public CGUIWnd
{
public:
    static constexpr int64 kDragDistanceSquared = 2500;
    // The pointer while the camera is dragged.
    static constexpr int32 kDragPointer = 42;
    // A move carries the camera this share (20.12) of the way.
    static constexpr int64 kDragStep = 1228;
    // The drift stops below this length (20.12, just above 0.1).
    static constexpr int64 kDriftMinimum = 410;

    // The design screen (1280 by 1024); GetRect widens it to the GUI area.
    CFreeMoveWnd();
    explicit CFreeMoveWnd(const CGUIWndCreateParams& params);

    bool OnRightButtonDown(const POINT& point) override;
    bool OnRightButtonUp(const POINT& point) override;
    bool OnRightDoubleClick(const POINT& point) override;
    bool OnMouseMove(const POINT& point) override;
    // The drift step, once per drawn frame.
    void DrawContent(const RECT& pixelClip) override { OnDrawFrame(pixelClip); }
    void OnDrawFrame(const RECT& clip);
    // Widened by the GUI area's extra width and height, so that the window
    // covers screens of another aspect ratio.
    RECT GetRect(bool extent) override;
    // The camera target for the mouse point (GUI units), in 20.12; sets the
    // drift velocity.
    CFixedVector3 ComputeDragTarget(const POINT& point);

    // Set by a right drag of 50 units or more; the derived windows read it
    // on the release and clear it.
    bool IsDragged() const { return m_Dragging; }
    void ClearDrag() { m_Dragging = false; }
    const CFixedVector3& GetDriftVelocity() const { return m_Velocity; }

private:
    POINT m_Press {0, 0};
    float m_PressWorld[3] = {0.0f, 0.0f, 0.0f};
    float m_PressTarget[3] = {0.0f, 0.0f, 0.0f};
    CFixedVector3 m_Velocity;
    uint32 m_LastStep = 0;
    bool m_Dragging = false;
};
