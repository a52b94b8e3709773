#pragma once
// The placement windows inside the world window: a building (or the removal
// tool), a street or wall, the pipette, and the target window of the orders.
// Each lies over the whole game view while its mode runs and is hidden
// otherwise.

#include "menus/FreeMoveWnd.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <initializer_list>
#include <vector>

class CGameEngine;
struct COrderDefinition;

class CGUIWndSet : public CFreeMoveWnd
{
public:
    // Hidden from the start on whatever thread makes it (the level start's):
    // a change from outside the GUI thread is queued under the window's
    // access id, and these windows have none, so it would be lost.
    CGUIWndSet() { ApplyVisible(false, false, true); }
    // Block {id, n, words} to the window's listeners, else the GUI core's.
    void Send(int32 id, std::initializer_list<int32> words);
    bool IsShown() const { return IsVisible(false); }
    void Show(bool shown) { SetVisible(shown, true, true); }
    // Ends the window's mode and hides it.
    virtual void Stop() { Show(false); }

    // The whole game view while the mode runs.
    bool HitTest(const POINT& point) override;
    // A right double click is no drag.
    bool OnRightDoubleClick(const POINT& point) override;
    bool OnRightButtonDown(const POINT& point) override;
};

class CGUIWndSetBuilding : public CGUIWndSet
{
public:
    // Shows the window over the game view and starts the placement (400).
    void Start(int32 guid, int32 kind, int32 objectHID, int32 itemSlot);
    // The placement a ship pays for (start kind 1).
    void StartFromShip(const void* button, int32 guid)
    {
        (void)button;
        Start(guid, 1, -1, -1);
    }
    // The one entry for a building that an item in a warehouse grants: start
    // kind 2 keeps the warehouse and the item slot, so the item is used and
    // the building not charged.
    void StartForObject(int32 guid, int32 warehouseHID, int32 itemSlot) { Start(guid, 2, warehouseHID, itemSlot); }
    // Ends the placement (402) and hides the window.
    void Stop() override;
    // The mouse over the game view becomes the placement input's 403 (left
    // press), 404 (left release at the screen point), 405 then 402 (right
    // release) and 406 (move); the wheel the tool bar's 390 and 391.
    bool OnLeftButtonDown(const POINT& point) override;
    bool OnLeftButtonUp(const POINT& point) override;
    bool OnRightButtonUp(const POINT& point) override;
    bool OnMouseMove(const POINT& point) override;
    bool OnMouseWheelUp() override;
    bool OnMouseWheelDown() override;
    // A middle click turns the building (409 with 1).
    bool OnMiddleClick(const POINT& point) override;
    // 230 and the escape key's 382 end the placement while shown; 230 is
    // taken while hidden too.
    bool OnNotification(const int32* block) override;

    // Turns the building being placed by the rotation value (409).
    void Rotate(int32 rotation) { Send(409, {rotation}); }
    // The next variation of the building being placed (410); only while shown.
    void NextVariation()
    {
        if (IsShown())
            Send(410, {});
    }
    // The removal mode of the placement (401).
    void StartDemolition()
    {
        Show(true);
        Send(401, {});
    }
};

class CGUIWndSetStreet : public CGUIWndSet
{
public:
    // Street GUIDs draw streets, wall GUIDs (39500 to 39519) walls: shows the
    // window, sends 420 and shows the preview at once. The button may be null.
    void Start(int32 guid, const void* button);
    // Hides the window, ends the drawing (421) and tells the tool bar (226),
    // which hides the costs.
    void Stop() override;
    // The mouse becomes 422 (left release at the world point under it), 423
    // (right click), 424 (move) and, each layout pass, 425.
    bool OnLeftButtonUp(const POINT& point) override;
    bool OnRightButtonUp(const POINT& point) override;
    bool OnMouseMove(const POINT& point) override;
    void OnUpdate() override;
    // 233, 234 and the escape key's 382 end the drawing while shown.
    bool OnNotification(const int32* block) override;

    // -1 until a drawing was started.
    int32 GetGUID() const { return m_GUID; }
    int32 GetWallFlag() const { return m_WallFlag; }

private:
    int32 m_WallFlag = 0;
    int32 m_GUID = -1;
};

class CGUIWndPipette : public CGUIWndSet
{
public:
    // Sends 432 with the GUID (-1 without one) and shows the window.
    void Start(int32 guid, const void* button);
    // Sends 433 and hides the window.
    void Stop() override;
    // A left click copies (430), a move tests (431), a right click ends.
    bool OnLeftClick(const POINT& point) override;
    bool OnMouseMove(const POINT& point) override;
    bool OnRightButtonUp(const POINT& point) override;
    bool OnNotification(const int32* block) override;
};

class CGUIWndSetTarget : public CGUIWndSet
{
public:
    // The game whose hovered object and mouse position the hit test reads.
    void SetEngine(CGameEngine* engine) { m_Engine = engine; }
    void StartTargetMode(int32 player, int32 secondType, int32 firstType, CGUIWnd* button, int32 highlightGUID,
                         int32 value);
    // Both hit results start again; -1 is no order. A type without a
    // definition is none and the window fires its right click.
    void SetOrders(int32 firstType, int32 secondType);
    // The target mode ends: no orders, no button, no highlight.
    void EndTargetMode();
    // The hit test: 9 over an object an order's filter takes, 10 for a
    // position, 0 nothing; 385 when nothing under the mouse is a target.
    bool OnMouseMove(const POINT& point) override;
    // 380 with the first order that hit, else the cancel 381.
    bool OnLeftClick(const POINT& point) override;
    // 381 unless the right button dragged the camera.
    bool OnRightButtonUp(const POINT& point) override;
    // The escape key's 382 ends the mode while shown.
    bool OnNotification(const int32* block) override;

    int32 GetFirstOrderType() const { return m_FirstType; }
    int32 GetSecondOrderType() const { return m_SecondType; }
    int32 GetFirstHit() const { return m_FirstHit; }
    int32 GetSecondHit() const { return m_SecondHit; }
    int32 GetFoundHID() const { return m_FoundHID; }
    int32 GetHighlightGUID() const { return m_HighlightGUID; }
    int32 GetExtraValue() const { return m_Value; }
    int32 GetPlayer() const { return m_Player; }
    CGUIWnd* GetButton() const { return m_Button; }
    // The pointer the mode shows over the world.
    void SetPointer(int32 pointer) { m_Pointer = pointer; }
    int32 GetPointer() const { return m_Pointer; }
    int32 GetDragPointerMode() const { return m_DragPointerMode; }

private:
    // The hovered object's HID when the definition's object filter takes it.
    bool MatchHovered(const COrderDefinition* definition, int32& hid) const;

    CGameEngine* m_Engine = nullptr;
    int32 m_Player = -1;
    int32 m_FirstType = -1;
    int32 m_SecondType = -1;
    const COrderDefinition* m_FirstDefinition = nullptr;
    const COrderDefinition* m_SecondDefinition = nullptr;
    int32 m_FirstHit = 0;
    int32 m_SecondHit = 0;
    int32 m_FoundHID = 0;
    CFixedVector3 m_Mouse;
    CGUIWnd* m_Button = nullptr;
    int32 m_HighlightGUID = 0;
    int32 m_Value = 0;
    int32 m_Pointer = 1;
    int32 m_DragPointerMode = 1;
};
