#pragma once
// A computer party on the bundled map for the third parties' diplomacy,
// wares and ship trade: player 1 plays the admiral profile (its groups
// edited per test in the copied profile file), player 0 is the human.
// Stored forms of the parts, golden texts, and draws of the game's table
// steered by choosing where the next draws are read.

#include "tests/Game/Player/PlayerDisasterSupport.h"

#include "Game/KIEngine/KIProfile.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "Game/ThirdParty/ThirdPartyShipTrade.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDefinitions.h"
#include "Game/QuestManager/QuestManager.h"
#include "tests/engine/base/InOutTestStream.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace ThirdPartyTest
{
using namespace PlayerDisasterTest;

constexpr int32 kAdmiral = 30002;
constexpr int32 kCorsair = 30004;
constexpr int32 kParty = 1;
constexpr int32 kHuman = 0;

inline std::string Golden(const char* name)
{
    std::ifstream file(std::string(QUOR_GAME_DIR) + "/../tests/Game/ThirdParty/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The part's members under an element of the name, as the savegame writes them.
inline std::string SavePart(CAccess& part, const char* name)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement(name);
        part.Serialize(archive);
        archive.EndElement(name);
    }
    return file.Text();
}

inline bool LoadPart(CAccess& part, const char* name, const std::string& text)
{
    CTestMemoryFile file(text);
    CInOut archive;
    if (!archive.Open(&file, true, true, false) || !archive.BeginElement(name))
        return false;
    part.Serialize(archive);
    archive.EndElement(name);
    return true;
}

class CPartyWorld : public CDisasterWorld
{
protected:
    void SetUp() override
    {
        CDisasterWorld::SetUp();
        // The copied game folder is the process's: the profiles a test edits are given back.
        std::stringstream original;
        original << std::ifstream(kProfileFile).rdbuf();
        m_OriginalProfiles = original.str();
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
        ASSERT_NE(m_World->GetQuestManager(), nullptr);
        // The reward pools of the definitions read now (the world was loaded before them).
        for (const auto& [guid, pool] : GetQuestDefinitions()->GetRewardPoolDefinitions())
            m_World->GetQuestManager()->GetRewardPoolManager().AddPool(pool);
        m_SavedGameType = m_Engine->m_GameType;
        m_Engine->m_GameType = 0;
        SetParty(kAdmiral);
        // Room in the party's warehouse for what it stocks.
        CIsland* island = m_World->GetIsland(m_World->GetIslandIDOfObject(kParty));
        if (CHandle* kontor = island ? Kontor(kParty, island->GetIslandID()) : nullptr)
            MakeRoom(*kontor);
    }
    void TearDown() override
    {
        m_Engine->m_GameType = m_SavedGameType;
        if (!m_OriginalProfiles.empty()) {
            std::ofstream(kProfileFile, std::ios::trunc) << m_OriginalProfiles;
            CProfileDefinitions::GetInstance()->Load();
        }
        CDisasterWorld::TearDown();
    }
    // Player 1 plays the profile as a computer party; the two have met.
    void SetParty(int32 profile)
    {
        CPlayer* party = Player(kParty);
        party->SetProfile(profile);
        party->SetType(PLAYERTYPE_COMPUTER);
        // The party's data is made from the profiles as they are read now.
        if (CKIProfile* ki = party->m_KIProfile)
            ki->Refresh();
        party->SetActive(true);
        party->m_FoundPlayer[kHuman] = 1;
        Player(kHuman)->m_FoundPlayer[kParty] = 1;
        Player(kHuman)->SetActive(true);
    }
    // The profile's group element gets the extra children; the profiles are read again.
    void EditProfile(int32 profile, const std::string& group, const std::string& children)
    {
        const char* file = kProfileFile;
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string xml = text.str();
        const size_t at = xml.find("<GUID>" + std::to_string(profile) + "</GUID>");
        ASSERT_NE(at, std::string::npos);
        const size_t values = xml.find("</Values>", at);
        size_t open = xml.find("<" + group + ">", at);
        if (open == std::string::npos || open > values) {
            xml.insert(values, "<" + group + ">" + children + "</" + group + ">");
        } else {
            xml.insert(open + group.size() + 2, children);
        }
        std::ofstream(file, std::ios::trunc) << xml;
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        SetParty(profile);
    }
    CThirdPartyData* Data() { return Player(kParty)->GetThirdPartyData(); }
    CThirdPartyDiplomacy* Diplomacy() { return Data() ? Data()->GetDiplomacy() : nullptr; }
    void Gold(int32 player, int64 whole) { Player(player)->SetResource(0, whole); }
    void SetTreaty(int32 a, int32 b, int32 status)
    {
        Player(a)->SetTreatyStatus(b, status);
        Player(b)->SetTreatyStatus(a, status);
    }

    static constexpr const char* kProfileFile = "data/config/ai/AIProfiles.xml";
    int32 m_SavedGameType = 0;
    std::string m_OriginalProfiles;
};

} // namespace ThirdPartyTest
