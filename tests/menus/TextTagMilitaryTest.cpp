// The military, ship and object-summary tags against a small world of the
// bundled map: fighters' strengths, ship and army summaries, a ship's list
// line and harbour city, a shipyard's queued orders and the load slider.

#include "tests/menus/TextTagWorldTest.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Player.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/texttags/InfoTexts.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TextTagProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using texttagtest::Narrow;

// Bundled assets: a warship with 10 damage per second, a barracks whose
// own close combat and whose swordsmen hit for 10 each, the swordsmen and a
// shipyard building ships 104001, 109006 and 109005 in that order.
constexpr int32 kWarship = 110000;
constexpr int32 kBarracks = 109300;
constexpr int32 kSwordsmen = 109301;
constexpr int32 kShipyard = 109004;

class TextTagMilitaryTest : public CTextTagWorldTest
{
protected:
    void AddTexts() override
    {
        auto& texts = m_GUI.m_Texts.m_Texts;
        texts[137765] = "Strength";
        texts[137766] = "Peaceful";
    }
    void SetUp() override
    {
        CTextTagWorldTest::SetUp();
        Player(0)->m_Name = CZQStringW(u"Alice");
        Player(1)->m_Name = CZQStringW(u"Bob");
    }
    void TearDown() override
    {
        World()->ClearSelection();
        CTextTagWorldTest::TearDown();
    }
    static CTextFormat OnObject(int32 hid)
    {
        CTextFormat format;
        TagContext::SetHIDOrQuest(format, hid);
        return format;
    }
    static void SetHitpoints(CHandle* object, int32 value)
    {
        CPropertyHitpoints* hitpoints = object->GetHitpointsProperty();
        ASSERT_NE(hitpoints, nullptr);
        hitpoints->SetHitpoints(value);
    }
    void SelectOnly(std::initializer_list<int32> hids)
    {
        World()->ClearSelection();
        for (int32 hid : hids)
            World()->SelectByHID(hid);
    }
};

TEST_F(TextTagMilitaryTest, SelectionTagsAttackStrengthSumsTheSelectedFighters)
{
    CHandle* warship = MakeNear(kWarship, 0, Warehouse(1, 0), 6, 6);
    CHandle* barracks = MakeNear(kBarracks, 0, Warehouse(1, 0), -8, 4);
    ASSERT_NE(warship, nullptr);
    ASSERT_NE(barracks, nullptr);
    const int32 warehouse = Warehouse(1, 0);

    struct SCase
    {
        std::initializer_list<int32> selection;
        const char* strength;
        const char* objectStrength;
    };
    const SCase cases[] = {
        // Guns only.
        {{warship->m_ID}, "10", "Strength 10"},
        // Its own close combat and the swordsmen it sends out.
        {{barracks->m_ID}, "20", "Strength 20"},
        // The whole selection counts; the object row reads the first only.
        {{barracks->m_ID, warship->m_ID}, "30", "Strength 20"},
        // A building that does not fight.
        {{warehouse}, "0", "Peaceful"},
        {{warehouse, warship->m_ID}, "10", "Peaceful"},
    };
    for (const SCase& c : cases) {
        SelectOnly(c.selection);
        EXPECT_EQ(Expand(u"[SEL_HANDLE_ATTACKSTRENGTH]"), c.strength) << c.strength;
        EXPECT_EQ(Expand(u"[MILITARY_OBJECT_STRENGTH]"), c.objectStrength) << c.objectStrength;
    }
    // Nothing selected: no text.
    World()->ClearSelection();
    EXPECT_EQ(Expand(u"<[SEL_HANDLE_ATTACKSTRENGTH]|[MILITARY_OBJECT_STRENGTH]>"), "<|>");
}

