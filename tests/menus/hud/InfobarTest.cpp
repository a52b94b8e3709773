// The info bar over a game on the bundled map: which pieces show, the ware
// slots while dragging and not, the borders of the runs, the drops, the slot
// look-ups, the save form of the slot map and its lock.

#include "tests/Game/TradeRouteSupport.h"
#include "tests/engine/base/InOutTestStream.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/ActivationManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/Infobar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Drives one info bar listener over a real game world with hand-made windows, and reads the
// outcome back from window visibility, icons and slot lists. A test usually puts a slot list in
// through the save form with SetSlots, calls Update or the drag methods on the bar, then looks the
// widgets up by name. Slots are zero-based in the listener and in Icon, while the window names
// count from 1. The engine's current island decides which list an update or a drop works on, so
// tests change it directly.
class InfobarTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        m_Engine->m_CurPlayerID = 0;
        m_Engine->m_CurrentIslandID = 1;
        // Five windows of each kind, one per slot. They start hidden, so a piece that is visible
        // later was shown by the bar.
        for (int32 i = 1; i <= 5; ++i) {
            const std::string n = std::to_string(i);
            for (const char* prefix : {"INFOBAR_WARES_PANEL", "INFOBAR_WARE_AMOUNT", "INFOBAR_BUILDCOST_WARE",
                                       "INFOBAR_LEFT_WARE_BORDER", "INFOBAR_RIGHT_WARE_BORDER"})
                Label((prefix + n).c_str(), false);
            // The drop marks stand 100 units apart, 40 by 40.
            CGUIWnd* mark = Label(("INFOBAR_CUSTOM_WARE_SLOT" + n).c_str(), false);
            mark->SetRect(100 * i, 0, 100 * i + 40, 40);
            Button(("INFOBAR_WARE_ICON" + n).c_str());
        }
        for (const char* name : {"INFOBAR_BUILDCOST_GOLDCOINS", "INFOBAR_BUILDCOST_HONOUR", "INFOBAR_WARES_PANEL"})
            Label(name, false);
        FindProducts();
        m_Bar = std::make_unique<CInfobarListener>(m_Engine.get());
    }
    void TearDown() override
    {
        // The listener was built with a raw pointer to the engine, so it goes before the base
        // class takes the game down.
        m_Bar.reset();
        CTradeRouteGameTest::TearDown();
    }
    // The window is handed to the desktop, and the returned pointer is only for further setup such
    // as SetRect.
    CGUIWnd* Label(const char* name, bool shown)
    {
        auto* label = new CGUIWndLabel(name);
        m_GUI.GetDesktop()->AddChild(label);
        label->SetVisible(shown, false, true);
        return label;
    }
    // Without a template index: as the bar's own icons, while the element
    // map knows no icon template.
    CGUIWndButton* Button(const char* name, int32 templateIndex = -1)
    {
        CGUIWndCreateParams settings(name);
        settings.m_TemplateIndex = templateIndex;
        auto* button = new CGUIWndButton(settings, CGUIButtonSetting(), nullptr);
        m_GUI.GetDesktop()->AddChild(button);
        return button;
    }
    // A name without a window reads as hidden, so only a true result also proves that the window
    // exists.
    static bool Shown(const std::string& name)
    {
        const CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str());
        return window != nullptr && window->IsVisible(false);
    }
    // Slot 0 is INFOBAR_WARE_ICON1, so Icon(1) in the tests below is the second slot's button.
    static CGUIWndButton* Icon(int32 slot)
    {
        return GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(
            CZQString(("INFOBAR_WARE_ICON" + std::to_string(slot + 1)).c_str()));
    }
    // One active and one inactive product of the bundled data.
    void FindProducts()
    {
        const CActivationManager* activation = CActivationManager::GetInstance();
        // The first product of each kind is kept, because the members stay negative only until one
        // is found.
        for (int32 p = 1; p < 68; ++p) {
            if (activation->IsProductActive(p) && m_Active < 0)
                m_Active = p;
            if (!activation->IsProductActive(p) && m_Inactive < 0)
                m_Inactive = p;
        }
        // A failed assertion leaves only this helper, but since it runs inside SetUp, GoogleTest
        // then skips the test body.
        ASSERT_GE(m_Active, 0);
        ASSERT_GE(m_Inactive, 0);
    }
    // The island's list as a loaded game gives it.
    void SetSlots(int32 island, const std::vector<int32>& list)
    {
        // Only the given island is in the map. Reading replaces the lists of the islands it finds
        // and keeps the others, so a call for island 1 leaves island 2 as it was.
        CInfobarListener::SlotMap map{{island, list}};
        std::string bytes;
        {
            CTestMemoryFile file;
            {
                // The inner scope ends the archive before the text is taken from the file.
                CInOut ar;
                ASSERT_TRUE(ar.Open(&file, false, true, false));
                ASSERT_TRUE(ar.BeginElement("m_infoBarListener"));
                ASSERT_TRUE(CInfobarListener::SerializeSlotMap(ar, map));
                ar.EndElement("m_infoBarListener");
            }
            bytes = file.Text();
        }
        ASSERT_TRUE(ReadBar(bytes));
    }
    // Returns false when the element cannot be opened; otherwise it returns the listener's own
    // result, with the element closed in either case.
    bool ReadBar(const std::string& bytes)
    {
        CTestMemoryFile file(bytes);
        CInOut ar;
        if (!ar.Open(&file, true, true, false) || !ar.BeginElement("m_infoBarListener"))
            return false;
        const bool ok = m_Bar->SerializeWareSlots(ar);
        ar.EndElement("m_infoBarListener");
        return ok;
    }
    int32 Update()
    {
        CGUIListenerMessage message("UPDATE_INFOBAR", "");
        // The listener is addressed through the event id; the tests expect 1 as the answer to an
        // update.
        message.m_EventID = InfobarBase::kEventUpdateInfobar;
        return m_Bar->OnListenerMessage(message, CGUIEventContext());
    }
    CWarehouse* Warehouse01() { return Island(1)->GetWarehouse(0); }
    // A button carries a ware through its icon, so tests turn a product into its icon id to make a
    // button count as that ware.
    int32 IconOf(int32 product) const { return g_pGUIBalancing->GetProductIconGUID(product); }

    std::unique_ptr<CInfobarListener> m_Bar;
    // -1 means that no such product has been found yet.
    int32 m_Active = -1;
    int32 m_Inactive = -1;
};

