#pragma once
// What the strategy map's path tests share: the map's run-time window names,
// whether a window is shown, the text it shows, and the player's ware
// choice in the wares view that a stop's plus or minus button opens.

#include "ProgramFrames.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <functional>
#include <string>

namespace StrategyMapPath
{

inline std::string Named(const std::string& part) { return std::string(CStrategyMapWrapper::kPrefix) + part; }

inline bool Shown(const std::string& name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str());
    return window != nullptr && window->IsVisible(true);
}

inline std::u16string Text(const std::string& name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str());
    CGUITextElement* text = nullptr;
    if (auto* label = dynamic_cast<CGUIWndLabel*>(window))
        text = &label->GetTextElement();
    else if (auto* button = dynamic_cast<CGUIWndButton*>(window))
        text = &button->GetTextElement();
    const CGUITextElementState* state = text != nullptr ? text->GetState() : nullptr;
    return state != nullptr ? std::u16string(state->m_Literal.GetString()) : std::u16string();
}

// The shown ware button of the wares view (family stem 1..20) that the
// choice prefers (the first shown when none is preferred); "" when none
// shows within the frames.
inline std::string ShownWareButton(QuorTest::CProgramRun& program, const char* stem,
                                   const std::function<bool(int32 ware)>& preferred = nullptr)
{
    std::string chosen;
    program.FramesUntil(30, [&] {
        for (int32 n = 1; n <= 20; ++n) {
            const std::string name = stem + std::to_string(n);
            const auto* button = dynamic_cast<const CGUIWndButton*>(GetGUIElementMap().FindWnd(name.c_str()));
            if (button == nullptr || !Shown(name))
                continue;
            if (chosen.empty())
                chosen = name;
            if (preferred && preferred(GetWareIndex(button->GetIconGUID())))
                return !(chosen = name).empty();
        }
        return !chosen.empty();
    });
    return chosen;
}

inline int32 WareOf(const std::string& button)
{
    const auto* window = dynamic_cast<const CGUIWndButton*>(GetGUIElementMap().FindWnd(button.c_str()));
    return window != nullptr ? GetWareIndex(window->GetIconGUID()) : -1;
}

// Frames until the named window's screen place stays the same over a frame
// (the map scrolls a stop to its middle), then a click on it.
inline bool ClickWhenSettled(QuorTest::CProgramRun& program, const std::string& name)
{
    RECT last{-1, -1, -1, -1};
    const auto settled = [&] {
        CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str());
        if (window == nullptr || !window->IsVisible(true))
            return false;
        const RECT now = window->GetPixelRect();
        const bool same = now.left == last.left && now.top == last.top;
        last = now;
        return same;
    };
    return program.FramesUntil(120, settled) && QuorTest::ClickShownWindow(name.c_str());
}

// A player's first Kontor (island order) with its island; -1 for both
// without one.
struct SKontor {
    int32 m_HID = -1;
    int32 m_Island = -1;
};
inline SKontor FirstKontorOf(CWorldManager& world, int32 player)
{
    for (const auto& [id, island] : world.GetIslands())
        if (island != nullptr && island->GetWarehouseHID(player) > 0)
            return SKontor{island->GetWarehouseHID(player), id};
    return SKontor{};
}

// A click on the map's button once it shows; whether the map opened.
inline bool OpenStrategyMap(QuorTest::CProgramRun& program)
{
    if (!program.FramesUntil(60, [] { return Shown("STRATEGY_MAP_BUTTON"); }) ||
        !QuorTest::ClickShownWindow("STRATEGY_MAP_BUTTON") || !program.FramesUntil(30, [] { return Shown("STRATEGYMAP"); }))
        return false;
    program.Frame();
    return true;
}

} // namespace StrategyMapPath
