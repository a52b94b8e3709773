#pragma once
// The placement windows inside the world window: a building (or the removal
// tool), a street or wall, the pipette, and the target window of the orders.
// Each lies over the whole game view while its mode runs and is hidden
// otherwise.
//
// TODO: least form (issue "HUD tool bar, world window and placement"): only
// the building window turns mouse input into placement notifications; the
// street, pipette and target windows and the console's rotations, variation
// steps and removal mode are kept as records so their callers act in the
// order they must.

#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"

#include <initializer_list>
#include <vector>

class CGUIWndSet : public CGUIWnd
{
public:
    CGUIWndSet() { SetVisible(false, false, true); }
    // Block {id, n, words} to the window's listeners, else the GUI core's.
    void Send(int32 id, std::initializer_list<int32> words);
    bool IsShown() const { return IsVisible(false); }
    void Show(bool shown) { SetVisible(shown, true, true); }
    // Ends the window's mode and hides it.
    virtual void Stop() { Show(false); }
};

class CGUIWndSetBuilding : public CGUIWndSet
{
public:
    // Shows the window over the game view and starts the placement (400).
    void Start(int32 guid, int32 kind, int32 objectHID, int32 itemSlot);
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
    bool HitTest(const POINT& point) override;

    // Turns the building being placed by the rotation value.
    void Rotate(int32 rotation) { m_Rotations.push_back(rotation); }
    // The next variation of the building being placed; only while shown.
    void NextVariation()
    {
        if (IsShown())
            ++m_VariationSteps;
    }
    // The removal mode of the placement (401).
    void StartDemolition()
    {
        m_Demolition = true;
        Show(true);
        Send(401, {});
    }

    const std::vector<int32>& GetRotations() const { return m_Rotations; }
    int32 GetVariationSteps() const { return m_VariationSteps; }
    bool IsDemolitionStarted() const { return m_Demolition; }

private:
    std::vector<int32> m_Rotations;
    int32 m_VariationSteps = 0;
    bool m_Demolition = false;
};

class CGUIWndSetStreet : public CGUIWndSet
{
public:
    // The street placement of that kind; the calling menu may be null.
    void StartStreet(int32 kind, const void* callingMenu)
    {
        (void)callingMenu;
        m_StreetKind = kind;
    }
    // -1 until a street placement was started.
    int32 GetStreetKind() const { return m_StreetKind; }
    // Hides the window and tells the tool bar (226), which hides the costs.
    void Stop() override
    {
        Show(false);
        Send(226, {});
    }

private:
    int32 m_StreetKind = -1;
};

class CGUIWndPipette : public CGUIWndSet
{
};

class CGUIWndSetTarget : public CGUIWndSet
{
public:
    // TODO: least form (issue "HUD tool bar, world window and placement"):
    // the window keeps the order types of the mode; its hit test, clicks
    // (380, 381, 385) and highlights are that issue's.
    void StartTargetMode(int32 player, int32 secondType, int32 firstType, CGUIWnd* button, int32 highlightGUID,
                         int32 value)
    {
        m_Player = player;
        SetOrders(firstType, secondType);
        m_Button = button;
        m_HighlightGUID = highlightGUID;
        m_Value = value;
        Show(true);
    }
    // Both hit results start again; -1 is no order.
    void SetOrders(int32 firstType, int32 secondType)
    {
        m_FirstType = firstType;
        m_SecondType = secondType;
    }
    // The target mode ends: no orders, no button, no highlight.
    void EndTargetMode()
    {
        m_Button = nullptr;
        m_HighlightGUID = 0;
        Show(false);
        m_FirstType = -1;
        m_SecondType = -1;
    }
    int32 GetFirstOrderType() const { return m_FirstType; }
    int32 GetSecondOrderType() const { return m_SecondType; }
    int32 GetHighlightGUID() const { return m_HighlightGUID; }
    int32 GetExtraValue() const { return m_Value; }
    int32 GetPlayer() const { return m_Player; }
    CGUIWnd* GetButton() const { return m_Button; }
    // The pointer the mode shows over the world.
    void SetPointer(int32 pointer) { m_Pointer = pointer; }
    int32 GetPointer() const { return m_Pointer; }

private:
    int32 m_Player = -1;
    int32 m_FirstType = -1;
    int32 m_SecondType = -1;
    CGUIWnd* m_Button = nullptr;
    int32 m_HighlightGUID = 0;
    int32 m_Value = 0;
    int32 m_Pointer = 1;
};
