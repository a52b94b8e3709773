// The action bar over a game on the bundled map: its presets, the slot
// actions and their double-click form, the slot looks per entry type, the
// background runs, the game-speed steps and modifier modes, the savegame
// form of the entries, and the drop target (hit test, drop kinds, hidden
// rows, moves, swaps and clears, selection entries).

#include "tests/Game/TradeRouteSupport.h"
#include "tests/engine/base/InOutTestStream.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/ActionBar.h"
#include "online/OnlineServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Type = CActionBarListener::EType;

// Numbers start at 1 and skip 10: position 0 gives suffix 1, position 8 gives 9, position 9 gives
// 11 and position 17 gives 19. The first row therefore ends at 9 and the second begins at 11.
std::string BarName(const char* prefix, int32 position)
{
    return prefix + std::to_string(position < 9 ? position + 1 : position + 2);
}

// Positions 0 to 17 are the two bar rows. From 18 on the quick-access slots count from 1, so 18
// gives QUICK_ACCESS_SLOT1 and 26 gives QUICK_ACCESS_SLOT9. Nearly every test addresses slots by
// these positions.
std::string SlotName(int32 position)
{
    return position < 18 ? BarName("ACTION_BAR_SLOT", position)
                         : "QUICK_ACCESS_SLOT" + std::to_string(position - 17);
}

// Fixture that builds by hand the widgets the bar looks for by name, then the bar itself. Tests
// write entries through Entry() or Fill(), trigger the bar by a message, a drop or an update call,
// and read the result back from the entries and the named windows.
class ActionBarTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        // The tests act as player 0; Player(0) is the local player in the culture test.
        m_Engine->m_CurPlayerID = 0;
        // A tool tip keeps only GUIDs that have a text.
        for (const int32 guid : {10125018, 10125021, 10125020, 10142504, 10142506, 10142511})
            for (const int32 offset : {0, 10000000, 20000000})
                m_GUI.m_Texts.m_Texts[guid + offset] = "preset";
        // These are the three tool tips that Dragged() stores for icon 35100, so a build button
        // dropped with that icon keeps them.
        for (const int32 guid : {35101, 35102, 35103})
            m_GUI.m_Texts.m_Texts[guid] = "dragged";
        // Must exist before SetRows() runs, since the row count is written into profile 0, which
        // the next line makes the current one.
        m_Profiles = std::make_unique<CPlayerProfiles>(nullptr);
        m_Profiles->m_CurrentProfileID = 0;
        SetRows(2);
        // Slot i's button, made from the bar's template: 40 by 40 at
        // x = 100 i on the bar's line, the quick-access ones on a line 200
        // units lower.
        m_BarTemplate = Template("ACTION_BAR_BUTTON_TEMPLATE");
        // Spacing of 100 with a width of 40 keeps the hit areas of neighbouring slots apart. Slot
        // 20 lands at left 200, top 200, the third place on the quick-access line.
        for (int32 i = 0; i < CActionBarListener::kSlotPositions; ++i) {
            CGUIWndButton* button = Button(SlotName(i).c_str(), m_BarTemplate);
            const int32 left = i < 18 ? 100 * i : 100 * (i - 18);
            const int32 top = i < 18 ? 0 : 200;
            button->SetRect(left, top, left + 40, top + 40);
        }
        // Each bar slot has three background pieces; they start visible, so a test that finds one
        // hidden knows the bar hid it.
        for (int32 i = 0; i < 18; ++i)
            for (const char* prefix :
                 {"ACTION_BAR_BACKGROUND_CENTER", "ACTION_BAR_BACKGROUND_LEFT", "ACTION_BAR_BACKGROUND_RIGHT"})
                Label(BarName(prefix, i).c_str(), true);
        Label("ACTION_BAR_ROW1", true);
        Label("ACTION_BAR_ROW2", true);
        Label("QUICK_ACCESS_LABEL", true);
        Frame("BUILDMENU");
        Frame("ACTION_BUTTON_BOOK_FRAME");
        Frame("EXIT_GAME_MENU");
        Button("ACTION_BAR_TOGGLE_ACTION_BOOK_PANEL")->SetRect(0, 0, 16, 40);
        Button("ACTION_BAR_ACTION_BOOK_BUTTON");
        // Built last, once all named widgets exist: the preset test reads slot visibility and tool
        // tips with no further call, so construction already has to reach the buttons.
        m_Bar = std::make_unique<CActionBarListener>(m_Engine.get());
    }
    void TearDown() override
    {
        // Reverse order of SetUp(): the bar holds a pointer to the engine and goes first, then the
        // element map drops its template pointers while m_Templates still keeps the objects alive.
        m_Bar.reset();
        GetGUIElementMap().ClearTemplates();
        m_Profiles.reset();
        CTradeRouteGameTest::TearDown();
    }
    // Option 4 of the profile is the number of visible bar rows, used here with 0, 1 and 2.
    // Setting it refreshes nothing; the caller still has to run the update or the drop that reads
    // it.
    void SetRows(int32 rows) { m_Profiles->m_Profiles[0].m_Options[4] = rows; }
    // The label is handed to the desktop as a child and the fixture does not delete it. The same
    // holds for Frame() and Button().
    CGUIWndLabel* Label(const char* name, bool shown)
    {
        auto* label = new CGUIWndLabel(name);
        m_GUI.GetDesktop()->AddChild(label);
        label->SetVisible(shown, false, true);
        return label;
    }
    // Frames start hidden, so the first run of a toggling slot action is the one that shows them.
    CGUIWndFrame* Frame(const char* name)
    {
        auto* frame = new CGUIWndFrame(name);
        m_GUI.GetDesktop()->AddChild(frame);
        frame->SetVisible(false, false, true);
        return frame;
    }
    // The default index of -1 means no template, which leaves the button's name as the one thing a
    // drop kind can come from.
    CGUIWndButton* Button(const char* name, int32 templateIndex = -1)
    {
        CGUIWndCreateParams settings(name);
        settings.m_TemplateIndex = templateIndex;
        auto* button = new CGUIWndButton(settings, CGUIButtonSetting(), nullptr);
        m_GUI.GetDesktop()->AddChild(button);
        return button;
    }
    // A dragged button with its icon and state tool tips.
    CGUIWndButton* Dragged(const char* name, int32 templateIndex, int32 icon)
    {
        CGUIWndButton* button = Button(name, templateIndex);
        button->SetIconGUID(icon, false);
        // The second argument is the button state. After a drop state 0 is found in m_tooltipID,
        // state 1 in m_tooltipDisabledID and state 2 in m_tooltipPressedID, so icon 35100 yields
        // 35101, 35102 and 35103 in that order.
        button->StoreStateToolTip(icon + 1, 0, 400);
        button->StoreStateToolTip(icon + 2, 1, 400);
        button->StoreStateToolTip(icon + 3, 2, 400);
        // Four different values, so that a mix-up of the sides would show when the entry's icon
        // space is compared.
        button->SetIconInsets(1, 2, 3, 4);
        return button;
    }
    // Registers an empty template under the name and returns its id, which Button() takes as
    // template index. The element map gets a bare pointer; ownership stays in m_Templates.
    int32 Template(const char* name)
    {
        m_Templates.push_back(std::make_unique<CGUIWndTemplate>());
        GetGUIElementMap().AddTemplate(name, m_Templates.back().get(), true);
        return GetGUIElementMap().GetElementId(name);
    }
    // A window that does not exist counts as hidden, so an expectation of false depends on the
    // name being spelt exactly.
    static bool Shown(const std::string& name)
    {
        const CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str());
        return window != nullptr && window->IsVisible(false);
    }
    static CGUIWndButton* Slot(int32 position)
    {
        return GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString(SlotName(position).c_str()));
    }
    // The centre of slot i.
    static POINT Centre(int32 i) { return i < 18 ? POINT{100 * i + 20, 20} : POINT{100 * (i - 18) + 20, 220}; }
    // Direct write access to the bar's own entry. The position must lie inside the list, and the
    // slot's button does not follow until an update, refresh or drop runs.
    CButtonBarConfig& Entry(int32 i) { return m_Bar->Entries()[static_cast<size_t>(i)]; }
    // Delivers a listener message as the GUI would and returns the handler's answer: 1 for the
    // slot events used here, -1 for an event the bar does not know.
    int32 Send(const char* event, int32 id, const std::string& parameter)
    {
        CGUIListenerMessage message(event, parameter.c_str());
        message.m_EventID = id;
        return m_Bar->OnListenerMessage(message, CGUIEventContext());
    }
    // The slot position travels as decimal text in the message parameter. The double-click event
    // has its own name and uses id kMenuID + 2.
    int32 Execute(int32 position)
    {
        return Send("EXECUTE_ACTIONBAR_ACTION", ActionBarBase::kMenuID + 1, std::to_string(position));
    }
    // Changes type and GUID alone; the object list, tool tips, background and icon space keep what
    // they held before.
    void Fill(int32 i, int32 type, int32 guid = 7000)
    {
        Entry(i).m_type = type;
        Entry(i).m_guid = guid;
    }
    // Returns at most count object HIDs from island 1. There may be fewer, which is why callers
    // assert the size before they use the list.
    std::vector<int32> OwnObjects(size_t count)
    {
        std::vector<int32> hids;
        Island(1)->CollectObjects(0, hids);
        if (hids.size() > count)
            hids.resize(count);
        return hids;
    }

    std::unique_ptr<CPlayerProfiles> m_Profiles;
    // Holding each template through its own pointer keeps the addresses given to the element map
    // valid when the vector grows.
    std::vector<std::unique_ptr<CGUIWndTemplate>> m_Templates;
    std::unique_ptr<CActionBarListener> m_Bar;
    // Id of the template that all slot buttons share; the drop kind of a dragged bar button is
    // derived from it.
    int32 m_BarTemplate = -1;
};

