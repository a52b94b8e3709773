#pragma once
// The quest family's container: one quest, reward, reward pool or template
// as up to 44 groups, each a topic of its own (the quest itself, its
// preconditions, win conditions, rewards, links to other quests, one group
// per task type, and the shared balancing table).
//
// Why it is built this way:
// - The container, the factory and the reading of groups are the definition
//   framework's; this family adds its group table, its groups, its list items
//   and their item-default records (QuestDataRecords.h).
// - What a definition is follows from its groups alone: Standard with Quest
//   is a quest, with RewardPool a reward pool, with Reward a reward. The
//   loader (QuestDefinitions.h) files them by that rule.
// - Arrays by name (one value per goods or population-level name) are zeroed
//   whenever their element is present, so a definition never mixes its own
//   entries with those of its template.
// - Random draws over the rewards take their numbers from the caller: the
//   game's synchronised table keeps every participant's reward the same, and
//   this library does not depend on the game.

#include "data/DefinitionFramework.h"
#include "data/QuestDataRecords.h"

#include <utility>

class CQuestData;
class CQuestDataBalancing;
class CQuestDataCallForHelpQuest;
class CQuestDataCatchShip;
class CQuestDataEconomyPreconditions;
class CQuestDataFarmConnection;
class CQuestDataFollowUpQuest;
class CQuestDataGetFeatures;
class CQuestDataNeededMoney;
class CQuestDataNeededWaresQuest;
class CQuestDataNumber;
class CQuestDataQuest;
class CQuestDataReward;
class CQuestDataRewardPool;
class CQuestDataSelectObjectQuest;
class CQuestDataShipBlockade;
class CQuestDataShipReward;
class CQuestDataStandard;
class CQuestDataStreetConnection;
class CQuestDataSubQuests;
class CQuestDataTextTags;
class CQuestDataTime;
class CQuestDataWinConditions;
class CQuestDataBuildObjects;
class CQuestDataColonizeIsland;
class CQuestDataEscortShip;
class CQuestDataGetHonourPoints;
class CQuestDataGetPrestigeItemsQuest;
class CQuestDataGetResidentLevel;
class CQuestDataGetResidents;
class CQuestDataGetShips;
class CQuestDataGetWares;
class CQuestDataKillShip;
class CQuestDataMapQuest;
class CQuestDataNeededWares;
class CQuestDataObjectInInfluence;
class CQuestDataPayHonourPoints;
class CQuestDataPuzzlePicture;
class CQuestDataRecover;
class CQuestDataSeaMonster;
class CQuestDataSmuggle;
class CQuestDataTradeWares;
class CQuestDataTreasureHunt;
class CQuestDataUseItemQuest;
class CQuestDataPreconditions;

class CQuestDataContainer : public TDataContainer<CQuestDataContainer, CQuestData, 44> {
public:
    enum EGroup : int32 {
        GROUP_BALANCING = 0,
        GROUP_CALLFORHELPQUEST = 1,
        GROUP_CATCHSHIP = 2,
        GROUP_ECONOMYPRECONDITIONS = 3,
        GROUP_FARMCONNECTION = 4,
        GROUP_FOLLOWUPQUEST = 5,
        GROUP_GETFEATURES = 6,
        GROUP_NEEDEDMONEY = 7,
        GROUP_NEEDEDWARESQUEST = 8,
        GROUP_NUMBER = 9,
        GROUP_QUEST = 10,
        GROUP_REWARD = 11,
        GROUP_REWARDPOOL = 12,
        GROUP_SELECTOBJECTQUEST = 13,
        GROUP_SHIPBLOCKADE = 14,
        GROUP_SHIPREWARD = 15,
        GROUP_STANDARD = 16,
        GROUP_STREETCONNECTION = 17,
        GROUP_SUBQUESTS = 18,
        GROUP_TEXTTAGS = 19,
        GROUP_TIME = 20,
        GROUP_WINCONDITIONS = 21,
        GROUP_BUILDOBJECTS = 22,
        GROUP_COLONIZEISLAND = 23,
        GROUP_ESCORTSHIP = 24,
        GROUP_GETHONOURPOINTS = 25,
        GROUP_GETPRESTIGEITEMSQUEST = 26,
        GROUP_GETRESIDENTLEVEL = 27,
        GROUP_GETRESIDENTS = 28,
        GROUP_GETSHIPS = 29,
        GROUP_GETWARES = 30,
        GROUP_KILLSHIP = 31,
        GROUP_MAPQUEST = 32,
        GROUP_NEEDEDWARES = 33,
        GROUP_OBJECTININFLUENCE = 34,
        GROUP_PAYHONOURPOINTS = 35,
        GROUP_PUZZLEPICTURE = 36,
        GROUP_RECOVER = 37,
        GROUP_SEAMONSTER = 38,
        GROUP_SMUGGLE = 39,
        GROUP_TRADEWARES = 40,
        GROUP_TREASUREHUNT = 41,
        GROUP_USEITEMQUEST = 42,
        GROUP_PRECONDITIONS = 43,
    };

    CQuestDataContainer(CQuestDataContainer* defaults, bool createAll);

    // The element name of a group id; "" outside 0..43.
    static const char* GetGroupName(int32 id);
    static CQuestData* MakeGroup(int32 id, CQuestDataContainer* owner);
    // The Standard group's GUID; hasStandard tells whether there is one.
    int32 GetStandardGUID(bool& hasStandard) const;

