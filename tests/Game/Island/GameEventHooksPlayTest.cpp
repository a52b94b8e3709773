// The game event hooks reached through the running game on the bundled map:
// loot against the game engine's random table, a sunk ship's loot, the white
// flag of an attacked computer ship, a founded settlement and a destroyed
// trading post.
#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/GameEventHooks.h"
#include "Game/GameMessageQueue.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Player.h"
#include "Game/SharedRecords.h"
#include "data/FeatureDefinitions.h"
#include "data/QuestDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDefinitions.h"
#include "platform/WideString.h"

#include <fstream>

using namespace WalkingTest;

namespace
{
constexpr int32 kWarship = 110000;
constexpr int32 kItemPool = 200103;
constexpr int32 kWhiteFlag = 20014;
constexpr int32 kWorldPlayer = CPropertyObjectSpawner::kWorldPlayer;

CPropertyHitpoints* HitpointsOf(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyHitpoints*>(object->GetProperty(PROPERTYTYPE_HITPOINTS)) : nullptr;
}

const CPropertyTransport* TransportOf(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
}

CPropertyItemContainer* ItemsOf(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER)) : nullptr;
}

// The newest queued message of a text, or one with m_MsgId -1.
CGameMessage NewestMessage(CGameEngine& engine, int32 textId)
{
    CGameMessageQueue* queue = engine.GetMessageQueue();
    for (int32 i = 0; queue && i < queue->GetMessageCount(); ++i) {
        CGameMessage message;
        if (queue->GetMessage(i, message) && message.m_MsgId == textId)
            return message;
    }
    return CGameMessage();
}

class GameEventHooksPlayTest : public CWalkingWorld
{
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
        AddRewardPools();
    }
    // The reward pools of the definitions read after the world.
    void AddRewardPools()
    {
        ASSERT_NE(m_World->GetQuestManager(), nullptr);
        for (const auto& [guid, pool] : GetQuestDefinitions()->GetRewardPoolDefinitions())
            m_World->GetQuestManager()->GetRewardPoolManager().AddPool(pool);
    }
    void TearDown() override
    {
        // The test's profile values do not outlive the test.
        m_Engine.reset();
        CProfileDefinitions::GetInstance()->Load();
        CWalkingWorld::TearDown();
    }
    // The computer player's profile GUID, with the loot values given in an
    // override of it (its template keeps the rest).
    void OverrideLoot(int32 player, int32 shipPool, int32 shipChance, int32 kontorPool, int32 kontorChance)
    {
        const CProfileDataContainer* profile = m_Engine->GetPlayer(player)->GetProfileData();
        ASSERT_NE(profile, nullptr);
        bool has = false;
        const int32 guid = profile->GetStandardGUID(has);
        ASSERT_TRUE(has);
        std::filesystem::create_directories("mod");
        std::ofstream("mod/Loot.xml")
            << "<Assets><Asset><Template>ComputerOpponent</Template>"
               "<Values><Standard><Name>loot</Name><GUID>"
            << guid << "</GUID><DestroyKontorDropPool>" << kontorPool << "</DestroyKontorDropPool>"
            << "<DestroyKontorDropPercentage>" << kontorChance << "</DestroyKontorDropPercentage></Standard>"
            << "<ShipFight><ShipDropPool>" << shipPool << "</ShipDropPool><ShipDropItemPercentage>" << shipChance
            << "</ShipDropItemPercentage></ShipFight></Values></Asset></Assets>";
        ASSERT_TRUE(
            CProfileDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Loot.xml").c_str()));
        ASSERT_EQ(m_Engine->GetPlayer(player)->GetProfileData()->GetStandard()->GetDestroyKontorDropPool(), kontorPool);
    }
    // The HIDs of the world player's objects (flotsam among them).
    std::vector<int32> WorldObjects()
    {
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                                  objects);
        std::vector<int32> hids;
        for (CBaseObject* object : objects)
            if (object->m_PlayerID == kWorldPlayer)
                hids.push_back(object->m_ID);
        return hids;
    }
    // Open water where a drop finds room, the n-th from the world's centre outwards.
    CFixedVector2 DropWater(int32 n = 0)
    {
        const int32 cx = m_World->GetWorldWidth() / 2;
        const int32 cz = m_World->GetWorldHeight() / 2;
        for (int32 r = 0; r < cx; r += 8)
            for (int32 dx = -r; dx <= r; dx += 8)
                for (int32 dz = -r; dz <= r; dz += 8) {
                    const CFixedVector3 at((int64(cx + dx) << 12) + 2048, 0, (int64(cz + dz) << 12) + 2048);
                    if (CPropertyObjectSpawner::IsSpawnPositionFree(at, 4) && n-- == 0)
                        return CFixedVector2(at.m_x, at.m_z);
                }
        ADD_FAILURE() << "no open water";
        return CFixedVector2();
    }
    // An index whose next table value has the remainder modulo 100.
    static int32 IndexBefore(int32 remainder)
    {
        const uint16* table = CGameEngine::GetRandomTable();
        for (int32 i = 0; i < CGameEngine::kRandomTableSize; ++i)
            if (table[(i + 1) % CGameEngine::kRandomTableSize] % 100 == remainder)
                return i;
        ADD_FAILURE() << "no table value with remainder " << remainder;
        return 0;
    }
    void War(int32 a, int32 b)
    {
        m_Engine->GetPlayer(a)->SetTreatyStatus(b, TREATY_WAR);
        m_Engine->GetPlayer(b)->SetTreatyStatus(a, TREATY_WAR);
    }
    // The island of land cell 0 and the first active computer player with
    // nothing on it (-1 when none).
    int32 EmptyIslandFounder(int32& islandId)
    {
        const CFixedVector2 cell = LandCell(0);
        islandId = m_World->GetIslandIDAtPosition(CFixedVector3(cell.m_x, 0, cell.m_z));
        const CIsland* island = m_World->GetIsland(islandId);
        for (int32 id = 1; island && id < 8; ++id)
            if (const CPlayer* player = m_Engine->GetPlayer(id);
                player && player->IsActive() && island->CountObjects(id) == 0)
                return id;
        return -1;
    }
};
} // namespace

