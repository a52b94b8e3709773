#pragma once
// The HUD's tool bar with its two placement windows (a building, a street)
// and the in-game menu windows it opens and closes. The console's game node
// and the game engine's menu toggles drive it.
//
// TODO: least form (issue "HUD tool bar, world window and placement"): no
// window of the tool bar is drawn or placed yet. Each call is recorded (the
// windows this tool bar itself showed, the rotations and variation steps
// asked of the building placement, the street kind started), so its callers
// act in the order they must; the GUI core's windows are not touched.

#include "platform/PlatformTypes.h"

#include <set>
#include <string>
#include <vector>

class CGUIWndSetBuilding
{
public:
    bool IsShown() const { return m_Shown; }
    void Show(bool shown) { m_Shown = shown; }
    // Turns the building being placed by the rotation value.
    void Rotate(int32 rotation) { m_Rotations.push_back(rotation); }
    // The next variation of the building being placed; only while shown.
    void NextVariation()
    {
        if (m_Shown)
            ++m_VariationSteps;
    }
    // The demolition mode of the placement.
    void StartDemolition() { m_Demolition = true; }

    const std::vector<int32>& GetRotations() const { return m_Rotations; }
    int32 GetVariationSteps() const { return m_VariationSteps; }
    bool IsDemolitionStarted() const { return m_Demolition; }

private:
    bool m_Shown = false;
    std::vector<int32> m_Rotations;
    int32 m_VariationSteps = 0;
    bool m_Demolition = false;
};

class CGUIWndSetStreet
{
public:
    bool IsShown() const { return m_Shown; }
    void Show(bool shown) { m_Shown = shown; }
    // The street placement of that kind; the calling menu may be null.
    void StartStreet(int32 kind, const void* callingMenu)
    {
        (void)callingMenu;
        m_StreetKind = kind;
    }
    // -1 until a street placement was started.
    int32 GetStreetKind() const { return m_StreetKind; }

private:
    bool m_Shown = false;
    int32 m_StreetKind = -1;
};

class CQuorToolBar
{
public:
    CGUIWndSetBuilding& GetSetBuilding() { return m_SetBuilding; }
    CGUIWndSetStreet& GetSetStreet() { return m_SetStreet; }

    // The tool bar's pop-up panels close.
    void CloseOpenPanels() { ++m_ClosedPanels; }
    // The tool bar's placement mode ends.
    void EndPlacement()
    {
        ++m_EndedPlacements;
        m_SetBuilding.Show(false);
        m_SetStreet.Show(false);
    }

    // The in-game windows this tool bar showed (by name).
    bool IsWindowShown(const char* name) const { return m_ShownWindows.count(name) != 0; }
    void ShowWindow(const char* name, bool shown)
    {
        if (shown)
            m_ShownWindows.insert(name);
        else
            m_ShownWindows.erase(name);
    }

    int32 GetClosedPanels() const { return m_ClosedPanels; }
    int32 GetEndedPlacements() const { return m_EndedPlacements; }

private:
    CGUIWndSetBuilding m_SetBuilding;
    CGUIWndSetStreet m_SetStreet;
    std::set<std::string> m_ShownWindows;
    int32 m_ClosedPanels = 0;
    int32 m_EndedPlacements = 0;
};
