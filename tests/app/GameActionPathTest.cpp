// Item and talent actions in the running game on the bundled maps: the
// item, which the map's start script gives a ship or which a ship that
// sailed to player 0's Kontor loads there, is used through the object
// command the main control posts, the action runs in the world manager's
// tick, ends by its time event and is kept by a savegame; the talents are
// upgraded and used through the console's lines. The expeditions and the
// harbour toll play on the bundled expeditions' sea, whose script stocks the
// Kontor with the charts, the toll and the goods a ship takes along.

#include "AppTestSupport.h"
#include "LevelStartTestSupport.h"
#include "IslandCommandSupport.h"
#include "TradeShipSupport.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/Actions/GameActionBoardingShip.h"
#include "Game/Actions/GameActionExpedition.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionShroudOfSmoke.h"
#include "Game/Actions/GameActionSimple.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestWorldAccess.h"
#include "Game/UpgradeList.h"
#include "al/ALRopes.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "engine/base/EnumNames.h"
#include "app/DispatcherRoot.h"
#include "engine/files/LooseData.h"
#include "gui/managers/GUIWindowStates.h"
#include "pathplanner/PathplannerEngine.h"
#include "platform/File.h"
#include "tests/Game/GameEngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using QuestWorld::QueryObjectsOfGUID;

constexpr int32 kUseItem = 0x50000012;
constexpr int32 kTradeShip = 104001;
constexpr int32 kRaiders = 28;
constexpr int32 kHomeIsland = 1;
constexpr int32 kGroupMove = 0x70000020;
constexpr int32 kWarship = 110000;
constexpr int32 kBoardingWarship = 110010;
constexpr int32 kSmokePots = 20012;
constexpr int32 kPowderKeg = 20019;
constexpr int32 kBoardingHooks = 20010;
constexpr int32 kExpeditionChart = 20011;
// Charts that always fail: the storm's damage is survived, the maelstrom's
// (no damage at all) loses the ship; both are away exactly five seconds.
constexpr int32 kStormChart = 20020;
constexpr int32 kMaelstromChart = 20021;
constexpr int32 kStormTime = 5000;
constexpr int32 kSwiftSails = 20001;
constexpr int32 kWreckParts = 109002;
constexpr int32 kSuccessfulExpeditions = 7;
constexpr int32 kSmokeTicks = 200;
constexpr int64 kTile = 4096;
constexpr const char16_t* kExpeditionSea = u"data/maps/ExpeditionSea.www";

CPropertyItemContainer* ItemsOf(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER)) : nullptr;
}
CPropertyTransport* CargoOf(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
}
CPropertyWalking* WalkingOf(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

class GameActionPathTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        CLevelStartFixture::SetUp();
        CGUIWindowStates::GetInstance().Reset();
        m_OldLoose = g_bLooseDataFlag;
        g_bLooseDataFlag = false;
    }
    void TearDown() override
    {
        g_bLooseDataFlag = m_OldLoose;
        CLevelStartFixture::TearDown();
    }
    static CGameActionFactory& Factory() { return GetGameActionFactory(); }
    CGameEngine* Engine() const { return m_Control->m_GameEngine; }
    // The first living object of the GUID and owner.
    static CHandle* Find(int32 guid, int32 owner)
    {
        const std::vector<CHandle*> found = QueryObjectsOfGUID(guid, owner);
        return found.empty() ? nullptr : found.front();
    }
    std::string Run(const char* line)
    {
        m_Control->m_RootDispatcher->Enqueue(line);
        return std::string(m_Control->m_RootDispatcher->ProcessQueue().GetString());
    }
    // The item in the slot, used through the object command.
    void Use(int32 hid, int32 slot, int32 target) { m_Control->PostGameCommand({kUseItem, 3, hid, slot, target}); }
    // The ship sails to the spot, as a right click on the water there sends
    // it (the move order of a group of one).
    void SailTo(int32 hid, const CFixedVector3& at)
    {
        m_Control->PostGameCommand({kGroupMove, 4, static_cast<int32>(at.m_x), static_cast<int32>(at.m_z), 1, hid});
    }
    // Ticks until the ship is within the distance of the spot and has stopped;
    // false when it is not within the bound.
    bool TicksUntilThere(int32 hid, const CFixedVector3& at, int64 within, int32 bound)
    {
        for (int32 tick = 0; tick < bound; ++tick) {
            const CHandle* ship = GetHandleByHID(hid);
            if (!ship)
                return false;
            const CFixedVector2 now(ship->m_Position.m_x, ship->m_Position.m_z);
            if (CFixedVector2::Distance(now, CFixedVector2(at.m_x, at.m_z)) <= within && !WalkingOf(ship)->IsMoving())
                return true;
            if (!Tick())
                return false;
        }
        return false;
    }
    // Player 0's Kontor on its start island.
    CHandle* HomeKontor() const
    {
        CIsland* island = World()->GetIsland(kHomeIsland);
        return island ? GetHandleByHID(island->GetWarehouseHID(0)) : nullptr;
    }
    // The ship sails to the open water by player 0's Kontor; false when it
    // does not lie at the Kontor within the bound.
    bool SailToKontor(int32 hid)
    {
        CHandle* kontor = HomeKontor();
        CHandle* ship = GetHandleByHID(hid);
        auto* property = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
        CFixedVector3 at;
        if (!kontor || !property || !QuorTest::OpenWaterBy(*World(), *kontor, at))
            return false;
        SailTo(hid, at);
        for (int32 tick = 0; tick < 1500; ++tick) {
            if (property->GetFirstTradePartner() == kontor->m_ID && !WalkingOf(ship)->IsMoving())
                return true;
            if (!Tick())
                return false;
        }
        return false;
    }
    // Loads the tons of the ware from player 0's Kontor, as the ship menu's
    // load click posts it (a negative amount unloads the hold); the ticks
    // until the command ran.
    bool Load(int32 hid, int32 ware, int32 amount, int32 hold = -1)
    {
        const CHandle* kontor = HomeKontor();
        if (!kontor)
            return false;
        m_Control->PostGameCommand({OBJECTCMD_WAREHOUSE_LOAD, 6, hid, kHomeIsland, kontor->m_ID, ware, amount, hold});
        return Tick();
    }
    // The ship's slot that holds the item; -1 without one.
    static int32 SlotOf(const CHandle* ship, int32 item)
    {
        CPropertyItemContainer* items = ItemsOf(ship);
        for (int32 i = 0; items && i < items->GetSlotCount(); ++i)
            if (items->GetSlotItem(i) == item)
                return i;
        return -1;
    }
    // The item of player 0's Kontor loaded into the ship lying there, which
    // puts it into a free slot; the slot, -1 when it never arrives.
    int32 LoadItem(int32 hid, int32 item)
    {
        if (!Load(hid, item, 1))
            return -1;
        for (int32 tick = 0; tick < 5 && SlotOf(GetHandleByHID(hid), item) < 0; ++tick)
            if (!Tick())
                return -1;
        return SlotOf(GetHandleByHID(hid), item);
    }
    // The slot of the item the map's start script gives the ship at its
    // first ticks; -1 when it never arrives.
    int32 ScriptsItem(int32 hid, int32 item)
    {
        for (int32 tick = 0; tick < 5 && SlotOf(GetHandleByHID(hid), item) < 0; ++tick)
            if (!Tick())
                return -1;
        return SlotOf(GetHandleByHID(hid), item);
    }
    int32 ScriptsSmokePots(int32 hid) { return ScriptsItem(hid, kSmokePots); }
    // The map's object of the script name.
    static CHandle* Named(const char* name) { return CTriggerEngine::FindGameObjectByName(CZQString(name)); }
    // The ship lying at player 0's Kontor loads the ware there, or unloads
    // it from its holds, through the load command until it carries the
    // tons; false when it does not.
    bool CarryTons(int32 hid, int32 ware, int32 tons)
    {
        CPropertyTransport* cargo = CargoOf(GetHandleByHID(hid));
        if (!cargo)
            return false;
        for (int32 hold = 0; hold < cargo->GetSlotCount() && cargo->GetAmountOf(ware, 0) > tons; ++hold)
            if (cargo->GetSlot(hold).m_productType == ware &&
                !Load(hid, ware, -std::min(cargo->GetSlot(hold).m_amount, cargo->GetAmountOf(ware, 0) - tons), hold))
                return false;
        if (cargo->GetAmountOf(ware, 0) < tons && !Load(hid, ware, tons - cargo->GetAmountOf(ware, 0)))
            return false;
        return cargo->GetAmountOf(ware, 0) == tons;
    }

    // A quick save, then a fresh program quick-loads it.
    void QuickSaveAndLoad()
    {
        m_Control->QuickSave();
        ASSERT_TRUE(FramesUntilSaved(Platform::ToNativePath(m_Control->QuickSaveFileName(0).GetString())));
        EndControl();
        StartControl();
        EXPECT_EQ(std::string(m_Control->QuickLoad(true).GetString()), "ok");
        ASSERT_TRUE(FramesUntilLoaded());
    }

    static CGameActionExpedition* Expedition(int32 id)
    {
        return dynamic_cast<CGameActionExpedition*>(Factory().FindAction(id));
    }
    // The ship's chart used through the object command; the running
    // expedition's id, 0 without one.
    int32 SendOff(int32 hid, int32 chart)
    {
        const int32 slot = SlotOf(GetHandleByHID(hid), chart);
        if (slot < 0)
            return 0;
        Use(hid, slot, 0);
        if (!Tick())
            return 0;
        const CGameActionBase* action = Factory().FindActionOfType(hid, GAMEACTION_EXPEDITION);
        return action ? action->GetActionID() : 0;
    }
    // Ticks while the expedition is in the state, at most the bound; the
    // game time of the tick that left it, -1 when it never did.
    int32 TickWhile(int32 id, int32 state, int32 bound)
    {
        for (int32 tick = 0; tick < bound; ++tick) {
            const CGameActionExpedition* expedition = Expedition(id);
            if (!expedition || expedition->m_ExpeditionState != state)
                return Engine()->GetGameTime();
            if (!Tick())
                return -1;
        }
        return -1;
    }

    CTempHome m_Home;
    bool m_OldLoose = false;
};

} // namespace

