// The player's ships, towers and effects, its goals against the residents of
// an island, and the diplomatic actions with one draw each.

#include "Game/Player.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Island/Island.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsUnits.h"

#include <gtest/gtest.h>

namespace
{

// The same asset also serves as the troop and as the type that an effect applies to.
constexpr int32 kShipGUID = 104101;
constexpr int32 kMerchant = 30001; // a profile with a diplomacy group
constexpr int32 kAdmiral = 30002;

// Island 0 covers the whole 64 x 64 world, so whatever Make places stands on it. Player 0 is human
// and active before each test body runs.
class PlayerObjectsTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        Player(0)->SetActive(true);
    }
    // Positions are fixed-point with 4096 units to a tile, so 4096 * 8 + 2048 is the middle of
    // tile 8. Each object lands on that same spot and belongs to player 0. The result is the
    // object's id, not a pointer.
    int32 Make(int32 guid)
    {
        const CFixedVector3 at(4096 * 8 + 2048, 0, 4096 * 8 + 2048);
        return World()->CreateObjectHID("", 0, "", 0, &at, 0, guid, 0, 0);
    }
    // Peeks at the entry after the current random index without moving the index, so it has to be
    // called before the action whose draw it predicts. The result lies between 0 and 99.
    int32 NextDraw() const { return static_cast<int32>(RandomTableAt(m_Engine->GetRandomIndex() + 1) % 100); }

    CIsland* m_Island = nullptr;
};

// Answers 0 for an unknown asset or one without AI data, so callers need no null check.
int32 SeaStrength(int32 guid)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    return asset && asset->GetAIInfos() ? asset->GetAIInfos()->GetSeaStrength() : 0;
}

} // namespace

TEST_F(PlayerObjectsTest, AShipAddedTwiceIsRemovedTwiceWithItsStrength)
{
    CPlayer* player = Player(0);
    const int32 ship = Make(kShipGUID);
    ASSERT_GT(ship, 0);
    const int32 strength = SeaStrength(kShipGUID);
    // The ship registered itself when it was made; count from an empty list.
    player->m_Ships.clear();
    // The strength is a sum kept beside the list. Clearing the list does not touch it, so both
    // have to be reset together.
    player->m_FleetStrength = 0;
    player->AddShip(ship);
    player->AddShip(ship);
    EXPECT_EQ(player->m_FleetStrength, 2 * strength);
    // This id is listed as well, which makes three entries: the ship twice and 999999. It
    // contributes no strength, as its removal below shows.
    player->AddShip(999999);
    EXPECT_EQ(player->m_Ships.size(), 3u);
    // One call takes out both entries of the ship and subtracts its strength for each, so the sum
    // returns from twice the strength to 0.
    player->RemoveShip(ship);
    EXPECT_EQ(player->m_Ships, (std::vector<int32> {999999}));
    EXPECT_EQ(player->m_FleetStrength, 0);
    player->RemoveShip(999999);
    EXPECT_EQ(player->m_FleetStrength, 0);
}

TEST_F(PlayerObjectsTest, TowersAndFortsAreListedOnce)
{
    CPlayer* player = Player(0);
    // Unlike ships, towers and forts are kept without duplicates and in the order they were added,
    // so a single removal is enough.
    player->AddTower(5);
    player->AddTower(5);
    player->AddTower(6);
    player->AddFort(7);
    player->AddFort(7);
    EXPECT_EQ(player->m_Towers, (std::vector<int32> {5, 6}));
    EXPECT_EQ(player->m_Forts, (std::vector<int32> {7}));
    player->RemoveTower(5);
    player->RemoveFort(7);
    EXPECT_EQ(player->m_Towers, (std::vector<int32> {6}));
    EXPECT_TRUE(player->m_Forts.empty());
}

TEST_F(PlayerObjectsTest, TroopsCountOnTheirIsland)
{
    CPlayer* player = Player(0);
    const int32 troop = Make(kShipGUID);
    player->AddTroop(troop);
    EXPECT_EQ(m_Island->GetTroopCount(0), 1);
    // The troop shows up in the second number of the pair; the first stays 0.
    EXPECT_EQ(m_Island->GetPlayerCounterPair(0), (std::pair<int32, int32> {0, 1}));
    player->RemoveTroop(troop, 0);
    // Removing a troop that is already gone must leave the count at 0 instead of taking it to -1.
    player->RemoveTroop(troop, 0);
    EXPECT_EQ(m_Island->GetTroopCount(0), 0);
}