TEST_F(TextTagMilitaryTest, InfoTextsShipSummaryOfOwnAndForeignShips)
{
    CHandle* own = MakeNear(kShip, 0, Warehouse(1, 0), 6, 6);
    CHandle* foreign = MakeNear(kShip, 1, Warehouse(2, 1), 6, 6);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);

    // Own ship: hold, state line, and no damage line at full health.
    CZQStringW expected;
    AppendCargoSlotIcons(expected, own->m_ID);
    AppendShipOwnerLine(expected, own->m_ID);
    ASSERT_FALSE(expected.IsEmpty());
    EXPECT_EQ(Expand(u"[SHIPINFO]", OnObject(own->m_ID)), Narrow(expected));

    // Damaged: the coloured hit points follow.
    const int32 max = own->GetMaxHitpoints();
    ASSERT_GT(max, 10);
    SetHitpoints(own, max / 4);
    const std::string damaged = Expand(u"[SHIPINFO]", OnObject(own->m_ID));
    EXPECT_EQ(damaged.find(Narrow(expected)), 0u) << damaged;
    EXPECT_NE(damaged.find("[COLOR FFFFDC00]" + std::to_string(max / 4) + " [DEFAULTCOLOR]/ [COLOR FF64FF00]" +
                           std::to_string(max)),
              std::string::npos)
        << damaged;

    // Foreign ship: its owner's symbol in the owner's colour and name only, even damaged.
    Player(1)->m_symbolGUID = 4711;
    Player(1)->m_Color = 0xFF112233u;
    SetHitpoints(foreign, 1);
    EXPECT_EQ(Expand(u"[SHIPINFO]", OnObject(foreign->m_ID)),
              "[AUTOSIZE_ICONGUID 4711 0 " + std::to_string(static_cast<int32>(0xFF112233u)) + "] Bob[CR]");

    // No object of the HID, or none given.
    EXPECT_EQ(Expand(u"<[SHIPINFO]>", OnObject(987654)), "<>");
    EXPECT_EQ(Expand(u"<[SHIPINFO]>"), "<>");
}

TEST_F(TextTagMilitaryTest, InfoTextsArmySummaryByStateAndOwner)
{
    CHandle* own = MakeNear(kSwordsmen, 0, Warehouse(1, 0), -6, 6);
    CHandle* foreign = MakeNear(kSwordsmen, 1, Warehouse(2, 1), -6, 6);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);
    const auto* army = dynamic_cast<const CPropertyArmy*>(own->GetProperty(PROPERTYTYPE_ARMY));
    ASSERT_NE(army, nullptr);
    const int32 state = army->GetArmyState();
    ASSERT_GE(state, 0);
    ASSERT_LE(state, 6);
    // The state texts in state order.
    const uint32 stateTexts[] = {137740, 137753, 137754, 137755, 137757, 137758, 137756};
    for (int32 s = 0; s < 7; ++s)
        m_GUI.m_Texts.m_Texts[stateTexts[s]] = "state" + std::to_string(s);

    const std::string line =
        "[AUTOSIZE_ICONGUID " + std::to_string(kSwordsmen) + "] state" + std::to_string(state) + "[CR]";
    EXPECT_EQ(Expand(u"[ARMYINFO]", OnObject(own->m_ID)), line);
    const int32 max = own->GetMaxHitpoints();
    ASSERT_GT(max, 20);
    SetHitpoints(own, max / 20);
    EXPECT_EQ(Expand(u"[ARMYINFO]", OnObject(own->m_ID)),
              line + "[AUTOSIZE_ICONGUID 1226] [COLOR FFFF0000]" + std::to_string(max / 20) +
                  " [DEFAULTCOLOR]/ [COLOR FF64FF00]" + std::to_string(max));

    Player(1)->m_symbolGUID = 4712;
    Player(1)->m_Color = 0xFF445566u;
    EXPECT_EQ(Expand(u"[ARMYINFO]", OnObject(foreign->m_ID)),
              "[AUTOSIZE_ICONGUID 4712 0 " + std::to_string(static_cast<int32>(0xFF445566u)) + "] Bob");

    // An own object that is no army, and no object at all: nothing.
    EXPECT_EQ(Expand(u"<[ARMYINFO]>", OnObject(Warehouse(1, 0))), "<>");
    EXPECT_EQ(Expand(u"<[ARMYINFO]>", OnObject(-1)), "<>");
}