// Runs no action at all: everything checked here is the state right after construction in SetUp().
TEST_F(ActionBarTest, ANewGameHasTheSixQuickAccessPresetsAndEveryBarSlotEmptyAndHidden)
{
    struct SPreset {
        int32 position;
        int32 type;
        int32 guid;
        int32 tooltip;
        const char* background;
        RECT space;
    };
    const char* rect = "data/config/gui/backgrounds/final/general_buttons/64x64_rect.bg2";
    // Differs from the path above in the letter case of one folder as well. The comparison below
    // is exact, so both spellings must stay as they are.
    const char* round = "data/config/gui/Backgrounds/final/general_buttons/64x64_circle.bg2";
    const SPreset presets[] = {
        {18, 2, 35100, 10125018, rect, {0, 0, 0, 0}},  {19, 2, 10, 10125021, rect, {0, 0, 0, 0}},
        {20, 2, 33010, 10125020, rect, {0, 0, 0, 0}},  {21, 5, 7005, 10142504, round, {6, 4, 0, 0}},
        {22, 9, 7000, 10142506, round, {3, 4, 0, 0}},  {23, 6, 7006, 10142511, round, {6, 4, 0, 0}},
    };
    // 18 bar positions plus 11 quick-access positions, of which the last two, 27 and 28, have no
    // button.
    ASSERT_EQ(m_Bar->GetEntries().size(), 29u);
    for (const SPreset& p : presets) {
        const CButtonBarConfig& e = m_Bar->GetEntries()[static_cast<size_t>(p.position)];
        EXPECT_EQ(e.m_type, p.type) << p.position;
        EXPECT_EQ(e.m_guid, p.guid) << p.position;
        EXPECT_EQ(e.m_tooltipID, p.tooltip) << p.position;
        // The three GUIDs are fixed distances apart: 10125018 has 30125018 for pressed and
        // 20125018 for disabled. SetUp() registers texts for exactly these offsets, otherwise the
        // button would drop the tool tip.
        EXPECT_EQ(e.m_tooltipPressedID, p.tooltip + 20000000) << p.position;
        EXPECT_EQ(e.m_tooltipDisabledID, p.tooltip + 10000000) << p.position;
        EXPECT_EQ(std::string(e.m_backgroundFile.GetString()), p.background) << p.position;
        // The refresh gives build entries the icon space 4, 4, 0, 0.
        const RECT expected = p.type == 2 ? RECT{4, 4, 0, 0} : p.space;
        EXPECT_EQ(e.m_iconspace.left, expected.left) << p.position;
        EXPECT_EQ(e.m_iconspace.top, expected.top) << p.position;
        EXPECT_TRUE(Shown(SlotName(p.position))) << p.position;
        EXPECT_EQ(Slot(p.position)->GetStateToolTipGUID(0), p.tooltip) << p.position;
    }
    for (int32 i = 0; i < 18; ++i) {
        EXPECT_EQ(m_Bar->GetEntries()[static_cast<size_t>(i)].m_type, 0) << i;
        EXPECT_FALSE(Shown(SlotName(i))) << i;
    }
    for (int32 i : {24, 25, 26, 27, 28})
        EXPECT_EQ(m_Bar->GetEntries()[static_cast<size_t>(i)].m_type, 0) << i;
    // -1 stands for no candidate, as before the first drag.
    EXPECT_EQ(m_Bar->GetLastDropSlotCandidate(), -1);
}