TEST_F(PlayerObjectsTest, RemovingTheLastEffectOfAGUIDDropsItsList)
{
    CPlayer* player = Player(0);
    const auto& features = CFeatureDefinitions::GetInstance()->GetFeatures();
    ASSERT_FALSE(features.empty());
    CObjectEffect effect;
    // Any loaded feature will do here. The assertion above guards the access to the first one.
    effect.m_UpgradeGUID = features.begin()->first;
    player->AddGUIDEffect(effect, {kShipGUID, 102001}, 1);
    ASSERT_NE(player->GetGUIDUpgrades(kShipGUID), nullptr);
    // Only one of the two GUIDs loses the effect. Its lookup then answers null rather than an
    // empty list, while 102001 keeps its own entry.
    player->RemoveGUIDEffect(effect, {kShipGUID}, 1);
    EXPECT_EQ(player->GetGUIDUpgrades(kShipGUID), nullptr);
    EXPECT_NE(player->GetGUIDUpgrades(102001), nullptr);
    player->AddGlobalEffect(effect);
    EXPECT_FALSE(player->m_GlobalUpgrades.IsEmpty());
    player->RemoveGlobalEffect(effect);
    EXPECT_TRUE(player->m_GlobalUpgrades.IsEmpty());
}

TEST_F(PlayerObjectsTest, ResidentRequirementsCompareLevelThenCount)
{
    ASSERT_NE(g_pBalancing, nullptr);
    const int32 peasant = IntermediateLevelFromName("IntermediatePeasantLevel", -1);
    const int32 cider = IntermediateLevelFromName("IntermediateCider", -1);
    const int32 citizen = IntermediateLevelFromName("IntermediateCitizenLevel", -1);
    const int32 nomad = IntermediateLevelFromName("IntermediateNomadLevel", -1);
    struct SCase {
        int32 m_Level;
        int32 m_Count;
        int32 m_Goal;
        int32 m_Player;
        bool m_Met;
    };
    // A goal is a level with a count: at level 7 one resident meets the peasant goal, but cider
    // needs 60. A resident of level 8 also meets the peasant goal, yet a larger number is not
    // always enough, as level 7 does not meet the nomad goal that level 4 does. Player 9 has no
    // residents on the island, and the goals -1 and 108 are not met.
    const SCase cases[] = {
        {7, 0, peasant, 0, false},  {7, 1, peasant, 0, true},  {7, 59, cider, 0, false}, {7, 60, cider, 0, true},
        {8, 1, peasant, 0, true},   {7, 60, citizen, 0, false}, {7, 60, nomad, 0, false}, {4, 1, nomad, 0, true},
        {7, 60, peasant, 9, false}, {7, 60, -1, 0, false},     {7, 60, 108, 0, false},
    };
    for (const SCase& c : cases) {
        // A new island for each case keeps the residents of earlier cases out of the count.
        CIsland island(5, World());
        island.ChangeResidents(0, c.m_Level, c.m_Count, 3);
        EXPECT_EQ(Player(0)->MeetsResidentRequirement(c.m_Goal, &island, c.m_Player), c.m_Met)
            << c.m_Level << " x " << c.m_Count << " goal " << c.m_Goal;
    }
}

TEST_F(PlayerObjectsTest, GoalsOnceReachedStayAndTheSwitchCountsThemAll)
{
    CPlayer* player = Player(0);
    const int32 cider = IntermediateLevelFromName("IntermediateCider", -1);
    EXPECT_FALSE(player->IsIntermediateLevelReached(cider));
    EXPECT_TRUE(player->UpdateIntermediateLevels(7, 60));
    EXPECT_TRUE(player->IsIntermediateLevelReached(cider));
    // The update answers true only when it records something new. Repeating it, or reporting fewer
    // residents, answers false and does not take the goal back.
    EXPECT_FALSE(player->UpdateIntermediateLevels(7, 60));
    EXPECT_FALSE(player->UpdateIntermediateLevels(7, 1));
    EXPECT_TRUE(player->HasIntermediateLevel(cider));
    const int32 book = IntermediateLevelFromName("IntermediateBook", -1);
    // With the switch on, the query answers true for a goal this test has not recorded for the
    // player.
    World()->SetAllIntermediateLevelsReached(true);
    EXPECT_TRUE(player->IsIntermediateLevelReached(book));
    World()->SetAllIntermediateLevelsReached(false);
    player->SetIntermediateLevel(true, book);
    // The 9 comes from the book goal set just above, since the residents reported earlier were
    // only of level 7.
    EXPECT_EQ(World()->GetHighestResidentLevelReached(0), 9);
    player->NoteCityStatus(3);
    // The lower status must not replace the 3, because the field keeps the maximum.
    player->NoteCityStatus(2);
    EXPECT_EQ(player->m_highestCityStatusEver, 3);
}

