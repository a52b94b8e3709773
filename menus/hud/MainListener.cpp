/*
 * Carries out the generic actions that definitions bind to window events. OnListenerMessage turns
 * a message into a handler number, and a switch generated from the event list calls the handler of
 * that number. The handlers take their input as text parameters, find windows by name or reach the
 * game through the functions in m_Host, and return 1 even when a window, engine or host function
 * is absent. Apart from m_Host, the state kept between calls is the small talk's due time, which
 * is static.
 */
#include "menus/hud/MainListener.h"
#include "menus/hud/PageLayouts.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/GUITargets.h"
#include "Game/HUDServices.h"
#include "Game/Player.h"
#include "Game/SpeachManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataIdentity.h"
#include "data/ProfileDataRecords.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/services/Logger.h"
#include "engine/base/ZQString.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/ToolTipManager.h"
#include "menus/hud/ActionBar.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/QuorToolBar.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "platform/Window.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The AI profiles' message lists that small talk speaks from: the five
// residents' moods follow the first (morale 1 to 5).
constexpr int32 kResidentTalkList = 126;
constexpr int32 kMainMenuTalkList = 77;
// Takes the place of the morale list when the selected building's level statistics report missing
// demands.
constexpr int32 kMetropolisGoodsMissingTalkList = 208;
constexpr int32 kAwardScreenTalkList = 75;

// Returns a copy, so a c_str() taken from it inside a call's argument list stays valid until that
// call has returned, but no longer.
std::string Text(const CGUIListenerMessage& message, int32 index) { return message.GetParameter(index); }

int32 Number(const CGUIListenerMessage& message, int32 index)
{
    return CGUIListener::ParameterToInt(message.GetParameter(index));
}

// Compares without regard to case. The sizes are compared first because std::equal with three
// iterators would read past the end of a shorter second text. The casts to unsigned char are
// needed since toupper is undefined for negative char values other than EOF.
bool SameText(const std::string& a, const char* b)
{
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Gives nullptr for a name that the element map does not hold; the handlers test for it before
// they use the window.
CGUIWnd* FindWindow(const std::string& name) { return GetGUIElementMap().FindWnd(name.c_str()); }

// Checks the widget type before the static_cast, so a window of another type under this name
// counts as no button at all and the caller leaves it as it is.
CGUIWndButton* FindButton(const std::string& name)
{
    CGUIWnd* window = FindWindow(name);
    return window != nullptr && window->GetWidgetType() == CGUIWndButton::kWidgetType
               ? static_cast<CGUIWndButton*>(window)
               : nullptr;
}

} // namespace

// Registration happens while only the base part exists, and the handlers are still pure virtual
// here. A message must therefore not be dispatched to this object before the CMainListener
// constructor has finished.
MainlistenerBase::MainlistenerBase() : CGUIListener(kMenuID)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

MainlistenerBase::~MainlistenerBase()
{
    // The core is asked for again instead of being remembered from the constructor, so a core that
    // no longer exists at this point is skipped.
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

// The cases come from the same list that declares the handlers, so an action added there gets its
// declaration, its override and its case together. kEventCount is a separate constant and has to
// be raised along with the list. A number without a case goes to OnDefault, which answers -1.
int32 MainlistenerBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, kEventCount)) {
// Only the number and the handler are used here; the entry 48, "SETVISIBLE", becomes a case 48
// that returns OnSetVisible(message, context).
#define QUOR_MAINLISTENER_CASE(number, name, handler) \
    case number: return handler(message, context);
        QUOR_MAINLISTENER_EVENTS(QUOR_MAINLISTENER_CASE)
#undef QUOR_MAINLISTENER_CASE
    default: return OnDefault(message);
    }
}

int32 CMainListener::ModifierSelectMode(bool shift, bool control, bool alt)
{
    // Each of the three tests demands that the other two keys are up, so at most one can hold and
    // their order does not matter. Shift with Control fails all three and ends at 0.
    if (shift && !control && !alt)
        return 3;
    if (alt && !shift && !control)
        return 2;
    if (control && !shift && !alt)
        return 1;
    return 0;
}