TEST_F(GameEventHooksPlayTest, LootDropsExactlyWhenTheNextTableValueIsBelowTheChance)
{
    CHandle* ship = Make(kWarship, DropWater(), 1);
    ASSERT_NE(ship, nullptr);
    struct SCase {
        int32 m_Remainder;
        int32 m_Chance;
        bool m_Drops;
    };
    const SCase cases[] = {{29, 30, true}, {30, 30, false}, {0, 1, true}, {0, 0, false}, {99, 100, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Remainder << " against " << c.m_Chance);
        const int32 before = IndexBefore(c.m_Remainder);
        m_Engine->SetRandomIndex(before);
        const int32 hid = GameEventHooks::DropLoot(m_Engine.get(), kItemPool, ship->m_ID, c.m_Chance);
        // One draw decides; the reward's own draws come after it.
        if (!c.m_Drops) {
            EXPECT_EQ(hid, 0);
            EXPECT_EQ(m_Engine->GetRandomIndex(), before + 1);
            continue;
        }
        CHandle* drop = GetHandleByHID(hid, m_World);
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->m_PlayerID, kWorldPlayer);
        EXPECT_LT(CFixedVector2::Distance(CFixedVector2(drop->m_Position.m_x, drop->m_Position.m_z),
                                          CFixedVector2(ship->m_Position.m_x, ship->m_Position.m_z)),
                  20 * kTile);
    }
    // No pool: no draw at all.
    m_Engine->SetRandomIndex(5);
    EXPECT_EQ(GameEventHooks::DropLoot(m_Engine.get(), 0, ship->m_ID, 100), 0);
    EXPECT_EQ(m_Engine->GetRandomIndex(), 5);
    // The index after 999 is 0.
    m_Engine->SetRandomIndex(CGameEngine::kRandomTableSize - 1);
    GameEventHooks::DropLoot(m_Engine.get(), kItemPool, ship->m_ID, 0);
    EXPECT_EQ(m_Engine->GetRandomIndex(), 0);
}

