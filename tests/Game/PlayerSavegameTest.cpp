/*
 * Sends saved players through the savegame archive, in XML and in binary, and pins both the order
 * of the written elements and the values that come back. The parameterised test fills one player
 * with values away from the defaults, writes it, reads it into a player with another index and
 * compares the bytes of a second write. The reading test edits the XML text first, to fix what
 * missing, surplus and unknown elements do. The last test moves a whole set of players into a
 * second engine through one archive and puts g_GameEngine back afterwards.
 */
#include "Game/Player.h"

#include "PlayerTestSupport.h"

#include "Game/Cataclysm.h"
#include "Game/KIEngine/KIProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The member elements of a saved player in the order of the savegame form.
const std::vector<std::string> kElementOrder = {
    "m_IsPlayerActive", "m_PlayerID", "m_Type", "m_NationID", "m_Color", "m_symbolGUID", "m_symbolTextureFileName",
    "m_Handicap", "m_Team", "m_GameEndStatus", "m_ChatMask", "m_Name", "m_selectionGroupManager", "m_Resource",
    "m_Ships", "m_Troops", "m_Towers", "m_Forts", "m_LastWarTime", "m_endOfLastWarTime", "m_LastAttackingPlayer",
    "m_LastAttackedHID", "m_ThirdPartyTriggerEnabled", "m_ReputationMin", "m_ReputationMax", "m_ProfileGUID",
    "m_CurrentTreatyStartTime", "m_UsingPlayer", "m_DiplomacyBehaviour", "m_FirstTimeActionUsed",
    "m_LastTimeActionUsed", "m_FleetStrength", "m_SolvedQuestsByPlayer", "PlayerRelations", "m_UsedPlayerProfile",
    "m_OfferTreaty", "m_OfferID", "m_TributeOrder", "m_TreatyStatus", "m_Reputation", "m_FoundPlayer",
    "m_DemandedAssistancePlayer", "m_TributePaidCount", "m_TributeOrderCount", "m_IceAgeStopTime",
    "m_CallForHelpEndTime", "m_DiplomacyDetected", "m_WasKontorActivatedByPlayer", "m_minMorale", "m_maxMorale",
    "m_LastAttackTime", "m_LastAttackedHID", "m_ReputationEnabled", "m_KillCount", "m_KontorCount", "m_Description",
    "m_IntermediateLevels", "m_WaresTraded", "m_GlobalGUIDUpgrades", "m_UsedItems", "m_GlobalUpgrades",
    "m_tradeRouteManager", "m_TalentManager", "m_TreatyEndTime", "m_DiplomacySuccessBonus",
    "m_CheckDamageIntervalTime", "m_CheckFireCataclysmLastTime", "m_CheckInfectionIntervallTime",
    "m_CheckPlagueCataclysmLastTime", "m_PlagueEnabled", "m_FireEnabled", "m_StartedQuestMissions",
    "m_SolvedQuestMissions", "m_CurrentCataclysms", "m_UsedGUIDs", "m_highestCityStatusEver", "m_PlayerCounter",
    "m_ThirdPartyData", "GameStats", "HonorAchievementGUIDs", "m_lastTradeIslandID",
};

