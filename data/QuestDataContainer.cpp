/*
 * Ties each quest group id to its name, its class and its typed getter, and reads the fallback
 * records that list entries start from. MakeGroup creates the object for an id, and the getters
 * cast the stored group back to that class, so the two must agree on each id. The fallback records
 * live in the shared object from GetQuestItemDefaults, not in a container.
 * CQuestPropertyDefinitions::Load resets that object before the definitions are loaded, so that
 * one load does not inherit from another.
 */
#include "data/QuestDataContainer.h"

#include "data/QuestDataGroups.h"

namespace {

// Indexed by group id, so the order has to follow the GROUP_ constants: index 0 is "Balancing" and
// index 43 is "Preconditions". A name too many fails to compile, but one too few leaves a null
// pointer in the last slot.
const char* const s_QuestGroupNames[CQuestDataContainer::GROUP_COUNT] = {
    "Balancing",
    "CallForHelpQuest",
    "CatchShip",
    "EconomyPreconditions",
    "FarmConnection",
    "FollowUpQuest",
    "GetFeatures",
    "NeededMoney",
    "NeededWaresQuest",
    "Number",
    "Quest",
    "Reward",
    "RewardPool",
    "SelectObjectQuest",
    "ShipBlockade",
    "ShipReward",
    "Standard",
    "StreetConnection",
    "SubQuests",
    "TextTags",
    "Time",
    "WinConditions",
    "BuildObjects",
    "ColonizeIsland",
    "EscortShip",
    "GetHonourPoints",
    "GetPrestigeItemsQuest",
    "GetResidentLevel",
    "GetResidents",
    "GetShips",
    "GetWares",
    "KillShip",
    "MapQuest",
    "NeededWares",
    "ObjectInInfluence",
    "PayHonourPoints",
    "PuzzlePicture",
    "Recover",
    "SeaMonster",
    "Smuggle",
    "TradeWares",
    "TreasureHunt",
    "UseItemQuest",
    "Preconditions",
};

// The keys of one list's element go straight into its item-default record.
template <class T> void ReadRecord(CInOut& ar, const char* listName, T& record)
{
    // An absent element leaves the record as it was, and EndElement is called only for an element
    // that was opened.
    if (ar.BeginElement(listName)) {
        QuestDataRead::Keys(ar, record);
        ar.EndElement(listName);
    }
}

// Despite the name, the value need not be an integer: the callback decides what is read, and
// callers below also use it for a string and an enum. The callback runs inside the list's element,
// so it looks up its key there.
template <class TRead> void ReadInt(CInOut& ar, const char* listName, TRead&& read)
{
    if (ar.BeginElement(listName)) {
        read(ar);
        ar.EndElement(listName);
    }
}

// The outer level of the same scheme: the callback sees the group's element as the current one,
// and is not called at all when the group is missing.
template <class TRead> void ReadGroupDefaults(CInOut& ar, const char* groupName, TRead&& read)
{
    if (ar.BeginElement(groupName)) {
        read(ar);
        ar.EndElement(groupName);
    }
}

} // namespace

CQuestDataContainer::CQuestDataContainer(CQuestDataContainer* defaults, bool createAll)
    : TDataContainer<CQuestDataContainer, CQuestData, 44>(defaults)
{
    // Runs once the base has been constructed with the defaults container.
    CreateGroupsOfDefaults(createAll);
}

const char* CQuestDataContainer::GetGroupName(int32 id)
{
    // An id outside the table, such as -1 or 44, gives an empty string rather than null, so the
    // result can be used as text without a check.
    return id >= 0 && id < GROUP_COUNT ? s_QuestGroupNames[id] : "";
}

