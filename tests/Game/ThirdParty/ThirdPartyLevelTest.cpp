// The third parties in a game started through the level start on the
// bundled map: a treaty change between players 0 and 1 reaches player 1's
// party data, which counts the call and posts its profile's message.

#include "tests/Game/GameEngineTestSupport.h"
#include "tests/Game/UnloadedDefinitions.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>

namespace
{

// The profile GUID that the bundled map has to give player 1. The first test stops early when
// another profile sits in that slot, because the messages it checks belong to this one.
constexpr int32 kAdmiral = 30002;

// Builds the engine but leaves InitLevel to each test, so that a test can change global settings
// before the level starts.
class ThirdPartyLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the game folder copy is entered, so that TearDown can put the process back
        // where it was for the next test.
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        // A failed load leaves SetUp at once. GoogleTest then skips the test body but still runs
        // TearDown, where resetting the still empty m_Engine does nothing.
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        // The parameters are global to the process, so they start from defaults here before the
        // map string fills them, and TearDown clears them again.
        g_GameCreateParameters = CGameCreateParameters();
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
    }
    void TearDown() override
    {
        // The engine has to go first, while the profiles and features its objects were built from
        // are still loaded.
        m_Engine.reset();
        QuorTest::UnloadProfilesAndFeatures();
        g_GameCreateParameters = CGameCreateParameters();
        std::filesystem::current_path(m_OldFolder);
    }

    std::filesystem::path m_OldFolder;
    CTestRootDispatcher m_Root;
    CRecordingMainControl m_Link;
    // Declared after m_Root and m_Link, whose addresses it is given: members are destroyed in
    // reverse order, so both outlive the engine.
    std::unique_ptr<CGameEngine> m_Engine;
};

} // namespace

TEST_F(ThirdPartyLevelTest, ATreatyChangeOnTheBundledMapReachesPlayerOnesParty)
{
    ASSERT_TRUE(m_Engine->InitLevel(CZQStringW(u"data/maps/FirstIsles.www"), false, false));
    CPlayer* human = m_Engine->GetPlayer(0);
    CPlayer* admiral = m_Engine->GetPlayer(1);
    ASSERT_NE(human, nullptr);
    ASSERT_NE(admiral, nullptr);
    ASSERT_EQ(m_Engine->m_CurPlayerID, 0);
    CThirdPartyData* party = admiral->GetThirdPartyData();
    ASSERT_NE(party, nullptr);
    ASSERT_EQ(party->m_ProfileGUID, kAdmiral);
    // The game runs a while; the two meet.
    for (int32 tick = 0; tick < 20; ++tick)
        m_Engine->SimulateTick();
    // The acquaintance is set in both directions, since each player keeps its own record of whom
    // it has found.
    admiral->SetFoundPlayer(0, CFixedVector3(), true);
    human->SetFoundPlayer(1, CFixedVector3(), true);

    // Picks a status that differs from the present one, so that the call below is a real change.
    // Anything below TREATY_ALLIANCETREATY is raised to it and should count as accepted; an
    // alliance or more falls to peace and should count as dissolved.
    const int32 treaty = human->GetTreatyStatus(1) < TREATY_ALLIANCETREATY ? TREATY_ALLIANCETREATY : TREATY_PEACETREATY;
    const int32 type = treaty == TREATY_ALLIANCETREATY ? ThirdPartyMessageType::TREATY_ACCEPTED
                                                       : ThirdPartyMessageType::TREATY_DISSOLVED;
    CThirdPartyMessage* definition = party->GetList(type)->GetAt(0);
    ASSERT_NE(definition, nullptr);
    // The counter is read first and compared as a difference, because the ticks before may already
    // have counted calls. Index 0 is the human's player ID.
    const int32 before = definition->m_CallCount[0];
    human->SetTreatyStatus(1, treaty);
    EXPECT_EQ(definition->m_CallCount[0], before + 1);
    // A posted message may be showing already or still be waiting for its time, so both the shown
    // and the delayed entries are searched for the trigger.
    const CThirdMessageList* window = m_Engine->GetThirdMessageList();
    bool posted = false;
    for (int32 i = 0; i < window->GetMessageCount(); ++i)
        posted = posted || window->GetMessageAt(i)->m_ThirdPartyTrigger == type;
    for (int32 i = 0; i < window->GetDelayedCount(); ++i)
        posted = posted || window->GetDelayedAt(i)->m_ThirdPartyTrigger == type;
    EXPECT_TRUE(posted) << "the admiral's message for the treaty is in the list";
}

TEST_F(ThirdPartyLevelTest, TheLevelsStartTreatiesFireNoTreatyMessages)
{
    // The level start sets the corsairs at war with everybody; nobody acted,
    // so no treaty message may fire and gate itself into the played game.
    // With the player's setting that every party is known, each party knows
    // the corsairs from the start.
    struct SAllKnown {
        // The flag is static and would leak into later tests. The destructor clears it on every
        // way out of the test, including the early return of a failed ASSERT.
        SAllKnown() { s_AllPlayersKnown = true; }
        ~SAllKnown() { s_AllPlayersKnown = false; }
    } allKnown;
    // SetUp built its engine before the flag was set, so a new one is made under it. The explicit
    // reset matters: assigning the result of make_unique alone would construct the second engine
    // while the first still exists.
    m_Engine.reset();
    m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
    ASSERT_TRUE(m_Engine->InitLevel(CZQStringW(u"data/maps/FirstIsles.www"), false, false));
    CPlayer* admiral = m_Engine->GetPlayer(1);
    ASSERT_NE(admiral, nullptr);
    CThirdPartyData* party = admiral->GetThirdPartyData();
    ASSERT_NE(party, nullptr);
    for (const int32 type : {ThirdPartyMessageType::TREATY_ACCEPTED, ThirdPartyMessageType::TREATY_DISSOLVED}) {
        CThirdPartyMessageList* list = party->GetList(type);
        ASSERT_NE(list, nullptr);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_GT(list->GetCount(), 0) << "type " << type;
        for (int32 index = 0; index < list->GetCount(); ++index) {
            const CThirdPartyMessage* definition = list->GetAt(index);
            EXPECT_EQ(definition->m_NextShowTime, 0) << "type " << type;
            // Runs over the whole array and not just the players on the map, so a call counted for
            // any slot is found.
            for (size_t player = 0; player < std::size(definition->m_CallCount); ++player)
                EXPECT_EQ(definition->m_CallCount[player], 0) << "type " << type << ", player " << player;
        }
    }
}