// The parameter picks the archive form: true is binary, false is XML. The same test body therefore
// holds for both writers and both readers.
class PlayerSavegameTest : public CBundledGameTest, public ::testing::WithParamInterface<bool>
{
protected:
    // A computer player with every saved member away from its default.
    void SetAllMembers(CPlayer& p)
    {
        // Has to come first: SetProfile also sets type, nation, coat of arms and reputations.
        // Called later, it would replace the m_Reputation values of the loop below with the
        // profile's 3000.
        p.SetProfile(30004);
        p.m_IsPlayerActive = true;
        p.m_Color = 0xFF102030u;
        p.m_Handicap = 3;
        p.m_Team = 2;
        p.m_GameEndStatus = 0;
        p.m_ChatMask = 0x15;
        p.m_Name = CZQStringW("Corsair");
        // Filling group 4 and leaving its neighbours alone shows that the index of a group
        // survives, not just its content.
        p.m_selectionGroupManager->m_Groups[4].m_hidList = {91, 92};
        p.m_selectionGroupManager->m_Groups[4].m_groupName = CZQStringW("Raiders");
        // A plain amount, a negative one and the largest one that SetResourceRaw stores without
        // clamping.
        p.SetResourceRaw(0, 12345);
        p.SetResourceRaw(1, -777);
        p.SetResourceRaw(2, CPlayer::kResourceLimit);
        p.m_Ships = {101, 102};
        p.m_Troops = {201};
        p.m_Towers = {301};
        p.m_Forts = {401, 402};
        p.m_LastWarTime = 11;
        p.m_endOfLastWarTime = 12;
        p.m_LastAttackingPlayer = 4;
        p.m_LastAttackedHID = 555;
        p.m_ThirdPartyTriggerEnabled = false;
        p.m_ReputationMin = 100;
        p.m_ReputationMax = 9000;
        // Values are derived from the index, so a table read back shifted by one place gives
        // different bytes. Player 7 gets reputation 100 * 7 + 1 = 701, for example, and treaty (7
        // + 3) % 8 = 2.
        for (int32 i = 0; i < CPlayer::kPlayerCount; ++i) {
            p.m_CurrentTreatyStartTime[i] = 1000 + i;
            p.m_SolvedQuestsByPlayer[i] = i % 3;
            p.m_Relations[i] = i % 6;
            p.m_OfferTreaty[i] = i % 8;
            p.m_OfferID[i] = 50 + i;
            p.m_TributeOrder[i] = 10 * i;
            p.m_TreatyStatus[i] = (i + 3) % 8;
            p.m_Reputation[i] = 100 * i + 1;
            p.m_FoundPlayer[i] = i % 2;
            p.m_DemandedAssistancePlayer[i] = i;
            p.m_TributePaidCount[i] = 2 * i;
            p.m_TributeOrderCount[i] = 3 * i;
            p.m_IceAgeStopTime[i] = 4 * i;
            p.m_CallForHelpEndTime[i] = 5 * i;
            p.m_DiplomacyDetected[i] = 6 * i;
            p.m_WasKontorActivatedByPlayer[i] = (i + 1) % 2;
            p.m_WaresTraded[i] = 7 * i;
            p.m_TreatyEndTime[i] = 8 * i;
        }
        p.m_UsingPlayer = 3;
        p.m_DiplomacyBehaviour.m_Data[DIPLOMACYACTION_INTIMIDATE] = {1, 2, 3, 4, 5, 6, 7, 8};
        p.m_FirstTimeActionUsed = {{0, 100}, {20, 200}};
        p.m_LastTimeActionUsed = {{0, 300}, {16, 400}};
        p.m_FleetStrength = 77;
        p.m_minMorale = 2;
        p.m_maxMorale = 4;
        p.m_LastAttackTime = 66;
        p.m_ReputationEnabled = false;
        p.m_KillCount = 9;
        p.m_KontorCount = 2;
        p.m_Description = CZQStringW("Of the reefs");
        // The default is 1 for level 0 and 0 for the rest. Clearing level 0 and setting 97 and 107
        // makes a skipped read visible on both sides.
        p.m_IntermediateLevels[0] = 0;
        p.m_IntermediateLevels[97] = 1;
        p.m_IntermediateLevels[107] = 1;
        CObjectEffect effect;
        effect.m_UpgradeGUID = 20003;
        effect.m_EffectEndTime = 5000;
        // One GUID gets a list and the next a null pointer. The null entry must come back as a key
        // without a list, not vanish, so the map has to keep its size of 2.
        p.m_GlobalGUIDUpgrades[106002] = std::make_unique<CUpgradeList>();
        p.m_GlobalGUIDUpgrades[106002]->Add(effect);
        p.m_GlobalGUIDUpgrades[106003] = nullptr;
        p.m_UsedItems = {20001, 20004};
        effect.m_UpgradeGUID = 20004;
        effect.m_ShowItemEffect = false;
        p.m_GlobalUpgrades.Add(effect);
        p.m_tradeRouteManager.m_idCounter = 5;
        p.m_DiplomacySuccessBonus = 13;
        p.m_CheckDamageIntervalTime = 21;
        p.m_CheckFireCataclysmLastTime = 22;
        p.m_CheckInfectionIntervallTime = 23;
        p.m_CheckPlagueCataclysmLastTime = 24;
        p.m_PlagueEnabled = false;
        p.m_FireEnabled = false;
        for (int32 i = 0; i < CPlayer::kMissionCount; ++i) {
            p.m_StartedQuestMissions[i] = i + 1;
            p.m_SolvedQuestMissions[i] = i;
        }
        // The order counts: after reading, entry 0 is asked for its class and expected to be the
        // plague.
        p.m_CurrentCataclysms = {new CPlagueCataclysm(), new CFireCataclysm()};
        // m_UsedGUIDs is a std::set, so the order given here is not kept; it iterates as 7, 300,
        // 104101.
        p.m_UsedGUIDs = {104101, 7, 300};
        p.m_highestCityStatusEver = 9;
        p.m_PlayerCounter = {{0, 3}, {40, 2}};
        p.GameStats.AddSum(1, CGameStats::VALUE_PLAYTIME, 0, 4000);
        // Deliberately not ascending: this is a vector in order of purchase, and a reader that
        // sorted it would change the bytes of the second write.
        p.HonorAchievementGUIDs = {106003, 106002};
        p.m_lastTradeIslandID = 6;
    }
};
} // namespace

