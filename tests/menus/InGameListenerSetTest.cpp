// The in-game listener set: entries made in table order by the installed
// creators, null entries skipped, a second creation replacing every
// listener and registering each menu once, the event hook the GUI core's
// while the set holds it, the typed accessors without a set; and the action
// button book's speed buttons.

#include "tests/Game/GameEngineTestSupport.h"
#include "tests/Game/RecordingDoubles.h"

#include "Game/ActionButtonBook.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/IngameListenerSet.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/EventHook.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/info/CultureMenu.h"
#include "menus/InGameListeners.h"
#include "menus/hud/EventHook.h"
#include "menus/hud/FullscreenDialogsMenu.h"
#include "menus/objectmenus/ShipMenuBases.h"
#include "menus/objectmenus/WarehouseMenu.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

// Every made and deleted entry in order, by its table index.
std::vector<int32> g_Made;
std::vector<int32> g_Deleted;

// Logs its table index when built and again when deleted, so a test can read the order of both
// from the two vectors without touching an entry that may already be gone.
class CRecordingEntry : public CGUIListener
{
public:
    explicit CRecordingEntry(int32 index) : CGUIListener(0), m_Index(index) { g_Made.push_back(index); }
    ~CRecordingEntry() override { g_Deleted.push_back(m_Index); }
    int32 m_Index;
};

// A creator is handed the engine and nothing else, so the table index has to be part of the
// function itself. Each instantiation is a function of its own: MakeRecording<18> makes an entry
// that logs 18.
template <int32 N>
CGUIListener* MakeRecording(CGameEngine*)
{
    // The set that called the creator owns the entry and deletes it; the test keeps no pointer of
    // its own to free.
    return new CRecordingEntry(N);
}

// A count rather than a list, since hooks carry no index. It also counts a hook on the stack when
// its test ends, which is after the last check there, and SetUp sets it back to zero.
int32 g_HooksDeleted = 0;

class CRecordingHook : public CEventHookInterface
{
public:
    ~CRecordingHook() override { ++g_HooksDeleted; }
    bool HandleEvent(const CGUIEvent&) override { return false; }
};

CEventHookInterface* MakeHook(CGameEngine*) { return new CRecordingHook; }

// The creators are static to the set's class and outlive any one set, so without this fixture one
// test's creators would still be installed in the next.
class InGameListenerSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Made.clear();
        g_Deleted.clear();
        g_HooksDeleted = 0;
        // Table indices run from 1 to kEntryCount inclusive; 0 is no entry.
        for (int32 i = 1; i <= CInGameListenerSet::kEntryCount; ++i)
            CInGameListenerSet::SetCreator(i, nullptr);
        CInGameListenerSet::SetEventHookCreator(nullptr);
    }
    // Runs even when an ASSERT has left the test body early, so no creator of this file stays
    // installed after a failure.
    void TearDown() override
    {
        for (int32 i = 1; i <= CInGameListenerSet::kEntryCount; ++i)
            CInGameListenerSet::SetCreator(i, nullptr);
        CInGameListenerSet::SetEventHookCreator(nullptr);
    }
};

TEST_F(InGameListenerSetTest, EntriesAreMadeAndDeletedInTableOrderAndMissingOnesStayNull)
{
    // Installed as 33, 3, 18 on purpose: the expected 3, 18, 33 can then come only from the
    // table's order, not from the order of these calls.
    CInGameListenerSet::SetCreator(33, &MakeRecording<33>);
    CInGameListenerSet::SetCreator(3, &MakeRecording<3>);
    CInGameListenerSet::SetCreator(18, &MakeRecording<18>);
    // Indices 0 and 34 lie outside the table. Their creators must have no effect: neither number
    // may show up in g_Made, and Get answers null for both.
    CInGameListenerSet::SetCreator(0, &MakeRecording<0>);
    CInGameListenerSet::SetCreator(34, &MakeRecording<34>);
    {
        CInGameListenerSet set;
        // A null engine is enough here, because the recording creators ignore their argument.
        set.Create(nullptr);
        EXPECT_EQ(g_Made, (std::vector<int32>{3, 18, 33}));
        EXPECT_EQ(set.Get(7), nullptr);
        ASSERT_NE(set.Get(18), nullptr);
        EXPECT_EQ(static_cast<CRecordingEntry*>(set.Get(18))->m_Index, 18);
        EXPECT_EQ(set.Get(0), nullptr);
        EXPECT_EQ(set.Get(34), nullptr);

        // A second creation deletes the old entries first, in table order.
        set.Create(nullptr);
        EXPECT_EQ(g_Deleted, (std::vector<int32>{3, 18, 33}));
        EXPECT_EQ(g_Made, (std::vector<int32>{3, 18, 33, 3, 18, 33}));
        set.Destroy();
        EXPECT_EQ(set.Get(3), nullptr);
        // Destroy has already emptied the entries, so this repeat and the destructor after it find
        // nothing to delete.
        set.Destroy();
    }
    // Two creations of three entries each make six deletions.
    EXPECT_EQ(g_Deleted.size(), 6u) << "a destroyed set deletes nothing twice";
    EXPECT_EQ(CInGameListenerSet().GetDiplomacyValue(1), -1);
}

