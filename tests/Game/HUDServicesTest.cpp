// The game's services that the HUD's actions reach, on the bundled map: the
// next-ship cycle's search for an idle ship, the icon of a deposit's snap
// record, the strategy map opened on a trade route, the count of playing
// parties and a selected building's street-connection lines.
#include "TradeRouteSupport.h"

#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/GameCreateParameters.h"
#include "Game/HUDServices.h"
#include "Game/Island/PropertySelection.h"
#include "al/ALStreets.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

class HUDServicesTest : public CTradeRouteGameTest
{
protected:
    std::vector<int32> Selection() { return World()->GetSelection(); }
    void SetRoute(int32 hid, int32 route) { ShipOf(Object(hid))->m_tradeRouteID = route; }
    // Three more ships of player 0; the player's whole list after them.
    std::vector<int32> Fleet()
    {
        for (int32 i = 0; i < 3; ++i) {
            CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 6 + 3 * i, 6);
            EXPECT_NE(ShipOf(ship), nullptr);
        }
        return Player(0)->m_Ships;
    }
};

// The GUI balancing of a test for as long as it lives; the loaded one after.
class CScopedGUIBalancing
{
public:
    explicit CScopedGUIBalancing(const std::string& groups)
        : m_Container(std::make_unique<CPropertyDataContainer>(nullptr, false)), m_Saved(g_pGUIBalancing)
    {
        ReadGroups(*m_Container, "<GUIBalancing>" + groups + "</GUIBalancing>");
        g_pGUIBalancing = m_Container->GetGUIBalancing();
    }
    ~CScopedGUIBalancing() { g_pGUIBalancing = m_Saved; }
    CScopedGUIBalancing(const CScopedGUIBalancing&) = delete;
    CScopedGUIBalancing& operator=(const CScopedGUIBalancing&) = delete;

private:
    std::unique_ptr<CPropertyDataContainer> m_Container;
    CPropertyDataGUIBalancing* m_Saved;
};

} // namespace

// Mode 3 searches on from the ship reached last through the whole list, not
// from the first idle ship, and does nothing at all (no selection, no
// camera move) when the search comes back to the ship it reached last.
TEST_F(HUDServicesTest, TheNextIdleShipIsSearchedOnFromTheLastOneAndNothingHappensWhenItComesBack)
{
    const std::vector<int32> fleet = Fleet();
    ASSERT_GE(fleet.size(), 3u);
    for (const int32 hid : fleet)
        SetRoute(hid, 7);
    const int32 first = fleet[0];
    const int32 third = fleet[2];
    SetRoute(first, -1);
    SetRoute(third, -1);

    World()->CycleShips(1);
    ASSERT_EQ(Selection(), std::vector<int32>{first});
    World()->CycleShips(1);
    ASSERT_EQ(Selection(), std::vector<int32>{fleet[1]}) << "mode 1 takes every ship";
    World()->CycleShips(3);
    EXPECT_EQ(Selection(), std::vector<int32>{third}) << "the idle ship after the route ship reached last";
    World()->CycleShips(3);
    EXPECT_EQ(Selection(), std::vector<int32>{first}) << "on past the list's end to its start";

    // One idle ship left, and it is the one reached last.
    SetRoute(first, 7);
    World()->CycleShips(3);
    ASSERT_EQ(Selection(), std::vector<int32>{third});
    World()->ClearSelection();
    m_Engine->m_CameraTarget = {};
    World()->CycleShips(3);
    EXPECT_TRUE(Selection().empty()) << "the search came back to the ship reached last";
    EXPECT_EQ(m_Engine->m_CameraTarget.m_X, 0.0f);
    EXPECT_EQ(m_Engine->m_CameraTarget.m_Z, 0.0f);
    // Any other mode still takes the ship after it.
    World()->CycleShips(0);
    const size_t next = (2 + 1) % fleet.size();
    EXPECT_EQ(Selection(), std::vector<int32>{fleet[next]});
    EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_X, static_cast<float>(Object(fleet[next])->m_Position.m_x) / 4096.0f);
}

