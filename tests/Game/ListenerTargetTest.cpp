/*
 * Pins down how a selection, an override id or an island resolves to the object that listener
 * texts speak about, and how numbers and unit suffixes are turned into those texts. The format
 * tests need only a recording GUI that supplies texts by id, or a bare world with one registered
 * island. The fixture tests run on a loaded map: they create ships and warehouses by HID, change
 * the selection, the override or an object's fields, and then look the target up again. One helper
 * is kept through each such test because it holds the snapshot of the selection between lookups.
 */
#include "Game/GUITargets.h"

#include "tests/Game/PlayerTestSupport.h"
#include "tests/Game/RecordingDoubles.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/info/UnitSuffixText.h"

#include "GamePropertyTestDoubles.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32 kWarehouse = 101001;  // building type Kontor
constexpr int32 kStorehouse = 101002; // a secondary warehouse building
constexpr int32 kShip = 104001;

// The unit texts of the kinds 0 to 6 as "<k>".
void FillUnitTexts(CRecordingGUICore& gui)
{
    // The index is the kind. The ids are not in rising order, so the table cannot be replaced by a
    // base plus an offset: kind 3 is 198225, while kind 2 is 198213.
    const uint32 guids[7] = {198212, 198224, 198213, 198225, 198257, 198259, 198258};
    for (int32 kind = 0; kind < 7; ++kind)
        gui.m_Texts.m_Texts[guids[kind]] = "<" + std::to_string(kind) + ">";
}

// The middle of an island's tile rectangle as a 20.12 position. The halving is done on whole tiles
// before the scaling, so edges 0 and 5 give tile 2, stored as 8192, and not 2.5.
CFixedVector3 CentreOf(CWorldManager& world, int32 islandId)
{
    RECT rect {};
    EXPECT_TRUE(world.GetIslandRect(islandId, rect));
    return CFixedVector3(int64(rect.left + rect.right) / 2 * 4096, 0, int64(rect.top + rect.bottom) / 2 * 4096);
}

class ListenerTargetTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // The ship property is gated until its class is complete; the
        // listener's ship is the ship property's least form.
        World()->SetPoolManager(new GamePropertyTest::CTestGamePools({PROPERTYTYPE_SHIP}));
        // The map is loaded last so that the pool manager is already in place for whatever the
        // load creates. A failed load ends the set-up, and the test body is then not run.
        ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
    }
    int32 Create(int32 guid, int32 player, const CFixedVector3& at)
    {
        return World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0);
    }
};
} // namespace

TEST(ListenerTargetFormatTest, FormatSignedValue)
{
    struct Case {
        int32 value;
        bool percent;
        const char* text;
    };
    // Zero gets no sign, a positive value gets a plus, and a negative one carries just its own
    // minus. The percent sign is independent of that choice.
    for (const Case& c : {Case {0, true, "0%"}, Case {5, false, "+5"}, Case {-3, true, "-3%"}, Case {5, true, "+5%"},
                          Case {0, false, "0"}}) {
        CZQStringW out;
        FormatSignedValue(c.value, out, c.percent);
        EXPECT_EQ(out, CZQStringW(c.text)) << c.text;
    }
}

TEST(ListenerTargetFormatTest, ColoredPercentAndSuffixTexts)
{
    CRecordingGUICore gui;
    FillUnitTexts(gui);
    gui.m_Texts.m_Texts[5000] = "Wood";
    struct Case {
        int32 value;
        const char* text;
    };
    // The values sit on both sides of the two limits: up to 32 the prefix is kind 0, from 33 to 65
    // kind 6, and from 66 on kind 2. A negative value falls into the lowest band and keeps its
    // minus.
    for (const Case& c : {Case {32, "<0>32%[DEFAULTCOLOR]"}, Case {33, "<6>33%[DEFAULTCOLOR]"},
                          Case {65, "<6>65%[DEFAULTCOLOR]"}, Case {66, "<2>66%[DEFAULTCOLOR]"},
                          Case {-4, "<0>-4%[DEFAULTCOLOR]"}}) {
        CZQStringW out;
        FormatColoredPercent(out, c.value);
        EXPECT_EQ(out, CZQStringW(c.text)) << c.value;
    }
    // The string starts out filled, so the exact match below also shows that the old content is
    // replaced and not added to.
    CZQStringW out(u"old");
    FormatSuffixAndGUIDText(out, true, 5000);
    EXPECT_EQ(out, CZQStringW("<2>Wood"));
    FormatSuffixAndGUIDText(out, false, 5000);
    EXPECT_EQ(out, CZQStringW("<0>Wood"));
    // With the flag set the first of the two kinds is taken, here 3 and not 1.
    SelectUnitSuffixText(out, true, 3, 1);
    EXPECT_EQ(out, CZQStringW("<3>"));
    // Kinds outside 0..6 have no text.
    GetUnitSuffixText(out, 7);
    // The string still held "<3>" from the call before, so an unknown kind has to clear it and not
    // just leave it alone.
    EXPECT_TRUE(out.IsEmpty());
}

