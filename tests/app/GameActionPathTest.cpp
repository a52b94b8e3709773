// Item and talent actions in the running game on the bundled map: the item
// is used through the object command the main control posts, the action
// runs in the world manager's tick, ends by its time event and is kept by a
// savegame; the talents are upgraded and used through the console's lines.

#include "AppTestSupport.h"
#include "LevelStartTestSupport.h"

#include "Game/Actions/GameActionBoardingShip.h"
#include "Game/Actions/GameActionExpedition.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionShroudOfSmoke.h"
#include "Game/Actions/GameActionSimple.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestWorldAccess.h"
#include "al/ALRopes.h"
#include "app/DispatcherRoot.h"
#include "engine/files/LooseData.h"
#include "gui/managers/GUIWindowStates.h"
#include "pathplanner/PathplannerEngine.h"
#include "platform/File.h"
#include "tests/Game/GameEngineTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using QuestWorld::QueryObjectsOfGUID;

constexpr int32 kUseItem = 0x50000012;
constexpr int32 kTradeShip = 104001;
constexpr int32 kWarship = 110000;
constexpr int32 kBoardingWarship = 110010;
constexpr int32 kSmokePots = 20012;
constexpr int32 kPowderKeg = 20019;
constexpr int32 kBoardingHooks = 20010;
constexpr int32 kExpeditionChart = 20011;
constexpr int32 kSmokeTicks = 200;
constexpr int64 kTile = 4096;

CPropertyItemContainer* ItemsOf(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER)) : nullptr;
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
    // A free spot of open water for ships, with room around it.
    bool OpenWater(CFixedVector2& at) { return FindOpenWater(16 * kTile, at); }
    int32 Ship(int32 guid, int32 player, const CFixedVector2& at, int64 dz)
    {
        const CFixedVector3 position(at.m_x, 0, at.m_z + dz);
        return World()->CreateObjectHID("", 0, "", player, &position, 90 * kTile, guid, 0, 0);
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

    CTempHome m_Home;
    bool m_OldLoose = false;
};

} // namespace

TEST_F(GameActionPathTest, TheSmokeItemUsedThroughTheObjectCommandShroudsTheFleetUntilItsEffectTimeEnds)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* trader = Find(kTradeShip, 0);
    CHandle* warship = Find(kWarship, 0);
    ASSERT_TRUE(trader && warship);
    const int32 shipHID = trader->m_ID;
    CPropertyItemContainer* items = ItemsOf(trader);
    ASSERT_NE(items, nullptr);
    items->PutItem(kSmokePots, 0);
    ASSERT_EQ(items->GetSlotItem(0), kSmokePots);
    Use(shipHID, 0, 0);
    ASSERT_TRUE(Tick());
    auto* smoke = dynamic_cast<CGameActionShroudOfSmoke*>(Factory().FindActionOfType(shipHID, GAMEACTION_SHROUDOFSMOKE));
    ASSERT_NE(smoke, nullptr) << "the running action is bound to the ship";
    EXPECT_EQ(smoke->m_ItemInfo, (CGameActionItemInfo {kSmokePots, 0}));
    EXPECT_EQ(Factory().FindActionByItem(shipHID, 0, kSmokePots), smoke);
    EXPECT_TRUE(trader->IsHeld()) << "the smoking ship is locked";
    EXPECT_NE(trader->m_HandleFlags & CHandle::HANDLEFLAG_SHROUD, 0);
    EXPECT_EQ(smoke->m_ShroudRadius, 8 * kTile);
    EXPECT_TRUE(GameActionVisuals::HasEffect(smoke->m_SmokeEffectID));
    EXPECT_FALSE(smoke->m_Circle.IsShown()) << "no circle for a ship that is not selected";

    // The own warship five units away is hidden from the next tick on.
    ASSERT_TRUE(Tick());
    EXPECT_NE(warship->m_HandleFlags & CHandle::HANDLEFLAG_SHROUD, 0);
    EXPECT_EQ(smoke->m_AffectedObjects, (std::vector<int32> {warship->m_ID}));
    // Out of the cloud it is visible again one tick later.
    CFixedVector3 away = warship->m_Position;
    away.m_x += 30 * kTile;
    warship->SetPosition(away);
    ASSERT_TRUE(Tick());
    EXPECT_EQ(warship->m_HandleFlags & CHandle::HANDLEFLAG_SHROUD, 0);
    EXPECT_TRUE(smoke->m_AffectedObjects.empty());

    // The end event stops it after the item's effect time.
    for (int32 tick = 3; tick < kSmokeTicks + 2; ++tick)
        ASSERT_TRUE(Tick());
    EXPECT_EQ(Factory().FindActionOfType(shipHID, GAMEACTION_SHROUDOFSMOKE), nullptr);
    EXPECT_FALSE(trader->IsHeld());
    EXPECT_EQ(trader->m_HandleFlags & CHandle::HANDLEFLAG_SHROUD, 0);
    EXPECT_TRUE(Factory().GetActiveActions().empty());
    End();
}

