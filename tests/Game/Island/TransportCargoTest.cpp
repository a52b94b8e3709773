// The cargo of the bundled ship (four slots of 50 tons): the slot algebra,
// loading from and unloading into player 0's warehouse on island 1, moves
// between two ships, the script's function ids and the stored slot list.

#include "Game/Island/PropertyTransport.h"

#include "tests/Game/PlayerTestSupport.h"
#include "tests/Game/RecordingDoubles.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/engine/base/InOutTestStream.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/EnumNames.h"
#include "gui/core/GUIElementMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Looked up by name when the program starts, so it cannot be constexpr; an unknown name gives -1.
const int32 kWood = ProductFromName("Wood", -1);
const int32 kFlour = ProductFromName("Flour", -1);
constexpr int32 kShip = 104001;
constexpr int32 kSails = 20001;    // an ordinary item
constexpr int32 kSeaChart = 20005; // a quest item

// The part of a slot that the tables compare. The highlight flag is left out and tested
// separately.
struct SSlot {
    int32 ware, amount, quest;
    bool operator==(const SSlot&) const = default;
};

// Lets the test library print slots readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const SSlot& s)
{
    return out << "{" << s.ware << " " << s.amount << " q" << s.quest << "}";
}

// Every test starts with an empty ship of player 0 on a loaded map. The helpers set its slots
// directly and read them back as plain lists.
class PropertyTransportTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
        m_Ship = MakeShip();
        ASSERT_NE(m_Ship, nullptr);
        // The tables below are worked out for four slots of 50, so other figures would make them
        // meaningless.
        ASSERT_EQ(m_Ship->GetSlotCount(), 4);
        ASSERT_EQ(m_Ship->GetSlotCapacity(), 50);
    }
    // Gives null if the object cannot be created or has no transport property, so callers assert
    // on the result. The ship belongs to the world, not to the test.
    CPropertyTransport* MakeShip(int32 player = 0)
    {
        const CFixedVector3 sea(4096 * 2, 0, 4096 * 2);
        CHandle* ship = GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &sea, 0, kShip, 0, 0));
        return ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    }
    // Clears first, so slots beyond the list end up empty. Writing the slots directly bypasses
    // AddGoods and allows starting states that loading would not produce, such as three
    // part-filled slots of one ware.
    void Fill(CPropertyTransport& transport, const std::vector<SSlot>& slots)
    {
        transport.ClearAll();
        for (size_t i = 0; i < slots.size(); ++i)
            transport.SetSlot(static_cast<int32>(i), slots[i].ware, slots[i].amount, false, slots[i].quest);
    }
    // Leaves out slots without a ware, so the result shows the order of the cargo but not its slot
    // numbers: wood in slot 1 alone reads the same as wood in slot 0 alone.
    static std::vector<SSlot> Slots(const CPropertyTransport& transport)
    {
        std::vector<SSlot> slots;
        for (int32 i = 0; i < transport.GetSlotCount(); ++i)
            if (const TransportSlot& s = transport.GetSlot(i); s.m_productType != 0)
                slots.push_back({s.m_productType, s.m_amount, s.m_QuestID});
        return slots;
    }
    // Finds the player's warehouse on island 1. If the island knows none, objects are tried by HID
    // until one of this player with warehouse data is registered, which ends the loop. Tests that
    // ask the island for the warehouse's HID have to call this first.
    CWarehouse* Warehouse(int32 player = 0)
    {
        CIsland* island = World()->GetIsland(1);
        for (int32 hid = 1; island && island->GetWarehouseHID(player) < 0 && hid < 100000; ++hid)
            if (const CHandle* object = GetHandleByHID(hid, World());
                object && object->m_PlayerID == player && object->GetPropertyData() &&
                object->GetPropertyData()->GetWarehouse())
                island->RegisterObject(CIsland::CATEGORY_KONTOR, player, hid);
        return island ? island->GetWarehouse(player) : nullptr;
    }

    CPropertyTransport* m_Ship = nullptr;
};

} // namespace