    // The group of each id; null when the definition has none.
    CQuestDataBalancing* GetBalancing() const;
    CQuestDataCallForHelpQuest* GetCallForHelpQuest() const;
    CQuestDataCatchShip* GetCatchShip() const;
    CQuestDataEconomyPreconditions* GetEconomyPreconditions() const;
    CQuestDataFarmConnection* GetFarmConnection() const;
    CQuestDataFollowUpQuest* GetFollowUpQuest() const;
    CQuestDataGetFeatures* GetGetFeatures() const;
    CQuestDataNeededMoney* GetNeededMoney() const;
    CQuestDataNeededWaresQuest* GetNeededWaresQuest() const;
    CQuestDataNumber* GetNumber() const;
    CQuestDataQuest* GetQuest() const;
    CQuestDataReward* GetReward() const;
    CQuestDataRewardPool* GetRewardPool() const;
    CQuestDataSelectObjectQuest* GetSelectObjectQuest() const;
    CQuestDataShipBlockade* GetShipBlockade() const;
    CQuestDataShipReward* GetShipReward() const;
    CQuestDataStandard* GetStandard() const;
    CQuestDataStreetConnection* GetStreetConnection() const;
    CQuestDataSubQuests* GetSubQuests() const;
    CQuestDataTextTags* GetTextTags() const;
    CQuestDataTime* GetTime() const;
    CQuestDataWinConditions* GetWinConditions() const;
    CQuestDataBuildObjects* GetBuildObjects() const;
    CQuestDataColonizeIsland* GetColonizeIsland() const;
    CQuestDataEscortShip* GetEscortShip() const;
    CQuestDataGetHonourPoints* GetGetHonourPoints() const;
    CQuestDataGetPrestigeItemsQuest* GetGetPrestigeItemsQuest() const;
    CQuestDataGetResidentLevel* GetGetResidentLevel() const;
    CQuestDataGetResidents* GetGetResidents() const;
    CQuestDataGetShips* GetGetShips() const;
    CQuestDataGetWares* GetGetWares() const;
    CQuestDataKillShip* GetKillShip() const;
    CQuestDataMapQuest* GetMapQuest() const;
    CQuestDataNeededWares* GetNeededWares() const;
    CQuestDataObjectInInfluence* GetObjectInInfluence() const;
    CQuestDataPayHonourPoints* GetPayHonourPoints() const;
    CQuestDataPuzzlePicture* GetPuzzlePicture() const;
    CQuestDataRecover* GetRecover() const;
    CQuestDataSeaMonster* GetSeaMonster() const;
    CQuestDataSmuggle* GetSmuggle() const;
    CQuestDataTradeWares* GetTradeWares() const;
    CQuestDataTreasureHunt* GetTreasureHunt() const;
    CQuestDataUseItemQuest* GetUseItemQuest() const;
    CQuestDataPreconditions* GetPreconditions() const;

    // The family's reader of "DefaultContainerValues": the keys of each
    // list's element go straight into that list's item-default record.
    static void ReadQuestContainerDefaults(CInOut& ar);
};

// The base of every quest group.
class CQuestData : public TDataGroup<CQuestDataContainer> {
public:
    using TDataGroup<CQuestDataContainer>::TDataGroup;

protected:
    // True when the owning container has no defaults container (the family's
    // property defaults).
    bool HasNoDefaultsContainer() const
    {
        return GetContainer() == nullptr || GetContainer()->GetDefaults() == nullptr;
    }

    // The usual CopyFromDefaults of a group: a copy of the defaults group of
    // the same id, else every member back to its built-in value except the
    // kept lists, which hold what was read before.
    template <class TGroupClass, class... TLists>
    void AssignDefaults(TLists TGroupClass::*... keptLists)
    {
        TGroupClass& self = static_cast<TGroupClass&>(*this);
        if (const TGroupClass* defaults = FindDefaultsGroup<TGroupClass>()) {
            self = *defaults;
            return;
        }
        TGroupClass fresh(GetContainer());
        ((fresh.*keptLists).swap(self.*keptLists), ...);
        self = std::move(fresh);
    }
};

// The base of a group whose CopyFromDefaults is the usual one with nothing kept.
template <class TGroupClass>
class TQuestDataGroup : public CQuestData {
public:
    using CQuestData::CQuestData;
    void CopyFromDefaults() override { AssignDefaults<TGroupClass>(); }
};

// The family's default values from "Properties.xml". Reading it clears the
// item-default records first, then walks "Properties" in document order.
class CQuestPropertyDefinitions : public TPropertyDefinitions<CQuestDataContainer> {
public:
    CQuestPropertyDefinitions(DefaultsReader reader) : TPropertyDefinitions<CQuestDataContainer>(reader) {}
    // False when the file is missing, does not parse or lacks "Properties".
    bool Load(const char* path);
};
using CQuestTemplateDefinition = TTemplateDefinition<CQuestDataContainer>;
class CQuestTemplateDefinitions : public TTemplateDefinitions<CQuestTemplateDefinition, CQuestPropertyDefinitions> {
public:
    using TTemplateDefinitions<CQuestTemplateDefinition, CQuestPropertyDefinitions>::TTemplateDefinitions;
};