TEST_F(GameActionPathTest, ASavegameWithARunningSmokeKeepsItsIdHolderAndEffectAfterLoading)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* trader = Find(kTradeShip, 0);
    ASSERT_NE(trader, nullptr);
    const int32 shipHID = trader->m_ID;
    ItemsOf(trader)->PutItem(kSmokePots, 1);
    Use(shipHID, 1, 0);
    ASSERT_TRUE(Tick());
    const CGameActionBase* running = Factory().FindActionOfType(shipHID, GAMEACTION_SHROUDOFSMOKE);
    ASSERT_NE(running, nullptr);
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

TEST_F(GameActionPathTest, APowderKegBlowsTheShipUpAndDamagesTheOwnFleetAroundIt)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* trader = Find(kTradeShip, 0);
    CHandle* warship = Find(kWarship, 0);
    ASSERT_TRUE(trader && warship);
    const int32 shipHID = trader->m_ID;
    const int32 warshipHID = warship->m_ID;
    const int32 before = warship->GetHitpoints();
    ItemsOf(trader)->PutItem(kPowderKeg, 0);
    Use(shipHID, 0, 0);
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

// The map's trade ship, sent off with the expedition chart through the
// object command, sails to the map's border and leaves: its position
// changes on the way and it is away before the bound.
TEST_F(GameActionPathTest, TheMapsTradeShipSailsOffOnAnExpeditionAndIsAway)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* ship = Find(kTradeShip, 0);
    ASSERT_NE(ship, nullptr);
    const int32 hid = ship->m_ID;
    ASSERT_NE(ItemsOf(ship), nullptr);
    ItemsOf(ship)->PutItem(kExpeditionChart, 0);
    ASSERT_EQ(ItemsOf(ship)->GetSlotItem(0), kExpeditionChart);
    const CFixedVector3 from = ship->m_Position;
    Use(hid, 0, 0);
    ASSERT_TRUE(Tick());
    auto* expedition = dynamic_cast<CGameActionExpedition*>(Factory().FindActionOfType(hid, GAMEACTION_EXPEDITION));
    ASSERT_NE(expedition, nullptr);
    EXPECT_EQ(expedition->m_ExpeditionState, CGameActionExpedition::STATE_SAILING);
    for (int32 i = 0; i < 30; ++i)
        ASSERT_TRUE(Tick());
    EXPECT_FALSE(CFixedVector3::Equals(GetHandleByHID(hid)->m_Position, from)) << "the ship sails";
    const int32 id = expedition->GetActionID();
    for (int32 tick = 0; tick < 1500 && Factory().FindAction(id) &&
                         expedition->m_ExpeditionState == CGameActionExpedition::STATE_SAILING;
         ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_NE(Factory().FindAction(id), nullptr);
    EXPECT_EQ(expedition->m_ExpeditionState, CGameActionExpedition::STATE_AWAY) << "it reached the border";
    End();
}

TEST_F(GameActionPathTest, ABoardingShipTakesTheEnemyShipOver)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CFixedVector2 at;
    ASSERT_TRUE(OpenWater(at));
    const int32 attacker = Ship(kBoardingWarship, 0, at, -6 * kTile);
    const int32 target = Ship(kWarship, 1, at, 6 * kTile);
    ASSERT_TRUE(GetHandleByHID(attacker) && GetHandleByHID(target));
    const size_t warshipsBefore = QueryObjectsOfGUID(kWarship, 0).size();
    Engine()->GetPlayer(0)->SetTreatyStatus(1, TREATY_WAR);
    Engine()->GetPlayer(1)->SetTreatyStatus(0, TREATY_WAR);
    ItemsOf(GetHandleByHID(attacker))->PutItem(kBoardingHooks, 0);
    Use(attacker, 0, target);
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
    for (int32 tick = 0; tick < 600 && Factory().FindAction(id); ++tick) {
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
            EXPECT_FALSE(boarding->GetRopes().empty());
            EXPECT_EQ(ItemsOf(GetHandleByHID(attacker))->GetSlotItem(0), 0) << "the hooks are used up";
        }
        if (fightAt < 0 && boarding->m_BoardingState == CGameActionBoardingShip::STATE_FIGHT) {
            fightAt = tick;
            CFixedVector3 between = GetHandleByHID(target)->m_Position;
            between.Subtract(GetHandleByHID(attacker)->m_Position);
            EXPECT_GE(between.Length(), CGameActionBoardingShip::kBandLow);
            EXPECT_LE(between.Length(), CGameActionBoardingShip::kBandHigh);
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
    EXPECT_EQ(QueryObjectsOfGUID(kWarship, 1).size(), 0u) << "player 1's warship now belongs to player 0";
    EXPECT_EQ(QueryObjectsOfGUID(kWarship, 0).size(), warshipsBefore + 1);
    End();
}