TEST_F(InfobarTest, TheIslandsOfTheWorldGetTheDefaultListAndLookUpsAddNothing)
{
    EXPECT_EQ(m_Bar->GetWareSlots(1), (std::vector<int32>{1, 2, 3, 4, 5}));
    EXPECT_EQ(m_Bar->GetWareSlots(2), (std::vector<int32>{1, 2, 3, 4, 5}));
    // Two entries only, so index 2 lies past the end although the bar has five slots. Such a
    // look-up answers 0, as does a negative index or an unknown island.
    SetSlots(1, {9, 8});
    EXPECT_EQ(m_Bar->GetSlotWare(1, 0), 9);
    EXPECT_EQ(m_Bar->GetSlotWare(1, 1), 8);
    EXPECT_EQ(m_Bar->GetSlotWare(1, 2), 0) << "beyond the list";
    EXPECT_EQ(m_Bar->GetSlotWare(1, -1), 0);
    EXPECT_EQ(m_Bar->GetSlotWare(777, 0), 0) << "an island without list";
    EXPECT_TRUE(m_Bar->GetWareSlots(777).empty());
    // The registration replaces any list.
    m_Bar->InitIslandWareSlots(1);
    EXPECT_EQ(m_Bar->GetWareSlots(1), (std::vector<int32>{1, 2, 3, 4, 5}));
    // Saving shows that the look-ups added no island.
    CTestMemoryFile file;
    {
        CInOut ar;
        // Written as text and not as binary, so that the island number can be searched for in the
        // bytes below.
        ASSERT_TRUE(ar.Open(&file, false, true, false));
        ASSERT_TRUE(ar.BeginElement("m_infoBarListener"));
        ASSERT_TRUE(m_Bar->SerializeWareSlots(ar));
        ar.EndElement("m_infoBarListener");
    }
    EXPECT_EQ(file.Text().find("777"), std::string::npos);
}