// The map's start script gives player 0's trade ship the smoke pots, used
// from their slot through the object command.
TEST_F(GameActionPathTest, TheSmokeItemUsedThroughTheObjectCommandShroudsTheFleetUntilItsEffectTimeEnds)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* trader = Find(kTradeShip, 0);
    CHandle* warship = Find(kWarship, 0);
    ASSERT_TRUE(trader && warship);
    const int32 shipHID = trader->m_ID;
    const int32 warshipHID = warship->m_ID;
    const int32 slot = ScriptsSmokePots(shipHID);
    ASSERT_GE(slot, 0) << "the map gives the ship its smoke pots";
    Use(shipHID, slot, 0);
    ASSERT_TRUE(Tick());
    int32 ticks = 1;
    auto* smoke = dynamic_cast<CGameActionShroudOfSmoke*>(Factory().FindActionOfType(shipHID, GAMEACTION_SHROUDOFSMOKE));
    ASSERT_NE(smoke, nullptr) << "the running action is bound to the ship";
    EXPECT_EQ(smoke->m_ItemInfo, (CGameActionItemInfo {kSmokePots, slot}));
    EXPECT_EQ(Factory().FindActionByItem(shipHID, slot, kSmokePots), smoke);
    EXPECT_TRUE(trader->IsHeld()) << "the smoking ship is locked";
    EXPECT_NE(trader->m_HandleFlags & CHandle::HANDLEFLAG_SHROUD, 0);
    EXPECT_EQ(smoke->m_ShroudRadius, 8 * kTile);
    EXPECT_TRUE(GameActionVisuals::HasEffect(smoke->m_SmokeEffectID));
    EXPECT_FALSE(smoke->m_Circle.IsShown()) << "no circle for a ship that is not selected";

    // The own warship five units away, and the boarding warship beside it,
    // are hidden from the next tick on.
    CHandle* boarder = Find(kBoardingWarship, 0);
    ASSERT_NE(boarder, nullptr);
    ASSERT_TRUE(Tick());
    ++ticks;
    EXPECT_NE(warship->m_HandleFlags & CHandle::HANDLEFLAG_SHROUD, 0);
    std::vector<int32> affected = smoke->m_AffectedObjects;
    std::sort(affected.begin(), affected.end());
    EXPECT_EQ(affected, (std::vector<int32> {std::min(warship->m_ID, boarder->m_ID),
                                             std::max(warship->m_ID, boarder->m_ID)}));
    // Sailed out of the cloud by a move order, the warship is visible again
    // one tick after it left.
    const CFixedVector2 cloud(trader->m_Position.m_x, trader->m_Position.m_z);
    CFixedVector3 away = warship->m_Position;
    away.m_x -= 6 * kTile;
    away.m_z += 14 * kTile;
    SailTo(warshipHID, away);
    const auto outside = [&] {
        const CHandle* ship = GetHandleByHID(warshipHID);
        return ship &&
               CFixedVector2::Distance(CFixedVector2(ship->m_Position.m_x, ship->m_Position.m_z), cloud) >
                   smoke->m_ShroudRadius;
    };
    while (!outside() && ticks < kSmokeTicks - 10) {
        ASSERT_TRUE(Tick());
        ++ticks;
    }
    ASSERT_TRUE(outside()) << "the warship sailed out of the cloud before it ended";
    ASSERT_TRUE(Tick());
    ++ticks;
    EXPECT_EQ(warship->m_HandleFlags & CHandle::HANDLEFLAG_SHROUD, 0);
    EXPECT_EQ(smoke->m_AffectedObjects, (std::vector<int32> {boarder->m_ID}));

    // The end event stops it after the item's effect time.
    const int32 cloudEffect = smoke->m_SmokeEffectID;
    for (; ticks < kSmokeTicks + 2; ++ticks)
        ASSERT_TRUE(Tick());
    EXPECT_EQ(Factory().FindActionOfType(shipHID, GAMEACTION_SHROUDOFSMOKE), nullptr);
    EXPECT_FALSE(trader->IsHeld());
    EXPECT_EQ(trader->m_HandleFlags & CHandle::HANDLEFLAG_SHROUD, 0);
    EXPECT_TRUE(Factory().GetActiveActions().empty());
    // The cloud fades out over 20 seconds of game time and then goes.
    EXPECT_TRUE(GameActionVisuals::HasEffect(cloudEffect)) << "the cloud fades";
    const int32 stopped = World()->GetGameTime();
    while (World()->GetGameTime() < stopped + 19000)
        ASSERT_TRUE(Tick());
    EXPECT_TRUE(GameActionVisuals::HasEffect(cloudEffect)) << "still fading";
    while (World()->GetGameTime() < stopped + 20500)
        ASSERT_TRUE(Tick());
    EXPECT_FALSE(GameActionVisuals::HasEffect(cloudEffect));
    End();
}

