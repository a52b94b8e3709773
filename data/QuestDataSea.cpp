/*
 * Loads the sea task groups of a quest definition from the archive into their members. Each
 * Serialize takes over the defaults first, then reads the named values on top and returns true.
 * That order matters, because copying the defaults after the reads would overwrite what the
 * definition itself says. The reader follows the member's type: Int for int32, Fixed for the int64
 * distances, Flag for bool, String for text and NamedArray for the per-good array.
 */
#include "data/QuestDataSea.h"

#include <utility>

using DefinitionRead::Enum;
using DefinitionRead::Fixed;
using DefinitionRead::Flag;
using DefinitionRead::Int;
using DefinitionRead::String;
using QuestDataRead::NamedArray;

bool CQuestDataCallForHelpQuest::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ShipsToKill", m_ShipsToKill);
    Int(ar, "MinAdditionalShips", m_MinAdditionalShips);
    Int(ar, "MaxShipStrengthPercentage", m_MaxShipStrengthPercentage);
    return true;
}

bool CQuestDataCatchShip::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ShipToCatch", m_ShipToCatch);
    Int(ar, "EscortShipType", m_EscortShipType);
    Int(ar, "EscortCount", m_EscortCount);
    Int(ar, "ShipWaitingTime", m_ShipWaitingTime);
    // Goes through Fixed because the member is a 20.12 value, where 4096 is one unit: a distance
    // of 2.5 is held as 10240.
    Fixed(ar, "FleetDistanceToBorder", m_FleetDistanceToBorder);
    Int(ar, "ShipToCatchKilledMessage", m_ShipToCatchKilledMessage);
    Int(ar, "ShipToCatchLeftMapMessage", m_ShipToCatchLeftMapMessage);
    Fixed(ar, "EscortShipRadius", m_EscortShipRadius);
    String(ar, "ShipTargetArea", m_ShipTargetArea);
    return true;
}

bool CQuestDataShipBlockade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "BlockingShipType", m_BlockingShipType);
    Int(ar, "BlockingShipCount", m_BlockingShipCount);
    Fixed(ar, "BlockadeDistanceToKontor", m_BlockadeDistanceToKontor);
    Int(ar, "BlockadeKilledMessage", m_BlockadeKilledMessage);
    Fixed(ar, "BlockadeProtectionRadius", m_BlockadeProtectionRadius);
    return true;
}

bool CQuestDataEscortShip::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ShipCount", m_ShipCount);
    Int(ar, "MinSurvivors", m_MinSurvivors);
    Int(ar, "ShipToEscort", m_ShipToEscort);
    Fixed(ar, "AttackerDistanceToShip", m_AttackerDistanceToShip);
    Int(ar, "EscortSuccessMessage", m_EscortSuccessMessage);
    Int(ar, "EscortFailedMessage", m_EscortFailedMessage);
    Int(ar, "MaxWaitingTime", m_MaxWaitingTime);
    Int(ar, "SpawnAttackerDelay", m_SpawnAttackerDelay);
    Int(ar, "AttackingShip", m_AttackingShip);
    Int(ar, "AttackersPerShip", m_AttackersPerShip);
    // The key is spelled with a double l and is looked up as text, so correcting the spelling here
    // alone would leave the value unread.
    Int(ar, "AttackWavesIntervall", m_AttackWavesIntervall);
    Flag(ar, "RandomDirections", m_RandomDirections);
    return true;
}

bool CQuestDataKillShip::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ShipSpawnIntervall", m_ShipSpawnIntervall);
    Int(ar, "KillShipGUID", m_KillShipGUID);
    Int(ar, "KillObjectCount", m_KillObjectCount);
    Int(ar, "KillShipPlayer", m_KillShipPlayer);
    Int(ar, "NeededItemCount", m_NeededItemCount);
    return true;
}

bool CQuestDataRecover::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "RecoverObjectGUID", m_RecoverObjectGUID);
    Int(ar, "RecoverObjectCount", m_RecoverObjectCount);
    // This distance and the next are read with Int into int32 members, so they do not take the
    // Fixed path of the catch, blockade and escort distances.
    Int(ar, "ObjectDistance", m_ObjectDistance);
    Int(ar, "MinDistanceToLand", m_MinDistanceToLand);
    Int(ar, "WreckCount", m_WreckCount);
    return true;
}

bool CQuestDataSeaMonster::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "MonstersToKill", m_MonstersToKill);
    Int(ar, "AttackRange", m_AttackRange);
    Int(ar, "DamagePerSecond", m_DamagePerSecond);
    Int(ar, "Hitpoints", m_Hitpoints);
    Int(ar, "MaxFollowDistance", m_MaxFollowDistance);
    return true;
}

bool CQuestDataSmuggle::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // One amount per good instead of a single value; ProductTable() supplies the names that tie
    // the entries to goods indices.
    NamedArray(ar, "SmuggleWare", m_SmuggleWare, ProductTable());
    Int(ar, "SmuggleRadius", m_SmuggleRadius);
    Int(ar, "PatrolShipRadius", m_PatrolShipRadius);
    return true;
}