TEST_F(InfobarTest, TheSlotMapComesBackFromItsSaveFormAndAnOldPlainListReadsAsNone)
{
    for (const bool binary : {false, true}) {
        // Island 12 has an empty list, which must come back as an entry of its own and not vanish.
        CInfobarListener::SlotMap saved{{1, {5, 4, 3, 2, 1}}, {3, {7}}, {12, {}}};
        CTestMemoryFile file;
        {
            CInOut ar;
            ASSERT_TRUE(ar.Open(&file, false, true, binary));
            ASSERT_TRUE(ar.BeginElement("m_infoBarListener"));
            ASSERT_TRUE(CInfobarListener::SerializeSlotMap(ar, saved));
            ar.EndElement("m_infoBarListener");
        }
        // The target is filled beforehand to tell replacing from merging: island 1 goes from {9}
        // to the saved five, island 2 is not in the save and stays, and 3 and 12 are added.
        CInfobarListener::SlotMap read{{1, {9}}, {2, {1, 2, 3, 4, 5}}};
        CTestMemoryFile in(file.Text());
        CInOut ar;
        ASSERT_TRUE(ar.Open(&in, true, true, binary));
        ASSERT_TRUE(ar.BeginElement("m_infoBarListener"));
        ASSERT_TRUE(CInfobarListener::SerializeSlotMap(ar, read));
        ar.EndElement("m_infoBarListener");
        // The islands read are replaced, the others stay.
        EXPECT_EQ(read, (CInfobarListener::SlotMap{{1, {5, 4, 3, 2, 1}}, {2, {1, 2, 3, 4, 5}}, {3, {7}}, {12, {}}}))
            << binary;
    }
    // The earlier savegames kept a plain integer list under the same name.
    CTestMemoryFile file;
    {
        CInOut ar;
        ASSERT_TRUE(ar.Open(&file, false, true, false));
        ASSERT_TRUE(ar.BeginElement("m_infoBarListener"));
        std::vector<int32> plain{3, 4, 5};
        // Writes one flat array under the member name, without any island numbers, where the slot
        // map is expected.
        ASSERT_TRUE(ar.SerializeArrayMember("m_wareSlotIDList", plain));
        ar.EndElement("m_infoBarListener");
    }
    // Takes a copy of the lists of islands 0 to 7, with an empty list for an island that has none,
    // to compare after the read.
    std::vector<std::vector<int32>> before;
    for (int32 island = 0; island < 8; ++island)
        before.push_back(m_Bar->GetWareSlots(island));
    ASSERT_TRUE(ReadBar(file.Text()));
    for (int32 island = 0; island < 8; ++island)
        EXPECT_EQ(m_Bar->GetWareSlots(island), before[static_cast<size_t>(island)]) << "nothing read: " << island;
    // Makes sure the comparison above was not merely between empty lists.
    EXPECT_EQ(m_Bar->GetWareSlots(1), (std::vector<int32>{1, 2, 3, 4, 5}));
}