TEST_F(TextTagMilitaryTest, SelectionTagsShipListLineAndTheHarbourCity)
{
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 6, 6);
    ASSERT_NE(ship, nullptr);
    ship->SetHandleName(CZQStringW(u"Swan"));
    const auto* hold = dynamic_cast<const CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(hold, nullptr);
    const int32 max = ship->GetMaxHitpoints();
    SetHitpoints(ship, max - 3);
    EXPECT_EQ(Expand(u"[SHIP_LISTBOX_TOOLTIP]", OnObject(ship->m_ID)),
              "Swan " + std::to_string(hold->GetSlotCount()) + " " + std::to_string(max - 3) + " / " +
                  std::to_string(max));
    // Not a ship, or no object.
    EXPECT_EQ(Expand(u"<[SHIP_LISTBOX_TOOLTIP]>", OnObject(Warehouse(1, 0))), "<>");
    EXPECT_EQ(Expand(u"<[SHIP_LISTBOX_TOOLTIP]>"), "<>");

    Island(1)->SetCityName(0, CZQStringW(u"Northport"), false);
    // A selected warehouse names its own city.
    SelectOnly({Warehouse(1, 0)});
    EXPECT_EQ(Expand(u"[SEL_SHIP_WAREHOUSE_CITY_NAME]"), "Northport");
    // A ship names the city of the warehouse it lies at, also a foreign
    // one; out at sea none, though a warehouse stays selected beside it.
    Island(2)->SetCityName(1, CZQStringW(u"Southbay"), false);
    auto* property = ShipOf(ship);
    ASSERT_NE(property, nullptr);
    SelectOnly({ship->m_ID, Warehouse(1, 0)});
    property->m_TradePartners = {Warehouse(1, 0)};
    EXPECT_EQ(Expand(u"[SEL_SHIP_WAREHOUSE_CITY_NAME]"), "Northport");
    property->m_TradePartners = {Warehouse(2, 1)};
    EXPECT_EQ(Expand(u"[SEL_SHIP_WAREHOUSE_CITY_NAME]"), "Southbay");
    property->m_TradePartners.clear();
    EXPECT_EQ(Expand(u"<[SEL_SHIP_WAREHOUSE_CITY_NAME]>"), "<>");
    World()->ClearSelection();
    EXPECT_EQ(Expand(u"<[SEL_SHIP_WAREHOUSE_CITY_NAME]>"), "<>");
}

TEST_F(TextTagMilitaryTest, SelectionTagsTheShipyardsQueuedOrdersPerAssortmentEntry)
{
    CHandle* yard = MakeNear(kShipyard, 0, Warehouse(1, 0), 8, -8);
    ASSERT_NE(yard, nullptr);
    auto* production = dynamic_cast<CPropertyShipProduction*>(yard->GetProperty(PROPERTYTYPE_SHIPPRODUCTION));
    ASSERT_NE(production, nullptr);
    production->AddTask(kShip);
    production->AddTask(109005);
    production->AddTask(kShip);
    SelectOnly({yard->m_ID});
    // Entry 0 is the cargo ship, 1 nothing queued, 2 the crate; past the list
    // or without an entry number nothing.
    EXPECT_EQ(Expand(u"<[SHIPPRODUCECOUNT 0]|[SHIPPRODUCECOUNT 1]|[SHIPPRODUCECOUNT 2]|[SHIPPRODUCECOUNT 3]|"
                     u"[SHIPPRODUCECOUNT -1]|[SHIPPRODUCECOUNT]>"),
              "<2||1|||>");
    // Not a yard.
    SelectOnly({Warehouse(1, 0)});
    EXPECT_EQ(Expand(u"<[SHIPPRODUCECOUNT 0]>"), "<>");
}

TEST_F(TextTagMilitaryTest, SelectionTagsTheShownLoadSlidersValue)
{
    EXPECT_EQ(Expand(u"<[STRATEGYMAP_POPUP_LOAD_AMOUNT]>"), "<>");
    auto ware = std::make_unique<CGUIWndSlider>("WARE_POPUP_SLIDER");
    auto route = std::make_unique<CGUIWndSlider>("TRADEROUTE_WAREAMOUNT");
    ware->SetRange(0, 50);
    ware->SetRangeValue(20);
    route->SetRange(10, 0);
    route->SetRangeValue(7);
    ware->SetVisible(true, false, true);
    route->SetVisible(true, false, true);
    // The first shown slider of the list wins.
    EXPECT_EQ(Expand(u"[STRATEGYMAP_POPUP_LOAD_AMOUNT]"), "20");
    ware->SetVisible(false, false, true);
    EXPECT_EQ(Expand(u"[STRATEGYMAP_POPUP_LOAD_AMOUNT]"), "7");
    route->SetVisible(false, false, true);
    EXPECT_EQ(Expand(u"<[STRATEGYMAP_POPUP_LOAD_AMOUNT]>"), "<>");
}
} // namespace