// Equal bytes prove that what is written is also read, but an error made the same way in both
// directions would still pass. The single checks after the byte comparison close that gap with
// known values.
TEST_P(PlayerSavegameTest, EveryMemberRoundTripsInTheOrderOfTheForm)
{
    const bool binary = GetParam();
    CPlayer& source = *Player(9);
    SetAllMembers(source);
    const std::string bytes = WriteMember("Player", source, binary);
    // Compared as an ordered list, so a moved, missing or extra element fails. m_LastAttackedHID
    // stands in the expected list twice, because the form holds it at two places.
    EXPECT_EQ(ChildNames(bytes, "Player", binary), kElementOrder);

    // Built with index 12, so the 9 expected in m_PlayerID can only come from the archive.
    CPlayer back(m_Engine.get(), 12);
    ASSERT_TRUE(ReadMember(bytes, "Player", back, binary));
    // Member by member through the written form, then the ones worth naming.
    EXPECT_EQ(WriteMember("Player", back, binary), bytes);
    EXPECT_EQ(back.m_PlayerID, 9);
    EXPECT_EQ(back.m_Type, PLAYERTYPE_COMPUTER);
    ASSERT_NE(back.m_KIProfile, nullptr);
    EXPECT_EQ(back.m_KIProfile->m_ProfileGUID, 30004);
    EXPECT_EQ(back.m_Reputation[7], 701);
    EXPECT_EQ(back.m_Resource[1], -777);
    EXPECT_EQ(back.m_selectionGroupManager->m_Groups[4].m_hidList, (std::vector<int32>{91, 92}));
    // (5 + 3) % 8 = 0, the lowest treaty value.
    EXPECT_EQ(back.m_TreatyStatus[5], 0);
    EXPECT_EQ(back.m_IntermediateLevels[97], 1);
    EXPECT_EQ(back.m_IntermediateLevels[0], 0);
    ASSERT_EQ(back.m_CurrentCataclysms.size(), 2u);
    EXPECT_EQ(back.m_CurrentCataclysms[0]->GetType(), CCataclysmObjects::CLASS_PLAGUE);
    // The owner must be the player that was read into, not the one that was saved.
    EXPECT_EQ(back.m_CurrentCataclysms[1]->GetOwner(), &back);
    ASSERT_EQ(back.m_GlobalGUIDUpgrades.size(), 2u);
    ASSERT_NE(back.m_GlobalGUIDUpgrades.at(106002), nullptr);
    EXPECT_EQ(back.m_GlobalGUIDUpgrades.at(106002)->GetUpgrades().at(0).m_EffectEndTime, 5000);
    EXPECT_EQ(back.m_GlobalGUIDUpgrades.at(106003), nullptr);
    EXPECT_EQ(back.m_UsedGUIDs, (std::set<int32>{7, 300, 104101}));
    EXPECT_EQ(back.m_PlayerCounter, source.m_PlayerCounter);
    EXPECT_TRUE(back.GameStats.IsIntact());
    // The behaviour table keeps a player index of its own, which has to follow the read 9 and not
    // stay at the 12 of the constructor.
    EXPECT_EQ(back.m_DiplomacyBehaviour.m_PlayerID, 9);
    // After reading: the alliance mask of the read treaties (6 and 7 are
    // the players 3, 4, 11, 12, 19, 20, 27, 28).
    uint32 mask = 1u << 9;
    // A player's own bit is part of its mask, hence the start value. The loop skips index 9, whose
    // own table entry is (9 + 3) % 8 = 4 and would not set it.
    for (int32 i = 0; i < CPlayer::kPlayerCount; ++i)
        if (i != 9 && (source.m_TreatyStatus[i] == 6 || source.m_TreatyStatus[i] == 7))
            mask |= 1u << i;
    EXPECT_EQ(CPlayer::GetAllianceMask(9), mask);
}