// The smoke pots the start script gives the trade ship, used from their
// slot: a quick save and load keep the running action's id, holder, end
// time and effect.
TEST_F(GameActionPathTest, ASavegameWithARunningSmokeKeepsItsIdHolderAndEffectAfterLoading)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* trader = Find(kTradeShip, 0);
    ASSERT_NE(trader, nullptr);
    const int32 shipHID = trader->m_ID;
    const int32 slot = ScriptsSmokePots(shipHID);
    ASSERT_GE(slot, 0) << "the map gives the ship its smoke pots";
    Use(shipHID, slot, 0);
    ASSERT_TRUE(Tick());
    const CGameActionBase* running = Factory().FindActionOfType(shipHID, GAMEACTION_SHROUDOFSMOKE);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->m_ItemInfo, (CGameActionItemInfo {kSmokePots, slot}));
    const int32 id = running->GetActionID();
    const int32 end = dynamic_cast<const CGameActionShroudOfSmoke*>(running)->m_EffectEndTime;
    m_Control->QuickSave();
    ASSERT_TRUE(FramesUntilSaved(Platform::ToNativePath(m_Control->QuickSaveFileName(0).GetString())));
    EndControl();
    EXPECT_TRUE(Factory().GetActiveActions().empty()) << "the world's tear-down clears the factory";
    StartControl();
    EXPECT_EQ(std::string(m_Control->QuickLoad(true).GetString()), "ok");
    ASSERT_TRUE(FramesUntilLoaded());
    const auto* loaded =
        dynamic_cast<const CGameActionShroudOfSmoke*>(Factory().FindActionOfType(shipHID, GAMEACTION_SHROUDOFSMOKE));
    ASSERT_NE(loaded, nullptr) << "the loaded game holds the action bound to the same ship";
    EXPECT_EQ(loaded->GetActionID(), id);
    EXPECT_EQ(loaded->m_EffectEndTime, end);
    EXPECT_EQ(Factory().GetActionToHandle().at(id), shipHID);
    EXPECT_TRUE(GameActionVisuals::HasEffect(loaded->m_SmokeEffectID)) << "the smoke is made again";
    ASSERT_TRUE(Tick());
    EXPECT_NE(Factory().FindAction(id), nullptr) << "and it ticks on";
    End();
}

// The fire barrels of player 0's Kontor, loaded into the trade ship that
// sailed there, which sails back beside the warships before it uses them.
TEST_F(GameActionPathTest, APowderKegBlowsTheShipUpAndDamagesTheOwnFleetAroundIt)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* trader = Find(kTradeShip, 0);
    CHandle* warship = Find(kWarship, 0);
    ASSERT_TRUE(trader && warship);
    const int32 shipHID = trader->m_ID;
    const int32 warshipHID = warship->m_ID;
    const CFixedVector3 from = trader->m_Position;
    ASSERT_TRUE(SailToKontor(shipHID)) << "the trade ship lies at the Kontor";
    const int32 slot = LoadItem(shipHID, kPowderKeg);
    ASSERT_GE(slot, 0) << "the Kontor's fire barrels went into a slot of the ship";
    SailTo(shipHID, from);
    ASSERT_TRUE(TicksUntilThere(shipHID, from, 2 * kTile, 1500)) << "the ship sailed back beside the warships";
    const int32 before = warship->GetHitpoints();
    Use(shipHID, slot, 0);
    ASSERT_TRUE(Tick());
    ASSERT_NE(Factory().FindActionOfType(shipHID, GAMEACTION_SHIPEXPLOSION), nullptr);
    // 5000 ms to the explosion.
    for (int32 tick = 0; tick < 52; ++tick)
        ASSERT_TRUE(Tick());
    EXPECT_FALSE(IsLivingObject(GetHandleByHID(shipHID))) << "the ship blew itself up";
    // The blast may sink the warship too, which deletes it: look it up again.
    CHandle* hit = GetHandleByHID(warshipHID);
    EXPECT_TRUE(!IsLivingObject(hit) || hit->GetHitpoints() < before) << "its owner's own warship five units away is hit";
    EXPECT_EQ(Factory().FindActionOfType(shipHID, GAMEACTION_SHIPEXPLOSION), nullptr);
    End();
}

// The HID of the newest queued news of a text, -1 without one.
static int32 NewsHID(CGameEngine* engine, int32 textId)
{
    CGameMessageQueue* queue = engine ? engine->GetMessageQueue() : nullptr;
    for (int32 i = 0; queue && i < queue->GetMessageCount(); ++i)
        if (CGameMessage message; queue->GetMessage(i, message) && message.m_MsgId == textId)
            return message.m_HID;
    return -1;
}