// Returns a newly allocated group constructed with the given owner; releasing it is up to whoever
// receives the pointer. A new group needs a case here, a name at the same index in the table above
// and a getter below.
CQuestData* CQuestDataContainer::MakeGroup(int32 id, CQuestDataContainer* owner)
{
    switch (id) {
    case GROUP_BALANCING:
        return new CQuestDataBalancing(owner);
    case GROUP_CALLFORHELPQUEST:
        return new CQuestDataCallForHelpQuest(owner);
    case GROUP_CATCHSHIP:
        return new CQuestDataCatchShip(owner);
    case GROUP_ECONOMYPRECONDITIONS:
        return new CQuestDataEconomyPreconditions(owner);
    case GROUP_FARMCONNECTION:
        return new CQuestDataFarmConnection(owner);
    case GROUP_FOLLOWUPQUEST:
        return new CQuestDataFollowUpQuest(owner);
    case GROUP_GETFEATURES:
        return new CQuestDataGetFeatures(owner);
    case GROUP_NEEDEDMONEY:
        return new CQuestDataNeededMoney(owner);
    // Not to be confused with GROUP_NEEDEDWARES further down, which is a separate group with its
    // own class.
    case GROUP_NEEDEDWARESQUEST:
        return new CQuestDataNeededWaresQuest(owner);
    case GROUP_NUMBER:
        return new CQuestDataNumber(owner);
    case GROUP_QUEST:
        return new CQuestDataQuest(owner);
    case GROUP_REWARD:
        return new CQuestDataReward(owner);
    case GROUP_REWARDPOOL:
        return new CQuestDataRewardPool(owner);
    case GROUP_SELECTOBJECTQUEST:
        return new CQuestDataSelectObjectQuest(owner);
    case GROUP_SHIPBLOCKADE:
        return new CQuestDataShipBlockade(owner);
    case GROUP_SHIPREWARD:
        return new CQuestDataShipReward(owner);
    case GROUP_STANDARD:
        return new CQuestDataStandard(owner);
    case GROUP_STREETCONNECTION:
        return new CQuestDataStreetConnection(owner);
    case GROUP_SUBQUESTS:
        return new CQuestDataSubQuests(owner);
    case GROUP_TEXTTAGS:
        return new CQuestDataTextTags(owner);
    case GROUP_TIME:
        return new CQuestDataTime(owner);
    case GROUP_WINCONDITIONS:
        return new CQuestDataWinConditions(owner);
    case GROUP_BUILDOBJECTS:
        return new CQuestDataBuildObjects(owner);
    case GROUP_COLONIZEISLAND:
        return new CQuestDataColonizeIsland(owner);
    case GROUP_ESCORTSHIP:
        return new CQuestDataEscortShip(owner);
    case GROUP_GETHONOURPOINTS:
        return new CQuestDataGetHonourPoints(owner);
    case GROUP_GETPRESTIGEITEMSQUEST:
        return new CQuestDataGetPrestigeItemsQuest(owner);
    case GROUP_GETRESIDENTLEVEL:
        return new CQuestDataGetResidentLevel(owner);
    case GROUP_GETRESIDENTS:
        return new CQuestDataGetResidents(owner);
    case GROUP_GETSHIPS:
        return new CQuestDataGetShips(owner);
    case GROUP_GETWARES:
        return new CQuestDataGetWares(owner);
    case GROUP_KILLSHIP:
        return new CQuestDataKillShip(owner);
    case GROUP_MAPQUEST:
        return new CQuestDataMapQuest(owner);
    case GROUP_NEEDEDWARES:
        return new CQuestDataNeededWares(owner);
    case GROUP_OBJECTININFLUENCE:
        return new CQuestDataObjectInInfluence(owner);
    case GROUP_PAYHONOURPOINTS:
        return new CQuestDataPayHonourPoints(owner);
    case GROUP_PUZZLEPICTURE:
        return new CQuestDataPuzzlePicture(owner);
    case GROUP_RECOVER:
        return new CQuestDataRecover(owner);
    case GROUP_SEAMONSTER:
        return new CQuestDataSeaMonster(owner);
    case GROUP_SMUGGLE:
        return new CQuestDataSmuggle(owner);
    case GROUP_TRADEWARES:
        return new CQuestDataTradeWares(owner);
    case GROUP_TREASUREHUNT:
        return new CQuestDataTreasureHunt(owner);
    case GROUP_USEITEMQUEST:
        return new CQuestDataUseItemQuest(owner);
    case GROUP_PRECONDITIONS:
        return new CQuestDataPreconditions(owner);
    // An unknown id creates nothing, so a caller has to be ready for null.
    default:
        return nullptr;
    }
}