// A human player's ship sunk by a computer player's warship: the attacker's
// profile names the loot, dropped at the attacker.
TEST_F(GameEventHooksPlayTest, AHumanShipSunkByAComputerShipDropsTheProfilesLoot)
{
    ASSERT_EQ(m_Engine->GetPlayer(0)->m_Type, PLAYERTYPE_HUMAN);
    OverrideLoot(1, kItemPool, 100, 0, 0);
    War(0, 1);
    const CFixedVector2 at = DropWater();
    CHandle* victim = Make(kWarship, at, 0);
    CHandle* attacker = Make(kWarship, CFixedVector2(at.m_x + 4 * kTile, at.m_z), 1);
    ASSERT_NE(victim, nullptr);
    ASSERT_NE(attacker, nullptr);
    const std::vector<int32> before = WorldObjects();
    const int32 hid = victim->m_ID;
    HitpointsOf(victim)->ChangeHitpoints(-1000000, 1, attacker->m_ID, true);
    ASSERT_TRUE(TickUntil([&] { return m_World->FindObject(hid) == nullptr; }, 50));
    std::vector<int32> drops;
    for (int32 object : WorldObjects())
        if (std::find(before.begin(), before.end(), object) == before.end())
            drops.push_back(object);
    // The wreck's parts belong to the world player too; the loot carries an item.
    int32 loot = 0;
    for (int32 object : drops)
        if (const auto* cargo = TransportOf(GetHandleByHID(object, m_World)); cargo && !cargo->IsEmpty())
            ++loot;
    EXPECT_EQ(loot, 1);
}

TEST_F(GameEventHooksPlayTest, AComputerShipShowsItsWhiteFlagOnceAnAttackLeavesItAtItsThreshold)
{
    CPlayer* owner = m_Engine->GetPlayer(1);
    ASSERT_EQ(owner->m_Type, PLAYERTYPE_COMPUTER);
    ASSERT_NE(owner->GetProfileData()->GetItemUsage(), nullptr);
    // The template's threshold: 20 per cent.
    War(0, 1);
    const CFixedVector2 at = Sea(0);
    CHandle* ship = Make(kShip, at, 1);
    CHandle* attacker = Make(kWarship, CFixedVector2(at.m_x + 4 * kTile, at.m_z), 0);
    CPropertyItemContainer* items = ItemsOf(ship);
    ASSERT_NE(items, nullptr);
    ASSERT_GE(items->AddItem(kWhiteFlag), 0);
    CPropertyHitpoints* hitpoints = HitpointsOf(ship);
    const int32 max = hitpoints->GetMaxHitpoints();
    ASSERT_GT(max, 0);
    ASSERT_EQ(max % 100, 0);
    // 50, then 21 per cent left: not yet.
    hitpoints->ChangeHitpoints(-(max / 2), 1, attacker->m_ID, true);
    EXPECT_TRUE(items->HasItem(kWhiteFlag));
    hitpoints->ChangeHitpoints(-(max * 29 / 100), 1, attacker->m_ID, true);
    ASSERT_EQ(hitpoints->GetShare() * 100 / 10000, 21);
    EXPECT_TRUE(items->HasItem(kWhiteFlag));
    // 20 per cent left: the flag goes up, and the used flag leaves its socket.
    hitpoints->ChangeHitpoints(-(max / 100), 1, attacker->m_ID, true);
    ASSERT_EQ(hitpoints->GetShare() * 100 / 10000, 20);
    EXPECT_FALSE(items->HasItem(kWhiteFlag));
}