int32 CMainListener::GetModifierSelectMode() const
{
    // The host function is tested before it is called, since calling an empty std::function
    // throws. Without it the three keys read as not held and the mode is 0.
    const auto held = [&](const char* key) { return m_Host.m_IsActionKeyActive && m_Host.m_IsActionKeyActive(key, 0); };
    return ModifierSelectMode(held("KD_SHIFT_BUTTON"), held("KD_CONTROL_BUTTON"), held("KD_ALT_BUTTON"));
}

// Case is ignored, so "vertical" gives 1. Any text that is not one of the three names, the empty
// one included, gives 3.
int32 CMainListener::FitOrientation(const std::string& text)
{
    if (SameText(text, "HORIZONTAL"))
        return 0;
    if (SameText(text, "VERTICAL"))
        return 1;
    if (SameText(text, "VERTICAL2"))
        return 2;
    return 3;
}

// Keeps a parameter that was left out apart from a written zero: an empty text gives -1, while "0"
// gives 0.
int32 CMainListener::FitSize(const std::string& text) { return text.empty() ? -1 : ParameterToInt(text); }

bool CMainListener::ConsoleEnabled(const char* action) const
{
    // Definition data comes from every mounted archive: it may run console
    // lines and AI modules only while the developer console is switched on.
    if (m_Host.m_ConsoleEnabled && m_Host.m_ConsoleEnabled())
        return true;
    // Reached when the switch is off and also when the host supplies no switch, so a listener
    // without a host refuses both console actions. The log names the refused action.
    CLogger::GetInstance()->Printf("GUI", "MainListener", "Actions", "%s ignored: the console is not enabled", action);
    return false;
}

// The actions whose effect reads nothing.
#define QUOR_MAINLISTENER_NOTHING(handler) \
    int32 CMainListener::handler(const CGUIListenerMessage& /*message*/, const CGUIEventContext& /*context*/) \
    {                                                                                                          \
        return 1;                                                                                              \
    }
// These bodies are still required because the base class declares a pure handler for each entry of
// the event list. They return 1 like the handlers that act, not the -1 of OnDefault.
QUOR_MAINLISTENER_NOTHING(OnAutohide)
QUOR_MAINLISTENER_NOTHING(OnFadeIn)
QUOR_MAINLISTENER_NOTHING(OnFadeOut)
QUOR_MAINLISTENER_NOTHING(OnFillCombobox)
QUOR_MAINLISTENER_NOTHING(OnFillComboboxWithColoricons)
QUOR_MAINLISTENER_NOTHING(OnFillListbox)
QUOR_MAINLISTENER_NOTHING(OnPollingSetAnswer)
QUOR_MAINLISTENER_NOTHING(OnScale)
QUOR_MAINLISTENER_NOTHING(OnSelectcardFromThisstate)
QUOR_MAINLISTENER_NOTHING(OnSetAlignment)
QUOR_MAINLISTENER_NOTHING(OnSetExtent)
QUOR_MAINLISTENER_NOTHING(OnSetactiveForOneavailableguid)
QUOR_MAINLISTENER_NOTHING(OnSetactivestatus)
QUOR_MAINLISTENER_NOTHING(OnSeteditfieldcontents)
QUOR_MAINLISTENER_NOTHING(OnSetextentFromRight)
QUOR_MAINLISTENER_NOTHING(OnSetprogressbarvaluefromslider)
QUOR_MAINLISTENER_NOTHING(OnSetvisibleFromThisstate)
#undef QUOR_MAINLISTENER_NOTHING

// The page events forward to the main control's page layouts.
int32 CMainListener::OnPagelayoutAddPage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    // Parameter 3 is the one number among the five; atol turns a text that does not begin with a
    // number into 0. The text pointers are valid only during this call.
    PageLayoutAddPage(Text(message, 0).c_str(), Text(message, 1).c_str(), Text(message, 2).c_str(),
                      static_cast<int32>(std::atol(Text(message, 3).c_str())), Text(message, 4).c_str());
    return 1;
}

int32 CMainListener::OnPagelayoutSelectPage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    // The message carries the number first and the text second, the reverse of the order this
    // function takes them in.
    PageLayoutSelectPage(Text(message, 1).c_str(), static_cast<int32>(std::atol(Text(message, 0).c_str())));
    return 1;
}