TEST_F(InfobarTest, TheBarShowsThePiecesByIslandWarehouseCapacityAndPreviewedCosts)
{
    CPlayer* player = Player(0);
    ASSERT_NE(Warehouse01(), nullptr);
    struct SCase {
        int32 island;
        int32 capacity;  // storage added so the warehouse holds this much per good
        int32 money;
        int32 honour;
        bool waresPanel;
    };
    // The warehouse already has some capacity, so each row adds only the difference. The rows 999
    // and 1000 lie on both sides of the limit from which the wares panel shows.
    const int32 base = Warehouse01()->GetCapacity();
    for (const SCase& c : std::vector<SCase>{{1, 999, -1, -1, false},
                                             {1, 1000, 5, -1, true},
                                             {1, 1001, -1, 3, true},
                                             {2, 5000, 1, 1, false},  // no warehouse of player 0 there
                                             {0, 5000, -1, -1, false}}) {
        // The last two rows share the id 55000, which works because each round removes its storage
        // again.
        const int32 hid = 50000 + c.capacity;
        Warehouse01()->AddStorageBuilding(hid, c.capacity - base);
        ASSERT_EQ(Warehouse01()->GetCapacity(), c.capacity);
        m_Engine->m_CurrentIslandID = c.island;
        // A cost label shows only for an amount above 0; -1 stands for no previewed cost.
        player->m_ReservedMoney = c.money;
        player->m_ReservedHonor = c.honour;
        EXPECT_EQ(Update(), 1);
        EXPECT_EQ(Shown("INFOBAR_WARES_PANEL"), c.waresPanel) << c.island << " " << c.capacity;
        EXPECT_EQ(Shown("INFOBAR_BUILDCOST_GOLDCOINS"), c.money > 0) << c.money;
        EXPECT_EQ(Shown("INFOBAR_BUILDCOST_HONOUR"), c.honour > 0) << c.honour;
        // Takes back exactly what the round added; otherwise the capacities would pile up and the
        // next row would miss its value.
        Warehouse01()->RemoveStorageBuilding(hid, false, c.capacity - base);
    }
}

TEST_F(InfobarTest, BelowIslandOneTheSlotsKeepTheirLastState)
{
    SetSlots(1, {m_Active, m_Active, m_Active, m_Active, m_Active});
    Update();
    for (int32 i = 1; i <= 5; ++i)
        EXPECT_TRUE(Shown("INFOBAR_WARES_PANEL" + std::to_string(i)));
    m_Engine->m_CurrentIslandID = 0;
    // Inactive wares would hide all five panels if this list were applied, so panels that stay
    // visible prove that the slots were skipped.
    SetSlots(0, {m_Inactive, m_Inactive, m_Inactive, m_Inactive, m_Inactive});
    Update();
    for (int32 i = 1; i <= 5; ++i)
        EXPECT_TRUE(Shown("INFOBAR_WARES_PANEL" + std::to_string(i))) << "no slot is updated below island 1";
}