// A computer player's first trading post on an island: the local player hears
// of it when it knows the founder and explored the island; where it had not
// met the founder, having explored the island, it meets it instead; the
// second post founds nothing.
TEST_F(GameEventHooksPlayTest, AFirstTradingPostFoundsASettlementThatTheIslandsPlayersHearOf)
{
    struct SCase {
        bool m_Knows;
        bool m_Explored;
        bool m_Told;
        bool m_KnowsAfter;
    };
    const SCase cases[] = {
        {true, true, true, true}, {false, true, false, true}, {true, false, false, true}, {false, false, false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "knows " << c.m_Knows << " explored " << c.m_Explored);
        StartMap();
        AddRewardPools();
        const CFixedVector2 cell = LandCell(0);
        int32 islandId = -1;
        const int32 founder = EmptyIslandFounder(islandId);
        ASSERT_GE(founder, 0);
        CPlayer* local = m_Engine->GetPlayer(0);
        ASSERT_EQ(m_Engine->m_CurPlayerID, 0);
        local->SetFoundPlayer(founder, CFixedVector3(), c.m_Knows);
        m_World->SetExplorationStatus(islandId, 0, c.m_Explored ? 1 : 0);
        m_Engine->GetMessageQueue()->Clear();

        CHandle* post = Make(kWarehouse, cell, founder);
        ASSERT_NE(post, nullptr);
        std::vector<CGameMessage> told;
        for (int32 i = 0; i < m_Engine->GetMessageQueue()->GetMessageCount(); ++i) {
            CGameMessage message;
            if (m_Engine->GetMessageQueue()->GetMessage(i, message) && message.m_MsgId == 303510)
                told.push_back(message);
        }
        ASSERT_EQ(told.size(), c.m_Told ? 1u : 0u);
        if (c.m_Told) {
            EXPECT_EQ(told[0].m_playerID, founder);
            EXPECT_EQ(told[0].m_islandID, islandId);
            EXPECT_EQ(told[0].m_HID, post->m_ID);
        }
        EXPECT_EQ(local->HasFoundPlayer(founder), c.m_KnowsAfter);

        // The founder is on the island now: a second post founds nothing.
        local->SetFoundPlayer(founder, CFixedVector3(), false);
        m_World->SetExplorationStatus(islandId, 0, 1);
        m_Engine->GetMessageQueue()->Clear();
        ASSERT_NE(Make(kWarehouse, LandCell(40), founder), nullptr);
        EXPECT_EQ(m_Engine->GetMessageQueue()->GetMessageCount(), 0);
        EXPECT_FALSE(local->HasFoundPlayer(founder));
    }
}

// A player who first sees an island meets the players with a trading post
// on it; a second sight meets nobody, and a third party (an id above 7)
// meets nobody by looking.
TEST_F(GameEventHooksPlayTest, FirstSeeingAnIslandMeetsThePlayersWithATradingPostOnIt)
{
    struct SCase {
        int32 m_Explorer;
        bool m_SeenBefore;
        bool m_Meets;
    };
    const SCase cases[] = {{0, false, true}, {0, true, false}, {9, false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "explorer " << c.m_Explorer << " seen " << c.m_SeenBefore);
        StartMap();
        const CFixedVector2 cell = LandCell(0);
        int32 islandId = -1;
        const int32 founder = EmptyIslandFounder(islandId);
        ASSERT_GE(founder, 0);
        CPlayer* explorer = m_Engine->GetPlayer(c.m_Explorer);
        ASSERT_NE(explorer, nullptr);
        explorer->SetActive(true);
        // The post is founded unseen: the founding meets nobody.
        m_World->SetExplorationStatus(islandId, c.m_Explorer, 0);
        explorer->SetFoundPlayer(founder, CFixedVector3(), false);
        CHandle* post = Make(kWarehouse, cell, founder);
        ASSERT_NE(post, nullptr);
        ASSERT_FALSE(explorer->HasFoundPlayer(founder));
        m_World->SetExplorationStatus(islandId, c.m_Explorer, c.m_SeenBefore ? 1 : 0);
        m_World->OnIslandExplored(c.m_Explorer, islandId, POINT {2, 2});
        EXPECT_EQ(explorer->HasFoundPlayer(founder), c.m_Meets);
        // Meeting is mutual.
        EXPECT_EQ(m_Engine->GetPlayer(founder)->HasFoundPlayer(c.m_Explorer), c.m_Meets);
    }
}

// A computer player's trading post destroyed by the human player's warship
// draws its owner's trading-post loot: with a pool named in the profile the
// fall takes more of the game engine's random table than without, and the
// same fall of a post without that pool takes none for loot.
TEST_F(GameEventHooksPlayTest, ATradingPostDestroyedByAShipDrawsItsOwnersLoot)
{
    int32 used[2] = {0, 0};
    for (const bool pool : {false, true}) {
        SCOPED_TRACE(pool ? "with a pool" : "without a pool");
        StartMap();
        AddRewardPools();
        CHandle* post = Kontor(1, 1);
        if (!post)
            post = Make(kWarehouse, LandCell(0), 1);
        ASSERT_NE(post, nullptr);
        OverrideLoot(1, 0, 0, pool ? kItemPool : 0, 100);
        War(0, 1);
        CHandle* attacker = Make(kWarship, Sea(0), 0);
        ASSERT_NE(attacker, nullptr);
        m_Engine->SetRandomIndex(0);
        HitpointsOf(post)->ChangeHitpoints(-1000000, 1, attacker->m_ID, true);
        used[pool] = m_Engine->GetRandomIndex();
    }
    // The chance draw, then the pool's own draw.
    EXPECT_GE(used[1], used[0] + 2);
}