// The map's trade ship sails to player 0's Kontor, loads the expedition
// chart there and, row by row, the bread and tools that raise the chance
// (at most to 100, so the last row's roll cannot fail). Sent off with the
// chart through the object command, it sails to the border nearest the
// map's exit area and leaves: hidden and invulnerable for the drawn time,
// then it comes back with the reward in place of its cargo.
TEST_F(GameActionPathTest, TheMapsTradeShipSailsOffOnAnExpeditionIsAwayAndComesBackWithTheReward)
{
    ASSERT_TRUE(Start(kExpeditionSea));
    ASSERT_NE(World()->FindArea(CZQString("ExpeditionExit")), nullptr) << "the map names the exit area";
    CHandle* ship = Named("Trader");
    ASSERT_NE(ship, nullptr);
    const int32 hid = ship->m_ID;
    ASSERT_NE(ItemsOf(ship), nullptr);
    CPropertyTransport* cargo = CargoOf(ship);
    ASSERT_NE(cargo, nullptr);
    const CFeatureDataContainer* chart = CFeatureDefinitions::GetInstance()->GetFeature(kExpeditionChart);
    ASSERT_TRUE(chart && chart->GetExpeditionBalancing());
    const std::vector<ExpeditionProduct>& products = chart->GetExpeditionBalancing()->GetExpeditionProducts();
    ASSERT_EQ(products.size(), 2u);
    const int32 bread = products[0].m_Product;
    const int32 tools = products[1].m_Product;
    ASSERT_TRUE(SailToKontor(hid)) << "the trade ship lies at the Kontor";
    const int32 slot = LoadItem(hid, kExpeditionChart);
    ASSERT_GE(slot, 0) << "the Kontor's expedition chart went into a slot of the ship";
    const CWarehouse* kontor = HomeKontor()->GetCity();
    ASSERT_NE(kontor, nullptr);
    ASSERT_EQ(kontor->GetStock(bread), 30000) << "the script's bread";
    ASSERT_EQ(kontor->GetStock(tools), 30000) << "the script's tools";
    // 60 percent, one per ton of bread, half of one per ton of tools.
    const struct {
        int32 bread;
        int32 tools;
        int32 chance;
    } chances[] = {{0, 0, 60}, {10, 0, 70}, {0, 1, 60}, {10, 10, 75}, {30, 30, 100}};
    for (const auto& row : chances) {
        ASSERT_TRUE(CarryTons(hid, bread, row.bread)) << row.bread << " t of bread between the Kontor and the ship";
        ASSERT_TRUE(CarryTons(hid, tools, row.tools)) << row.tools << " t of tools between the Kontor and the ship";
        EXPECT_EQ(kontor->GetStock(bread), (30 - row.bread) * 1000) << "the ship's bread is the Kontor's";
        EXPECT_EQ(kontor->GetStock(tools), (30 - row.tools) * 1000);
        EXPECT_EQ(CGameActionExpedition::GetSuccessChance(kExpeditionChart, ship), row.chance)
            << row.bread << " bread, " << row.tools << " tools";
    }
    const int32 successes = Engine()->GetPlayer(0)->GetPlayerCounter(kSuccessfulExpeditions);
    const CFixedVector3 from = ship->m_Position;
    const int32 id = SendOff(hid, kExpeditionChart);
    ASSERT_NE(id, 0);
    EXPECT_EQ(Expedition(id)->m_ExpeditionState, CGameActionExpedition::STATE_SAILING);
    EXPECT_TRUE(ship->IsHeld());
    for (int32 i = 0; i < 30; ++i)
        ASSERT_TRUE(Tick());
    EXPECT_FALSE(CFixedVector3::Equals(GetHandleByHID(hid)->m_Position, from)) << "the ship sails";
    const int32 awayAt = TickWhile(id, CGameActionExpedition::STATE_SAILING, 1500);
    ASSERT_GE(awayAt, 0);
    CGameActionExpedition* expedition = Expedition(id);
    ASSERT_NE(expedition, nullptr);
    EXPECT_EQ(expedition->m_ExpeditionState, CGameActionExpedition::STATE_AWAY) << "it reached the border";
    // The exit area's centre lies 8 tiles from the eastern border, at z 64.
    EXPECT_GE(ship->m_Position.m_x, 120 * kTile);
    EXPECT_LE(std::abs(ship->m_Position.m_z - 64 * kTile), 8 * kTile);
    EXPECT_EQ(ship->GetStatus(), CHandle::STATUS_HIDDEN);
    EXPECT_TRUE(ship->GetHitpointsProperty()->m_Invulnerable);
    EXPECT_GE(expedition->m_ExpeditionEndTime - awayAt, 20000 - CMainControl::kTickLength);
    EXPECT_LT(expedition->m_ExpeditionEndTime - awayAt, 40000);
    EXPECT_GT(expedition->GetTimeLeft(), 0);
    EXPECT_EQ(NewsHID(Engine(), 300502), hid) << "the news tells the ship is away";

    ASSERT_GE(TickWhile(id, CGameActionExpedition::STATE_AWAY, 420), 0);
    ASSERT_EQ(Expedition(id), expedition);
    EXPECT_EQ(expedition->m_ExpeditionState, CGameActionExpedition::STATE_FINISHED);
    EXPECT_EQ(ship->GetStatus(), CHandle::STATUS_NORMAL);
    EXPECT_EQ(ship->GetHitpoints(), ship->GetMaxHitpoints()) << "the roll succeeded";
    EXPECT_EQ(cargo->GetAmountOf(bread, 0), 0) << "the cargo is emptied";
    EXPECT_EQ(cargo->GetAmountOf(tools, 0), 0);
    EXPECT_EQ(cargo->GetAmountOf(kSwiftSails, 0), 1) << "and the reward loaded";
    EXPECT_EQ(ItemsOf(ship)->GetSlotItem(slot), 0) << "the chart is used up";
    EXPECT_EQ(Engine()->GetPlayer(0)->GetPlayerCounter(kSuccessfulExpeditions), successes + 1);
    EXPECT_EQ(NewsHID(Engine(), 300503), hid) << "and that it is back";
    EXPECT_TRUE(WalkingOf(ship)->IsMoving()) << "it sails back towards home";
    // The next tick hands the ship back and marks the action, the one after removes it.
    ASSERT_TRUE(Tick());
    EXPECT_FALSE(ship->IsHeld());
    EXPECT_FALSE(ship->GetHitpointsProperty()->m_Invulnerable);
    EXPECT_NE(Factory().FindAction(id), nullptr);
    ASSERT_TRUE(Tick());
    EXPECT_EQ(Factory().FindAction(id), nullptr) << "the finished expedition is removed";
    End();
}