TEST(ListenerTargetFormatTest, IslandWarehouseBounds)
{
    CWorldManager world(nullptr, nullptr, nullptr);
    world.RegisterIsland(2, RECT {0, 0, 4, 4});
    // Slot 29 is the last one and 30 is already outside. No warehouse was built here, so a slot
    // that is not null says nothing about a building standing on the island.
    EXPECT_EQ(GetIslandWarehouse(&world, 2, 29), world.GetIsland(2)->GetWarehouse(29));
    EXPECT_NE(GetIslandWarehouse(&world, 2, 29), nullptr);
    EXPECT_EQ(GetIslandWarehouse(&world, 2, 30), nullptr);
    // Island 5 was never registered. This, a null world and a null object all have to end in null,
    // so callers can pass on what they have without checking first.
    EXPECT_EQ(GetIslandWarehouse(&world, 5, 0), nullptr);
    EXPECT_EQ(GetIslandWarehouse(nullptr, 2, 0), nullptr);
    EXPECT_EQ(GetWarehouseObjectFor(&world, nullptr), nullptr);
}

TEST_F(ListenerTargetTest, TheTargetIsTheSelectionUnlessAnOverrideIsSet)
{
    CGUIListenerHelper helper;
    EXPECT_EQ(GetListenerTargetObject(helper, nullptr), nullptr);
    EXPECT_EQ(GetListenerTargetObject(helper, World()), nullptr);
    const CFixedVector3 sea(4096 * 2, 0, 4096 * 2);
    const int32 ship = Create(kShip, 0, sea);
    const int32 other = Create(kShip, 0, sea);
    ASSERT_GT(ship, 0);
    World()->SelectByHID(ship);
    World()->SelectByHID(other);
    World()->SelectByHID(ship);
    // This id names no object, and the ship was selected twice. Neither may show in the list,
    // which stays at the two ships in the order they were first selected.
    World()->SelectByHID(other + 1000);
    CBaseObject* target = GetListenerTargetObject(helper, World());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_ID, ship);
    // The list is read after the lookup, because it is the lookup that brings the helper's
    // snapshot up to date.
    EXPECT_EQ(helper.GetSelectedHIDs(), (std::vector<int32> {ship, other}));
    EXPECT_NE(GetListenerTargetShip(helper, World()), nullptr);

    // An override naming an object wins; one naming no object gives null.
    m_Engine->m_OverrideTargetHID = other;
    EXPECT_EQ(GetListenerTargetObject(helper, World())->m_ID, other);
    m_Engine->m_OverrideTargetHID = other + 1000;
    // The ship is still selected here, so null means that a dangling override does not fall back
    // to the selection.
    EXPECT_EQ(GetListenerTargetObject(helper, World()), nullptr);
    EXPECT_EQ(GetListenerTargetShip(helper, World()), nullptr);

    // Without a ship property there is no target ship.
    m_Engine->m_OverrideTargetHID = Create(kWarehouse, 0, CentreOf(*World(), 1));
    EXPECT_NE(GetListenerTargetObject(helper, World()), nullptr);
    EXPECT_EQ(GetListenerTargetShip(helper, World()), nullptr);
    // With -1 no override is set, and the selection counts again.
    m_Engine->m_OverrideTargetHID = -1;
    // A cleared selection keeps the helper's last snapshot.
    World()->ClearSelection();
    ASSERT_NE(GetListenerTargetObject(helper, World()), nullptr);
    EXPECT_EQ(GetListenerTargetObject(helper, World())->m_ID, ship);
    EXPECT_EQ(helper.GetSelectedHIDs(), (std::vector<int32> {ship, other}));
}