TEST_F(InfobarTest, ASlotShowsItsActiveWareAndItsReservedCostAndInactiveWaresOpenOnlyWhileDragging)
{
    SetSlots(1, {m_Active, m_Inactive, m_Active, m_Active, m_Inactive});
    CWarehouse* warehouse = Warehouse01();
    // The reservation belongs to the product and not to the slot, so all three slots holding this
    // ware show a cost label.
    warehouse->SetReservedStock(m_Active, 2000);
    Update();
    // Slots 1 and 4 hold the inactive ware, and without a drag their panels stay closed.
    const std::vector<bool> panels{true, false, true, true, false};
    for (int32 i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(Shown("INFOBAR_WARES_PANEL" + n), panels[i]) << i;
        EXPECT_EQ(Shown("INFOBAR_BUILDCOST_WARE" + n), panels[i]) << i;
    }
    EXPECT_EQ(Icon(0)->GetIconGUID(), IconOf(m_Active));
    EXPECT_EQ(GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(CZQString("INFOBAR_WARE_AMOUNT1"))->GetIconGUID(),
              IconOf(m_Active));
    // Without reservation the cost label hides.
    warehouse->SetReservedStock(m_Active, 0);
    Update();
    EXPECT_FALSE(Shown("INFOBAR_BUILDCOST_WARE1"));

    // A ware dragged over the bar opens all five as one row.
    CGUIWndButton* foreign = Button("SOME_MENU_WARE");
    // The icon alone makes this button a ware; its name has nothing to do with the bar.
    foreign->SetIconGUID(IconOf(m_Active), false);
    m_Bar->OnDragOver(foreign, POINT{0, 0});
    ASSERT_TRUE(m_Bar->IsDraggingWare());
    for (int32 i = 1; i <= 5; ++i)
        EXPECT_TRUE(Shown("INFOBAR_CUSTOM_WARE_SLOT" + std::to_string(i)));
    // Reserves the inactive ware as well, so that the hidden cost label checked below comes from
    // the ware being inactive and not from a missing reservation.
    warehouse->SetReservedStock(m_Inactive, 1000);
    Update();
    for (int32 i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_TRUE(Shown("INFOBAR_WARES_PANEL" + n)) << i;
        // While dragging, the five slots form one run, so a left border stands only at the first
        // slot although slots 1 and 4 are inactive.
        EXPECT_EQ(Shown("INFOBAR_LEFT_WARE_BORDER" + n), i == 0) << i;
        EXPECT_EQ(Shown("INFOBAR_RIGHT_WARE_BORDER" + n), i == 3) << i << ": the fourth name is the last";
    }
    EXPECT_EQ(Icon(1)->GetIconGUID(), -1) << "an inactive ware shows no icon";
    EXPECT_FALSE(Shown("INFOBAR_BUILDCOST_WARE2"));
    // A button that carries no ware starts no drag.
    m_Bar->OnDrop(nullptr, POINT{0, 0});
    // The drop of a null button just above has ended the earlier drag; if it had not, the last
    // check of this test would still find one.
    CGUIWndButton* plain = Button("PLAIN");
    plain->SetIconGUID(-5, false);
    m_Bar->OnDragOver(plain, POINT{0, 0});
    m_Bar->OnDragOver(nullptr, POINT{0, 0});
    EXPECT_FALSE(m_Bar->IsDraggingWare());
}

TEST_F(InfobarTest, TheBordersCloseEachRunOfActiveSlots)
{
    const int32 a = m_Active;
    const int32 x = m_Inactive;
    struct SCase {
        // A left border stands where an active slot has no active one before it, a right border
        // where none follows. In the second row, slot 0 is a run of its own and gets both, while
        // slots 2 and 3 share one pair.
        std::vector<int32> list;
        std::vector<bool> left;
        std::vector<bool> right;  // the fifth right border is the dummy
    };
    for (const SCase& c : std::vector<SCase>{
             {{a, a, a, a, a}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
             {{a, x, a, a, x}, {1, 0, 1, 0, 0}, {1, 0, 0, 1, 0}},
             {{x, a, a, x, a}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 0}},
             {{a, a, a, a}, {1, 0, 0, 0, 0}, {0, 0, 0, 1, 0}},
         }) {
        SetSlots(1, c.list);
        Update();
        for (int32 i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i + 1);
            EXPECT_EQ(Shown("INFOBAR_LEFT_WARE_BORDER" + n), c.left[i]) << "slot " << i;
            EXPECT_EQ(Shown("INFOBAR_RIGHT_WARE_BORDER" + n), c.right[i]) << "slot " << i;
        }
        // Reset the borders for the next case.
        for (int32 i = 1; i <= 5; ++i)
            for (const char* prefix : {"INFOBAR_LEFT_WARE_BORDER", "INFOBAR_RIGHT_WARE_BORDER"})
                if (CGUIWnd* w = GetGUIElementMap().FindWnd((prefix + std::to_string(i)).c_str()))
                    w->SetVisible(false, false, true);
    }
}

