/*
 * Fills the ship, goods, sea chart and needed-goods groups of a quest definition from an open
 * file. Each Serialize calls CopyFromDefaults first and then reads its named elements over the
 * result, because a copy made afterwards would overwrite what the file said. The list reads also
 * receive a record from the shared GetQuestItemDefaults, so those records have to be filled before
 * definitions are read.
 */
#include "data/QuestDataTasks.h"

#include <utility>

using DefinitionRead::Enum;
using DefinitionRead::Flag;
using DefinitionRead::Int;
using namespace QuestDataRead;

void CQuestDataGetShips::CopyFromDefaults()
{
    // Without a defaults group nothing is assigned and the list keeps what it held.
    if (const CQuestDataGetShips* defaults = FindDefaultsGroup<CQuestDataGetShips>()) {
        *this = *defaults;
    }
}

bool CQuestDataGetShips::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    RecordList(ar, "Ships", m_Ships, GetQuestItemDefaults().m_Ships);
    return true;
}

void CQuestDataGetWares::CopyFromDefaults()
{
    AssignDefaults<CQuestDataGetWares>(&CQuestDataGetWares::m_ItemsToGet);
}

bool CQuestDataGetWares::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // ProductTable supplies the names for the array's slots, so its order has to match the goods
    // index that GetWaresToGet takes.
    NamedArray(ar, "WaresToGet", m_WaresToGet, ProductTable());
    RecordList(ar, "ItemsToGet", m_ItemsToGet, GetQuestItemDefaults().m_ItemsToGet);
    Int(ar, "SpawnedShip", m_SpawnedShip);
    Flag(ar, "UserChoosesAmount", m_UserChoosesAmount);
    Int(ar, "ShipDelay", m_ShipDelay);
    Flag(ar, "ShipMovesAway", m_ShipMovesAway);
    Int(ar, "ShipDamage", m_ShipDamage);
    return true;
}

void CQuestDataMapQuest::CopyFromDefaults()
{
    AssignDefaults<CQuestDataMapQuest>(&CQuestDataMapQuest::m_MapItems);
}

bool CQuestDataMapQuest::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "MapCount", m_MapCount);
    NamedArray(ar, "MapProducts", m_MapProducts, ProductTable());
    Int(ar, "MapDuration", m_MapDuration);
    Int(ar, "MapMessage", m_MapMessage);
    Int(ar, "IslandsWithoutMapCount", m_IslandsWithoutMapCount);
    Int(ar, "MappingFailedMessage", m_MappingFailedMessage);
    // The entries are plain integers, so the name of the entry element is passed along with the
    // list.
    IntList(ar, "MapItems", "Item", m_MapItems, GetQuestItemDefaults().m_MapItems);
    Int(ar, "MapUnit", m_MapUnit);
    Enum(ar, "MapInfoLayer", m_MapInfoLayer, StatusIconTable());
    return true;
}

void CQuestDataNeededWaresQuest::CopyFromDefaults()
{
    if (const CQuestDataNeededWaresQuest* defaults = FindDefaultsGroup<CQuestDataNeededWaresQuest>()) {
        *this = *defaults;
    }
}

bool CQuestDataNeededWaresQuest::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    RecordList(ar, "NeededWares", m_NeededWares, GetQuestItemDefaults().m_NeededWares);
    return true;
}