int32 CQuestDataContainer::GetStandardGUID(bool& hasStandard) const
{
    const CQuestDataStandard* standard = GetStandard();
    // Written on both paths. It lets the caller tell a container without the group from one whose
    // GUID is 0, since both return 0.
    hasStandard = standard != nullptr;
    return standard != nullptr ? standard->GetGUID() : 0;
}

// The pattern for the getters that follow. The static_cast is not checked at run time and is right
// only because MakeGroup creates this class for this id; changing one side alone would give a
// pointer of the wrong type. A null from GetGroup stays null through the cast. The method is const
// but hands out a mutable group, so a const container does not protect its groups from changes.
CQuestDataBalancing* CQuestDataContainer::GetBalancing() const
{
    return static_cast<CQuestDataBalancing*>(GetGroup(GROUP_BALANCING));
}

CQuestDataCallForHelpQuest* CQuestDataContainer::GetCallForHelpQuest() const
{
    return static_cast<CQuestDataCallForHelpQuest*>(GetGroup(GROUP_CALLFORHELPQUEST));
}

CQuestDataCatchShip* CQuestDataContainer::GetCatchShip() const
{
    return static_cast<CQuestDataCatchShip*>(GetGroup(GROUP_CATCHSHIP));
}

// A group of its own, apart from the one GetPreconditions returns.
CQuestDataEconomyPreconditions* CQuestDataContainer::GetEconomyPreconditions() const
{
    return static_cast<CQuestDataEconomyPreconditions*>(GetGroup(GROUP_ECONOMYPRECONDITIONS));
}

CQuestDataFarmConnection* CQuestDataContainer::GetFarmConnection() const
{
    return static_cast<CQuestDataFarmConnection*>(GetGroup(GROUP_FARMCONNECTION));
}

CQuestDataFollowUpQuest* CQuestDataContainer::GetFollowUpQuest() const
{
    return static_cast<CQuestDataFollowUpQuest*>(GetGroup(GROUP_FOLLOWUPQUEST));
}

// The doubled "Get" comes from the group's own name, "GetFeatures"; the other getters that begin
// this way follow the same rule.
CQuestDataGetFeatures* CQuestDataContainer::GetGetFeatures() const
{
    return static_cast<CQuestDataGetFeatures*>(GetGroup(GROUP_GETFEATURES));
}

CQuestDataNeededMoney* CQuestDataContainer::GetNeededMoney() const
{
    return static_cast<CQuestDataNeededMoney*>(GetGroup(GROUP_NEEDEDMONEY));
}

// Returns the "NeededWaresQuest" group; GetNeededWares returns the similarly named "NeededWares".
CQuestDataNeededWaresQuest* CQuestDataContainer::GetNeededWaresQuest() const
{
    return static_cast<CQuestDataNeededWaresQuest*>(GetGroup(GROUP_NEEDEDWARESQUEST));
}

CQuestDataNumber* CQuestDataContainer::GetNumber() const
{
    return static_cast<CQuestDataNumber*>(GetGroup(GROUP_NUMBER));
}

CQuestDataQuest* CQuestDataContainer::GetQuest() const
{
    return static_cast<CQuestDataQuest*>(GetGroup(GROUP_QUEST));
}

CQuestDataReward* CQuestDataContainer::GetReward() const
{
    return static_cast<CQuestDataReward*>(GetGroup(GROUP_REWARD));
}

CQuestDataRewardPool* CQuestDataContainer::GetRewardPool() const
{
    return static_cast<CQuestDataRewardPool*>(GetGroup(GROUP_REWARDPOOL));
}

CQuestDataSelectObjectQuest* CQuestDataContainer::GetSelectObjectQuest() const
{
    return static_cast<CQuestDataSelectObjectQuest*>(GetGroup(GROUP_SELECTOBJECTQUEST));
}