int32 CMainListener::OnPagelayoutSetup(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    PageLayoutSetup(Text(message, 0).c_str(), Text(message, 1).c_str());
    return 1;
}

int32 CMainListener::OnPagelayoutUpdatePageTabs(const CGUIListenerMessage& message,
                                                const CGUIEventContext& /*context*/)
{
    PageLayoutUpdatePageTabs(Text(message, 0).c_str(), Text(message, 1).c_str(), Text(message, 2).c_str(),
                             Text(message, 3).c_str());
    return 1;
}

int32 CMainListener::OnRefreshSelection(const CGUIListenerMessage& /*message*/, const CGUIEventContext& /*context*/)
{
    CGameEngine* engine = Engine();
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    // The emptiness test must come before front(), which needs an element. With several objects
    // selected, only the first one is selected again.
    if (world != nullptr && !world->GetSelection().empty())
        engine->ReselectObject(world->GetSelection().front());
    return 1;
}

int32 CMainListener::OnSetCameraToSelection(const CGUIListenerMessage& /*message*/,
                                            const CGUIEventContext& /*context*/)
{
    if (CGameEngine* engine = Engine())
        engine->CameraToSelection();
    return 1;
}

namespace
{

// The player of the object when it is one of the 30 players the game has.
CPlayer* ObjectsPlayer(CGameEngine& engine, const CBaseObject* object)
{
    // The range is checked before the lookup: with 30 players, IDs 0 to 29 reach GetPlayer, while
    // -1 or 30 give nullptr. Callers treat that like an object without a player.
    if (object == nullptr || object->m_PlayerID < 0 || object->m_PlayerID >= CWorldManager::kPlayerCount)
        return nullptr;
    return engine.GetPlayer(object->m_PlayerID);
}

} // namespace

// The player's icon is its emblem's icon GUID.
int32 CMainListener::OnSetIconToSelectedPlayer(const CGUIListenerMessage& message,
                                               const CGUIEventContext& /*context*/)
{
    CGameEngine* engine = Engine();
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return 1;
    // The object here is the listener helper's target, whereas the emblem action below takes the
    // first entry of the selection. The two can therefore show different players.
    const CPlayer* player = ObjectsPlayer(*engine, GetListenerTargetObject(CGUIListenerHelper::GetInstance(), world));
    CGUIWndButton* button = FindButton(Text(message, 0));
    // When the player or the button is missing, the button keeps the icon it had.
    if (player != nullptr && button != nullptr)
        button->SetIconGUID(player->m_symbolGUID, false);
    return 1;
}

int32 CMainListener::OnSetIconToSelectedPlayerEmblem(const CGUIListenerMessage& message,
                                                     const CGUIEventContext& /*context*/)
{
    CGameEngine* engine = Engine();
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    if (world == nullptr || world->GetSelection().empty())
        return 1;
    // The selection holds IDs, so the object is looked up first; ObjectsPlayer accepts a null
    // result and passes it on as no player.
    const CPlayer* player = ObjectsPlayer(*engine, world->FindObject(world->GetSelection().front()));
    if (player == nullptr)
        return 1;
    CGUIWndLabel* label = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(Text(message, 0).c_str());
    if (label == nullptr)
        return 1;
    // Icon and colour are set together, so the label never shows one player's emblem in another
    // player's colour.
    label->SetIconGUID(player->m_symbolGUID);
    label->SetColor(player->m_Color);
    return 1;
}

// The current page set of a page layout (p0 its name): one page on or back
// when that page exists.
int32 CMainListener::OnPagelayoutNextPage(const CGUIListenerMessage& message, const CGUIEventContext&)
{
    PageLayoutNextPage(Text(message, 0).c_str());
    return 1;
}

int32 CMainListener::OnPagelayoutPrevPage(const CGUIListenerMessage& message, const CGUIEventContext&)
{
    PageLayoutPrevPage(Text(message, 0).c_str());
    return 1;
}