// Slot 3 is refilled for each case, so the cases differ in type and starting speed alone.
TEST_F(ActionBarTest, EachSlotActionRunsItsServiceAndEveryActionClosesTheQuickAccessPanel)
{
    struct SCase {
        int32 type;
        int64 speedBefore;
        int64 speedAfter;
        // First call recorded by the main control, or an empty text when the action makes none.
        const char* call;
    };
    // Speed-up and speed-down are run from two starting speeds each. The types without an action,
    // among them the unknown 77, must leave the speed alone and make no call, yet still close the
    // panel.
    const SCase cases[] = {
        {Type::kSpeedUp, 4096, 40960, ""},   {Type::kSpeedUp, 1024, 4096, ""},
        {Type::kSpeedDown, 40960, 4096, ""}, {Type::kSpeedDown, 4096, 1024, ""},
        {Type::kScreenshot, 4096, 4096, "screenshot"}, {Type::kQuickSave, 4096, 4096, "quicksave"},
        {Type::kQuickLoad, 4096, 4096, "quickload"},   {Type::kEmpty, 4096, 4096, ""},
        {Type::kBarButton, 4096, 4096, ""},            {Type::kObjectListEntry, 4096, 4096, ""},
        {77, 4096, 4096, ""},
    };
    for (const SCase& c : cases) {
        Fill(3, c.type);
        m_MainControl.m_GameSpeed = c.speedBefore;
        // The record is emptied for each case; otherwise front() would return the call of an
        // earlier one.
        m_MainControl.m_MainControlCalls.clear();
        // Shown again before each run, so that finding it hidden afterwards proves this action
        // closed it.
        GetGUIElementMap().FindWnd("QUICK_ACCESS_LABEL")->SetVisible(true, false, true);
        EXPECT_EQ(Execute(3), 1);
        EXPECT_EQ(m_MainControl.m_GameSpeed, c.speedAfter) << c.type;
        EXPECT_EQ(m_MainControl.m_MainControlCalls.empty() ? std::string() : m_MainControl.m_MainControlCalls.front(),
                  c.call)
            << c.type;
        EXPECT_FALSE(Shown("QUICK_ACCESS_LABEL")) << c.type;
    }
    // Pause, and the action book's frame toggles alone.
    Fill(4, Type::kPause);
    // The same slot pauses and resumes: the first run leaves the running state, the second returns
    // to it.
    Execute(4);
    EXPECT_NE(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    Execute(4);
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    Fill(5, Type::kActionBook);
    Execute(5);
    EXPECT_TRUE(Shown("ACTION_BUTTON_BOOK_FRAME"));
    Execute(5);
    EXPECT_FALSE(Shown("ACTION_BUTTON_BOOK_FRAME"));
}

// The slot behaves by the modifier held at the moment of the action, so the keys are set first and
// released again between the two runs.
TEST_F(ActionBarTest, TheNextWarehouseSlotCyclesWithTheModifierMode)
{
    const int32 warehouse = Island(1)->GetWarehouseHID(0);
    ASSERT_GT(warehouse, 0);
    Fill(8, Type::kNextWarehouse);
    // Alt alone moves the camera only.
    World()->ClearSelection();
    // Keys are simulated by name in a set that stays in force until it is cleared.
    m_MainControl.m_HeldKeys = {"KD_ALT_BUTTON"};
    Execute(8);
    EXPECT_TRUE(World()->GetSelection().empty());
    m_MainControl.m_HeldKeys.clear();
    Execute(8);
    ASSERT_EQ(World()->GetSelection().size(), 1u);
    // The check goes by the tool tip of the selected object instead of its HID, so it holds
    // whichever warehouse the cycle picks.
    EXPECT_EQ(CActionBarListener::GetObjectSlotToolTipGUID(World()->GetSelection().front()),
              CActionBarListener::kToolTipWarehouse);
}

TEST_F(ActionBarTest, PositionsOutsideTheEntriesDoNothingAndTheTwoWithoutButtonOnlyCloseThePanel)
{
    // One below the range, the first one past the 29 entries, and one far outside. The message
    // still counts as handled with 1, but the panel stays open, so the position is rejected before
    // the closing step.
    for (const int32 position : {-1, 29, 1000}) {
        GetGUIElementMap().FindWnd("QUICK_ACCESS_LABEL")->SetVisible(true, false, true);
        EXPECT_EQ(Execute(position), 1);
        EXPECT_TRUE(Shown("QUICK_ACCESS_LABEL")) << position;
    }
    // These positions are inside the entry list, so they pass the range check and reach the step
    // that closes the panel.
    for (const int32 position : {27, 28}) {
        GetGUIElementMap().FindWnd("QUICK_ACCESS_LABEL")->SetVisible(true, false, true);
        EXPECT_EQ(Execute(position), 1);
        EXPECT_FALSE(Shown("QUICK_ACCESS_LABEL")) << position;
    }
    // A parameter that is no number addresses position 0.
    Fill(0, Type::kSpeedUp);
    m_MainControl.m_GameSpeed = 4096;
    // Slot 0 holds speed-up, so the step from 4096 to 40960 shows which slot the text was read as.
    Send("EXECUTE_ACTIONBAR_ACTION", ActionBarBase::kMenuID + 1, "slot");
    EXPECT_EQ(m_MainControl.m_GameSpeed, 40960);
    // The id belongs to the menu's range, but the event name is not known, and the answer is -1
    // instead of 1.
    EXPECT_EQ(Send("OTHER", ActionBarBase::kMenuID + 5, "0"), -1);
}

TEST_F(ActionBarTest, AnObjectSlotSelectsItsObjectsAndWithControlOrADoubleClickMovesTheCamera)
{
    const std::vector<int32> hids = OwnObjects(2);
    ASSERT_EQ(hids.size(), 2u);
    Fill(6, Type::kObjects);
    // Fill() does not touch the list, so it is set separately; an object slot works from this
    // list.
    Entry(6).m_hidList = hids;
    // Control: the camera moves, the selection stays.
    World()->ClearSelection();
    // Control alone is select mode 1. The selection was emptied before, so an empty one afterwards
    // shows that the slot did not select.
    m_MainControl.m_HeldKeys = {"KD_CONTROL_BUTTON"};
    Execute(6);
    EXPECT_TRUE(World()->GetSelection().empty());
    m_MainControl.m_HeldKeys.clear();
    Execute(6);
    // The comparison includes the order: the objects are selected in the order of the entry's
    // list.
    EXPECT_EQ(World()->GetSelection(), hids);
    // A double click selects them too; on another type it does nothing.
    World()->ClearSelection();
    Send("EXECUTE_ACTIONBAR_DOUBLECLICK_ACTION", ActionBarBase::kMenuID + 2, "6");
    EXPECT_EQ(World()->GetSelection(), hids);
    World()->ClearSelection();
    Fill(7, Type::kSpeedUp);
    // From 4096 an ordinary click would step to 40960, so an unchanged speed proves that the
    // double-click form did not run the slot's action.
    m_MainControl.m_GameSpeed = 4096;
    Send("EXECUTE_ACTIONBAR_DOUBLECLICK_ACTION", ActionBarBase::kMenuID + 2, "7");
    EXPECT_EQ(m_MainControl.m_GameSpeed, 4096);
    EXPECT_TRUE(World()->GetSelection().empty());
}

// The speeds are 1024, 4096 and 40960. Both functions are pure and accept values between the
// steps.
TEST_F(ActionBarTest, TheGameSpeedStepsAreAQuarterNormalAndTenTimes)
{
    struct SCase {
        int64 speed;
        int64 up;
        int64 down;
    };
    // Stepping up gives 4096 from anything lower and 40960 from 4096 on; stepping down gives 4096
    // from anything above it and 1024 otherwise. So 4097 goes up to 40960 but down to 4096, and 0
    // even rises to 1024 when stepped down.
    const SCase cases[] = {{1024, 4096, 1024}, {4095, 4096, 1024}, {4096, 40960, 1024},
                           {4097, 40960, 4096}, {40960, 40960, 4096}, {0, 4096, 1024}};
    for (const SCase& c : cases) {
        EXPECT_EQ(CActionBarListener::IncreasedGameSpeed(c.speed), c.up) << c.speed;
        EXPECT_EQ(CActionBarListener::DecreasedGameSpeed(c.speed), c.down) << c.speed;
    }
    // The slots' enabled states follow the speed.
    Fill(0, Type::kSpeedUp);
    Fill(1, Type::kSpeedDown);
    // Here up and down serve as flags: 1 means the slot must be enabled. At 1024 slowing down is
    // disabled, at 40960 speeding up, and at 4096 both are possible.
    for (const SCase& c : {SCase{1024, 1, 0}, SCase{4096, 1, 1}, SCase{40960, 0, 1}}) {
        m_MainControl.m_GameSpeed = c.speed;
        // The speed was written straight into the main control, so the buttons have to be updated
        // by hand before their state is read.
        m_Bar->UpdateSlotButton(0);
        m_Bar->UpdateSlotButton(1);
        EXPECT_EQ(Slot(0)->IsEnabled(), c.up == 1) << c.speed;
        EXPECT_EQ(Slot(1)->IsEnabled(), c.down == 1) << c.speed;
    }
}

TEST_F(ActionBarTest, OneModifierAloneChoosesItsModeAndAnyCombinationNone)
{
    struct SCase {
        bool shift;
        bool control;
        bool alt;
        int32 mode;
    };
    // All eight combinations of the three keys: control alone is 1, alt alone 2, shift alone 3,
    // and none or more than one gives 0.
    const SCase cases[] = {{false, false, false, 0}, {true, false, false, 3}, {false, true, false, 1},
                           {false, false, true, 2},  {true, true, false, 0},  {true, false, true, 0},
                           {false, true, true, 0},   {true, true, true, 0}};
    for (const SCase& c : cases) {
        m_MainControl.m_HeldKeys.clear();
        if (c.shift)
            m_MainControl.m_HeldKeys.insert("KD_SHIFT_BUTTON");
        if (c.control)
            m_MainControl.m_HeldKeys.insert("KD_CONTROL_BUTTON");
        if (c.alt)
            m_MainControl.m_HeldKeys.insert("KD_ALT_BUTTON");
        // Asks once through the held keys and once, below, with plain flags; both ways must agree
        // on the mode.
        EXPECT_EQ(CActionBarListener::GetModifierSelectMode(m_Engine.get()), c.mode)
            << c.shift << c.control << c.alt;
        EXPECT_EQ(CActionBarListener::ModifierSelectMode(c.shift, c.control, c.alt), c.mode);
    }
}

TEST_F(ActionBarTest, SlotButtonsTakeTheLookOfTheirEntryType)
{
    // Without the build menu's listener a build slot is disabled.
    Fill(0, Type::kBuild, 35100);
    // The update derives icon, enabled and toggled state from the entry, and in some cases writes
    // back to the entry itself.
    m_Bar->UpdateSlotButton(0);
    EXPECT_EQ(Slot(0)->GetIconGUID(), 35100);
    EXPECT_FALSE(Slot(0)->IsEnabled());
    // An object slot shows its first object's asset; without it the slot empties.
    const std::vector<int32> hids = OwnObjects(1);
    ASSERT_EQ(hids.size(), 1u);
    Fill(1, Type::kObjects, -1);
    Entry(1).m_hidList = hids;
    m_Bar->UpdateSlotButton(1);
    // The entry's own GUID is -1 here, so the icon can have come from the listed object alone.
    EXPECT_EQ(Slot(1)->GetIconGUID(), GetHandleByHID(hids.front(), World())->m_GUID);
    EXPECT_EQ(Entry(1).m_type, Type::kObjects);
    // No object has this HID. The update then sets the entry's type to 0 and hides the slot, so
    // the dead reference does not stay in the bar.
    Entry(1).m_hidList = {987654};
    m_Bar->UpdateSlotButton(1);
    EXPECT_EQ(Entry(1).m_type, 0);
    EXPECT_FALSE(Shown(SlotName(1)));
    Fill(2, Type::kObjects, -1);
    m_Bar->UpdateSlotButton(2);
    EXPECT_EQ(Entry(2).m_type, 0) << "an empty list";
    // Panel slots are toggled while their frame shows.
    Fill(3, Type::kActionBook, 7010);
    GetGUIElementMap().FindWnd("ACTION_BUTTON_BOOK_FRAME")->SetVisible(true, false, true);
    m_Bar->UpdateSlotButton(3);
    EXPECT_EQ(Slot(3)->GetIconGUID(), 7010);
    // The toggled state is read from the frame's visibility, which is why the frame is shown
    // before the update.
    EXPECT_TRUE(Slot(3)->IsToggled());
    // The build menu slot needs objects of the player on an island.
    Fill(4, Type::kBuildmenu, 7000);
    m_Bar->UpdateSlotButton(4);
    EXPECT_TRUE(Slot(4)->IsEnabled());
    // Player 29 has no objects on an island, which disables the slot. The current player stays
    // changed for the rest of this test; the remaining checks do not depend on it.
    m_Engine->m_CurPlayerID = 29;
    m_Bar->UpdateSlotButton(4);
    EXPECT_FALSE(Slot(4)->IsEnabled());
    // An empty slot has no icon; a plain type only its icon.
    Fill(5, Type::kEmpty, 7000);
    m_Bar->UpdateSlotButton(5);
    // The entry still carries GUID 7000, yet the button gets -1: for an empty slot the type
    // decides and the GUID is ignored.
    EXPECT_EQ(Slot(5)->GetIconGUID(), -1);
    Fill(6, Type::kPause, 7020);
    m_Bar->UpdateSlotButton(6);
    EXPECT_EQ(Slot(6)->GetIconGUID(), 7020);
    EXPECT_FALSE(Slot(6)->IsToggled());
}

// The culture slot opens once the local player ever had citizens and has
// met a nation of the orient, the occident or the fourth; never in a
// campaign.
TEST_F(ActionBarTest, TheCultureSlotFollowsTheLevelEverReachedAndTheNationsMet)
{
    Fill(7, Type::kCulture, 7030);
    // The enabled state is worked out during the update, so each check has to update first and
    // read afterwards.
    const auto enabled = [&] {
        m_Bar->UpdateSlotButton(7);
        return Slot(7)->IsEnabled();
    };
    CPlayer* local = Player(0);
    CPlayer* other = Player(3);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(other, nullptr);
    // Kept to be put back at the end, as the test borrows this player's nation.
    const int32 nation = other->m_NationID;
    other->m_NationID = 2;
    // The index is the other player's number, matching Player(3). With somebody met, the missing
    // citizens are the one condition still unmet.
    local->m_FoundPlayer[3] = 1;
    EXPECT_FALSE(enabled()) << "no citizens yet";
    // One resident is added and taken away again by the next line. The slot opens although the
    // count is back where it was, because the highest level ever reached counts and not the
    // present one.
    Island(1)->ChangeResidents(0, 8, 1, 1);
    Island(1)->ChangeResidents(0, 8, -1, 1);
    EXPECT_TRUE(enabled()) << "citizens once";
    local->m_FoundPlayer[3] = 0;
    EXPECT_FALSE(enabled()) << "nobody met";
    local->m_FoundPlayer[3] = 1;
    const int32 mode = m_Engine->m_GameType;
    // Every other condition is met at this point, so the game type alone closes the slot, and
    // restoring it opens the slot again.
    m_Engine->m_GameType = 4;
    EXPECT_FALSE(enabled()) << "a campaign";
    m_Engine->m_GameType = mode;
    EXPECT_TRUE(enabled());
    other->m_NationID = nation;
    local->m_FoundPlayer[3] = 0;
}

// Each case lists the filled slots and, for each kind of piece, the slots on which it must show.
TEST_F(ActionBarTest, BackgroundPiecesShowOneCapAtEachEndOfARunInTheVisibleRows)
{
    struct SCase {
        int32 rows;
        std::vector<int32> filled;
        std::vector<int32> lefts;
        std::vector<int32> centres;
        std::vector<int32> rights;
    };
    // Rows are positions 0 to 8 and 9 to 17. A run does not cross that border: 7 to 10 splits into
    // 7, 8 and 9, 10 with caps of their own. A lone slot such as 17 carries both caps, and with
    // one visible row the second half of a run shows nothing.
    const std::vector<SCase> cases = {
        {2, {3, 4, 5}, {3}, {3, 4, 5}, {5}},
        {2, {0, 2}, {0, 2}, {0, 2}, {0, 2}},
        {2, {7, 8, 9, 10}, {7, 9}, {7, 8, 9, 10}, {8, 10}},
        {1, {7, 8, 9, 10}, {7}, {7, 8}, {8}},
        {0, {3, 4, 5}, {}, {}, {}},
        {2, {17}, {17}, {17}, {17}},
    };
    for (const SCase& c : cases) {
        SetRows(c.rows);
        for (int32 i = 0; i < 18; ++i)
            Entry(i).m_type = 0;
        for (const int32 i : c.filled)
            Fill(i, Type::kPause);
        for (int32 i = 0; i < 18; ++i) {
            // Called after all entries of the case are set, because the caps of a slot depend on
            // whether its neighbours are filled.
            m_Bar->UpdateSlotBackgrounds(i);
            const auto in = [&](const std::vector<int32>& list) {
                return std::find(list.begin(), list.end(), i) != list.end();
            };
            EXPECT_EQ(Shown(BarName("ACTION_BAR_BACKGROUND_LEFT", i)), in(c.lefts)) << c.rows << " slot " << i;
            EXPECT_EQ(Shown(BarName("ACTION_BAR_BACKGROUND_CENTER", i)), in(c.centres)) << c.rows << " slot " << i;
            EXPECT_EQ(Shown(BarName("ACTION_BAR_BACKGROUND_RIGHT", i)), in(c.rights)) << c.rows << " slot " << i;
        }
        m_Bar->UpdateRowVisibility();
        // The row labels follow the row setting alone: with one row the first is visible and the
        // second is not.
        EXPECT_EQ(Shown("ACTION_BAR_ROW1"), c.rows >= 1);
        EXPECT_EQ(Shown("ACTION_BAR_ROW2"), c.rows >= 2);
    }
}

TEST_F(ActionBarTest, TheActionBookToggleSitsOnTheLastFilledSlotOfTheFirstRowOnly)
{
    // Gives the right cap of slot 2 a position that the layout in SetUp() uses nowhere else, so
    // the toggle's place can be traced to it.
    GetGUIElementMap().FindWnd(BarName("ACTION_BAR_BACKGROUND_RIGHT", 2).c_str())->SetRect(250, 5, 256, 45);
    Fill(0, Type::kPause);
    Fill(1, Type::kPause);
    Fill(2, Type::kPause);
    m_Bar->UpdateActionButtons();
    const CGUIWnd* toggle = GetGUIElementMap().FindWnd("ACTION_BAR_TOGGLE_ACTION_BOOK_PANEL");
    EXPECT_TRUE(toggle->IsVisible(false));
    CGUIWnd* moved = GetGUIElementMap().FindWnd("ACTION_BAR_TOGGLE_ACTION_BOOK_PANEL");
    const RECT at = moved->GetRect(false);
    EXPECT_EQ(at.left, 250);
    EXPECT_EQ(at.top, 5);
    // The toggle takes over left and top of the cap but keeps its own width of 16 from SetUp(),
    // not the cap's 6.
    EXPECT_EQ(at.right - at.left, 16);
    for (int32 i : {0, 1, 2})
        Entry(i).m_type = 0;
    // Slot 12 lies in the second row. With the first row empty there is no slot to sit on, so the
    // toggle is hidden instead of moved.
    Fill(12, Type::kPause);
    m_Bar->UpdateActionButtons();
    EXPECT_FALSE(toggle->IsVisible(false)) << "the second row does not count";
}

// --- Savegame ----------------------------------------------------------------------------

std::string WriteState(CActionBarListener& bar, bool binary)
{
    CTestMemoryFile file;
    {
        // The inner block ends the archive's life before the file's text is taken.
        CInOut ar;
        EXPECT_TRUE(ar.Open(&file, false, true, binary));
        EXPECT_TRUE(ar.BeginElement("m_actionBarListener"));
        // The same method writes and reads; the second argument of Open() sets the direction,
        // false here and true in ReadState().
        EXPECT_TRUE(bar.SerializeState(ar));
        ar.EndElement("m_actionBarListener");
    }
    return file.Text();
}

// Returns false when the archive does not open, the element is missing or the bar rejects the
// state. The binary flag must match the one used for writing.
bool ReadState(CActionBarListener& bar, const std::string& bytes, bool binary = false)
{
    CTestMemoryFile file(bytes);
    CInOut ar;
    if (!ar.Open(&file, true, true, binary) || !ar.BeginElement("m_actionBarListener"))
        return false;
    const bool ok = bar.SerializeState(ar);
    ar.EndElement("m_actionBarListener");
    return ok;
}

TEST_F(ActionBarTest, EveryEntryFieldComesBackFromTheSavegameAndBuildEntriesGetTheirIconSpace)
{
    // Both savegame forms have to carry the same fields, so the whole round trip runs once as text
    // and once as binary.
    for (const bool binary : {false, true}) {
        Entry(0) = CButtonBarConfig();
        Entry(0).m_type = Type::kObjects;
        Entry(0).m_guid = 12;
        Entry(0).m_hidList = {5, 6, 7};
        Entry(0).m_tooltipID = 101;
        Entry(0).m_tooltipPressedID = 102;
        Entry(0).m_tooltipDisabledID = 103;
        // The name holds characters that are markup in the text form, so it comes back unchanged
        // only if they are escaped.
        Entry(0).m_backgroundFile = "a&b<c>.bg2";
        Entry(0).m_iconspace = RECT{1, 2, 3, 4};
        Entry(0).m_moving = 1;
        Entry(9).m_type = Type::kBuild;
        Entry(9).m_guid = 35100;
        // Deliberately not the space of a build entry: reading back 4 and 0 instead of 9 shows
        // that the refresh after loading replaced it.
        Entry(9).m_iconspace = RECT{9, 9, 9, 9};
        const std::string bytes = WriteState(*m_Bar, binary);
        CActionBarListener other(m_Engine.get());
        ASSERT_TRUE(ReadState(other, bytes, binary)) << binary;
        ASSERT_EQ(other.GetEntries().size(), 29u);
        const CButtonBarConfig& e = other.GetEntries()[0];
        EXPECT_EQ(e.m_type, Type::kObjects);
        EXPECT_EQ(e.m_guid, 12);
        EXPECT_EQ(e.m_hidList, (std::vector<int32>{5, 6, 7}));
        EXPECT_EQ(e.m_tooltipID, 101);
        EXPECT_EQ(e.m_tooltipPressedID, 102);
        EXPECT_EQ(e.m_tooltipDisabledID, 103);
        EXPECT_EQ(e.m_iconspace.right, 3);
        EXPECT_EQ(e.m_iconspace.bottom, 4);
        EXPECT_EQ(e.m_moving, 0) << "the moving flag is not saved";
        // The refresh after the read gives the build entry its icon space.
        EXPECT_EQ(other.GetEntries()[9].m_type, Type::kBuild);
        EXPECT_EQ(other.GetEntries()[9].m_iconspace.left, 4);
        EXPECT_EQ(other.GetEntries()[9].m_iconspace.right, 0);
        EXPECT_EQ(other.GetEntries()[18].m_guid, 35100);
    }
}

TEST_F(ActionBarTest, TheLeastFormsPlainIntegersReadAsEmptyEntriesAndAShortListIsFilledUp)
{
    // Each list item is a bare number instead of a structured entry. The items are accepted, but 5
    // and 9 are not taken as types.
    const std::string plain = "<m_actionBarListener>\n<m_defaultBackgroundFile>x.bg2</m_defaultBackgroundFile>\n"
                              "<m_lastDropSlotCandidate>4</m_lastDropSlotCandidate>\n"
                              "<m_buttonBarConfig>\n<i>5</i>\n<i>9</i>\n</m_buttonBarConfig>\n</m_actionBarListener>\n";
    ASSERT_TRUE(ReadState(*m_Bar, plain));
    EXPECT_EQ(m_Bar->GetEntries().size(), 29u);
    for (const CButtonBarConfig& e : m_Bar->GetEntries())
        EXPECT_EQ(e.m_type, 0);
    // The fields next to the list are still read, although the list gives nothing but empty
    // entries.
    EXPECT_EQ(m_Bar->GetLastDropSlotCandidate(), 4);
    EXPECT_EQ(std::string(m_Bar->GetDefaultBackgroundFile().GetString()), "x.bg2");
    EXPECT_FALSE(Shown(SlotName(18))) << "the presets are replaced";
    // Two entries: the rest are empty; more than 29 are kept.
    SActionBarState state;
    state.m_buttonBarConfig.resize(2);
    state.m_buttonBarConfig[1].m_type = Type::kPause;
    state.m_buttonBarConfig[1].m_guid = 7020;
    // Two entries go in and 29 come out. Slot 1 is visible straight afterwards, so taking a state
    // also refreshes the buttons.
    m_Bar->TakeState(state);
    ASSERT_EQ(m_Bar->GetEntries().size(), 29u);
    EXPECT_EQ(m_Bar->GetEntries()[1].m_guid, 7020);
    EXPECT_TRUE(Shown(SlotName(1)));
    // A longer list is not cut off, so code that walks the entries must not assume exactly 29 of
    // them.
    state.m_buttonBarConfig.resize(31);
    state.m_buttonBarConfig[30].m_type = Type::kPause;
    m_Bar->TakeState(state);
    ASSERT_EQ(m_Bar->GetEntries().size(), 31u);
    EXPECT_EQ(Execute(28), 1);
}

// --- Drop target -------------------------------------------------------------------------

TEST_F(ActionBarTest, TheHitTestReachesThirtyUnitsPerAxisAndALaterSlotWinsOnlyWhenNearerInBoth)
{
    struct SCase {
        int32 dx;
        int32 dy;
        int32 slot;
    };
    // The limit is inclusive and checked per axis: (30, 30) still hits, although it is about 42
    // units from the centre, while 31 on one axis misses. With slots 40 wide the reach goes 10
    // units beyond each edge.
    const SCase cases[] = {{0, 0, 4}, {30, 30, 4}, {-30, -30, 4}, {31, 0, -1}, {0, 31, -1}, {-31, 30, -1}};
    for (const SCase& c : cases) {
        const POINT centre = Centre(4);
        EXPECT_EQ(m_Bar->FindSlotAtPoint(POINT{centre.x + c.dx, centre.y + c.dy}), c.slot) << c.dx << "," << c.dy;
    }
    EXPECT_EQ(m_Bar->FindSlotAtPoint(Centre(20)), 20);
    // Slots 0 and 1 within reach of (30, 30): 1 is nearer in x only, then in both.
    Slot(0)->SetRect(0, 0, 40, 40);
    // Centre (40, 60) against the point (32, 32): 8 away in x and 28 in y, while slot 0 is 12 away
    // in both. Nearer in x is not enough, so the earlier slot stays.
    Slot(1)->SetRect(20, 40, 60, 80);
    EXPECT_EQ(m_Bar->FindSlotAtPoint(POINT{32, 32}), 0) << "centres (20, 20) and (40, 60)";
    // Centre (34, 34) is 2 away on both axes against 12 for slot 0, so the later slot replaces it.
    Slot(1)->SetRect(14, 14, 54, 54);
    EXPECT_EQ(m_Bar->FindSlotAtPoint(POINT{32, 32}), 1) << "centres (20, 20) and (34, 34)";
}

TEST_F(ActionBarTest, TheDropKindComesFromTheTemplateThenFromTheButtonsName)
{
    const int32 build = Template("BUILD_BUTTON_TEMPLATE");
    const int32 bar = m_BarTemplate;
    const int32 object = Template("OBJECTMENU_OBJECT_BUTTON_INCARD");
    const int32 list = Template("OBJECT_LIST_ENTRY_BUTTON_TEMPLATE");
    const int32 other = Template("SOME_OTHER_TEMPLATE");
    struct SCase {
        const char* name;
        int32 templ;
        int32 kind;
    };
    // A known template decides whatever the name is. With an unknown template, none at all or the
    // unregistered index 99, the name is looked up. Names are case-sensitive, so the lower-case
    // one gives 0, meaning no kind.
    const SCase cases[] = {
        {"D1", build, 2},           {"D2", bar, 1},
        {"D3", object, 3},          {"D4", list, 4},
        {"D5", other, 0},           {"TEAR_DOWN_BUTTON", -1, 5},
        {"INGAME_OPTIONS_BUTTON", -1, 24}, {"QUESTLOG_BUTTON", other, 23},
        {"BUILDMENU_BUTTON", 99, 9}, {"tear_down_button", -1, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_Bar->GetDropKind(Button(c.name, c.templ)), c.kind) << c.name;
    EXPECT_EQ(m_Bar->GetDropKind(nullptr), 0);
}

TEST_F(ActionBarTest, ABuildButtonDroppedOnASlotFillsItAndBesideTheBarOrOnAHiddenRowIsNotTaken)
{
    const int32 build = Template("BUILD_BUTTON_TEMPLATE");
    CGUIWndButton* button = Dragged("BUILDMENU_BUTTON_1", build, 35100);
    SetRows(1);
    struct SCase {
        POINT at;
        int32 result;
        int32 filled;
    };
    // Result 0 means the drop was taken, 1 that it was not. Slot 10 is hit by position but refused
    // since only one row is visible; quick-access slot 24 does not depend on the row setting.
    const SCase cases[] = {
        {Centre(2), 0, 2},          // a slot of the visible row
        {Centre(10), 1, -1},        // the hidden second row
        {POINT{5000, 5000}, 1, -1}, // beside every slot
        {Centre(24), 0, 24},        // a quick-access slot
    };
    for (const SCase& c : cases) {
        // The drag comes first, as in play: it shows the empty slots, which the drop then has to
        // hide again.
        m_Bar->OnDragOver(button, c.at);
        EXPECT_EQ(m_Bar->OnDrop(button, c.at), c.result) << c.filled;
        if (c.filled < 0)
            continue;
        const CButtonBarConfig& e = m_Bar->GetEntries()[static_cast<size_t>(c.filled)];
        EXPECT_EQ(e.m_type, Type::kBuild);
        EXPECT_EQ(e.m_guid, 35100);
        EXPECT_EQ(e.m_tooltipID, 35101);
        EXPECT_EQ(e.m_tooltipDisabledID, 35102);
        EXPECT_EQ(e.m_tooltipPressedID, 35103);
        EXPECT_EQ(e.m_iconspace.left, 1);
        EXPECT_EQ(e.m_iconspace.bottom, 4);
        EXPECT_TRUE(Shown(SlotName(c.filled)));
    }
    EXPECT_EQ(m_Bar->GetEntries()[10].m_type, 0);
    // The release hid the empty slots that the drag showed.
    EXPECT_FALSE(Shown(SlotName(10)));
    EXPECT_FALSE(Shown("QUICK_ACCESS_LABEL"));
    // With no visible row no bar slot takes a drop.
    SetRows(0);
    // Slot 5 is hit by position, but a setting of 0 rows closes even the first row. A null button
    // below is refused in the same way.
    EXPECT_EQ(m_Bar->OnDrop(button, Centre(5)), 1);
    EXPECT_EQ(m_Bar->GetEntries()[5].m_type, 0);
    EXPECT_EQ(m_Bar->OnDrop(nullptr, Centre(5)), 1);
}

TEST_F(ActionBarTest, HUDButtonsGetTheRoundBackgroundAndTheirIconSpaces)
{
    struct SCase {
        const char* name;
        int32 slot;
        int32 type;
        RECT space;
    };
    // The build menu button keeps its own insets 1, 2, 3, 4 from Dragged(), while the others have
    // theirs replaced by fixed spaces.
    const SCase cases[] = {
        {"OBJECT_LIST_BUTTON", 0, 7, {3, 3, 0, 0}},
        {"BUILDMENU_BUTTON", 1, 9, {1, 2, 3, 4}},
        {"PAUSE_BUTTON", 2, 13, {6, 4, 0, 0}},
        {"QUICKSAVE_BUTTON", 25, 12, {6, 4, 0, 0}},
    };
    for (const SCase& c : cases) {
        // The icon differs per case, so the GUID found in the entry proves which button filled the
        // slot: slot 25 must hold 7125.
        CGUIWndButton* button = Dragged(c.name, -1, 7100 + c.slot);
        EXPECT_EQ(m_Bar->OnDrop(button, Centre(c.slot)), 0) << c.name;
        const CButtonBarConfig& e = m_Bar->GetEntries()[static_cast<size_t>(c.slot)];
        EXPECT_EQ(e.m_type, c.type) << c.name;
        EXPECT_EQ(e.m_guid, 7100 + c.slot) << c.name;
        EXPECT_EQ(e.m_iconspace.left, c.space.left) << c.name;
        EXPECT_EQ(e.m_iconspace.top, c.space.top) << c.name;
        EXPECT_EQ(e.m_iconspace.right, c.space.right) << c.name;
        EXPECT_EQ(std::string(e.m_backgroundFile.GetString()), CActionBarListener::kRoundBackground) << c.name;
    }
}

TEST_F(ActionBarTest, ABarButtonMovesToAnEmptySlotSwapsWithAFilledOneAndBesideTheBarEmptiesItsSlot)
{
    const auto slotButton = [&](int32 i) { return Slot(i); };
    Fill(0, Type::kPause, 7020);
    Fill(1, Type::kQuickSave, 7030);
    // Fill() changed the entries alone; the refresh brings the buttons that are about to be
    // dragged in line with them.
    m_Bar->RefreshAllSlots();
    // Onto a filled slot: the two exchange.
    EXPECT_EQ(m_Bar->OnDrop(slotButton(0), Centre(1)), 0);
    // 7030 was in slot 1 and 7020 in slot 0 before the drop, so both entries have changed places
    // and neither was lost.
    EXPECT_EQ(Entry(0).m_guid, 7030);
    EXPECT_EQ(Entry(1).m_guid, 7020);
    // Onto an empty slot: the content moves and the old slot hides.
    EXPECT_EQ(m_Bar->OnDrop(slotButton(1), Centre(5)), 0);
    EXPECT_EQ(Entry(5).m_guid, 7020);
    EXPECT_EQ(Entry(1).m_type, 0);
    EXPECT_FALSE(Shown(SlotName(1)));
    // Onto itself: nothing changes.
    EXPECT_EQ(m_Bar->OnDrop(slotButton(5), Centre(5)), 0);
    EXPECT_EQ(Entry(5).m_guid, 7020);
    // Beside the bar: the slot empties and the drop counts as taken.
    EXPECT_EQ(m_Bar->OnDrop(slotButton(5), POINT{5000, 5000}), 0);
    EXPECT_EQ(Entry(5).m_type, 0);
    EXPECT_FALSE(Shown(SlotName(5)));
}

TEST_F(ActionBarTest, DraggingShowsEverySlotAndHighlightsOnlyANewCandidate)
{
    const int32 build = Template("BUILD_BUTTON_TEMPLATE");
    CGUIWndButton* button = Dragged("B", build, 35100);
    // Hidden first, so that its visibility later in the test is the work of the drag.
    GetGUIElementMap().FindWnd("QUICK_ACCESS_LABEL")->SetVisible(false, false, true);
    // Option 2 switches the right-click menu; the quick-access label appears during a drag only
    // while it is on.
    m_Profiles->m_Profiles[0].m_Options[2] = 0;
    m_Bar->OnDragOver(button, Centre(3));
    EXPECT_EQ(m_Bar->GetLastDropSlotCandidate(), 3);
    EXPECT_FALSE(Shown("QUICK_ACCESS_LABEL")) << "the right-click menu is off";
    for (int32 i = 0; i < CActionBarListener::kSlotPositions; ++i)
        EXPECT_TRUE(Shown(SlotName(i))) << i;
    // Leaving all slots resets the candidate to -1, so a later drag onto a slot counts as a new
    // one.
    m_Bar->OnDragOver(button, POINT{5000, 5000});
    EXPECT_EQ(m_Bar->GetLastDropSlotCandidate(), -1);
    m_Profiles->m_Profiles[0].m_Options[2] = 1;
    m_Bar->OnDragOver(button, Centre(7));
    EXPECT_TRUE(Shown("QUICK_ACCESS_LABEL"));
    // A button of no kind changes nothing.
    m_Bar->OnDragOver(Button("NOTHING"), Centre(9));
    EXPECT_EQ(m_Bar->GetLastDropSlotCandidate(), 7);
    // The drop does not reset the candidate.
    m_Bar->OnDrop(button, POINT{5000, 5000});
    EXPECT_EQ(m_Bar->GetLastDropSlotCandidate(), 7);
}

TEST_F(ActionBarTest, ASelectionDropHoldsEverySelectedObjectWithTheToolTipOfWhatOneObjectIs)
{
    const int32 object = Template("OBJECTMENU_OBJECT_BUTTON");
    // The icon GUID 1 is a filler: for this kind of button the entry is filled from the current
    // selection.
    CGUIWndButton* button = Dragged("O", object, 1);
    const std::vector<int32> hids = OwnObjects(2);
    ASSERT_EQ(hids.size(), 2u);
    World()->ClearSelection();
    for (const int32 hid : hids)
        World()->SelectByHID(hid);
    EXPECT_EQ(m_Bar->OnDrop(button, Centre(2)), 0);
    EXPECT_EQ(Entry(2).m_type, Type::kObjects);
    EXPECT_EQ(Entry(2).m_hidList, hids);
    // Two objects get the general tool tip; a specific one is used when a single object is
    // selected, as with the warehouse below.
    EXPECT_EQ(Entry(2).m_tooltipID, CActionBarListener::kToolTipObjects);
    EXPECT_EQ(Entry(2).m_iconspace.left, 4);
    EXPECT_EQ(std::string(Entry(2).m_backgroundFile.GetString()), CActionBarListener::kRoundBackground);
    // One warehouse alone.
    const int32 warehouse = Island(1)->GetWarehouseHID(0);
    ASSERT_GT(warehouse, 0);
    World()->ClearSelection();
    World()->SelectByHID(warehouse);
    EXPECT_EQ(m_Bar->OnDrop(button, Centre(3)), 0);
    EXPECT_EQ(Entry(3).m_hidList, std::vector<int32>{warehouse});
    EXPECT_EQ(Entry(3).m_tooltipID, CActionBarListener::kToolTipWarehouse);
    // No object and an unknown HID both fall back to the general tool tip, so the lookup can be
    // called without checking the HID first.
    EXPECT_EQ(CActionBarListener::GetObjectSlotToolTipGUID(-1), CActionBarListener::kToolTipObjects);
    EXPECT_EQ(CActionBarListener::GetObjectSlotToolTipGUID(987654), CActionBarListener::kToolTipObjects);
    // Beside the bar a selection is not taken.
    EXPECT_EQ(m_Bar->OnDrop(button, POINT{5000, 5000}), 1);
    // An object-list entry without a registered object changes nothing.
    const int32 list = Template("OBJECT_LIST_ENTRY_BUTTON_TEMPLATE");
    // The dragged object's HID is passed through the drag manager, not the button; -1 registers
    // none. The drop still counts as taken with 0, but slot 4 stays empty.
    CDragAndDropManager::GetInstance()->SetDragValue(-1);
    EXPECT_EQ(m_Bar->OnDrop(Dragged("L", list, 1), Centre(4)), 0);
    EXPECT_EQ(Entry(4).m_type, 0);
    CDragAndDropManager::GetInstance()->SetDragValue(warehouse);
    m_Bar->OnDrop(Dragged("L2", list, 1), Centre(4));
    // The manager is a shared instance that outlives this test, so the value is reset to leave
    // nothing for later drops.
    CDragAndDropManager::GetInstance()->SetDragValue(-1);
    EXPECT_EQ(Entry(4).m_hidList, std::vector<int32>{warehouse});
    EXPECT_EQ(Entry(4).m_tooltipID, CActionBarListener::kToolTipWarehouse);
}

// The search goes by the name of the given window and returns its position in the slot list, or
// -1.
TEST_F(ActionBarTest, FindElementIndexComparesNamesExactly)
{
    EXPECT_EQ(FindElementIndex(m_Bar->GetSlots(), Slot(1)), 1);
    EXPECT_EQ(FindElementIndex(m_Bar->GetSlots(), Slot(20)), 20);
    // Same letters as slot 1's name but in lower case; a comparison that ignored case would return
    // 1.
    EXPECT_EQ(FindElementIndex(m_Bar->GetSlots(), Button("action_bar_slot2")), -1);
    EXPECT_EQ(FindElementIndex(m_Bar->GetSlots(), nullptr), -1);
}

} // namespace
