#pragma once
// The invisible world window over the whole game view: it turns the mouse
// over the world into the tool bar's notifications (100 and 101 for the
// left-button rectangle and its release, always normalised, 120/121 for the
// right button, 130 for a move, 140/141 for left clicks, 390/391 for the
// wheel while no other window lies on top).
//
// While the left button is dragged it fills the selection rectangle in
// see-through grey, unless the tool bar's left click gives orders.

#include "menus/FreeMoveWnd.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CGUIWndIngameMenu : public CFreeMoveWnd
{
public:
    CGUIWndIngameMenu();
    // The owner's pointer to this window is cleared when the desktop deletes
    // it first (the GUI core going before the game).
    ~CGUIWndIngameMenu() override;
    void SetOwnerSlot(CGUIWndIngameMenu** slot) { m_OwnerSlot = slot; }

    // The tool bar's left-click order flag; the rectangle is drawn only
    // while it is clear.
    void SetLeftClickOrderFlag(const bool* flag) { m_LeftClickOrders = flag; }
    // The rectangle of the drag in GUI coordinates; false while none is drawn.
    bool GetSelectionRect(RECT& rect) const;
    // The pointer number the tool bar chose for the world (1 normal, 2 over
    // an object).
    void SetWorldPointer(int32 pointer) { m_WorldPointer = pointer; }
    int32 GetWorldPointer() const { return m_WorldPointer; }
    bool IsLeftDragging() const { return m_LeftDown; }
    bool IsSelectingRect() const { return m_LeftDown; }
    // Whether left-button drags build a rectangle (on at start).
    void SetRectSelection(bool on) { m_RectSelection = on; }
    static constexpr uint32 kRectangleColour = 0x3CA0A0A0;

    bool OnLeftButtonDown(const POINT& point) override;
    bool OnLeftButtonUp(const POINT& point) override;
    bool OnLeftClick(const POINT& point) override;
    bool OnLeftDoubleClick(const POINT& point) override;
    bool OnRightButtonUp(const POINT& point) override;
    bool OnRightDoubleClick(const POINT& point) override;
    bool OnMouseMove(const POINT& point) override;
    bool OnMouseWheelUp() override;
    bool OnMouseWheelDown() override;
    bool HitTest(const POINT& point) override;
    bool OnNotification(const int32* block) override { return block != nullptr && block[0] == 250; }
    // The world shows no tool tip.
    bool OnHoverBegin() override { return true; }
    void DrawContent(const RECT& pixelClip) override;

private:
    void Send(int32 id, const std::vector<int32>& words);
    // The press corner and the last point, left <= right, top <= bottom.
    RECT NormalisedRect() const;
    // This window is the one the pointer is over, nothing of the HUD above it.
    bool IsTopmostUnderMouse();

    CGUIWndIngameMenu** m_OwnerSlot = nullptr;
    POINT m_Press{0, 0};
    POINT m_Last{0, 0};
    bool m_LeftDown = false;
    bool m_RectSelection = true;
    const bool* m_LeftClickOrders = nullptr;
    int32 m_WorldPointer = 1;
};