// A deposit's snap record names its kind under key 0; the GUI balancing's
// icon of that kind stands for it. Whatever the record or the table cannot
// answer keeps the object's own GUID.
TEST_F(HUDServicesTest, ASnapRecordShowsTheResourceIconOfItsKind)
{
    const CScopedGUIBalancing gui("<ResourceIconGUID><Stone>700</Stone><Coal>703</Coal>"
                                  "<FurAnimals>708</FurAnimals></ResourceIconGUID>");
    ASSERT_NE(g_pGUIBalancing, nullptr);
    CHandle* object = MakeNear(kHouse, 0, Warehouse(1, 0), -6, -6);
    ASSERT_NE(object, nullptr);
    const int32 own = object->m_GUID;
    EXPECT_EQ(GetSnapRecordIconGUID(*object), own) << "no record";

    struct SCase {
        bool m_HasKind;
        int32 m_Kind;
        int32 m_Icon;
    };
    const SCase cases[] = {
        {false, 0, 700},  // a record without its kind: kind 0
        {true, 0, 700},   {true, 3, 703}, {true, 8, 708},
        {true, 1, own},   // no icon in the table for that kind
        {true, 9, own},   // the kind of a deposit without a record
        {true, -1, own},
    };
    for (const SCase& c : cases) {
        CGOPManager::IntValueTable& record = World()->GetOrCreateIntValues(object->m_ID);
        record.clear();
        record.Set(1, 5000);
        if (c.m_HasKind)
            record.Set(0, c.m_Kind);
        EXPECT_EQ(GetSnapRecordIconGUID(*object), c.m_Icon) << c.m_HasKind << " " << c.m_Kind;
    }
}

TEST_F(HUDServicesTest, TheStrategyMapOpensOnATradeRouteButNotOnNone)
{
    ShowTradeRouteOnStrategyMap(*m_Engine, -1);
    EXPECT_EQ(m_Map->GetShownRoute(), -1);
    ShowTradeRouteOnStrategyMap(*m_Engine, 0);
    EXPECT_EQ(m_Map->GetShownRoute(), 0);
    ShowTradeRouteOnStrategyMap(*m_Engine, 4);
    EXPECT_EQ(m_Map->GetShownRoute(), 4);
    ShowTradeRouteOnStrategyMap(*m_Engine, -2);
    EXPECT_EQ(m_Map->GetShownRoute(), 4);
}

TEST_F(HUDServicesTest, ThePlayingPartiesAreTheHumanAndComputerPlayerInfos)
{
    const CGameCreateParameters saved = g_GameCreateParameters;
    g_GameCreateParameters.ClearPlayerInfos();
    EXPECT_EQ(CountActivePlayerInfos(), 0);
    const int32 types[] = {1, 2, 0, 2, 3, 4, 1};
    for (int32 i = 0; i < static_cast<int32>(std::size(types)); ++i) {
        CPlayerInfo info;
        info.m_Type = types[i];
        g_GameCreateParameters.StorePlayerInfo(i, info);
    }
    EXPECT_EQ(CountActivePlayerInfos(), 4);
    g_GameCreateParameters = saved;
}