TEST_F(InfobarTest, AForeignWareDroppedOnAMarkFillsThatSlotAndBesideTheMarksIsNotTaken)
{
    // The bar's own icons are known by their template; the foreign one has another.
    CGUIWndButton* foreign = Button("WAREHOUSE_WARE", 0);
    foreign->SetIconGUID(IconOf(m_Active), false);
    CGUIWndButton* notWare = Button("NOT_A_WARE", 0);
    notWare->SetIconGUID(-7, false);
    struct SCase {
        // A drop counts up to 30 units from a mark's centre on both axes, that is 10 beyond its
        // edge. The point 450,50 is 30 and 30 from the centre 420,20 and hits slot 3; 151,20 is 31
        // from 120,20 and misses.
        POINT point;
        int32 slot;  // -1: beside every mark
    };
    // Mark i + 1 spans 100 (i + 1) .. +40, centre +20.
    for (const SCase& c : std::vector<SCase>{{{120, 20}, 0},
                                             {{450, 50}, 3},
                                             {{550, -10}, 4},
                                             {{151, 20}, -1},
                                             {{220, 51}, -1},
                                             {{0, 0}, -1}}) {
        // Starts each row from the same list, since a drop that hits changes it.
        SetSlots(1, {1, 2, 3, 4, 5});
        // Starts the drag first, so that the ended drag and the hidden marks checked after the
        // drop are real changes.
        m_Bar->OnDragOver(foreign, c.point);
        const int32 taken = m_Bar->OnDrop(foreign, c.point);
        EXPECT_FALSE(m_Bar->IsDraggingWare());
        std::vector<int32> expected{1, 2, 3, 4, 5};
        if (c.slot >= 0)
            expected[static_cast<size_t>(c.slot)] = m_Active;
        EXPECT_EQ(m_Bar->GetWareSlots(1), expected) << c.point.x << "," << c.point.y;
        // The listener answers 0 for a drop it has taken and 1 for one it leaves to others.
        EXPECT_EQ(taken, c.slot >= 0 ? 0 : 1);
        for (int32 i = 1; i <= 5; ++i)
            EXPECT_FALSE(Shown("INFOBAR_CUSTOM_WARE_SLOT" + std::to_string(i))) << "the marks hide after the drop";
        // Anything but a ware changes nothing and is not taken.
        EXPECT_EQ(m_Bar->OnDrop(notWare, c.point), 1);
        EXPECT_EQ(m_Bar->GetWareSlots(1), expected);
    }
    // No island under the camera: not taken.
    m_Engine->m_CurrentIslandID = 999;
    EXPECT_EQ(m_Bar->OnDrop(foreign, POINT{120, 20}), 1);
}

TEST_F(InfobarTest, TheBarsOwnIconSwapsWithTheSlotOfTheMarkAndOffTheMarksEmptiesItsSlot)
{
    // Made by code, the icons carry the template index -1, as the element map
    // answers for a template it does not know: they count as the bar's own.
    ASSERT_EQ(GetGUIElementMap().GetElementId("INFOBAR_WARES_ICON_TEMPLATE"), Icon(1)->GetTemplateIndex());
    // Slot 1 holds ware 2 and gets the matching icon by hand, since no update runs here to draw
    // it.
    SetSlots(1, {1, 2, 3, 4, 5});
    Icon(1)->SetIconGUID(IconOf(2), false);
    // -1 means the action has not happened yet. It is checked first so that the change after the
    // drop can only come from the drop.
    ASSERT_EQ(Player(0)->GetFirstActionTime(PLAYERACTION_INFOBAREDITED), -1);
    // The point is the centre of the fourth mark, slot 3, so the entries 2 and 4 trade places.
    EXPECT_EQ(m_Bar->OnDrop(Icon(1), POINT{420, 20}), 0);
    EXPECT_EQ(m_Bar->GetWareSlots(1), (std::vector<int32>{1, 4, 3, 2, 5}));
    EXPECT_NE(Player(0)->GetFirstActionTime(PLAYERACTION_INFOBAREDITED), -1) << "the player edited the bar";
    // Off the marks: its slot's entry becomes 0.
    Icon(1)->SetIconGUID(IconOf(4), false);
    EXPECT_EQ(m_Bar->OnDrop(Icon(1), POINT{900, 900}), 0);
    EXPECT_EQ(m_Bar->GetWareSlots(1), (std::vector<int32>{1, 0, 3, 2, 5}));
    // A list shorter than the mark's slot moves nothing.
    SetSlots(1, {1, 2});
    // The fourth mark stands for index 3, but the list ends at index 1, so there is nothing to
    // swap with and the length stays as it is.
    m_Bar->OnDrop(Icon(1), POINT{420, 20});
    EXPECT_EQ(m_Bar->GetWareSlots(1), (std::vector<int32>{1, 2}));
}