// Charts that always fail: a survivable failure comes back damaged and with
// the reward, a damage percentage of 0 loses the ship to its wreck parts,
// and a ship that stops before the border starts its time there. Equal
// durations give exactly that time away. The storm and the maelstrom chart
// are the Kontor's, loaded by the map's trade ship, which sails off with
// each in turn. The blocked ship is player 0's ship on the map's lagoon, an
// inner water that no way leaves: the script gives it its storm chart, and
// with no way to the border it stays where it lies and starts its time there.
TEST_F(GameActionPathTest, FailedExpeditionsComeBackDamagedOrAreLostAndABlockedShipStartsItsTimeWhereItStops)
{
    ASSERT_TRUE(Start(kExpeditionSea));
    const struct {
        const char* name;
        int32 chart;
        bool blocked; // the lagoon's ship, else the trade ship
        bool survives;
    } rows[] = {
        {"storm", kStormChart, false, true},
        {"blocked", kStormChart, true, true},
        {"maelstrom", kMaelstromChart, false, false},
    };
    const CHandle* trader = Named("Trader");
    const CHandle* lagooner = Named("Lagooner");
    ASSERT_TRUE(trader && lagooner);
    const int32 traderHID = trader->m_ID;
    const int32 lagoonerHID = lagooner->m_ID;
    ASSERT_GE(ScriptsItem(lagoonerHID, kStormChart), 0) << "the script gives the lagoon's ship its storm chart";
    ASSERT_TRUE(SailToKontor(traderHID)) << "the trade ship lies at the Kontor";
    ASSERT_GE(LoadItem(traderHID, kStormChart), 0) << "the storm chart went into a slot of the ship";
    ASSERT_GE(LoadItem(traderHID, kMaelstromChart), 0) << "the maelstrom chart went into a slot of the ship";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int32 hid = row.blocked ? lagoonerHID : traderHID;
        ASSERT_NE(GetHandleByHID(hid), nullptr);
        CHandle* ship = GetHandleByHID(hid);
        const int32 maxHitpoints = ship->GetMaxHitpoints();
        const int32 successes = Engine()->GetPlayer(0)->GetPlayerCounter(kSuccessfulExpeditions);
        const size_t wrecks = QueryObjectsOfGUID(kWreckParts, -1).size();
        const int32 id = SendOff(hid, row.chart);
        ASSERT_NE(id, 0);
        const int32 awayAt = TickWhile(id, CGameActionExpedition::STATE_SAILING, 2000);
        ASSERT_GE(awayAt, 0);
        ASSERT_NE(Expedition(id), nullptr);
        ASSERT_EQ(Expedition(id)->m_ExpeditionState, CGameActionExpedition::STATE_AWAY);
        if (row.blocked) {
            EXPECT_LT(ship->m_Position.m_x, 112 * kTile) << "it stopped far from the border";
            // The lagoon's inner water: 8 tiles around the middle of the
            // island at (64, 80), 32 tiles wide.
            EXPECT_LE(std::abs(ship->m_Position.m_x - 80 * kTile), 8 * kTile) << "it stopped on the lagoon";
            EXPECT_LE(std::abs(ship->m_Position.m_z - 96 * kTile), 8 * kTile);
        } else {
            EXPECT_GE(ship->m_Position.m_x, 124 * kTile);
        }
        EXPECT_EQ(Expedition(id)->m_ExpeditionEndTime, awayAt - CMainControl::kTickLength + kStormTime);
        ASSERT_GE(TickWhile(id, CGameActionExpedition::STATE_AWAY, kStormTime / CMainControl::kTickLength + 2), 0);
        if (row.survives) {
            ASSERT_NE(Expedition(id), nullptr);
            EXPECT_EQ(Expedition(id)->m_ExpeditionState, CGameActionExpedition::STATE_FINISHED);
            ASSERT_TRUE(IsLivingObject(GetHandleByHID(hid)));
            EXPECT_LE(ship->GetHitpoints(), maxHitpoints - maxHitpoints / 10) << "10 to 30 percent damage";
            EXPECT_GT(ship->GetHitpoints(), maxHitpoints - maxHitpoints * 3 / 10);
            EXPECT_FALSE(ship->GetHitpointsProperty()->m_Invulnerable);
            EXPECT_EQ(ship->GetStatus(), CHandle::STATUS_NORMAL);
            EXPECT_EQ(CargoOf(ship)->GetAmountOf(kSwiftSails, 0), 1) << "a survived failure brings the reward";
            EXPECT_EQ(Engine()->GetPlayer(0)->GetPlayerCounter(kSuccessfulExpeditions), successes + 1);
        } else {
            ASSERT_TRUE(Tick());
            EXPECT_FALSE(IsLivingObject(GetHandleByHID(hid))) << "the ship is lost";
            const size_t parts = QueryObjectsOfGUID(kWreckParts, -1).size() - wrecks;
            EXPECT_GT(parts, 0u) << "its wreck parts float where it was";
            EXPECT_LE(parts, static_cast<size_t>(CGameActionExpedition::kWreckParts));
            EXPECT_EQ(Engine()->GetPlayer(0)->GetPlayerCounter(kSuccessfulExpeditions), successes);
        }
        for (int32 tick = 0; tick < 2; ++tick)
            ASSERT_TRUE(Tick());
        EXPECT_EQ(Factory().FindAction(id), nullptr);
        if (row.survives) {
            EXPECT_FALSE(ship->IsHeld()) << "handed back";
        }
    }
    End();
}

// The map's trade ship loads the storm chart at player 0's Kontor and is
// sent off with it. A quick save while the ship is away keeps the state, the
// end time and the hidden ship; the loaded game brings it back at that time.
TEST_F(GameActionPathTest, AnExpeditionSavedWhileAwayKeepsItsEndTimeAndHiddenShipAfterLoading)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    const CHandle* trader = Find(kTradeShip, 0);
    ASSERT_NE(trader, nullptr);
    const int32 hid = trader->m_ID;
    ASSERT_TRUE(SailToKontor(hid)) << "the trade ship lies at the Kontor";
    ASSERT_GE(LoadItem(hid, kStormChart), 0) << "the Kontor's storm chart went into a slot of the ship";
    const int32 id = SendOff(hid, kStormChart);
    ASSERT_NE(id, 0);
    ASSERT_GE(TickWhile(id, CGameActionExpedition::STATE_SAILING, 2000), 0);
    ASSERT_EQ(Expedition(id)->m_ExpeditionState, CGameActionExpedition::STATE_AWAY);
    const int32 end = Expedition(id)->m_ExpeditionEndTime;
    ASSERT_NO_FATAL_FAILURE(QuickSaveAndLoad());
    const CGameActionExpedition* loaded = Expedition(id);
    ASSERT_NE(loaded, nullptr) << "the loaded game holds the expedition";
    EXPECT_EQ(loaded->m_ExpeditionState, CGameActionExpedition::STATE_AWAY);
    EXPECT_EQ(loaded->m_ExpeditionEndTime, end);
    EXPECT_EQ(loaded->m_ShipHID, hid);
    EXPECT_EQ(Factory().GetActionToHandle().at(id), hid);
    const CHandle* ship = GetHandleByHID(hid);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetStatus(), CHandle::STATUS_HIDDEN);
    EXPECT_TRUE(ship->IsHeld());
    ASSERT_GE(TickWhile(id, CGameActionExpedition::STATE_AWAY, kStormTime / CMainControl::kTickLength + 2), 0);
    EXPECT_GE(Engine()->GetGameTime(), end);
    ASSERT_NE(Expedition(id), nullptr);
    EXPECT_EQ(Expedition(id)->m_ExpeditionState, CGameActionExpedition::STATE_FINISHED);
    EXPECT_EQ(GetHandleByHID(hid)->GetStatus(), CHandle::STATUS_NORMAL);
    End();
}

