#pragma once
// The placement windows inside the world window: a building (or the removal
// tool), a street or wall, the pipette, and the target window of the orders.
// Each lies over the whole game view while its mode runs and is hidden
// otherwise.
//
// TODO: least form (issue "HUD tool bar, world window and placement"): the
// windows do not turn mouse input into placement notifications yet; they
// keep what the console asked of them (rotations, variation steps, the
// removal mode, the street kind) so its callers act in the order they must.

#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CGUIWndSet : public CGUIWnd
{
public:
    CGUIWndSet() { SetVisible(false, false, true); }
    bool IsShown() const { return IsVisible(false); }
    void Show(bool shown) { SetVisible(shown, true, true); }
    // Ends the window's mode and hides it.
    virtual void Stop() { Show(false); }
};

class CGUIWndSetBuilding : public CGUIWndSet
{
public:
    // Turns the building being placed by the rotation value.
    void Rotate(int32 rotation) { m_Rotations.push_back(rotation); }
    // The next variation of the building being placed; only while shown.
    void NextVariation()
    {
        if (IsShown())
            ++m_VariationSteps;
    }
    // The removal mode of the placement.
    void StartDemolition() { m_Demolition = true; }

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
        const int32 block[2] = {226, 0};
        SendNotification(block);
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
    // The target mode ends.
    void EndTargetMode() { Show(false); }
};