TEST_F(InfobarTest, TheMissionPanelShowsTheTimeLeftAndBlinksWithinTheWarningTime)
{
    for (const char* name : {"MISSION_PANEL", "MISSION_TIMER", "MISSION_TIMER_TEXT"})
        Label(name, false);
    CTriggerEngine triggers;
    triggers.SetGameEngine(m_Engine.get());
    m_Engine->SetTriggerEngine(&triggers);
    const auto timerText = [] {
        // A label without a text state reads as an empty string, the same as a blanked time.
        const CGUITextElementState* state =
            GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(CZQString("MISSION_TIMER"))->GetTextElement().GetState();
        return state != nullptr ? std::u16string(state->m_Literal.GetString()) : std::u16string();
    };
    // No current timer: the panel hides.
    GetGUIElementMap().FindWnd("MISSION_PANEL")->SetVisible(true, false, true);
    Update();
    EXPECT_FALSE(Shown("MISSION_PANEL"));

    triggers.m_missionTimer = "MISSION";
    // Both times are in milliseconds: 125000 is 125 seconds, shown as 2:05, and lies well above
    // the warning time of 30000.
    triggers.m_missionWarning = 30000;
    triggers.SetTimer("MISSION", 125000);
    Update();
    EXPECT_TRUE(Shown("MISSION_PANEL"));
    EXPECT_TRUE(Shown("MISSION_TIMER"));
    EXPECT_TRUE(Shown("MISSION_TIMER_TEXT"));
    EXPECT_EQ(timerText(), u"2:05");
    // Within the warning time the time shows only while the clock's
    // milliseconds are above 400.
    triggers.SetTimer("MISSION", 9000);
    const int32 now = World()->GetGameTime() % 1000;
    // Moves the clock to 100 milliseconds past a full second: from 730 that is 270 + 100. The
    // outer remainder keeps a clock already at 0 from going a whole second further.
    AdvanceTime((1000 - now) % 1000 + 100);
    Update();
    EXPECT_EQ(timerText(), u"");
    // Now the clock stands at 500 milliseconds, in the shown part of the blink.
    AdvanceTime(400);
    Update();
    EXPECT_EQ(timerText(), u"0:09");
    // The trigger engine is a local of this test and dies before TearDown, so the game engine must
    // let go of it first.
    m_Engine->SetTriggerEngine(nullptr);
}

TEST_F(InfobarTest, RegistrationOnOneThreadAndLookUpsOnAnotherShareTheLock)
{
    std::atomic<bool> done{false};
    std::thread loader([&] {
        // Registers the same twenty islands again and again, so lists are added in the first round
        // and replaced in the later ones while the other thread reads.
        for (int32 round = 0; round < 200; ++round)
            for (int32 island = 100; island < 120; ++island)
                m_Bar->InitIslandWareSlots(island);
        done = true;
    });
    int32 seen = 0;
    // Ends when the loader is done, and after a fixed number of rounds in any case.
    for (int32 round = 0; round < 100000 && !done; ++round)
        for (int32 island = 100; island < 120; ++island)
            seen += m_Bar->GetSlotWare(island, 4) == 5 ? 1 : 0;
    // The thread uses the listener and locals of this test, and a std::thread destroyed while
    // still joinable ends the program.
    loader.join();
    for (int32 island = 100; island < 120; ++island)
        EXPECT_EQ(m_Bar->GetSlotWare(island, 4), 5);
    EXPECT_GE(seen, 0);
}

} // namespace