int32 CMainListener::OnSelectNextShip(const CGUIListenerMessage& /*message*/, const CGUIEventContext& /*context*/)
{
    CGameEngine* engine = Engine();
    // The modifier keys are read at the moment the action runs, and the resulting mode 0 to 3
    // decides how the world manager cycles.
    if (CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr)
        world->CycleShips(GetModifierSelectMode());
    return 1;
}

int32 CMainListener::OnSelectNextWarehouse(const CGUIListenerMessage& /*message*/,
                                           const CGUIEventContext& /*context*/)
{
    CGameEngine* engine = Engine();
    if (CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr)
        world->CycleWarehouses(GetModifierSelectMode());
    return 1;
}

int32 CMainListener::OnSkipIntro(const CGUIListenerMessage& /*message*/, const CGUIEventContext& /*context*/)
{
    // The main control skips the intro panel's current video while the
    // start-up plays it.
    if (m_Host.m_SkipIntro)
        m_Host.m_SkipIntro();
    return 1;
}

int32 CMainListener::OnClearSelection(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    // Parameter 0 equal to 1 asks for the keeping variant; any other number clears plainly.
    const int32 keep = Number(message, 0);
    // Parameter 1 equal to 1 lets a held Shift block the clearing. Without that parameter set, the
    // key has no influence.
    if (Platform::IsKeyDown(Platform::VK_SHIFT) && Number(message, 1) == 1)
        return 1;
    CGameEngine* engine = Engine();
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    CQuorToolBar* toolBar = engine != nullptr ? engine->GetToolBar() : nullptr;
    // Both are required before anything changes, so with no tool bar the selection stays as it is
    // even for a plain clear.
    if (world == nullptr || toolBar == nullptr)
        return 1;
    world->ClearSelection(keep == 1);
    // These two steps follow ClearSelection so that they work on the selection as it is
    // afterwards. A plain clear does not run them.
    if (keep == 1) {
        toolBar->ApplyPendingRefresh();
        world->UpdateSelectionTargets(false);
    }
    return 1;
}

int32 CMainListener::OnExecuteConsoleCommand(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    // The gate comes before the host call, so the text of the definition does not reach the
    // console while the switch is off.
    if (!ConsoleEnabled("EXECUTE_CONSOLE_COMMAND"))
        return 1;
    if (m_Host.m_ExecuteConsoleLine)
        m_Host.m_ExecuteConsoleLine(Text(message, 0).c_str());
    return 1;
}

int32 CMainListener::OnRunModule(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    const std::string call = Text(message, 1);
    // The empty call is tested first, so an event without a module text returns quietly and writes
    // no log line.
    if (call.empty() || !ConsoleEnabled("RUNMODULE"))
        return 1;
    CGameEngine* engine = Engine();
    if (CKIControlEngine* ai = engine != nullptr ? engine->GetKIControlEngine() : nullptr)
        ai->StartKIModuleFromString(Number(message, 0), call.c_str(), -1);
    return 1;
}

int32 CMainListener::OnFetchKeyboardFocus(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    // With "TRUE" the sender takes the focus from whichever window has it; otherwise it takes it
    // only when no window has it. This comparison respects case, unlike SameText, so "true" counts
    // as the second form.
    if (context.m_Sender != nullptr && (Text(message, 0) == "TRUE" || CGUIWnd::GetFocusWindow() == nullptr))
        context.m_Sender->SetFocus();
    return 1;
}

int32 CMainListener::OnGamespeedDecrease(const CGUIListenerMessage& /*message*/, const CGUIEventContext& /*context*/)
{
    // The host hands out a pointer to its own speed value, which is changed in place. Repeated
    // calls from 40960 give 4096, then 1024, and stay there.
    if (int64* speed = m_Host.m_GameSpeed ? m_Host.m_GameSpeed() : nullptr)
        *speed = DecreasedGameSpeed(*speed);
    return 1;
}

int32 CMainListener::OnGamespeedIncrease(const CGUIListenerMessage& /*message*/, const CGUIEventContext& /*context*/)
{
    // Counterpart of the decrease: from 1024 the first call gives 4096 and the second 40960, where
    // it stays. A speed between the steps, such as 2048, goes to 4096.
    if (int64* speed = m_Host.m_GameSpeed ? m_Host.m_GameSpeed() : nullptr)
        *speed = IncreasedGameSpeed(*speed);
    return 1;
}