CQuestDataShipBlockade* CQuestDataContainer::GetShipBlockade() const
{
    return static_cast<CQuestDataShipBlockade*>(GetGroup(GROUP_SHIPBLOCKADE));
}

CQuestDataShipReward* CQuestDataContainer::GetShipReward() const
{
    return static_cast<CQuestDataShipReward*>(GetGroup(GROUP_SHIPREWARD));
}

// GetStandardGUID relies on this returning null for a container that lacks the group.
CQuestDataStandard* CQuestDataContainer::GetStandard() const
{
    return static_cast<CQuestDataStandard*>(GetGroup(GROUP_STANDARD));
}

CQuestDataStreetConnection* CQuestDataContainer::GetStreetConnection() const
{
    return static_cast<CQuestDataStreetConnection*>(GetGroup(GROUP_STREETCONNECTION));
}

CQuestDataSubQuests* CQuestDataContainer::GetSubQuests() const
{
    return static_cast<CQuestDataSubQuests*>(GetGroup(GROUP_SUBQUESTS));
}

CQuestDataTextTags* CQuestDataContainer::GetTextTags() const
{
    return static_cast<CQuestDataTextTags*>(GetGroup(GROUP_TEXTTAGS));
}

CQuestDataTime* CQuestDataContainer::GetTime() const
{
    return static_cast<CQuestDataTime*>(GetGroup(GROUP_TIME));
}

CQuestDataWinConditions* CQuestDataContainer::GetWinConditions() const
{
    return static_cast<CQuestDataWinConditions*>(GetGroup(GROUP_WINCONDITIONS));
}

CQuestDataBuildObjects* CQuestDataContainer::GetBuildObjects() const
{
    return static_cast<CQuestDataBuildObjects*>(GetGroup(GROUP_BUILDOBJECTS));
}

CQuestDataColonizeIsland* CQuestDataContainer::GetColonizeIsland() const
{
    return static_cast<CQuestDataColonizeIsland*>(GetGroup(GROUP_COLONIZEISLAND));
}

CQuestDataEscortShip* CQuestDataContainer::GetEscortShip() const
{
    return static_cast<CQuestDataEscortShip*>(GetGroup(GROUP_ESCORTSHIP));
}

CQuestDataGetHonourPoints* CQuestDataContainer::GetGetHonourPoints() const
{
    return static_cast<CQuestDataGetHonourPoints*>(GetGroup(GROUP_GETHONOURPOINTS));
}

CQuestDataGetPrestigeItemsQuest* CQuestDataContainer::GetGetPrestigeItemsQuest() const
{
    return static_cast<CQuestDataGetPrestigeItemsQuest*>(GetGroup(GROUP_GETPRESTIGEITEMSQUEST));
}

// "GetResidentLevel" and "GetResidents" are two groups with different ids and classes, so the
// neighbouring getters cannot stand in for each other.
CQuestDataGetResidentLevel* CQuestDataContainer::GetGetResidentLevel() const
{
    return static_cast<CQuestDataGetResidentLevel*>(GetGroup(GROUP_GETRESIDENTLEVEL));
}

CQuestDataGetResidents* CQuestDataContainer::GetGetResidents() const
{
    return static_cast<CQuestDataGetResidents*>(GetGroup(GROUP_GETRESIDENTS));
}

CQuestDataGetShips* CQuestDataContainer::GetGetShips() const
{
    return static_cast<CQuestDataGetShips*>(GetGroup(GROUP_GETSHIPS));
}

CQuestDataGetWares* CQuestDataContainer::GetGetWares() const
{
    return static_cast<CQuestDataGetWares*>(GetGroup(GROUP_GETWARES));
}

CQuestDataKillShip* CQuestDataContainer::GetKillShip() const
{
    return static_cast<CQuestDataKillShip*>(GetGroup(GROUP_KILLSHIP));
}

CQuestDataMapQuest* CQuestDataContainer::GetMapQuest() const
{
    return static_cast<CQuestDataMapQuest*>(GetGroup(GROUP_MAPQUEST));
}