// The map's boarding warship, which the start script gives boarding hooks,
// uses them through the object command on the raiders' trader, at war with
// the players from the start.
TEST_F(GameActionPathTest, ABoardingShipTakesTheEnemyShipOver)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    const CHandle* boarder = Find(kBoardingWarship, 0);
    const CHandle* raider = Find(kTradeShip, kRaiders);
    ASSERT_TRUE(boarder && raider);
    const int32 attacker = boarder->m_ID;
    const int32 target = raider->m_ID;
    EXPECT_EQ(Engine()->GetPlayer(0)->GetTreatyStatus(kRaiders), TREATY_WAR);
    EXPECT_EQ(Engine()->GetPlayer(kRaiders)->GetTreatyStatus(0), TREATY_WAR);
    int32 slot = -1;
    for (int32 tick = 0; tick < 5 && (slot = SlotOf(GetHandleByHID(attacker), kBoardingHooks)) < 0; ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_GE(slot, 0) << "the map gives the warship its hooks";
    const size_t tradersBefore = QueryObjectsOfGUID(kTradeShip, 0).size();
    Use(attacker, slot, target);
    ASSERT_TRUE(Tick());
    auto* boarding =
        dynamic_cast<CGameActionBoardingShip*>(Factory().FindActionOfType(attacker, GAMEACTION_BOARDINGSHIP));
    ASSERT_NE(boarding, nullptr);
    EXPECT_EQ(boarding->m_TargetHID, target);
    const int32 id = boarding->GetActionID();
    EXPECT_EQ(Factory().GetAbortListeners().count(attacker), 1u);
    int32 engagedAt = -1;
    int32 fightAt = -1;
    std::vector<int32> ropes;
    for (int32 tick = 0; tick < 20000 && Factory().FindAction(id); ++tick) {
        // The frame after the throw: the layer's rope part made every rope
        // on the render side.
        if (engagedAt >= 0 && tick == engagedAt + 1) {
            for (const int32 rope : ropes)
                EXPECT_NE(m_Layer.GetRopes()->GetRopeRenderID(rope), 0) << rope;
        }
        if (engagedAt < 0 && boarding->m_TargetShipEngaged) {
            engagedAt = tick;
            ropes = boarding->GetRopes();
            EXPECT_EQ(boarding->m_AttackerBoardingHitpoints, 2 * GetHandleByHID(attacker)->GetHitpoints())
                << "the hooks double the attacker's boarding hitpoints";
            EXPECT_EQ(boarding->m_AttackerDamage, 30);
            EXPECT_TRUE(GetHandleByHID(attacker)->IsHeld() && GetHandleByHID(target)->IsHeld());
            EXPECT_EQ(boarding->GetRopes().size(), 3u)
                << "a rope from each of the three rope starts of the attacker's side to the target's rope ends";
            EXPECT_EQ(ItemsOf(GetHandleByHID(attacker))->GetSlotItem(slot), 0) << "the hooks are used up";
            EXPECT_EQ(WalkingOf(GetHandleByHID(target))->GetAttachedShipHID(), attacker)
                << "the target is bound to the attacker once the ropes fly";
            EXPECT_EQ(WalkingOf(GetHandleByHID(attacker))->GetAttachedShipHID(), 0);
        }
        if (engagedAt >= 0 && boarding->m_BoardingState == CGameActionBoardingShip::STATE_PULL) {
            EXPECT_EQ(WalkingOf(GetHandleByHID(attacker))->GetAttachedShipHID(), target)
                << "the ropes have reached the target: each ship is bound to the other";
            EXPECT_EQ(WalkingOf(GetHandleByHID(target))->GetAttachedShipHID(), attacker);
            EXPECT_FALSE(WalkingOf(GetHandleByHID(target))->IsMoving());
        }
        if (fightAt < 0 && boarding->m_BoardingState == CGameActionBoardingShip::STATE_FIGHT) {
            fightAt = tick;
            CFixedVector3 between = GetHandleByHID(target)->m_Position;
            between.Subtract(GetHandleByHID(attacker)->m_Position);
            EXPECT_GE(between.Length(), CGameActionBoardingShip::kBandLow);
            EXPECT_LE(between.Length(), CGameActionBoardingShip::kBandHigh);
            EXPECT_TRUE(GameActionVisuals::HasEffect(boarding->m_ParticleEffectID))
                << "the attacker's boarding dummy carries the fight's effect";
        }
        ASSERT_TRUE(Tick());
    }
    ASSERT_GE(engagedAt, 0) << "the ropes were thrown";
    EXPECT_GT(fightAt, engagedAt);
    EXPECT_EQ(Factory().FindAction(id), nullptr) << "the fight ended";
    ASSERT_TRUE(Tick());
    for (const int32 rope : ropes) {
        EXPECT_EQ(m_Layer.GetRopes()->GetRopeRenderID(rope), 0) << "the end removed rope " << rope;
    }
    EXPECT_TRUE(Find(kBoardingWarship, 0) != nullptr) << "the attacker is still player 0's";
    EXPECT_EQ(WalkingOf(GetHandleByHID(attacker))->GetAttachedShipHID(), 0) << "the end releases both ships";
    if (const CHandle* taken = GetHandleByHID(target)) {
        EXPECT_EQ(WalkingOf(taken)->GetAttachedShipHID(), 0);
    }
    EXPECT_EQ(QueryObjectsOfGUID(kTradeShip, kRaiders).size(), 0u) << "the raiders' trader now belongs to player 0";
    EXPECT_EQ(QueryObjectsOfGUID(kTradeShip, 0).size(), tradersBefore + 1);
    End();
}

TEST_F(GameActionPathTest, UpgradingAllTalentsInvestsEachTreesHonourAndNeedsASingleHuman)
{
    // The set-up's second start honour choice: the active talent costs honour.
    g_GameCreateParameters.m_StartHonour = 1;
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    // The trees are built at the player's first update.
    ASSERT_TRUE(Tick());
    CPlayer* player = Engine()->GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    std::vector<CTalentTree>& trees = player->m_TalentManager.GetTrees();
    ASSERT_EQ(trees.size(), 2u);
    // With two human slots the direct change is refused and nothing changes.
    CRecordingMainControl twoHumans;
    twoHumans.m_HumanSlots = 2;
    IMainControlLink* link = Engine()->GetMainControlLink();
    Engine()->SetMainControlLink(&twoHumans);
    EXPECT_EQ(Run("game/upgradealltalents"), "Error");
    EXPECT_EQ(Run("game/executetalent(22002, 0)"), "Error");
    Engine()->SetMainControlLink(link);
    EXPECT_EQ(trees[0].m_InvestedHonor, 0);
    EXPECT_EQ(trees[1].m_InvestedHonor, 0);

    EXPECT_EQ(Run("game/upgradealltalents"), "OK");
    EXPECT_EQ(trees[0].m_InvestedHonor, 100 + 150) << "the economy tree's levels";
    EXPECT_EQ(trees[1].m_InvestedHonor, 20 + 50) << "the navy tree's levels";
    EXPECT_EQ(trees[0].m_UpgradeCount, 2);
    EXPECT_EQ(player->m_TalentManager.GetTotalInvestedHonor(), 320);
    // The passive level's upgrade action ran once and keeps running.
    CTalent* passive = player->m_TalentManager.FindTalentByGUID(21002);
    ASSERT_NE(passive, nullptr);
    EXPECT_TRUE(passive->IsComplete());
    EXPECT_GT(passive->m_LastActionID, 0);
    EXPECT_NE(Factory().FindAction(passive->m_LastActionID), nullptr);

    // The active level is used on demand: costs paid, cooldown started.
    const int64 gold = player->GetResource(0);
    const int64 honour = player->GetResource(1);
    ASSERT_GE(gold, 100) << "the bundled start's gold";
    ASSERT_GE(honour, 5) << "the start honour choice's honour";
    EXPECT_EQ(Run("game/executetalent(22002, 0)"), "OK");
    CTalent* active = player->m_TalentManager.FindTalentByGUID(22002);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(player->GetResource(0), gold - 100);
    EXPECT_EQ(player->GetResource(1), honour - 5);
    EXPECT_EQ(active->m_LastUseTime, Engine()->GetGameTime());
    EXPECT_EQ(Run("game/executetalent(99999, 0)"), "Error") << "no such talent";
    // Ready again 30 s of game time later.
    for (int32 tick = 0; tick < 300 && active->m_LastUseTime != 0; ++tick)
        ASSERT_TRUE(Tick());
    EXPECT_EQ(active->m_LastUseTime, 0);
    End();
}

