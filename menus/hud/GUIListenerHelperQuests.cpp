/*
 * Finds the profile GUID of the one who speaks for a quest, or -1 when there is none, by going
 * from the quest to its group and to the player who gives it.
 */
#include "menus/hud/GUIListenerHelper.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDataQuest.h"

namespace
{

constexpr int32 kHelperQuest = 2;
constexpr int32 kWinQuest = 3;
constexpr int32 kStoryQuest = 9;
constexpr int32 kTalkingNation = 15;

} // namespace

// The quest type is tested first, so the three excluded kinds give -1 even when their giver
// exists. A quest without a group skips that test.
int32 CGUIListenerHelper::GetQuestSpeakerGUID(const CQuestInstance* quest)
{
    if (quest == nullptr)
        return -1;
    const CQuestDataQuest* group = quest->GetQuestGroup();
    if (group != nullptr) {
        const int32 type = group->GetQuestType();
        // TODO: the quest kinds' own speakers for helper, win and story
        // quests: searched "speaker" and the quest services; none keeps one.
        if (type == kHelperQuest || type == kWinQuest || type == kStoryQuest)
            return -1;
    }
    const CPlayer* giver = g_GameEngine != nullptr ? g_GameEngine->GetPlayer(quest->m_PlayerID) : nullptr;
    if (giver == nullptr)
        return -1;
    // For this nation the speaker comes from the quest group's talking profile, not from the
    // player, so a missing group or profile gives -1.
    if (giver->m_NationID == kTalkingNation) {
        const CProfileDataContainer* profile =
            group != nullptr ? CProfileDefinitions::GetInstance()->FindByGUID(group->GetTalkingProfile()) : nullptr;
        const CProfileDataStandard* standard = profile != nullptr ? profile->GetStandard() : nullptr;
        return standard != nullptr ? standard->GetGUID() : -1;
    }
    return giver->m_ProfileGUID;
}