TEST_F(ListenerTargetTest, WarehouseObjectForFollowsItsFourRules)
{
    const CFixedVector3 onIsland = CentreOf(*World(), 1);
    CBaseObject* storehouse = World()->FindObject(Create(kStorehouse, 2, onIsland));
    CBaseObject* ship = World()->FindObject(Create(kShip, 2, CFixedVector3(4096 * 2, 0, 4096 * 2)));
    ASSERT_NE(storehouse, nullptr);
    ASSERT_NE(ship, nullptr);
    ASSERT_EQ(storehouse->GetIslandID(), 1);
    // No "Warehouse" group and the owner without a warehouse on the island:
    // each stands for itself.
    EXPECT_EQ(GetWarehouseObjectFor(World(), ship), ship);
    EXPECT_EQ(GetWarehouseObjectFor(World(), storehouse), storehouse);
    // The warehouse registers with its island; it stands for itself by its building type.
    CBaseObject* warehouse = World()->FindObject(Create(kWarehouse, 2, onIsland));
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(GetWarehouseObjectFor(World(), warehouse), warehouse);
    // The same call gave the storehouse itself before the warehouse was made, so the answer has to
    // follow the island's present state.
    EXPECT_EQ(GetWarehouseObjectFor(World(), storehouse), warehouse);
    // A warehouse of another owner does not count.
    storehouse->m_PlayerID = 3;
    EXPECT_EQ(GetWarehouseObjectFor(World(), storehouse), storehouse);
}

TEST_F(ListenerTargetTest, TheFirstShipIsTheTargetShipsFirstLivingTradePartner)
{
    CGUIListenerHelper helper;
    const CFixedVector3 sea(4096 * 2, 0, 4096 * 2);
    const int32 shipHID = Create(kShip, 0, sea);
    const int32 partnerHID = Create(kShip, 0, sea);
    CHandle* ship = GetHandleByHID(shipHID, World());
    CHandle* partner = GetHandleByHID(partnerHID, World());
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(GetListenerTargetFirstShip(helper, World()), nullptr);
    World()->SelectByHID(shipHID);
    auto* property = static_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(property, nullptr);
    // The ship is now the target, but its partner list is still empty.
    EXPECT_EQ(GetListenerTargetFirstShip(helper, World()), nullptr);
    struct Case {
        std::vector<int32> partners;
        bool found;
    };
    // Just the front entry is looked at. In the second case a living partner stands behind a 0 and
    // is still not found, so there is no search for the next usable one.
    for (const Case& c : {Case {{partnerHID, shipHID}, true}, Case {{0, partnerHID}, false},
                          Case {{-1}, false}, Case {{partnerHID + 1000}, false}}) {
        property->m_TradePartners = c.partners;
        EXPECT_EQ(GetListenerTargetFirstShip(helper, World()), c.found ? partner : nullptr) << c.partners.front();
    }
    property->m_TradePartners = {partnerHID};
    // The partner can still be found by its HID in this state, but it no longer counts as living.
    partner->m_Status = CHandle::STATUS_REMOVAL_PENDING;
    EXPECT_EQ(GetListenerTargetFirstShip(helper, World()), nullptr);
    partner->m_Status = CHandle::STATUS_NORMAL;
    // A held ship hands out no partner and empties its list.
    ship->SetHeld(true);
    EXPECT_EQ(GetListenerTargetFirstShip(helper, World()), nullptr);
    EXPECT_EQ(property->GetFirstTradePartner(), 0);
    EXPECT_TRUE(property->GetTradePartners().empty());
    ship->SetHeld(false);
    // Letting the ship go does not bring the emptied list back.
    EXPECT_EQ(GetListenerTargetFirstShip(helper, World()), nullptr);
}