// The map's trade ship loads the Kontor's harbour toll and uses it from its
// slot: the toll holds for player 0, the warehouse owner. The harbour
// guild's merchant fleet comes to the Kontor and buys wood by the slot that
// player 0 sets through the router, as its warehouse menu posts it: a first
// trade below the toll's minimum of 10 tons pays no toll, the fleet's next
// one above it pays the toll's 50 coins and 500 kg of tools. The owner's
// own ship, loading at the Kontor, pays nothing.
TEST_F(GameActionPathTest, AWarehouseOwnersTollPaysOnceATradeReachesItsMinimum)
{
    constexpr int32 kToll = 20018;
    constexpr int32 kGuild = 8;
    constexpr int32 kTradeSlotCommand = 0x6000000b;
    const int32 tools = ProductFromName("Tools", 0);
    const int32 wood = ProductFromName("Wood", 0);
    ASSERT_TRUE(Start(kExpeditionSea));
    CHandle* trader = Named("Trader");
    ASSERT_NE(trader, nullptr);
    const int32 hid = trader->m_ID;
    CPlayer* owner = Engine()->GetPlayer(0);
    ASSERT_EQ(owner->GetTreatyStatus(kGuild), TREATY_TRADETREATY);
    ASSERT_TRUE(SailToKontor(hid)) << "the trade ship lies at the Kontor";
    const int32 slot = LoadItem(hid, kToll);
    ASSERT_GE(slot, 0) << "the Kontor's harbour toll went into a slot of the ship";
    Use(hid, slot, 0);
    ASSERT_TRUE(Tick());
    const std::vector<CObjectEffect>& effects = owner->m_GlobalUpgrades.GetUpgrades();
    EXPECT_TRUE(std::any_of(effects.begin(), effects.end(),
                            [](const CObjectEffect& effect) { return effect.m_UpgradeGUID == kToll; }))
        << "the toll holds for the owner's warehouses";
    CWarehouse* storage = HomeKontor()->GetCity();
    ASSERT_NE(storage, nullptr);
    ASSERT_EQ(storage->GetStock(wood), 30000) << "the script's wood";

    // What the fleet's next trade at the Kontor moved; its tick's changes of
    // the owner's coins and the Kontor's tools.
    struct {
        bool traded = false;
        int64 coins = 0;
        int64 tools = 0;
        CTradeLogEntry entry;
    } visit;
    const auto awaitTrade = [&](int32 bound) {
        visit = {};
        const size_t logs = storage->GetTradeLog().size();
        for (int32 tick = 0; tick < bound && !visit.traded; ++tick) {
            const int64 coins = owner->GetResource(0);
            const int64 stock = storage->GetStock(tools);
            if (!Tick())
                return;
            if (storage->GetTradeLog().size() > logs) {
                visit.traded = true;
                visit.coins = owner->GetResource(0) - coins;
                visit.tools = storage->GetStock(tools) - stock;
                visit.entry = storage->GetTradeLog().front();
            }
        }
    };
    const auto tollLines = [&] {
        std::vector<CTradeLogEntry::STradeLine> lines;
        for (const CTradeLogEntry::STradeLine& line : visit.entry.GetLines())
            if (line.kind)
                lines.push_back(line);
        return lines;
    };
    const auto tradeCoins = [&] {
        int64 coins = 0;
        for (const CTradeLogEntry::STradeLine& line : visit.entry.GetLines())
            if (!line.kind)
                coins += line.gold;
        return coins;
    };
    // Wood above 21 t is for sale: at most 9 t.
    m_Control->PostGameCommand({kTradeSlotCommand, 7, kHomeIsland, 0, wood, -1, 21, 22, 0});
    ASSERT_TRUE(Tick());
    ASSERT_EQ(storage->GetTradeSlot(0), (STradeSlot {wood, -1, 21, 22}));
    // The first route's delay (a minute) and the voyage from the guild's island.
    awaitTrade(2000);
    ASSERT_TRUE(visit.traded) << "the fleet traded";
    EXPECT_EQ(visit.entry.GetTradePartner(), kGuild);
    EXPECT_GT(visit.entry.GetTotalAmount(), 0);
    EXPECT_LT(visit.entry.GetTotalAmount(), 10) << "below the toll's minimum";
    EXPECT_GT(tradeCoins(), 0) << "the fleet paid for the wood";
    EXPECT_EQ(visit.coins, tradeCoins()) << "only the trade's coins";
    EXPECT_EQ(visit.tools, 0);
    EXPECT_TRUE(tollLines().empty()) << "the entry is logged without a toll";

    // Wood above 5 t: the fleet's next route, five minutes on, takes more.
    m_Control->PostGameCommand({kTradeSlotCommand, 7, kHomeIsland, 0, wood, -1, 5, 22, 0});
    awaitTrade(5000);
    ASSERT_TRUE(visit.traded) << "the fleet traded again";
    EXPECT_EQ(visit.entry.GetTradePartner(), kGuild);
    EXPECT_GE(visit.entry.GetTotalAmount(), 10);
    EXPECT_EQ(tollLines(), (std::vector<CTradeLogEntry::STradeLine> {{0, -1, 50, 0, true}})) << "the toll's coins";
    EXPECT_EQ(visit.coins, tradeCoins() + 50) << "the trade's coins and the toll's";
    EXPECT_EQ(visit.tools, 500) << "the toll's tools";

    // At the owner's own warehouse there is no toll.
    const int64 coins = owner->GetResource(0);
    const int32 stock = storage->GetStock(tools);
    const size_t logs = storage->GetTradeLog().size();
    ASSERT_TRUE(CarryTons(hid, tools, 10)) << "the own ship loads 10 t of tools";
    EXPECT_EQ(owner->GetResource(0), coins);
    EXPECT_EQ(storage->GetStock(tools), stock - 10000);
    EXPECT_EQ(storage->GetTradeLog().size(), logs);
    End();
}