// The set's hook is the GUI core's from its creation to its destruction; a
// hook someone else installed meanwhile is left in place.
TEST_F(InGameListenerSetTest, TheEventHookIsTheCoresWhileTheSetHoldsIt)
{
    CRecordingGUICore core;
    core.Init();
    // Declared outside the inner block so that it outlives the set and is still a valid object
    // when the core's pointer is compared with it.
    CRecordingHook other;
    {
        CInGameListenerSet set;
        set.Create(nullptr);
        EXPECT_EQ(set.GetEventHook(), nullptr) << "no creator, no hook";
        EXPECT_EQ(core.GetEventHook(), nullptr);
        CInGameListenerSet::SetEventHookCreator(&MakeHook);
        set.Create(nullptr);
        ASSERT_NE(set.GetEventHook(), nullptr);
        EXPECT_EQ(core.GetEventHook(), set.GetEventHook());
        EXPECT_EQ(set.Get(CInGameListenerSet::kEventHook), nullptr) << "the hook is no listener";
        // A second level's set: the old hook is deleted, the new one installed.
        set.Create(nullptr);
        // The count proves the replacement; comparing the old and new pointers would not, as a new
        // hook may be given the address of the deleted one.
        EXPECT_EQ(g_HooksDeleted, 1);
        ASSERT_NE(set.GetEventHook(), nullptr);
        EXPECT_EQ(core.GetEventHook(), set.GetEventHook());
        set.Destroy();
        EXPECT_EQ(g_HooksDeleted, 2);
        EXPECT_EQ(set.GetEventHook(), nullptr);
        EXPECT_EQ(core.GetEventHook(), nullptr) << "no pointer to the deleted hook is left";

        set.Create(nullptr);
        // From here the set still owns its hook but the core points to another. The set's
        // destructor must therefore take the core's pointer back only if it is its own hook.
        core.SetEventHook(&other);
    }
    EXPECT_EQ(g_HooksDeleted, 3) << "the set's destructor deletes its hook";
    EXPECT_EQ(core.GetEventHook(), &other) << "another's hook stays";
    // Locals die in reverse order, so the other hook goes before the core, which must let go of it
    // first.
    core.SetEventHook(nullptr);
}

TEST_F(InGameListenerSetTest, TheTypedAccessorsAnswerNullWithoutEngineSetOrEntry)
{
    EXPECT_EQ(GetWarehouseMenuListener(nullptr), nullptr);
    EXPECT_EQ(GetActionButtonBookListener(nullptr), nullptr);
    EXPECT_EQ(GetShipMenuListener(nullptr), nullptr);
    EXPECT_EQ(GetActiveTradeListener(nullptr), nullptr);
    EXPECT_EQ(GetSaveMessageListener(nullptr), nullptr);
    EXPECT_EQ(GetFullscreenDialogsMenuListener(nullptr), nullptr);
    EXPECT_EQ(GetEventHook(nullptr), nullptr);
    // An engine without a listener set is the second way to have no entry: the accessors have to
    // check the set as well as the engine.
    CRecordingMainControl main;
    CGameEngine engine(nullptr, nullptr, &main);
    EXPECT_EQ(engine.GetListenerSet(), nullptr);
    EXPECT_EQ(GetWarehouseMenuListener(&engine), nullptr);
}