// The counterpart of GetNeededWaresQuest, with a different id and class.
CQuestDataNeededWares* CQuestDataContainer::GetNeededWares() const
{
    return static_cast<CQuestDataNeededWares*>(GetGroup(GROUP_NEEDEDWARES));
}

CQuestDataObjectInInfluence* CQuestDataContainer::GetObjectInInfluence() const
{
    return static_cast<CQuestDataObjectInInfluence*>(GetGroup(GROUP_OBJECTININFLUENCE));
}

CQuestDataPayHonourPoints* CQuestDataContainer::GetPayHonourPoints() const
{
    return static_cast<CQuestDataPayHonourPoints*>(GetGroup(GROUP_PAYHONOURPOINTS));
}

CQuestDataPuzzlePicture* CQuestDataContainer::GetPuzzlePicture() const
{
    return static_cast<CQuestDataPuzzlePicture*>(GetGroup(GROUP_PUZZLEPICTURE));
}

CQuestDataRecover* CQuestDataContainer::GetRecover() const
{
    return static_cast<CQuestDataRecover*>(GetGroup(GROUP_RECOVER));
}

CQuestDataSeaMonster* CQuestDataContainer::GetSeaMonster() const
{
    return static_cast<CQuestDataSeaMonster*>(GetGroup(GROUP_SEAMONSTER));
}

CQuestDataSmuggle* CQuestDataContainer::GetSmuggle() const
{
    return static_cast<CQuestDataSmuggle*>(GetGroup(GROUP_SMUGGLE));
}

CQuestDataTradeWares* CQuestDataContainer::GetTradeWares() const
{
    return static_cast<CQuestDataTradeWares*>(GetGroup(GROUP_TRADEWARES));
}

CQuestDataTreasureHunt* CQuestDataContainer::GetTreasureHunt() const
{
    return static_cast<CQuestDataTreasureHunt*>(GetGroup(GROUP_TREASUREHUNT));
}

CQuestDataUseItemQuest* CQuestDataContainer::GetUseItemQuest() const
{
    return static_cast<CQuestDataUseItemQuest*>(GetGroup(GROUP_USEITEMQUEST));
}

CQuestDataPreconditions* CQuestDataContainer::GetPreconditions() const
{
    return static_cast<CQuestDataPreconditions*>(GetGroup(GROUP_PRECONDITIONS));
}