// The simple action kinds' own answers, asked of the action objects
// themselves, with the game on the bundled map as their fixture; the uses
// of items through the object command are the other cases'.
TEST_F(GameActionPathTest, TheSimpleKindsAnswerTheirResultCodes)
{
    constexpr int32 kForeignFlag = 20013;
    constexpr int32 kSeeds = 20015;
    constexpr int32 kForcedTreaty = 20016;
    constexpr int32 kPlan = 20017;
    constexpr int32 kHouse = 102001;
    constexpr int32 kGrape = 9;
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CGameActionFactory& factory = Factory();
    CHandle* trader = Find(kTradeShip, 0);
    CHandle* kontor = Find(101001, 0);
    ASSERT_TRUE(trader && kontor);
    auto start = [&](int32 feature, int32 type, int32 actor, int32 target) {
        std::unique_ptr<CGameActionBase> action(factory.CreateAction(feature, type));
        return std::make_pair(action ? action->Start(actor, target) : -1, std::move(action));
    };
    // EnforcePeace against the actor itself changes nothing.
    const int32 treaty = Engine()->GetPlayer(0)->GetTreatyStatus(0);
    EXPECT_EQ(start(22002, GAMEACTION_ENFORCEPEACE, 0, 0).first, GAMEACTIONRESULT_FAILED);
    EXPECT_EQ(Engine()->GetPlayer(0)->GetTreatyStatus(0), treaty);
    // ForceTreaty against the holder's own owner fails; against the raiders,
    // at war with the players from the start, it sets both sides.
    EXPECT_EQ(start(kForcedTreaty, GAMEACTION_FORCETREATY, trader->m_ID, 0).first, GAMEACTIONRESULT_FAILED);
    ASSERT_EQ(Engine()->GetPlayer(0)->GetTreatyStatus(kRaiders), TREATY_WAR);
    ASSERT_EQ(Engine()->GetPlayer(kRaiders)->GetTreatyStatus(0), TREATY_WAR);
    auto forced = start(kForcedTreaty, GAMEACTION_FORCETREATY, trader->m_ID, kRaiders);
    EXPECT_EQ(forced.first, GAMEACTIONRESULT_RUNNING);
    EXPECT_EQ(Engine()->GetPlayer(0)->GetTreatyStatus(kRaiders), TREATY_PEACETREATY);
    EXPECT_EQ(Engine()->GetPlayer(kRaiders)->GetTreatyStatus(0), TREATY_PEACETREATY);
    EXPECT_EQ(dynamic_cast<CGameActionSimple*>(forced.second.get())->m_LastTreaty, TREATY_WAR);
    // "All" names no player.
    EXPECT_EQ(CGameActionSimple::ResolveTargetPlayer(0), -1);
    EXPECT_EQ(CGameActionSimple::ResolveTargetPlayer(2), 1);
    // The foreign flag shows player 1's colour, and the own one again when it ends.
    auto flag = start(kForeignFlag, GAMEACTION_FOREIGNFLAG, trader->m_ID, 0);
    EXPECT_EQ(flag.first, GAMEACTIONRESULT_RUNNING);
    EXPECT_TRUE(flag.second->Stop() == false) << "the flag's Stop undoes without reporting it";
    // Two seeds fill two free fertility places; without a free place nothing is taken.
    CIslandRecord* record = kontor->GetIsland();
    ASSERT_NE(record, nullptr);
    std::vector<CIslandFertility>& fertilities = record->GetFertilities();
    const size_t before = fertilities.size();
    EXPECT_EQ(start(kSeeds, GAMEACTION_FERTILITY, kontor->m_ID, 0).first, GAMEACTIONRESULT_RUNNING);
    EXPECT_FALSE(record->HasFertility(kGrape)) << "no free place on the island";
    fertilities.push_back({kPlaceholderFertility, 0});
    fertilities.push_back({kPlaceholderFertility, 0});
    auto first = start(kSeeds, GAMEACTION_FERTILITY, kontor->m_ID, 0);
    auto second = start(kSeeds, GAMEACTION_FERTILITY, kontor->m_ID, 0);
    EXPECT_EQ(first.first, GAMEACTIONRESULT_RUNNING);
    EXPECT_EQ(second.first, GAMEACTIONRESULT_RUNNING);
    EXPECT_EQ(record->CountPlaceholderFertilities(), 0);
    EXPECT_TRUE(first.second->Stop());
    EXPECT_EQ(record->CountPlaceholderFertilities(), 1) << "the seed's place is free again";
    fertilities.resize(before);
    // A construction plan whose time ends before the building is finished
    // destroys it: the house is one the player builds on its start island,
    // placed as the build menu's placement window posts it.
    // The start ship's first hold, its wood, goes ashore first, as its
    // unload click posts it: the house costs wood.
    const CHandle* startShip = Find(QuorTest::kStartShipGUID, 0);
    auto* shipProperty =
        startShip ? dynamic_cast<CPropertyShip*>(startShip->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    ASSERT_NE(shipProperty, nullptr);
    for (int32 tick = 0; tick < 600 && shipProperty->GetFirstTradePartner() != HomeKontor()->m_ID; ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_EQ(shipProperty->GetFirstTradePartner(), HomeKontor()->m_ID) << "the start ship lies at the Kontor";
    const int32 wood = CargoOf(startShip)->GetSlot(0).m_amount;
    ASSERT_TRUE(Load(startShip->m_ID, 0, -wood, 0));
    ASSERT_LT(CargoOf(startShip)->GetSlot(0).m_amount, wood) << "wood went ashore";
    CIsland* home = World()->GetIsland(kHomeIsland);
    CFixedVector3 at;
    ASSERT_TRUE(home && QuorTest::FindFreePlace(*World(), *home, 0, kHouse, -1, at)) << "a free place for a house";
    const std::vector<CHandle*> housesBefore = QueryObjectsOfGUID(kHouse, 0);
    m_Control->PostGameCommand(QuorTest::TestedBuildCommand(*World(), kHomeIsland, 0, {kHouse, at}));
    int32 house = 0;
    for (int32 tick = 0; tick < 5 && house == 0; ++tick) {
        ASSERT_TRUE(Tick());
        for (const CHandle* built : QueryObjectsOfGUID(kHouse, 0))
            if (std::find(housesBefore.begin(), housesBefore.end(), built) == housesBefore.end())
                house = built->m_ID;
    }
    ASSERT_NE(GetHandleByHID(house), nullptr) << "the build command built the house";
    auto plan = start(kPlan, GAMEACTION_CONSTRUCTIONPLAN, kontor->m_ID, house);
    EXPECT_EQ(plan.first, GAMEACTIONRESULT_RUNNING);
    EXPECT_NE(GetHandleByHID(house)->m_HandleFlags & CHandle::HANDLEFLAG_ITEM_CONTAINER, 0);
    EXPECT_TRUE(plan.second->Stop());
    EXPECT_FALSE(IsLivingObject(GetHandleByHID(house)));
    End();
}

// The foreign flag of player 0's Kontor, loaded into the trade ship that
// sailed there and raised from its slot.
TEST_F(GameActionPathTest, AForeignFlagShowsItsColourAgainAfterLoading)
{
    constexpr int32 kForeignFlag = 20013;
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* trader = Find(kTradeShip, 0);
    ASSERT_NE(trader, nullptr);
    const int32 shipHID = trader->m_ID;
    ASSERT_TRUE(SailToKontor(shipHID)) << "the trade ship lies at the Kontor";
    const int32 slot = LoadItem(shipHID, kForeignFlag);
    ASSERT_GE(slot, 0) << "the Kontor's foreign flag went into a slot of the ship";
    Use(shipHID, slot, 0);
    ASSERT_TRUE(Tick());
    ASSERT_NE(Factory().FindActionOfType(shipHID, GAMEACTION_FOREIGNFLAG), nullptr);
    const uint32 flagColour = Engine()->GetPlayer(1)->m_Color;
    auto colourOf = [](const CHandle* object) {
        const auto* mesh = dynamic_cast<const CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH));
        return mesh ? static_cast<int32>(mesh->GetColour()[0] * 255.0f + 0.5f) : -1;
    };
    EXPECT_EQ(colourOf(trader), static_cast<int32>((flagColour >> 16) & 0xFF));
    ASSERT_NO_FATAL_FAILURE(QuickSaveAndLoad());
    const CHandle* loaded = GetHandleByHID(shipHID);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(Factory().FindActionOfType(shipHID, GAMEACTION_FOREIGNFLAG), nullptr);
    EXPECT_EQ(colourOf(loaded), static_cast<int32>((flagColour >> 16) & 0xFF)) << "the flag colour again";
    End();
}
