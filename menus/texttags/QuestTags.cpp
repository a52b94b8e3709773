// Quest, third party and message tags: quests found by id in the world
// manager's quest lists, and the context fields of a queued message.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/QuestDataContainer.h"
#include "menus/texttags/InfoTexts.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

using namespace TextTags;

namespace
{
// The quest of the context id, else of the argument read as a number.
const CQuestInstance* FindQuest(const STagCall& call)
{
    if (call.m_World == nullptr || call.m_World->GetQuestManager() == nullptr)
        return nullptr;
    int32 id = TagContext::HIDOrQuest(call.m_Format);
    if (id == -1)
        id = ReadInt(call.TrimmedArgs());
    return call.m_World->GetQuestManager()->FindQuestInstance(id);
}

void InsertCityName(STagCall& call, int32 islandId, int32 player)
{
    if (call.m_World == nullptr || player < 0)
        return;
    if (const CIsland* island = call.m_World->GetIsland(islandId))
        call.Insert(island->GetCityName(player));
}
} // namespace

ETagResult TextTags::ExpandQuestTag(STagCall& call)
{
    const CTextFormat& format = call.m_Format;
    switch (call.m_Id) {
    case TAG_MSGQUEUE_CITYNAME:
        InsertCityName(call, TagContext::Island(format), TagContext::Player(format));
        return kTagTrue;
    case TAG_MSGQUEUE_GUIDNAME:
        if (call.m_Engine != nullptr && TagContext::GUID(format) > 0)
            call.Insert(Text(TagContext::GUID(format)));
        return kTagTrue;
    case TAG_MSGQUEUE_WARESAMOUNT:
        call.Insert(Number(TagContext::WaresAmount(format)));
        return kTagTrue;
    case TAG_MSGQUEUE_MONEYAMOUNT:
        call.Insert(Number(TagContext::MoneyAmount(format)));
        return kTagTrue;
    case TAG_MSGQUEUE_TREATYPARTNER:
    case TAG_MSGQUEUE_PLAYERNAME:
        if (const CPlayer* player = call.Player(call.m_Id == TAG_MSGQUEUE_TREATYPARTNER
                                                    ? TagContext::TreatyPartner(format)
                                                    : TagContext::Player(format)))
            call.Insert(player->m_Name);
        return kTagTrue;
    case TAG_QUEST_NAME: {
        const CQuestInstance* quest = FindQuest(call);
        const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
        bool hasStandard = false;
        const int32 guid = definition != nullptr ? definition->GetStandardGUID(hasStandard) : 0;
        if (hasStandard)
            call.Insert(Text(guid));
        return kTagTrue;
    }
    case TAG_QUEST_REWARD: {
        const CQuestInstance* quest = FindQuest(call);
        if (quest == nullptr)
            return kTagTrue;
        CZQStringW text;
        const int32 honour = quest->GetHonourReward(call.m_LocalPlayerId);
        if (honour > 0) {
            const int32 icon =
                g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetFrequentlyUsedIcons().m_HonourCostIcon : 0;
            text.Format(u"[CR][AUTOSIZE_ICONGUID %d 0]%d %s", icon, honour, Text(icon).GetString());
        }
        AppendQuestRewardText(quest, text, 0);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_QUEST_INFOTEXT: {
        const CQuestInstance* quest = FindQuest(call);
        if (quest == nullptr)
            return kTagTrue;
        // Form 4 lists every sub-quest; the plain and the tool-tip forms
        // (1, 3) the running ones.
        const bool all = TagContext::Integer(format) == 4;
        InsertQuestInfoText(call, quest->m_QuestID, !all, all);
        return kTagTrue;
    }
    case TAG_QUEST_CITY:
    case TAG_QUEST_EXECUTIONCITY: {
        const CQuestInstance* quest = FindQuest(call);
        if (quest == nullptr)
            return kTagTrue;
        // The quest's island: the execution island of the player it names.
        const int32 player = call.m_Id == TAG_QUEST_EXECUTIONCITY ? call.m_LocalPlayerId : quest->m_PlayerID;
        InsertCityName(call, quest->GetExecutionIsland(player), player);
        return kTagTrue;
    }
    default:
        // TODO: the family's other rows (third-party messages and their
        // context, trigger variables and timers, victory conditions, support
        // fleets, diplomacy chances) wait for the issues "Speech, game
        // messages and third-party messages", "Quest instances and
        // third-party reactions" and "Trigger engine and trigger file"; they
        // insert nothing.
        return kTagNotMine;
    }
}