// AddGoods returns what found no room. Loading fills matching slots before it opens new ones, and
// unloading empties matching slots from the front; asking for more than is aboard still returns 0.
// A slot matches only if both ware and quest agree.
TEST_F(PropertyTransportTest, AddGoodsFollowsTheSlotAlgebra)
{
    struct Case {
        const char* name;
        std::vector<SSlot> before;
        int32 ware, amount, quest;
        int32 rest;
        std::vector<SSlot> after;
    };
    // Some rows traced: 230 tons meet 4 x 50 = 200 of room, so 30 are left over. Unloading 45 from
    // 40 and 30 empties the first slot and takes 5 from the second, leaving 25. Five pieces beside
    // one slot of wood find three free slots, so 2 are left over. Quest items stack instead: 2 + 5
    // = 7 in one slot.
    const std::vector<Case> cases = {
        {"nothing", {{kWood, 40, 0}}, kWood, 0, 0, 0, {{kWood, 40, 0}}},
        {"fills and appends", {{kWood, 40, 0}}, kWood, 25, 0, 0, {{kWood, 50, 0}, {kWood, 15, 0}}},
        {"no free slot", {{kWood, 40, 0}, {kFlour, 1, 0}, {kFlour, 1, 0}, {kFlour, 1, 0}}, kWood, 25, 0, 15,
         {{kWood, 50, 0}, {kFlour, 1, 0}, {kFlour, 1, 0}, {kFlour, 1, 0}}},
        {"more than four slots", {}, kWood, 230, 0, 30, {{kWood, 50, 0}, {kWood, 50, 0}, {kWood, 50, 0}, {kWood, 50, 0}}},
        {"unload beyond stock", {{kWood, 40, 0}, {kWood, 30, 0}}, kWood, -100, 0, 0, {}},
        {"unload part", {{kWood, 40, 0}, {kWood, 30, 0}}, kWood, -45, 0, 0, {{kWood, 25, 0}}},
        {"unload exactly", {{kWood, 40, 0}}, kWood, -40, 0, 0, {}},
        {"another quest is no match", {{kWood, 40, 7}}, kWood, 20, 0, 0, {{kWood, 40, 7}, {kWood, 20, 0}}},
        {"unload leaves the other quest", {{kWood, 40, 7}, {kWood, 10, 0}}, kWood, -20, 0, 0, {{kWood, 40, 7}}},
        {"items never stack", {{kSails, 1, 0}}, kSails, 1, 0, 0, {{kSails, 1, 0}, {kSails, 1, 0}}},
        {"items one piece per slot", {{kSails, 1, 0}, {kSails, 1, 0}}, kSails, -1, 0, 0, {{kSails, 1, 0}}},
        {"two pieces take two slots", {}, kSails, 2, 0, 0, {{kSails, 1, 0}, {kSails, 1, 0}}},
        {"pieces beyond the slots are the rest", {{kWood, 5, 0}}, kSails, 5, 0, 2,
         {{kWood, 5, 0}, {kSails, 1, 0}, {kSails, 1, 0}, {kSails, 1, 0}}},
        {"the first two of three items", {{kSails, 1, 0}, {kWood, 5, 0}, {kSails, 1, 0}, {kSails, 1, 0}}, kSails, -2, 0, 0,
         {{kWood, 5, 0}, {kSails, 1, 0}}},
        {"item of a quest", {{kSails, 1, 0}, {kSails, 1, 3}}, kSails, -1, 3, 0, {{kSails, 1, 0}}},
        {"quest items stack", {{kSeaChart, 2, 3}}, kSeaChart, 5, 3, 0, {{kSeaChart, 7, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(*m_Ship, c.before);
        EXPECT_EQ(m_Ship->AddGoods(c.ware, c.amount, false, c.quest), c.rest);
        EXPECT_EQ(Slots(*m_Ship), c.after);
    }
}

TEST_F(PropertyTransportTest, EachItemTakesASlotAndComesOffPieceByPiece)
{
    // All four slots are taken, and the item already aboard offers no room for a second piece, so
    // the whole piece comes back.
    Fill(*m_Ship, {{kSails, 1, 0}, {kWood, 5, 0}, {kWood, 5, 0}, {kWood, 5, 0}});
    EXPECT_EQ(m_Ship->AddGoods(kSails, 1, false, 0), 1);
    Fill(*m_Ship, {{kSails, 1, 0}, {kSails, 1, 0}});
    EXPECT_EQ(m_Ship->AddGoods(kSails, -2, false, 0), 0);
    EXPECT_TRUE(m_Ship->IsEmpty());
}

// Two pieces loaded in one call must fill two slots with one piece each. A single slot holding 2
// could vanish entirely when one piece is unloaded.
TEST_F(PropertyTransportTest, TwoPiecesLoadedAtOnceComeOffOneByOne)
{
    Fill(*m_Ship, {});
    EXPECT_EQ(m_Ship->AddGoods(kSails, 2, false, 0), 0);
    EXPECT_EQ(m_Ship->AddGoods(kSails, -1, false, 0), 0);
    EXPECT_EQ(Slots(*m_Ship), (std::vector<SSlot> {{kSails, 1, 0}}));
    EXPECT_EQ(m_Ship->GetAmountOf(kSails, 0), 1);
}

TEST_F(PropertyTransportTest, AShipOrWarehouseItemTakenAboardNotesTheItemGotAction)
{
    constexpr int32 kPrestige = 109013; // category "Prestige"
    CPlayer* owner = Player(0);
    ASSERT_NE(owner, nullptr);
    // -1 means the action has not happened yet.
    ASSERT_EQ(owner->GetFirstActionTime(PLAYERACTION_ITEMGOT), -1);
    Fill(*m_Ship, {});
    // Neither a quest item, nor an item of another category, nor an unloading.
    m_Ship->AddGoods(kSeaChart, 1, false, 3);
    m_Ship->AddGoods(kPrestige, 1, false, 0);
    m_Ship->AddGoods(kPrestige, -1, false, 0);
    EXPECT_EQ(owner->GetFirstActionTime(PLAYERACTION_ITEMGOT), -1);
    // The first ordinary item of a fitting category finally sets the time. The three calls before
    // it must not, or this check would prove nothing.
    m_Ship->AddGoods(kSails, 1, false, 0);
    EXPECT_NE(owner->GetFirstActionTime(PLAYERACTION_ITEMGOT), -1);
}

TEST_F(PropertyTransportTest, AShipOnTheWaterIsAWaterTransportUnderItsCurrentHid)
{
    // A reference to the world's own list, so each count below sees its current state.
    const std::vector<int32>& water = World()->GetWaterTransports();
    CHandle* ship = static_cast<CHandle*>(m_Ship->GetOwner());
    const int32 before = ship->m_ID;
    ASSERT_EQ(std::count(water.begin(), water.end(), before), 1);
    // Every entry is a live object.
    for (int32 hid : water)
        EXPECT_NE(GetHandleByHID(hid, World()), nullptr) << hid;
    // A change of owner gives the ship a new HID. The list holds HIDs, so the old one has to go
    // and the new one has to come in exactly once.
    ship->ChangeOwner(1, 0);
    ASSERT_NE(ship->m_ID, before);
    EXPECT_EQ(std::count(water.begin(), water.end(), before), 0);
    EXPECT_EQ(std::count(water.begin(), water.end(), ship->m_ID), 1);
    // Copied beforehand so that the last check does not have to touch the removed ship.
    const int32 after = ship->m_ID;
    ship->Remove();
    EXPECT_EQ(std::count(water.begin(), water.end(), after), 0);
}

TEST_F(PropertyTransportTest, AnOwnerChangeEndsTheWarehouseItemContainerRegistration)
{
    CHandle* ship = static_cast<CHandle*>(m_Ship->GetOwner());
    // The second flag is the control: it must survive, which shows that the change of owner clears
    // one bit and not the whole field.
    ship->m_HandleFlags |= CHandle::HANDLEFLAG_ITEM_CONTAINER | CHandle::HANDLEFLAG_AREA_WATCH;
    ship->ChangeOwner(1, 0);
    EXPECT_EQ(ship->m_HandleFlags & CHandle::HANDLEFLAG_ITEM_CONTAINER, 0);
    EXPECT_NE(ship->m_HandleFlags & CHandle::HANDLEFLAG_AREA_WATCH, 0);
}

// A slot blinks if it was filled with the highlight flag, the ship belongs to the local player and
// its window is shown. Window names count slots from 1, GetSlot from 0.
TEST_F(PropertyTransportTest, NewSlotsBlinkOnceWhereTheLocalPlayersCargoElementsAreShown)
{
    CRecordingGUICore gui;
    // Windows start shown; slot 2's item hold is made hidden.
    CGUIWnd itemHold1("SHIP_CARGO_ITEM_HOLD1"), panel2("SHIP_CARGO_HOLD_PANEL2");
    // Created hidden, so of slot 2's two windows only the goods panel may blink.
    CGUIWnd itemHold2(CGUIWndCreateParams("SHIP_CARGO_ITEM_HOLD2"), 0, false, nullptr);
    itemHold1.SetVisible(true);
    panel2.SetVisible(true);
    for (CGUIWnd* window : {&itemHold1, &panel2, &itemHold2})
        GetGUIElementMap().Register(window);
    Fill(*m_Ship, {});
    m_Ship->AddGoods(kWood, 10, false, 0);
    m_Ship->AddGoods(kFlour, 5, true, 0);
    // Both slots of this ship carry the flag and a visible window exists for each, so its silence
    // can only come from the owner.
    CPropertyTransport* foreign = MakeShip(1);
    ASSERT_NE(foreign, nullptr);
    foreign->AddGoods(kFlour, 5, true, 0);
    foreign->AddGoods(kWood, 5, true, 0);

    foreign->BlinkNewSlots();
    EXPECT_TRUE(gui.m_ListenerMessages.empty());
    m_Ship->BlinkNewSlots();
    // Slot 1 was filled without highlight; slot 2's item hold is hidden.
    EXPECT_EQ(gui.m_ListenerMessages, (std::vector<std::string> {
                                          "START_SEQUENCE|data/config/gui/sequences/firstblink.xml; complete; "
                                          "SHIP_CARGO_HOLD_PANEL2"}));
    // Blinking uses up the flag, which is why the second call below adds no message.
    EXPECT_FALSE(m_Ship->GetSlot(1).m_highlightSlotOnShow);
    m_Ship->BlinkNewSlots();
    EXPECT_EQ(gui.m_ListenerMessages.size(), 1u);
    // The windows live on this test's stack, so the map must not keep them beyond its end.
    for (CGUIWnd* window : {&itemHold1, &panel2, &itemHold2})
        GetGUIElementMap().Unregister(window);
}

TEST_F(PropertyTransportTest, SlotReadsSetClearAndTheFreeSpace)
{
    // Past the list and past the slot count read the shared empty slot.
    EXPECT_EQ(&m_Ship->GetSlot(0), &m_Ship->GetSlot(5));
    // Setting slot 1 of an empty list makes slot 0 exist as well, as an empty slot.
    m_Ship->SetSlot(1, kWood, 20, false, 0);
    EXPECT_EQ(m_Ship->GetSlot(0), TransportSlot {});
    EXPECT_EQ(m_Ship->GetSlot(1).m_amount, 20);
    // Slots run from 0 to 3, so this write is ignored and the cargo stays as it was.
    m_Ship->SetSlot(4, kWood, 20, false, 0);
    EXPECT_EQ(Slots(*m_Ship), (std::vector<SSlot> {{kWood, 20, 0}}));
    // The wood slot has 50 - 20 = 30 left, and the three empty slots count in full. For flour only
    // the empty ones count.
    EXPECT_EQ(m_Ship->GetFreeSpace(kWood), 30 + 3 * 50);
    EXPECT_EQ(m_Ship->GetFreeSpace(kFlour), 3 * 50);
    // Expects 2 although the free space above reckons with three empty slots; the two methods do
    // not count alike, so one cannot be derived from the other.
    EXPECT_EQ(m_Ship->GetFreeSlotCount(), 2);
    EXPECT_EQ(m_Ship->GetFreeSpaceInSlot(kWood, 0), 50);
    EXPECT_EQ(m_Ship->GetFreeSpaceInSlot(kWood, 1), 30);
    m_Ship->ClearSlot(1, 5);
    EXPECT_EQ(m_Ship->GetAmountOf(kWood, 0), 15);
    m_Ship->ClearSlot(0, -1);
    EXPECT_EQ(Slots(*m_Ship), (std::vector<SSlot> {{kWood, 15, 0}}));
    EXPECT_EQ(m_Ship->GetGoodsTotal(), 15);
    m_Ship->AddGoods(kSails, 1, false, 0);
    // Items are not part of the goods total: the sail is aboard, yet the sum stays at 15.
    EXPECT_EQ(m_Ship->GetGoodsTotal(), 15);
}

// The first slot is poured into the second up to its capacity: 40 has room for 10, so 30 and 40
// become 20 and 50. A source that runs empty keeps its ware with amount 0. A different ware or
// quest leaves both slots untouched.
TEST_F(PropertyTransportTest, MergeSlotsMovesWhatFitsOnlyBetweenLikeSlots)
{
    struct Case {
        std::vector<SSlot> before;
        std::vector<SSlot> after;
    };
    for (const Case& c : std::vector<Case> {
             {{{kWood, 30, 0}, {kWood, 40, 0}}, {{kWood, 20, 0}, {kWood, 50, 0}}},
             {{{kWood, 5, 0}, {kWood, 40, 0}}, {{kWood, 0, 0}, {kWood, 45, 0}}},
             {{{kWood, 30, 1}, {kWood, 40, 0}}, {{kWood, 30, 1}, {kWood, 40, 0}}},
             {{{kFlour, 30, 0}, {kWood, 40, 0}}, {{kFlour, 30, 0}, {kWood, 40, 0}}},
         }) {
        Fill(*m_Ship, c.before);
        m_Ship->MergeSlots(0, 1);
        std::vector<SSlot> got;
        // Reads both slots by number, because here it matters which of them holds what.
        for (int32 i = 0; i < 2; ++i)
            got.push_back({m_Ship->GetSlot(i).m_productType, m_Ship->GetSlot(i).m_amount, m_Ship->GetSlot(i).m_QuestID});
        EXPECT_EQ(got, c.after);
    }
}

TEST_F(PropertyTransportTest, LoadingAndUnloadingConvertTonsAndKilograms)
{
    CWarehouse* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    Player(0)->SetType(PLAYERTYPE_HUMAN);
    // Ample room, so that the storage does not limit the amounts below.
    warehouse->AddStorageBuilding(9001, 100000);
    // ChangeStock adds a difference, so the present stock is subtracted to arrive at exactly
    // 12999.
    warehouse->ChangeStock(kWood, 12999 - warehouse->GetStock(kWood));
    // 12999 kg are 12 whole tons; the odd 999 kg stay.
    EXPECT_EQ(m_Ship->LoadFromWarehouse(warehouse, -1, kWood, 100, 0, false), 12);
    EXPECT_EQ(warehouse->GetStock(kWood), 999);
    EXPECT_EQ(Slots(*m_Ship), (std::vector<SSlot> {{kWood, 12, 0}}));
    // A slot of another ware has no room for it.
    m_Ship->SetSlot(1, kFlour, 3, false, 0);
    warehouse->ChangeStock(kWood, 5000);
    EXPECT_EQ(m_Ship->LoadFromWarehouse(warehouse, 1, kWood, 5, 0, false), 0);
    // -1 leaves the choice of slot to the ship, but -2 is no slot, and without a warehouse there
    // is nothing to load from. Each of these gives 0 and moves nothing.
    EXPECT_EQ(m_Ship->LoadFromWarehouse(warehouse, -2, kWood, 5, 0, false), 0);
    EXPECT_EQ(m_Ship->LoadFromWarehouse(nullptr, -1, kWood, 5, 0, false), 0);
    // Unloading a slot gives tons x 1000 kg, bounded by the storage's room.
    EXPECT_EQ(m_Ship->UnloadToWarehouse(warehouse, 0, 5, -1), 5);
    EXPECT_EQ(warehouse->GetStock(kWood), 5999 + 5000);
    const int32 roomTons = (warehouse->GetCapacity() - warehouse->GetStock(kFlour)) / 1000;
    // The three tons of flour need room too, or the ship would not be empty afterwards.
    ASSERT_GT(roomTons, 3);
    m_Ship->UnloadAllInto(0, 1);
    EXPECT_TRUE(m_Ship->IsEmpty());
    // Of the 12 tons loaded, 5 were unloaded before, so the remaining 7 arrive now: 5999 + 5000 +
    // 7000 = 17999.
    EXPECT_EQ(warehouse->GetStock(kWood), 5999 + 5000 + 7000);
}

TEST_F(PropertyTransportTest, AForeignComputerStorageThatDoesNotTradeTheWareTakesNothing)
{
    CWarehouse* warehouse = World()->GetIsland(1)->GetWarehouse(1);
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(Player(1), nullptr);
    Player(1)->SetType(PLAYERTYPE_COMPUTER);
    // Also stops the test if the name lookup failed and gave -1.
    ASSERT_GE(kFlour, 6);
    Fill(*m_Ship, {{kFlour, 20, 0}});
    const int32 before = warehouse->GetStock(kFlour);
    // Here the ware selects the cargo and the slot is -1; the earlier unloading named a slot and
    // passed -1 as the ware. A refusal must leave both ship and storage unchanged.
    EXPECT_EQ(m_Ship->UnloadToWarehouse(warehouse, -1, 20, kFlour), 0);
    EXPECT_EQ(Slots(*m_Ship), (std::vector<SSlot> {{kFlour, 20, 0}}));
    EXPECT_EQ(warehouse->GetStock(kFlour), before);
}

TEST_F(PropertyTransportTest, TransferAndTakeOverMoveCargoBetweenShips)
{
    CPropertyTransport* other = MakeShip();
    ASSERT_NE(other, nullptr);
    Fill(*m_Ship, {{kWood, 40, 0}, {kFlour, 50, 0}});
    Fill(*other, {{kWood, 45, 0}, {kFlour, 50, 0}, {kFlour, 50, 0}});
    // The receiver has room for 5 + 50 tons of wood, and none for flour afterwards.
    EXPECT_EQ(m_Ship->TransferTo(other, 0, 100), 40);
    // The request for 100 is limited to the 40 aboard: 5 top up the first slot and 35 open the
    // fourth.
    EXPECT_EQ(Slots(*other),
              (std::vector<SSlot> {{kWood, 50, 0}, {kFlour, 50, 0}, {kFlour, 50, 0}, {kWood, 35, 0}}));
    EXPECT_EQ(Slots(*m_Ship), (std::vector<SSlot> {{kFlour, 50, 0}}));
    // Slot 0 is empty by now. Slot 1, tried next, still holds flour, but the receiver has neither
    // a free slot nor a flour slot with room left.
    EXPECT_EQ(m_Ship->TransferTo(other, 0, 10), 0);
    EXPECT_EQ(m_Ship->TransferTo(other, 1, 10), 0);
    // Taking over: what finds no room stays with the source.
    Fill(*m_Ship, {{kWood, 10, 0}, {kFlour, 1, 0}, {kFlour, 50, 0}, {kFlour, 50, 0}});
    Fill(*other, {{kWood, 45, 0}, {kFlour, 20, 0}});
    CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
    // Moves messages still waiting into the active list, so that the count taken next is a
    // baseline and only the message of the take-over comes on top.
    frame->SwapQueues();
    frame->Update();
    const size_t shown = frame->GetActiveMessages().size();
    EXPECT_TRUE(m_Ship->TakeCargoFrom(other->GetOwner()->m_ID));
    // Wood goes from 10 to 50, which takes 40 of the 45 tons and leaves 5 behind. All 20 tons of
    // flour fit beside the one ton in the second slot.
    EXPECT_EQ(Slots(*m_Ship), (std::vector<SSlot> {{kWood, 50, 0}, {kFlour, 21, 0}, {kFlour, 50, 0}, {kFlour, 50, 0}}));
    EXPECT_EQ(Slots(*other), (std::vector<SSlot> {{kWood, 5, 0}}));
    // What moved floats at the taker, in kg per ware.
    frame->SwapQueues();
    frame->Update();
    ASSERT_EQ(frame->GetActiveMessages().size(), shown + 1);
    EXPECT_EQ(frame->GetActiveMessages().back().m_Text,
              CIngameMessageFrame::BuildIconText(0, 0, {{kWood, 40000}, {kFlour, 20000}}));
    // Neither 0 nor -1 names a ship to take from, so the call reports failure.
    EXPECT_FALSE(m_Ship->TakeCargoFrom(0));
    EXPECT_FALSE(m_Ship->TakeCargoFrom(-1));
}

TEST_F(PropertyTransportTest, TheScriptReachesTheTakeOverAndUnknownIdsStayUnanswered)
{
    CPropertyTransport* other = MakeShip();
    ASSERT_NE(other, nullptr);
    Fill(*other, {{kWood, 10, 0}});
    CScriptStack stack;
    stack.push_back(other->GetOwner()->m_ID);
    // Starts at -1 so that the 1 written by a successful take-over can be told apart.
    int32 result = -1;
    EXPECT_TRUE(m_Ship->CallFunction(nullptr, 0x18AD3DA, stack, 1, &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Slots(*m_Ship), (std::vector<SSlot> {{kWood, 10, 0}}));
    // 0x18C04CE unloads everything into the target's own city storage.
    CWarehouse* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    warehouse->AddStorageBuilding(9001, 100000);
    const int32 before = warehouse->GetStock(kWood);
    stack.push_back(World()->GetIsland(1)->GetWarehouseHID(0));
    EXPECT_TRUE(m_Ship->CallFunction(nullptr, 0x18C04CE, stack, 1, &result));
    EXPECT_TRUE(m_Ship->IsEmpty());
    // The 10 tons just taken over arrive as 10000 kg.
    EXPECT_EQ(warehouse->GetStock(kWood), before + 10000);
    stack.push_back(5);
    EXPECT_FALSE(m_Ship->CallFunction(nullptr, 0x1234567, stack, 1, &result));
    // An id that is not handled must leave its argument on the stack, so the 5 is still on top.
    EXPECT_EQ(PopScriptValue(stack), 5);
}

TEST_F(PropertyTransportTest, TheSlotListIsStoredAndReadBack)
{
    Fill(*m_Ship, {{kWood, 40, 0}, {kSeaChart, 2, 9}});
    // Tops up the wood slot to 45 and sets its highlight flag, so the stored form has one slot
    // with the flag and one without.
    m_Ship->AddGoods(kWood, 5, true, 0);
    const std::string text = StoredForm(m_Ship->GetOwner());
    // The quest is written only when it is not 0: the wood has no such element, the sea chart has
    // a 9. The text is compared exactly, line ends included.
    const std::string expected = "<m_slotList><i><m_productType>" + std::to_string(kWood) +
                                 "</m_productType>\r\n<m_amount>45</m_amount>\r\n"
                                 "<m_highlightSlotOnShow>1</m_highlightSlotOnShow>\r\n</i>\r\n"
                                 "<i><m_productType>20005</m_productType>\r\n<m_amount>2</m_amount>\r\n"
                                 "<m_highlightSlotOnShow>0</m_highlightSlotOnShow>\r\n<m_QuestID>9</m_QuestID>\r\n"
                                 "</i>\r\n</m_slotList>";
    EXPECT_NE(text.find(expected), std::string::npos) << text;

    CPropertyTransport* copy = MakeShip();
    ASSERT_NE(copy, nullptr);
    // Children are read by their first letter; a missing quest reads as 0.
    const std::string stored = "<Transport><m_slotList><item><m_productType>3</m_productType><m_amount>7</m_amount>"
                               "<m_highlightSlotOnShow>0</m_highlightSlotOnShow></item>"
                               "<x><m_productType>4</m_productType></x></m_slotList></Transport>";
    CTestMemoryFile file(stored);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    ASSERT_TRUE(archive.BeginElement("Transport"));
    EXPECT_TRUE(copy->Serialize(archive, true));
    archive.EndElement("Transport");
    // Only the child starting with "i" becomes a slot; the one named "x" is passed over even
    // though it holds a product type, and the read still succeeds.
    EXPECT_EQ(Slots(*copy), (std::vector<SSlot> {{3, 7, 0}}));
    // A broken child fails the read.
    CTestMemoryFile broken("<Transport><m_slotList><i><m_amount>7</m_amount></i></m_slotList></Transport>");
    CInOut brokenArchive;
    ASSERT_TRUE(brokenArchive.Open(&broken, true, true, false));
    ASSERT_TRUE(brokenArchive.BeginElement("Transport"));
    // This child has the right first letter but no product type. Unlike the quest, that field is
    // required, so the whole read reports failure.
    EXPECT_FALSE(copy->Serialize(brokenArchive, true));
}