int32 CMainListener::OnSelectCardInCardlayout(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    const std::string card = Text(message, 1);
    // An empty card name leaves the layout alone, including a timed card that is still running.
    if (card.empty())
        return 1;
    CGUIWndCardLayout* layout = GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString(Text(message, 0).c_str()));
    if (layout == nullptr)
        return 1;
    const int32 duration = Number(message, 2);
    // The name is copied into a string before the card changes; read afterwards, it would name the
    // new card and the layout would have nothing to go back to.
    const std::string current = layout->GetCurrentCard().GetString();
    // A timed change needs a duration of at least 1 and existing windows for both cards, since the
    // old one has to come back. If one of these is missing, the card is set for good below.
    if (duration >= 1 && FindWindow(current) != nullptr && FindWindow(card) != nullptr) {
        // The card shows for the duration, then the current one again.
        layout->SetCurrentCard(card.c_str());
        layout->SetTimedCard(current.c_str(), duration);
        return 1;
    }
    layout->SetCurrentCard(card.c_str());
    // Drops a return left over from an earlier timed card, which would otherwise replace the card
    // just chosen.
    layout->CancelTimedCard();
    return 1;
}

int32 CMainListener::OnSetCentralInterfaceShowmode(const CGUIListenerMessage& message,
                                                   const CGUIEventContext& /*context*/)
{
    const std::string text = Text(message, 0);
    // Case is ignored. HIDE gives 1, SHOW_WITH_FADEIN 2 and HIDE_WITH_FADEOUT 3; any other text,
    // the empty one included, gives 0.
    const int32 mode = SameText(text, "HIDE") ? 1 : SameText(text, "SHOW_WITH_FADEIN") ? 2
                                                : SameText(text, "HIDE_WITH_FADEOUT")  ? 3
                                                                                        : 0;
    CGameEngine* engine = Engine();
    if (CQuorToolBar* toolBar = engine != nullptr ? engine->GetToolBar() : nullptr)
        toolBar->SetHUDMode(mode);
    return 1;
}

int32 CMainListener::OnSetPause(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    CGameEngine* engine = Engine();
    if (engine == nullptr)
        return 1;
    const std::string text = Text(message, 0);
    // Every state other than PAUSE_RUNNING counts as paused here.
    const bool paused = engine->GetPauseState() != CGameEngine::PAUSE_RUNNING;
    // The engine is only toggled, so the wanted state is compared with the present one first.
    // "TRUE" in a paused game does nothing; without the comparison it would set the game running
    // again. "TOGGLE" skips the comparison, and any other text has no effect.
    if ((SameText(text, "FALSE") && paused) || (SameText(text, "TRUE") && !paused) || SameText(text, "TOGGLE"))
        engine->TogglePause();
    return 1;
}

// The first selected object's asset GUID on the button; a resource group
// (600, 609) shows the member that stands for it.
int32 CMainListener::OnSetIconToSelectedGUID(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    CGameEngine* engine = Engine();
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    CBaseObject* selected = world != nullptr ? world->GetFirstSelected() : nullptr;
    if (selected == nullptr)
        return 1;
    int32 icon = selected->m_GUID;
    if (icon == 600 || icon == 609) {
        // If no member can be resolved, icon still holds the group's own GUID and the button shows
        // that.
        if (CHandle* member = ResolveGroupHandle(GetHandleByHID(selected->m_ID, world), world))
            icon = GetSnapRecordIconGUID(*member);
    }
    if (CGUIWndButton* button = FindButton(Text(message, 0)))
        button->SetIconGUID(icon, false);
    return 1;
}

// Column -1 sorts again by the column that has a direction; any other
// column's direction is toggled.
int32 CMainListener::OnSortListbox(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    CGUIWnd* window = FindWindow(Text(message, 0));
    // The widget type is checked before the static_cast, so a different widget under this name is
    // left untouched.
    if (window != nullptr && window->GetWidgetType() == CGUIWndListbox::kWidgetType)
        static_cast<CGUIWndListbox*>(window)->SortByColumn(Number(message, 1), 0);
    return 1;
}