// The program's creators with a GUI core: each menu registers once, and a
// second creation leaves no listener of the first in the core.
TEST_F(InGameListenerSetTest, TheProgramsEntriesRegisterTheirMenusOnceAndASecondLevelReplacesThem)
{
    CRecordingGUICore core;
    core.Init();
    InstallInGameCreators();
    CRecordingMainControl main;
    CGameEngine engine(nullptr, nullptr, &main);
    CInGameListenerSet set;
    set.Create(&engine);
    // The core is asked with the menu ID plus one; adding it here lets the checks below name the
    // plain kMenuID.
    const auto registered = [&](int32 menuID) { return core.FindMenuListener(menuID + 1); };
    CGUIListener* warehouse = set.Get(CInGameListenerSet::kWarehouseMenuListener);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(registered(ObjectmenuWarehouseBase::kMenuID), warehouse);
    EXPECT_NE(registered(PopupWaresViewBase::kMenuID), nullptr);
    EXPECT_NE(registered(PopupPassiveTradeModifierBase::kMenuID), nullptr);
    EXPECT_EQ(registered(ActionButtonBookFrameBase::kMenuID), set.Get(CInGameListenerSet::kActionButtonBook));
    EXPECT_EQ(registered(ObjectmenuShipBase::kMenuID), set.Get(CInGameListenerSet::kShipMenuListener));
    // The equality above would also hold with null on both sides, so this check rules out a menu
    // that was neither made nor registered.
    EXPECT_NE(set.Get(CInGameListenerSet::kShipMenuListener), nullptr);
    EXPECT_EQ(registered(PopupTransferAmountBase::kMenuID), set.Get(CInGameListenerSet::kTransferPopupListener));
    EXPECT_NE(set.Get(CInGameListenerSet::kTransferPopupListener), nullptr);
    EXPECT_NE(set.Get(CInGameListenerSet::kSaveMessageListener), nullptr);
    EXPECT_EQ(registered(CFullscreenDialogsMenuListener::kMenuID),
              set.Get(CInGameListenerSet::kFullscreenDialogsMenuListener));
    EXPECT_NE(set.Get(CInGameListenerSet::kFullscreenDialogsMenuListener), nullptr);
    // The cast gives null for an empty entry as well as for a listener of another type, so one
    // check covers both.
    EXPECT_NE(dynamic_cast<CCultureMenuListener*>(set.Get(CInGameListenerSet::kCultureMenuListener)), nullptr);
    EXPECT_EQ(registered(CultureMenuBase::kMenuID), set.Get(CInGameListenerSet::kCultureMenuListener));
    ASSERT_NE(set.GetEventHook(), nullptr);
    EXPECT_NE(dynamic_cast<CEventHook*>(set.GetEventHook()), nullptr);
    EXPECT_EQ(core.GetEventHook(), set.GetEventHook());

    set.Create(&engine);
    CGUIListener* second = set.Get(CInGameListenerSet::kWarehouseMenuListener);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(registered(ObjectmenuWarehouseBase::kMenuID), second);
    EXPECT_EQ(registered(ActionButtonBookFrameBase::kMenuID), set.Get(CInGameListenerSet::kActionButtonBook));
    set.Destroy();
    // The core outlives the listeners, so a registration left behind would point to a deleted
    // object.
    EXPECT_EQ(registered(ObjectmenuWarehouseBase::kMenuID), nullptr);
    EXPECT_EQ(registered(PopupWaresViewBase::kMenuID), nullptr);
    EXPECT_EQ(registered(ActionButtonBookFrameBase::kMenuID), nullptr);
    EXPECT_EQ(registered(ObjectmenuShipBase::kMenuID), nullptr);
    EXPECT_EQ(registered(PopupTransferAmountBase::kMenuID), nullptr);
    EXPECT_EQ(registered(CFullscreenDialogsMenuListener::kMenuID), nullptr);
    EXPECT_EQ(registered(CultureMenuBase::kMenuID), nullptr);
    EXPECT_EQ(core.GetEventHook(), nullptr);
    // These two creators are kept outside the listener set, so the fixture's TearDown does not
    // reach them.
    CGameEngine::SetToolBarCreator(nullptr);
    CMiniMapWrapper::SetCreator(nullptr);
}

TEST(ActionButtonBookTest, TheSpeedButtonsFollowTheMainControlsGameSpeed)
{
    CRecordingGUICore core;
    core.Init();
    auto* decrease = new CGUIWndButton("GAMESPEED_DECREASE_BUTTON");
    auto* increase = new CGUIWndButton("GAMESPEED_INCREASE_BUTTON");
    core.GetDesktop()->AddChild(decrease);
    core.GetDesktop()->AddChild(increase);
    CRecordingMainControl main;
    CGameEngine engine(nullptr, nullptr, &main);
    CActionButtonBookListener book(&engine);
    struct SCase {
        int64 speed;
        bool decrease;
        bool increase;
    };
    // 4096 is the one speed that enables both buttons: decrease needs at least 4096, increase at
    // most 4096. The neighbours 4095 and 4097 pin that border exactly, each turning one button
    // off.
    for (const SCase& c : {SCase{2048, false, true}, SCase{4096, true, true}, SCase{8192, true, false},
                           SCase{4095, false, true}, SCase{4097, true, false}}) {
        main.m_GameSpeed = c.speed;
        CGUIListenerMessage message("UPDATE_ACTION_BUTTON_BOOK", "");
        message.m_EventID = ActionButtonBookFrameBase::kUpdateEventID;
        EXPECT_EQ(book.OnListenerMessage(message, CGUIEventContext()), 1);
        EXPECT_EQ(decrease->IsEnabled(), c.decrease) << c.speed;
        EXPECT_EQ(increase->IsEnabled(), c.increase) << c.speed;
    }
    // Any other event of the book is not its own.
    for (int32 other : {ActionButtonBookFrameBase::kMenuID, ActionButtonBookFrameBase::kMenuID + 2,
                        ActionButtonBookFrameBase::kMenuID + 0xFFFFF}) {
        CGUIListenerMessage message("OTHER", "");
        message.m_EventID = other;
        // The book answers 1 for its update event and -1 for an event it leaves to others.
        EXPECT_EQ(book.OnListenerMessage(message, CGUIEventContext()), -1) << std::hex << other;
    }
}

} // namespace