TEST_F(PlayerObjectsTest, IngratiateAndIntimidateDrawOnceAndMoveTheReputation)
{
    CPlayer* actor = Player(0);
    CPlayer* target = Player(9);
    ASSERT_NE(target, nullptr);
    target->SetProfile(kMerchant);
    target->SetActive(true);
    ASSERT_NE(target->m_KIProfile, nullptr);
    // A twin of the target takes the same reputation changes directly.
    CPlayer* twin = Player(11);
    // The twin needs the same profile so that equal changes give equal reputations. It lives
    // through all rounds of both actions and so gathers the same history as the target.
    twin->SetProfile(kMerchant);
    using Action = bool (CPlayer::*)(int32, int32, int32, int32);
    struct SCase {
        Action m_Action;
        int32 m_Kind;
    };
    for (const SCase& c : {SCase {&CPlayer::Ingratiate, DIPLOMACYACTION_INGRATIATE},
                           SCase {&CPlayer::Intimidate, DIPLOMACYACTION_INTIMIDATE}}) {
        for (int32 round = 0; round < 3; ++round) {
            // The chance comes from the target's behaviour towards player 0 and is read before the
            // action, which may change the reputation.
            const int32 chance = std::min(target->m_DiplomacyBehaviour.GetChance(c.m_Kind, 0), 100);
            const int32 draw = NextDraw();
            const int32 index = m_Engine->GetRandomIndex();
            const bool success = (actor->*c.m_Action)(9, 100, 2, -3);
            // The index wraps at 1000, so a draw at 999 leads back to 0.
            EXPECT_EQ(m_Engine->GetRandomIndex(), (index + 1) % 1000);
            // Equality counts as success: a chance of 0 still succeeds on a draw of 0, and 99 or
            // more cannot fail.
            EXPECT_EQ(success, chance >= draw) << round;
            // The arguments 2 and -3 reach the reputation a hundredfold, as 200 and -300.
            twin->ChangeReputation(0, success ? 200 : -300);
            EXPECT_EQ(target->GetReputation(0), twin->GetReputation(0)) << round;
        }
    }
    // A target without a profile: no draw, no change.
    const int32 index = m_Engine->GetRandomIndex();
    EXPECT_FALSE(actor->Ingratiate(3, 100, 2, -3));
    EXPECT_EQ(m_Engine->GetRandomIndex(), index);
}

TEST_F(PlayerObjectsTest, DenigrateNeedsAComputerListenerWithDiplomacy)
{
    CPlayer* actor = Player(0);
    CPlayer* target = Player(1);
    target->SetType(PLAYERTYPE_HUMAN);
    target->SetActive(true);
    const int32 index = m_Engine->GetRandomIndex();
    // No computer player is there to listen yet, so the action fails without using up a draw, and
    // the index stays valid for the check further down.
    EXPECT_FALSE(actor->Denigrate(1, 100, 5, -5));
    EXPECT_EQ(m_Engine->GetRandomIndex(), index);
    CPlayer* listener = Player(10);
    listener->SetProfile(kAdmiral);
    listener->SetActive(true);
    ASSERT_EQ(listener->m_Type, PLAYERTYPE_COMPUTER);
    // Here the chance comes from the actor's own behaviour towards the target, not from the
    // target's as with the other two actions.
    const int32 chance = std::min(actor->m_DiplomacyBehaviour.GetChance(DIPLOMACYACTION_DENIGRATE, 1), 100);
    const int32 draw = NextDraw();
    CPlayer* listenerTwin = Player(12);
    listenerTwin->SetProfile(kAdmiral);
    CPlayer* targetTwin = Player(2);
    targetTwin->SetType(PLAYERTYPE_HUMAN);
    const bool success = actor->Denigrate(1, 100, 5, -5);
    EXPECT_EQ(m_Engine->GetRandomIndex(), (index + 1) % 1000);
    EXPECT_EQ(success, chance >= draw);
    // Success changes what the listener thinks of player 1, by 5 * 100. Failure changes what the
    // target thinks of the actor, by -5 * 100. The draw decides which branch a run checks.
    if (success) {
        listenerTwin->ChangeReputation(1, 500);
        EXPECT_EQ(listener->GetReputation(1), listenerTwin->GetReputation(1));
    } else {
        targetTwin->ChangeReputation(0, -500);
        EXPECT_EQ(target->GetReputation(0), targetTwin->GetReputation(0));
    }
}

TEST_F(PlayerObjectsTest, WithoutThirdPartyDataTheForwardsAnswerMinusOne)
{
    CPlayer* player = Player(0);
    EXPECT_EQ(player->HandlePlayerAction(1, 0, 1, -1, {}, {}, 0, {}, -1, 0), -1);
    EXPECT_EQ(player->HandleQuestAction(1, 52, 0, 1, {}, {}), -1);
    EXPECT_EQ(player->HandleTreatyAction(82, 0, 1, 2, -1, 0, {}, {}, 0), -1);
    // The factor falls back to 100 where the three handlers above answer -1.
    EXPECT_EQ(player->GetDiplomacyActionFactor(2, 1), 100);
}