int32 CMainListener::OnSetToggleStatus(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    if (CGUIWndButton* button = FindButton(Text(message, 0)))
        button->SetToggled(Number(message, 1) != 0, false);
    return 1;
}

int32 CMainListener::OnSetTooltipVisible(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    // Any text but "true" (in any case), so also an empty one, restarts the tooltip timer; "true"
    // itself changes nothing.
    if (!SameText(Text(message, 0), "true"))
        if (CToolTipManager* tips = CToolTipManager::GetInstance())
            tips->RestartTimer();
    return 1;
}

// Runs in three stages: check whether a talk is due, choose a message list and a profile, then
// speak a random line of that list's first entry. Parameter 0 is the kind (0 main menu, 1 award
// screen, 2 selected residence) and parameter 1 the profile, which kind 2 may replace by the
// building's level.
int32 CMainListener::OnSmallTalk(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    const uint32 now = Platform::GetTickCount();
    const int32 delay = g_pGUIBalancing != nullptr ? std::max(g_pGUIBalancing->GetHouseMenu().m_ResidentTalkDelay, 0) : 0;
    // Zero means that no time has been set yet; the first call then puts the talk 6 seconds ahead
    // and stays silent.
    if (s_NextSmallTalk == 0)
        s_NextSmallTalk = now + 6000;
    else if (static_cast<int32>(now - s_NextSmallTalk) > 60000)
        s_NextSmallTalk = now + static_cast<uint32>(delay);
    CSpeachManager* speech = CSpeachManager::GetInstance();
    // The unsigned difference is read as signed, so the comparison holds when the tick count
    // wraps. With a due time of 100000, a call at 130000 may speak, but one at 170000 is over
    // 60000 ms late: the due time has just been moved to 170000 plus the delay, and the call
    // returns here.
    if (speech == nullptr || static_cast<int32>(now - s_NextSmallTalk) <= 0)
        return 1;
    const int32 kind = Number(message, 0);
    int32 list = 0;
    int32 profileGUID = Number(message, 1);
    CGameEngine* engine = Engine();
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    if (kind == 2 && world != nullptr)
        if (CBaseObject* selected = world->GetFirstSelected()) {
            // The morale is added to the base index, so a morale of 3 gives list 129.
            if (const auto* residence = dynamic_cast<const CPropertyResidenceBuilding*>(
                    selected->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING)))
                list = residence->GetTaxMorale() + kResidentTalkList;
            if (const auto* building = dynamic_cast<const CPropertyBuilding*>(selected->GetProperty(PROPERTYTYPE_BUILDING))) {
                const int32 level = building->GetBuildingLevel();
                // Residents missing metropolis goods talk about them first.
                int32 demandsMissing = 0;
                // GetLevelStatistics reports through demandsMissing; without an island it stays 0
                // and the morale list is kept.
                if (const CIsland* island = world->GetIsland(selected->GetIslandID()))
                    island->GetLevelStatistics(selected->m_PlayerID, level, demandsMissing);
                // Comes after the morale step on purpose of precedence: the later assignment wins,
                // so missing goods override the mood.
                if (demandsMissing != 0)
                    list = kMetropolisGoodsMissingTalkList;
                // The level is checked against the array's bounds before it is used as an index.
                // Outside them, the profile from parameter 1 remains.
                if (g_pGUIBalancing != nullptr && level >= 0 && level < kGUIPopulationLevelCount)
                    profileGUID = g_pGUIBalancing->GetHouseMenu().m_ProfilesPerLevel[static_cast<size_t>(level)];
            }
        }
    // The interface's own random numbers: the talk is no game state.
    const int32 spread = delay > 0 ? Platform::CrtRand() % delay : 0;
    // Set before the lookups below, so a turn that finds no profile or no line is used up too. A
    // delay of 10000 puts the next talk 10000 to 19999 ms ahead; a delay of 0 makes it due at the
    // next later tick.
    s_NextSmallTalk = now + static_cast<uint32>(spread + delay);
    const CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* profile = profiles != nullptr ? profiles->FindByGUID(profileGUID) : nullptr;
    const CProfileDataMessages* messages = profile != nullptr ? profile->GetMessages() : nullptr;
    if (messages == nullptr)
        return 1;
    // Kinds 0 and 1 have fixed lists; kind 2 keeps the one chosen from the selected object.
    if (kind == 0)
        list = kMainMenuTalkList;
    else if (kind == 1)
        list = kAwardScreenTalkList;
    // Guards the lookup, because a morale outside the expected range would shift the computed list
    // number.
    if (list < 0 || list >= kTriggerEventCount)
        return 1;
    const std::vector<ProfileMessage>& entries = messages->GetMessages(list);
    // Only the first entry is used, and its sound list must not be empty: the modulo below would
    // divide by zero.
    if (entries.empty() || entries.front().m_AudioGUIDs.empty())
        return 1;
    const std::vector<ProfileAudioSound>& lines = entries.front().m_AudioGUIDs;
    // The remainder keeps the index inside the list: with 4 lines and a random value of 10 it is
    // 2.
    const int32 pick = std::abs(Platform::CrtRand()) % static_cast<int32>(lines.size());
    speech->PlaySpeech(lines[static_cast<size_t>(pick)].m_Sound, 1, true, 2);
    return 1;
}

