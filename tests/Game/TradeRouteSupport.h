/*
 * Loads the bundled world and puts a recording strategy map into the engine, so that a test can
 * check both the route data and what the map was told about it. SetUp has to finish before the
 * helpers are used, since they look up islands, warehouses and objects in the loaded world.
 * Objects are passed around by id and resolved through Object, which is also how MakeNear returns
 * what it has created. The recorder appends its lines in the order of the calls, so comparing the
 * whole list checks the order too.
 */
#pragma once
// A game on the bundled map for the trade-route tests: player 0's warehouse
// on island 1 and player 1's on island 2; the ship property's gate open so
// that ships can join routes; a text table with the default route name.

#include "GamePropertyTestDoubles.h"
#include "PlayerTestSupport.h"
#include "RecordingDoubles.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/TradeRouteManager.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <string>
#include <vector>

// Notes every route notification as a line of text.
class CRecordingStrategyMap : public CStrategyMapWrapper
{
public:
    void OnRouteCreated(int32 routeId) override { Note("created", {routeId}); }
    // The numbers are noted in the order of the parameters, which differs between the callbacks:
    // here the index comes before the route id, in OnShipLeftRoute after it.
    void OnRouteDeleted(int32 index, int32 routeId) override { Note("deleted", {index, routeId}); }
    void UpdateRouteEntry(int32 index) override { Note("entry", {index}); }
    void OnStopChanged(int32 waypointId, int32 routeId) override { Note("stop", {waypointId, routeId}); }
    void OnStopsRemoved(int32 routeId, int32 stopIndex) override { Note("removed", {routeId, stopIndex}); }
    void OnWareSlotChanged(int32 slot, int32 waypointId, int32 routeId) override
    {
        Note("slot", {slot, waypointId, routeId});
    }
    void OnShipJoinedRoute(int32 routeId, int32 ship) override { Note("joined", {routeId, ship}); }
    void OnShipLeftRoute(int32 routeId, int32 index, int32 ship) override { Note("left", {routeId, index, ship}); }

    // Grows until a test clears it, so a test that checks several steps empties it in between.
    std::vector<std::string> m_Notes;

private:
    void Note(const char* what, const std::vector<int32>& values)
    {
        // The word and the numbers are joined by single spaces: route 1, index 0 and ship 501
        // become "left 1 0 501".
        std::string line = what;
        for (const int32 value : values)
            line += " " + std::to_string(value);
        m_Notes.push_back(line);
    }
};

class CTradeRouteGameTest : public CBundledGameTest
{
protected:
    static constexpr int32 kShip = 104001;
    static constexpr int32 kWarehouse = 101001;
    static constexpr int32 kHouse = 102001;
    static constexpr uint32 kRouteNameText = 12101;

    void SetUp() override
    {
        CBundledGameTest::SetUp();
        m_GUI.m_Texts.m_Texts[kRouteNameText] = "Trade route";
        // Set before the map is loaded, so that it is already in place when the world creates its
        // objects.
        World()->SetPoolManager(new GamePropertyTest::CTestGamePools({PROPERTYTYPE_SHIP}));
        ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
        // Checked here because Island and Warehouse are used without a null test by the helpers
        // and the tests.
        ASSERT_NE(Island(1), nullptr);
        ASSERT_NE(Island(2), nullptr);
        ASSERT_GE(Island(1)->GetWarehouseHID(0), 0);
        ASSERT_GE(Island(2)->GetWarehouseHID(1), 0);
        // The fixture keeps this pointer to read the notes and does not delete the map itself.
        m_Map = new CRecordingStrategyMap;
        m_Engine->ReplaceStrategyMap(m_Map);
    }

    CIsland* Island(int32 id) { return World()->GetIsland(id); }
    int32 Warehouse(int32 island, int32 player) { return Island(island)->GetWarehouseHID(player); }
    CHandle* Object(int32 hid) { return GetHandleByHID(hid, World()); }
    CTradeRouteManager& Routes(int32 player) { return Player(player)->m_tradeRouteManager; }
    // A new object of the player a few tiles off another object.
    CHandle* MakeNear(int32 guid, int32 player, int32 hid, int32 dx, int32 dz)
    {
        CFixedVector3 at = Object(hid)->m_Position;
        // Positions are fixed-point numbers with 4096 to a tile: a dx of 8 adds 32768.
        at.m_x += dx * 4096;
        at.m_z += dz * 4096;
        // The result is null when the new id leads to no object, so callers test it before use.
        return Object(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    static CPropertyShip* ShipOf(CHandle* object)
    {
        // A null object and a missing property both give null, so one test of the result covers a
        // failed MakeNear as well.
        return object ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    }
    static CPropertyWalking* WalkingOf(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
    }

    CRecordingGUICore m_GUI;
    CRecordingStrategyMap* m_Map = nullptr;
};