TEST_F(GameActionPathTest, UpgradingAllTalentsInvestsEachTreesHonourAndNeedsASingleHuman)
{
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
    player->SetResource(0, 1000);
    player->SetResource(1, 100);
    EXPECT_EQ(Run("game/executetalent(22002, 0)"), "OK");
    CTalent* active = player->m_TalentManager.FindTalentByGUID(22002);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(player->GetResource(0), 900);
    EXPECT_EQ(player->GetResource(1), 95);
    EXPECT_EQ(active->m_LastUseTime, Engine()->GetGameTime());
    EXPECT_EQ(Run("game/executetalent(99999, 0)"), "Error") << "no such talent";
    // Ready again 30 s of game time later.
    for (int32 tick = 0; tick < 300 && active->m_LastUseTime != 0; ++tick)
        ASSERT_TRUE(Tick());
    EXPECT_EQ(active->m_LastUseTime, 0);
    End();
}

TEST_F(GameActionPathTest, AWarehouseOwnersTollPaysOnceATradeReachesItsMinimum)
{
    constexpr int32 kKontor = 101001;
    constexpr int32 kToll = 20018;
    constexpr int32 kTools = 2;
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* kontor = Find(kKontor, 1);
    ASSERT_NE(kontor, nullptr);
    CWarehouse* storage = kontor->GetCity();
    ASSERT_NE(storage, nullptr);
    CPlayer* owner = Engine()->GetPlayer(1);
    kontor->ApplyEffect({kToll, 0, true, true});
    const int64 gold = owner->GetResource(0);
    const int32 tools = storage->GetStock(kTools);
    // Below the minimum of 10 tons nothing is paid; the entry is logged.
    CTradeLogEntry small(0);
    small.AddTrade(9, 9, false, 90, 0);
    World()->CommitTradeLog(small, kontor, 0);
    EXPECT_EQ(owner->GetResource(0), gold);
    EXPECT_EQ(storage->GetStock(kTools), tools);
    CTradeLogEntry enough(0);
    enough.AddTrade(9, 10, false, 100, 0);
    World()->CommitTradeLog(enough, kontor, 0);
    EXPECT_EQ(owner->GetResource(0), gold + 50);
    EXPECT_EQ(storage->GetStock(kTools), tools + 500);
    // At the owner's own warehouse there is no toll.
    World()->CommitTradeLog(enough, kontor, 1);
    EXPECT_EQ(owner->GetResource(0), gold + 50);
    End();
}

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
    // ForceTreaty against the holder's own owner fails; against player 1 it sets both sides.
    EXPECT_EQ(start(kForcedTreaty, GAMEACTION_FORCETREATY, trader->m_ID, 0).first, GAMEACTIONRESULT_FAILED);
    Engine()->GetPlayer(0)->SetTreatyStatus(1, TREATY_WAR);
    Engine()->GetPlayer(1)->SetTreatyStatus(0, TREATY_WAR);
    auto forced = start(kForcedTreaty, GAMEACTION_FORCETREATY, trader->m_ID, 1);
    EXPECT_EQ(forced.first, GAMEACTIONRESULT_RUNNING);
    EXPECT_EQ(Engine()->GetPlayer(0)->GetTreatyStatus(1), TREATY_PEACETREATY);
    EXPECT_EQ(Engine()->GetPlayer(1)->GetTreatyStatus(0), TREATY_PEACETREATY);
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
    // A construction plan whose time ends before the building is finished destroys it.
    CFixedVector3 at = kontor->m_Position;
    at.m_x -= 6 * kTile;
    const int32 house = World()->CreateObjectHID("", 0, "", 0, &at, 0, kHouse, 0, 0);
    ASSERT_NE(GetHandleByHID(house), nullptr);
    auto plan = start(kPlan, GAMEACTION_CONSTRUCTIONPLAN, kontor->m_ID, house);
    EXPECT_EQ(plan.first, GAMEACTIONRESULT_RUNNING);
    EXPECT_NE(GetHandleByHID(house)->m_HandleFlags & CHandle::HANDLEFLAG_ITEM_CONTAINER, 0);
    EXPECT_TRUE(plan.second->Stop());
    EXPECT_FALSE(IsLivingObject(GetHandleByHID(house)));
    End();
}

TEST_F(GameActionPathTest, AForeignFlagShowsItsColourAgainAfterLoading)
{
    constexpr int32 kForeignFlag = 20013;
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* trader = Find(kTradeShip, 0);
    ASSERT_NE(trader, nullptr);
    const int32 shipHID = trader->m_ID;
    ItemsOf(trader)->PutItem(kForeignFlag, 0);
    Use(shipHID, 0, 0);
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