int32 CMainListener::OnTakeScreenshot(const CGUIListenerMessage& /*message*/, const CGUIEventContext& /*context*/)
{
    if (m_Host.m_TakeScreenshot)
        m_Host.m_TakeScreenshot();
    return 1;
}

int32 CMainListener::OnToggleMenu(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    // The action bar's panel switch: one operation for the bar, the menus and the console.
    CActionBarListener::ToggleHUDPanel(Engine(), Text(message, 0).c_str());
    return 1;
}

int32 CMainListener::OnFitSizeToChildren(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    // The action fits the window that fired the event, not one named in a parameter, so without a
    // sender there is nothing to do.
    if (context.m_Sender == nullptr)
        return 1;
    // Parameter 1 counts as 1 for "RIGHT" and as 0 for anything else. Parameters 2 to 5 are the
    // four sizes, each -1 when left out.
    context.m_Sender->FitToChildren(FitOrientation(Text(message, 0)), SameText(Text(message, 1), "RIGHT") ? 1 : 0,
                                    FitSize(Text(message, 2)), FitSize(Text(message, 3)), FitSize(Text(message, 4)),
                                    FitSize(Text(message, 5)), false);
    return 1;
}

int32 CMainListener::OnRestoreDefaultMenuStatus(const CGUIListenerMessage& /*message*/,
                                                const CGUIEventContext& /*context*/)
{
    CGameEngine* engine = Engine();
    if (CQuorToolBar* toolBar = engine != nullptr ? engine->GetToolBar() : nullptr)
        toolBar->ResetHUD();
    return 1;
}

int32 CMainListener::OnSetVisible(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    CGUIWnd* window = FindWindow(Text(message, 0));
    if (window == nullptr)
        return 1;
    const std::string state = Text(message, 1);
    const bool force = Number(message, 2) == 1;
    // The state words are compared exactly, so "TRUE" or an unknown word leaves the window as it
    // is. "toggle" sets the opposite of what IsVisible reports.
    if (state == "true")
        window->SetVisible(true, true, force);
    else if (state == "false")
        window->SetVisible(false, true, force);
    else if (state == "toggle")
        window->SetVisible(!window->IsVisible(false), true, force);
    return 1;
}

int32 CMainListener::OnStartSequence(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    std::string list = Text(message, 2);
    // Spaces are removed throughout the list, also inside a name, so window names given here
    // cannot contain any.
    list.erase(std::remove(list.begin(), list.end(), ' '), list.end());
    std::vector<CZQString> pieces;
    CZQString(list.c_str()).Split(",", pieces);
    std::vector<std::string> windows;
    // Empty pieces are dropped: "a, b,,c" becomes a, b and c. An empty list passes no windows, and
    // the sequence is still started.
    for (const CZQString& piece : pieces)
        if (piece.GetLength() > 0)
            windows.emplace_back(piece.GetString());
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetSequenceManager().PlaySequence(Text(message, 0), Text(message, 1), windows, false);
    return 1;
}