TEST_F(GameEventHooksPlayTest, AnAttackedAndSunkHumanShipReachesTheNewsAboutItself)
{
    War(0, 1);
    ASSERT_EQ(m_Engine->m_CurPlayerID, 0);
    const CFixedVector2 at = DropWater();
    CHandle* victim = Make(kWarship, at, 0);
    CHandle* attacker = Make(kWarship, CFixedVector2(at.m_x + 4 * kTile, at.m_z), 1);
    ASSERT_NE(victim, nullptr);
    ASSERT_NE(attacker, nullptr);
    m_Engine->GetMessageQueue()->Clear();
    const int32 hid = victim->m_ID;
    const CFixedVector3 where = victim->m_Position;
    const CZQStringW name = victim->GetHandleName();

    HitpointsOf(victim)->ChangeHitpoints(-1000, 1, attacker->m_ID, true);
    const CGameMessage attacked = NewestMessage(*m_Engine, 304000);
    ASSERT_EQ(attacked.m_MsgId, 304000);
    EXPECT_EQ(attacked.m_type, 3);
    EXPECT_EQ(attacked.m_HID, hid);
    EXPECT_EQ(attacked.m_GUID, kWarship);
    EXPECT_TRUE(attacked.m_customString == name);
    EXPECT_EQ(attacked.m_EventPosition.m_x, where.m_x);
    EXPECT_EQ(attacked.m_EventPosition.m_z, where.m_z);

    HitpointsOf(victim)->ChangeHitpoints(-1000000, 1, attacker->m_ID, true);
    ASSERT_TRUE(TickUntil([&] { return m_World->FindObject(hid) == nullptr; }, 50));
    const CGameMessage sunk = NewestMessage(*m_Engine, 304020);
    ASSERT_EQ(sunk.m_MsgId, 304020);
    EXPECT_EQ(sunk.m_HID, hid);
    EXPECT_EQ(sunk.m_GUID, kWarship);
    EXPECT_EQ(sunk.m_traderouteID, -1);
    EXPECT_EQ(sunk.m_EventPosition.m_x, where.m_x);
}

// A computer player that first sees the local player's trading post brings
// the news of the contact, about itself and the local player.
TEST_F(GameEventHooksPlayTest, AComputerPlayerFindingTheLocalPlayersPostIsNews)
{
    StartMap();
    const int32 local = m_Engine->m_CurPlayerID;
    const CFixedVector2 cell = LandCell(0);
    const int32 islandId = m_World->GetIslandIDAtPosition(CFixedVector3(cell.m_x, 0, cell.m_z));
    int32 finder = -1;
    for (int32 id = 1; id < 8 && finder < 0; ++id)
        if (const CPlayer* player = m_Engine->GetPlayer(id);
            player && player->IsActive() && player->m_Type == PLAYERTYPE_COMPUTER)
            finder = id;
    ASSERT_GE(finder, 0);
    CPlayer* computer = m_Engine->GetPlayer(finder);
    m_World->SetExplorationStatus(islandId, finder, 0);
    computer->SetFoundPlayer(local, CFixedVector3(), false);
    ASSERT_NE(Make(kWarehouse, cell, local), nullptr);
    ASSERT_FALSE(computer->HasFoundPlayer(local));
    m_Engine->GetMessageQueue()->Clear();
    m_World->OnIslandExplored(finder, islandId, POINT {2, 2});
    ASSERT_TRUE(computer->HasFoundPlayer(local));
    const CGameMessage contact = NewestMessage(*m_Engine, 303522);
    ASSERT_EQ(contact.m_MsgId, 303522);
    EXPECT_EQ(contact.m_playerID, finder);
    EXPECT_EQ(contact.m_playerID2, local);
}