// Walks the groups that have list fallbacks and stores each one in the shared item defaults. It
// creates no groups and touches no container. Groups and lists that are absent keep their current
// fallback, so the result depends on what the shared object held before the call.
void CQuestDataContainer::ReadQuestContainerDefaults(CInOut& ar)
{
    using DefinitionRead::Enum;
    using DefinitionRead::Int;
    // The callbacks below capture this by reference; that is sound because the helpers run them
    // before returning.
    SQuestItemDefaults& d = GetQuestItemDefaults();
    ReadGroupDefaults(ar, "Balancing", [](CInOut& in) { CQuestDataBalancing::ReadContainerValues(in); });
    // Two levels are opened here: the group "FollowUpQuest", then its list "FollowUpQuests", whose
    // keys go into the record.
    ReadGroupDefaults(ar, "FollowUpQuest", [&d](CInOut& in) { ReadRecord(in, "FollowUpQuests", d.m_FollowUpQuests); });
    ReadGroupDefaults(ar, "NeededWaresQuest", [&d](CInOut& in) { ReadRecord(in, "NeededWares", d.m_NeededWares); });
    ReadGroupDefaults(ar, "Quest", [&d](CInOut& in) {
        // Both group lists use the key "Group", and the three quest lists after them use "Quest".
        // The enclosing list element is what keeps them apart, so each must be read within its own
        // ReadInt call.
        ReadInt(in, "ActivatedQuestGroups", [&d](CInOut& k) { Int(k, "Group", d.m_ActivatedQuestGroups); });
        ReadInt(in, "DisabledQuestGroups", [&d](CInOut& k) { Int(k, "Group", d.m_DisabledQuestGroups); });
        ReadInt(in, "DisabledQuestsOnStart", [&d](CInOut& k) { Int(k, "Quest", d.m_DisabledQuestsOnStart); });
        ReadInt(in, "ActivatedQuests", [&d](CInOut& k) { Int(k, "Quest", d.m_ActivatedQuests); });
        ReadInt(in, "DisabledQuests", [&d](CInOut& k) { Int(k, "Quest", d.m_DisabledQuests); });
        // The one string among these lists; ReadInt only opens the element, and String does the
        // reading.
        ReadInt(in, "MinimapAreas", [&d](CInOut& k) { DefinitionRead::String(k, "AreaName", d.m_MinimapAreas); });
    });
    // Reward and RewardPool, like Balancing above, read their own fallbacks through a static
    // method, so a change to their lists belongs in those classes.
    ReadGroupDefaults(ar, "Reward", [](CInOut& in) { CQuestDataReward::ReadContainerValues(in); });
    ReadGroupDefaults(ar, "RewardPool", [](CInOut& in) { CQuestDataRewardPool::ReadContainerValues(in); });
    ReadGroupDefaults(ar, "ShipReward", [&d](CInOut& in) { ReadRecord(in, "RewardShipLoad", d.m_RewardShipLoad); });
    ReadGroupDefaults(ar, "SubQuests", [&d](CInOut& in) { ReadRecord(in, "SubQuests", d.m_SubQuests); });
    ReadGroupDefaults(ar, "TextTags", [&d](CInOut& in) {
        ReadInt(in, "TextTagAmounts", [&d](CInOut& k) { Int(k, "Amount", d.m_TextTagAmounts); });
    });
    // Mixes two kinds of list: those whose entries are records with several keys go through
    // ReadRecord, those with a single value through ReadInt.
    ReadGroupDefaults(ar, "WinConditions", [&d](CInOut& in) {
        ReadRecord(in, "PlayerCounterToWin", d.m_PlayerCounterToWin);
        ReadRecord(in, "ObjectsToWin", d.m_ObjectsToWin);
        ReadInt(in, "AvailableAssetsToWin", [&d](CInOut& k) { Int(k, "Asset", d.m_AvailableAssetsToWin); });
        // The action is read as an enum, with PlayerActionTable supplying its names.
        ReadInt(in, "FirstTimeActionsToWin",
                [&d](CInOut& k) { Enum(k, "Action", d.m_FirstTimeActionsToWin, PlayerActionTable()); });
    });
    ReadGroupDefaults(ar, "GetShips", [&d](CInOut& in) { ReadRecord(in, "Ships", d.m_Ships); });
    ReadGroupDefaults(ar, "GetWares", [&d](CInOut& in) { ReadRecord(in, "ItemsToGet", d.m_ItemsToGet); });
    ReadGroupDefaults(ar, "MapQuest", [&d](CInOut& in) {
        ReadInt(in, "MapItems", [&d](CInOut& k) { Int(k, "Item", d.m_MapItems); });
    });
    // Its lists resemble those of "WinConditions" but have separate fallbacks: "Asset" is stored
    // in m_AvailableAssets here and in m_AvailableAssetsToWin there. "FirstTimeActions" is also a
    // whole record here, not a single enum value.
    ReadGroupDefaults(ar, "Preconditions", [&d](CInOut& in) {
        ReadRecord(in, "NeededObjects", d.m_NeededObjects);
        ReadInt(in, "AvailableAssets", [&d](CInOut& k) { Int(k, "Asset", d.m_AvailableAssets); });
        ReadRecord(in, "PlayerCounter", d.m_PlayerCounter);
        ReadRecord(in, "FirstTimeActions", d.m_FirstTimeActions);
        ReadRecord(in, "NeededBuildings", d.m_NeededBuildings);
        ReadRecord(in, "LastTimeActions", d.m_LastTimeActions);
    });
}

bool CQuestPropertyDefinitions::Load(const char* path)
{
    // Has to come before the load. The fallback readers skip absent elements, so without the reset
    // a value from a previously loaded file would survive into this one. The reset is not undone
    // if the load below reports failure.
    ResetQuestItemDefaults();
    return TPropertyDefinitions<CQuestDataContainer>::Load(path);
}
