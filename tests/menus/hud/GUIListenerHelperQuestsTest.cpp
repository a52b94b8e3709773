// Who speaks a quest, as the news menu's reminder buttons and the quest log
// show it: the quest kinds' speaker for helper, win and story quests, a
// talking profile for a giver of nation 15, else the giver's profile.

#include "tests/Game/PlayerTestSupport.h"
#include "tests/Game/QuestManager/QuestWorldSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/QuestManager/QuestInstance.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDefinitions.h"
#include "menus/hud/GUIListenerHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Loads a small quest world whose quests share the sender 30002 and differ in quest type or
// talking profile, then asks the helper who speaks an instance of each. The fixture builds the
// world from generated XML and makes the instances. The test changes the nation of the giving
// player between cases, so one and the same quest can lead to the giver's profile, to a talking
// profile or to -1.
constexpr int32 kPlainQuest = 311001;
constexpr int32 kStoryQuest = 311002;
constexpr int32 kHelperQuest = 311003;
constexpr int32 kTalkingQuest = 311004;
constexpr int32 kUnknownTalkerQuest = 311005;
constexpr int32 kAdmiralProfile = 30002;

// The quest text is pasted unescaped after the sender, so it has to be well-formed child elements
// of Quest.
std::string Asset(int32 guid, const std::string& quest)
{
    return "<Asset><Template>Quest</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID></Standard><Quest><QuestSender>30002</QuestSender>" + quest + "</Quest></Values></Asset>";
}

class GUIListenerHelperQuestsTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // The creation parameters are a global that outlives the fixture, so they are reset before
        // the world starts and once more in TearDown.
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(QuestTest::StartAdmiralQuestWorld(
            *m_Engine, "SpeakerWorld",
            Asset(kPlainQuest, "") + Asset(kStoryQuest, "<QuestType>StoryQuest</QuestType>") +
                Asset(kHelperQuest, "<QuestType>HelperQuest</QuestType>") +
                Asset(kTalkingQuest, "<TalkingProfile>30002</TalkingProfile>") +
                Asset(kUnknownTalkerQuest, "<TalkingProfile>99999</TalkingProfile>")));
    }
    void TearDown() override
    {
        g_GameCreateParameters = CGameCreateParameters();
        CBundledGameTest::TearDown();
    }
    // An instance of the quest given by the player.
    std::unique_ptr<CQuestInstance> Quest(int32 guid, int32 giver)
    {
        // The caller owns the instance. In the checks below the temporary lives until the end of
        // the full expression, so the raw pointer from get() stays valid during the call.
        auto instance = std::make_unique<CQuestInstance>();
        instance->Init(guid, giver, GetQuestDefinitions()->FindByGUID(guid), 200502);
        return instance;
    }
};

TEST_F(GUIListenerHelperQuestsTest, TheSpeakerFollowsTheQuestsKindAndItsGiversNation)
{
    CPlayer* admiral = Player(QuestTest::kAdmiralSlot);
    ASSERT_NE(admiral, nullptr);
    const CProfileDataContainer* profile = CProfileDefinitions::GetInstance()->FindByGUID(kAdmiralProfile);
    ASSERT_TRUE(profile && profile->GetStandard());
    const int32 talker = profile->GetStandard()->GetGUID();

    struct SCase {
        int32 quest;
        int32 nation;
        int32 speaker;
    };
    // A talking profile alone is not enough: kTalkingQuest gives the admiral's profile at nation 0
    // and the talker only at 15. At 15 the unmatched profile 99999 gives -1 and does not fall back
    // to the giver.
    for (const SCase& c : std::vector<SCase>{
             // The kinds' own speaker is kept nowhere: unknown, whatever the nation.
             {kStoryQuest, 0, -1},
             {kHelperQuest, 15, -1},
             {kPlainQuest, 0, admiral->m_ProfileGUID},
             {kTalkingQuest, 0, admiral->m_ProfileGUID},
             {kTalkingQuest, 15, talker},
             {kUnknownTalkerQuest, 15, -1},
         }) {
        // The cases change one shared player, so the nation has to be set before the speaker is
        // asked for.
        admiral->m_NationID = c.nation;
        ASSERT_NE(GetQuestDefinitions()->FindByGUID(c.quest), nullptr) << c.quest;
        EXPECT_EQ(CGUIListenerHelper::GetQuestSpeakerGUID(Quest(c.quest, QuestTest::kAdmiralSlot).get()), c.speaker)
            << c.quest << " nation " << c.nation;
    }
    admiral->m_NationID = 0;
    EXPECT_EQ(CGUIListenerHelper::GetQuestSpeakerGUID(nullptr), -1);
    // Slot 31 holds no player here, so the plain quest has no profile to fall back on.
    EXPECT_EQ(CGUIListenerHelper::GetQuestSpeakerGUID(Quest(kPlainQuest, 31).get()), -1) << "no giver";
}

} // namespace