// A selected building whose data asks for them shows lines from the street
// nodes near its footprint to the footprint, in the GUI balancing's colour
// and width, as the street layer's lines of its own kind; deselecting takes
// them away, and a building that does not ask shows none.
TEST_F(HUDServicesTest, ASelectedBuildingThatAsksShowsItsStreetConnectionLines)
{
    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), -8, -8);
    ASSERT_NE(house, nullptr);
    auto* blocking = static_cast<CPropertyBlocking*>(house->GetProperty(PROPERTYTYPE_BLOCKING));
    auto* selection = dynamic_cast<CPropertySelection*>(house->GetProperty(PROPERTYTYPE_SELECTION));
    CStreetBuilder* streets = World()->GetStreetBuilder();
    ASSERT_NE(blocking, nullptr);
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(streets, nullptr);
    ASSERT_NE(g_pGUIBalancing, nullptr);
    // A street along the row above the footprint.
    const int64 top = blocking->GetShape().GetMinZ();
    const int64 left = blocking->GetShape().GetMinX();
    const int32 row = static_cast<int32>(top >> 12) - 1;
    const int32 x0 = static_cast<int32>(left >> 12);
    std::vector<CStreetPoint> points(3);
    for (int32 i = 0; i < 3; ++i)
        points[i].m_Position = CFixedVector2((x0 + i) * 4096 + 2048, row * 4096 + 2048);
    Player(0)->SetResource(0, 100000);
    m_MainControl.m_Commands.clear();
    World()->BuildTempStreet(points, 0, 10);
    ASSERT_EQ(m_MainControl.m_Commands.size(), 1u);
    Island(1)->HandleMessage(m_MainControl.m_Commands[0].data());
    std::vector<int32> nodes;
    CAreaShape row3({CFixedVector2(x0 * 4096, row * 4096), CFixedVector2(x0 * 4096, (row + 1) * 4096),
                     CFixedVector2((x0 + 3) * 4096, (row + 1) * 4096), CFixedVector2((x0 + 3) * 4096, row * 4096)});
    streets->GetPlanner()->CollectStreetNodesInRect(row3, nodes);
    ASSERT_FALSE(nodes.empty()) << "the street was not built";

    const CPropertyDataContainer* asset = house->GetPropertyData();
    CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    ASSERT_NE(building, nullptr);
    ASSERT_TRUE(building->GetNeedsStreetHighlights()) << "the bundled house asks for them";
    // The same house type not asking for them, until the test ends.
    struct SRestored {
        CPropertyDataBuilding& m_Group;
        CPropertyDataBuilding m_Saved{nullptr};
        explicit SRestored(CPropertyDataBuilding& group) : m_Group(group) { m_Saved = group; }
        ~SRestored() { m_Group = m_Saved; }
    } restored(*building);
    {
        CPropertyTestDocument document("<NeedsStreetHighlights>0</NeedsStreetHighlights>");
        ASSERT_TRUE(document.IsOpen());
        building->Serialize(document.Archive());
    }
    ASSERT_FALSE(building->GetNeedsStreetHighlights());
    World()->SelectByHID(house->m_ID);
    ASSERT_TRUE(selection->IsSelected());
    selection->RefreshVisuals();
    const auto* shown = streets->GetHighlightLines(CPropertySelection::kStreetHighlightKey);
    EXPECT_TRUE(!shown || shown->empty()) << "a house that does not ask";

    *building = restored.m_Saved;
    selection->RefreshVisuals();
    shown = streets->GetHighlightLines(CPropertySelection::kStreetHighlightKey);
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->empty());
    const uint32 argb = static_cast<uint32>(g_pGUIBalancing->GetStreetConnectionColor());
    const float reach = static_cast<float>(g_pGUIBalancing->GetStreetConnectionLength()) / 100.0f;
    for (const SALHighlightLine& line : *shown) {
        EXPECT_FLOAT_EQ(line.m_Z0, static_cast<float>(row) + 0.5f) << "from a node of the street";
        EXPECT_FLOAT_EQ(line.m_Z1, static_cast<float>(top) / 4096.0f) << "to the footprint's upper edge";
        EXPECT_LE(std::hypot(line.m_X1 - line.m_X0, line.m_Z1 - line.m_Z0), reach + 1e-3f);
        EXPECT_FLOAT_EQ(line.m_Width, static_cast<float>(g_pGUIBalancing->GetStreetConnectionWidth()) * 0.005f);
        EXPECT_FLOAT_EQ(line.m_Green, static_cast<float>((argb >> 8) & 0xFF) / 255.0f);
        EXPECT_FLOAT_EQ(line.m_Alpha, static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
    }
    World()->ClearSelection();
    shown = streets->GetHighlightLines(CPropertySelection::kStreetHighlightKey);
    EXPECT_TRUE(!shown || shown->empty()) << "deselecting takes the lines away";
}