INSTANTIATE_TEST_SUITE_P(BothForms, PlayerSavegameTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Xml"; });

namespace
{
using PlayerSavegameReading = CBundledGameTest;

// Replaces the first element of that name, tags included; an empty replacement removes it. If a
// tag is not found the text comes back unchanged, so a misspelt name shows up only in the later
// expectations. The closing tag is the first one after the opening tag, which rules out elements
// nested in one of the same name.
std::string WithElement(const std::string& text, const std::string& name, const std::string& replacement)
{
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    const size_t begin = text.find(open);
    const size_t end = text.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        return text;
    return text.substr(0, begin) + replacement + text.substr(end + close.size());
}
} // namespace

// Each edit of the text below stands for one reading rule, and the expectations after the read
// follow in about the same order. A new rule needs its edit before ReadMember and its check after
// it.
TEST_F(PlayerSavegameReading, ReadingRulesKeepInsideTheTables)
{
    CPlayer& source = *Player(9);
    source.SetProfile(30004);
    // Differs from the 3000 that this profile gives, so the check after reading shows that
    // rebuilding the AI record does not reset the reputations.
    source.m_Reputation[2] = 4400;
    source.m_CurrentCataclysms = {new CFireCataclysm()};
    std::string text = WriteMember("Player", source, false);

    // Bounds both 0 become 0 and 10000.
    text = WithElement(text, "m_ReputationMin", "<m_ReputationMin>0</m_ReputationMin>");
    text = WithElement(text, "m_ReputationMax", "<m_ReputationMax>0</m_ReputationMax>");
    // The written profile is ignored: the record is rebuilt from m_ProfileGUID.
    text = WithElement(text, "m_UsedPlayerProfile", "<m_UsedPlayerProfile>30001</m_UsedPlayerProfile>");
    // Optional elements may be missing.
    text = WithElement(text, "PlayerRelations", "");
    text = WithElement(text, "m_IntermediateLevels", "");
    text = WithElement(text, "m_StartedQuestMissions", "");
    text = WithElement(text, "m_ThirdPartyData", "");
    // More than 30 treaty children, unknown names; a foreign cataclysm.
    std::string treaties = "<m_TreatyStatus>";
    // 32 entries for a table of 30: the last two have to be dropped. Entry 1 carries an unknown
    // name, which reads as TREATY_NONE, and entry 3 a known name in lower case, which must still
    // be recognised.
    for (int32 i = 0; i < 32; ++i)
        treaties += std::string("<i><Treaty>") + (i == 1 ? "Nonsense" : (i == 3 ? "alliancepact" : "War")) +
                    "</Treaty></i>";
    treaties += "</m_TreatyStatus>";
    text = WithElement(text, "m_TreatyStatus", treaties);
    // Replaces the saved fire. The entry of class 9 is skipped without failing the read, and class
    // 2 comes back as a plague, so one entry remains.
    text = WithElement(text, "m_CurrentCataclysms",
                       "<m_CurrentCataclysms><i><CataclysmObject><ClassType>9</ClassType></CataclysmObject></i>"
                       "<i><CataclysmObject><ClassType>2</ClassType></CataclysmObject></i></m_CurrentCataclysms>");
    // The 5 is stored under counter 0 first. The unknown name then selects counter 0 again, so the
    // 4 replaces the 5 and the result is {0, 4} and not a sum.
    text = WithElement(text, "m_PlayerCounter",
                       "<m_PlayerCounter><v>5</v><k><PlayerCounter>NoSuchCounter</PlayerCounter></k><v>4</v>"
                       "<k><PlayerCounter>Ships</PlayerCounter></k><v>2</v></m_PlayerCounter>");

    CPlayer back(m_Engine.get(), 12);
    // Set before the read because PlayerRelations was cut from the text: a missing element leaves
    // the member as it was.
    back.m_Relations[3] = 5;
    ASSERT_TRUE(ReadMember(text, "Player", back, false));
    EXPECT_EQ(back.m_ReputationMin, 0);
    EXPECT_EQ(back.m_ReputationMax, 10000);
    ASSERT_NE(back.m_KIProfile, nullptr);
    EXPECT_EQ(back.m_KIProfile->m_ProfileGUID, 30004);
    EXPECT_EQ(back.m_Reputation[2], 4400);
    EXPECT_EQ(back.m_Relations[3], 5);
    // With the element missing, level 0 keeps the 1 it has in a new player.
    EXPECT_EQ(back.m_IntermediateLevels[0], 1);
    EXPECT_EQ(back.m_TreatyStatus[0], TREATY_WAR);
    EXPECT_EQ(back.m_TreatyStatus[1], TREATY_NONE);
    EXPECT_EQ(back.m_TreatyStatus[3], TREATY_ALLIANCEPACT);
    EXPECT_EQ(back.m_TreatyStatus[29], TREATY_WAR);
    ASSERT_EQ(back.m_CurrentCataclysms.size(), 1u);
    EXPECT_EQ(back.m_CurrentCataclysms[0]->GetType(), CCataclysmObjects::CLASS_PLAGUE);
    // The "v" before any "k" went under counter 0; the unknown name is counter 0 as well.
    EXPECT_EQ(back.m_PlayerCounter, (std::map<int32, int32>{{0, 4}, {PLAYERCOUNTER_SHIPS, 2}}));
    // With m_ThirdPartyData cut out, the player answers with the data of its rebuilt AI record;
    // the same pointer is expected, not a copy.
    EXPECT_EQ(back.GetThirdPartyData(), back.m_KIProfile->m_ThirdPartyData);
}

TEST_F(PlayerSavegameReading, AllThirtyPlayersRoundTripThroughOneArchive)
{
    m_Engine->ReInitPlayers();
    for (int32 i = 0; i < 3; ++i)
        Player(i)->SetActive(true);
    Player(0)->SetType(PLAYERTYPE_HUMAN);
    // The profile players come after the first three are active, since taking one in sets treaties
    // and meetings with the players active at that time.
    m_Engine->GetOrActivateProfilePlayer(30001);
    m_Engine->GetOrActivateProfilePlayer(30004);
    m_Engine->GetOrActivateProfilePlayer(30102);
    Player(1)->AddResource(2, 100);
    Player(2)->NoteActionUsed(PLAYERACTION_MOVEDSHIP);

    for (bool binary : {false, true}) {
        CTestMemoryFile file;
        {
            // The archive ends with this block, before file.Bytes() is used, so anything it still
            // does on destruction has reached the buffer.
            CInOut archive;
            ASSERT_TRUE(archive.Open(&file, false, true, binary));
            for (int32 i = 0; i < CPlayer::kPlayerCount; ++i) {
                CZQString name;
                // The names run from Player0 to Player29. The reading loop has to build the same
                // names in the same order.
                name.Format("Player%d", i);
                archive.SerializeNamedMember(name.GetString(), *Player(i));
            }
        }
        CTestRootDispatcher otherRoot;
        CGameEngine other(&otherRoot, nullptr, &m_MainControl);
        {
            CTestMemoryFile input(file.Bytes());
            CInOut archive;
            ASSERT_TRUE(archive.Open(&input, true, true, binary));
            for (int32 i = 0; i < CPlayer::kPlayerCount; ++i) {
                CZQString name;
                name.Format("Player%d", i);
                ASSERT_TRUE(archive.SerializeNamedMember(name.GetString(), *other.GetPlayer(i)));
            }
        }
        // Both sides are written again and compared as bytes, which covers the saved members
        // without naming them.
        for (int32 i = 0; i < CPlayer::kPlayerCount; ++i)
            EXPECT_EQ(WriteMember("Player", *other.GetPlayer(i), binary), WriteMember("Player", *Player(i), binary))
                << i << (binary ? " binary" : " xml");
        // The game engine of the test is the running one again.
        g_GameEngine = m_Engine.get();
    }
}
