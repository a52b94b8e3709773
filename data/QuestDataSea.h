/*
 * Holds the parameters of the sea tasks, one class per group, for the quest code to query. An
 * object is built for a container, filled by Serialize and then read through its getters; there
 * are no setters. The classes pass themselves to TQuestDataGroup as template argument and inherit
 * CopyFromDefaults from it, which Serialize calls before reading. GROUP_ID ties a class to its
 * group number in the container, so no two classes may share one. The numeric members have
 * initialisers, so a new object can be queried before Serialize has run.
 */
#pragma once
// Tasks at sea: calling for help, catching, blockading, escorting and
// hunting ships, recovering goods, sea monsters and smuggling. Distances
// are 20.12 fixed point, times game milliseconds. Without a defaults group
// every member is zero.

#include "data/QuestDataContainer.h"

// The three values are kept exactly as read. In particular the percentage is a whole number that
// is not clamped to 100 here, so code using it has to cope with whatever the definition holds.
class CQuestDataCallForHelpQuest : public TQuestDataGroup<CQuestDataCallForHelpQuest> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_CALLFORHELPQUEST;
    explicit CQuestDataCallForHelpQuest(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetShipsToKill() const { return m_ShipsToKill; }
    int32 GetMinAdditionalShips() const { return m_MinAdditionalShips; }
    int32 GetMaxShipStrengthPercentage() const { return m_MaxShipStrengthPercentage; }

private:
    int32 m_ShipsToKill = 0;
    int32 m_MinAdditionalShips = 0;
    int32 m_MaxShipStrengthPercentage = 0;
};

// A ship to catch together with its escort. Units are mixed: the border distance and the escort
// radius are int64 in 20.12 fixed point, the waiting time is int32 in milliseconds, and the ship
// types, counts and messages are plain numbers.
class CQuestDataCatchShip : public TQuestDataGroup<CQuestDataCatchShip> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_CATCHSHIP;
    explicit CQuestDataCatchShip(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetShipToCatch() const { return m_ShipToCatch; }
    int32 GetEscortShipType() const { return m_EscortShipType; }
    int32 GetEscortCount() const { return m_EscortCount; }
    int32 GetShipWaitingTime() const { return m_ShipWaitingTime; }
    // Returns the raw 20.12 value: 12 units come back as 12 * 4096 = 49152. Shift right by 12 to
    // get whole units, or keep both sides of a comparison in fixed point.
    int64 GetFleetDistanceToBorder() const { return m_FleetDistanceToBorder; }
    // Being killed and leaving the map have separate messages, so the two outcomes can be told
    // apart. Both are held as numbers, not as text.
    int32 GetShipToCatchKilledMessage() const { return m_ShipToCatchKilledMessage; }
    int32 GetShipToCatchLeftMapMessage() const { return m_ShipToCatchLeftMapMessage; }
    int64 GetEscortShipRadius() const { return m_EscortShipRadius; }
    // Returns a reference into this object, so it is valid only while the group lives, and its
    // content changes if Serialize runs again. Copy the string to keep it longer.
    const CZQString& GetShipTargetArea() const { return m_ShipTargetArea; }

private:
    int32 m_ShipToCatch = 0;
    int32 m_EscortShipType = 0;
    int32 m_EscortCount = 0;
    int32 m_ShipWaitingTime = 0;
    int64 m_FleetDistanceToBorder = 0;
    int32 m_ShipToCatchKilledMessage = 0;
    int32 m_ShipToCatchLeftMapMessage = 0;
    int64 m_EscortShipRadius = 0;
    CZQString m_ShipTargetArea;
};

// Distance and protection radius are both 20.12 values and can be compared with each other
// directly. Against a plain integer distance, one side has to be scaled by 4096 first.
class CQuestDataShipBlockade : public TQuestDataGroup<CQuestDataShipBlockade> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_SHIPBLOCKADE;
    explicit CQuestDataShipBlockade(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetBlockingShipType() const { return m_BlockingShipType; }
    int32 GetBlockingShipCount() const { return m_BlockingShipCount; }
    int64 GetBlockadeDistanceToKontor() const { return m_BlockadeDistanceToKontor; }
    int32 GetBlockadeKilledMessage() const { return m_BlockadeKilledMessage; }
    int64 GetBlockadeProtectionRadius() const { return m_BlockadeProtectionRadius; }

private:
    int32 m_BlockingShipType = 0;
    int32 m_BlockingShipCount = 0;
    int64 m_BlockadeDistanceToKontor = 0;
    int32 m_BlockadeKilledMessage = 0;
    int64 m_BlockadeProtectionRadius = 0;
};

// Covers both sides of an escort task: the ships to protect with the required survivors, and the
// attackers with their timing. ShipCount and MinSurvivors are stored independently of each other;
// no relation between them is enforced here, so it rests on the definition.
class CQuestDataEscortShip : public TQuestDataGroup<CQuestDataEscortShip> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_ESCORTSHIP;
    explicit CQuestDataEscortShip(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetShipCount() const { return m_ShipCount; }
    int32 GetMinSurvivors() const { return m_MinSurvivors; }
    int32 GetShipToEscort() const { return m_ShipToEscort; }
    int64 GetAttackerDistanceToShip() const { return m_AttackerDistanceToShip; }
    int32 GetEscortSuccessMessage() const { return m_EscortSuccessMessage; }
    int32 GetEscortFailedMessage() const { return m_EscortFailedMessage; }
    // In game milliseconds like the other times of this header: 90000 is a minute and a half of
    // game time.
    int32 GetMaxWaitingTime() const { return m_MaxWaitingTime; }
    int32 GetSpawnAttackerDelay() const { return m_SpawnAttackerDelay; }
    int32 GetAttackingShip() const { return m_AttackingShip; }
    // Counts attackers for one ship, not for the whole task: with 3 ships and a value of 2, that
    // makes 6 attackers.
    int32 GetAttackersPerShip() const { return m_AttackersPerShip; }
    int32 GetAttackWavesIntervall() const { return m_AttackWavesIntervall; }
    bool GetRandomDirections() const { return m_RandomDirections; }

private:
    int32 m_ShipCount = 0;
    int32 m_MinSurvivors = 0;
    int32 m_ShipToEscort = 0;
    int64 m_AttackerDistanceToShip = 0;
    int32 m_EscortSuccessMessage = 0;
    int32 m_EscortFailedMessage = 0;
    int32 m_MaxWaitingTime = 0;
    int32 m_SpawnAttackerDelay = 0;
    int32 m_AttackingShip = 0;
    int32 m_AttackersPerShip = 0;
    int32 m_AttackWavesIntervall = 0;
    bool m_RandomDirections = false;
};

// The hunted ship is described by its GUID and its owner, the amount to achieve by two separate
// counts, one for objects and one for items. Both counts stay 0 unless the definition or the
// defaults set them.
class CQuestDataKillShip : public TQuestDataGroup<CQuestDataKillShip> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_KILLSHIP;
    explicit CQuestDataKillShip(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetShipSpawnIntervall() const { return m_ShipSpawnIntervall; }
    int32 GetKillShipGUID() const { return m_KillShipGUID; }
    int32 GetKillObjectCount() const { return m_KillObjectCount; }
    // The AI profile GUID of the hunted player.
    int32 GetKillShipPlayer() const { return m_KillShipPlayer; }
    int32 GetNeededItemCount() const { return m_NeededItemCount; }

private:
    int32 m_ShipSpawnIntervall = 0;
    int32 m_KillShipGUID = 0;
    int32 m_KillObjectCount = 0;
    int32 m_KillShipPlayer = 0;
    int32 m_NeededItemCount = 0;
};

// Unlike the catch, blockade and escort groups, the distances here are int32 members filled by
// Int. Do not apply the 4096 scale of the Fixed members to them without checking how the
// definition states them.
class CQuestDataRecover : public TQuestDataGroup<CQuestDataRecover> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_RECOVER;
    explicit CQuestDataRecover(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetRecoverObjectGUID() const { return m_RecoverObjectGUID; }
    int32 GetRecoverObjectCount() const { return m_RecoverObjectCount; }
    int32 GetObjectDistance() const { return m_ObjectDistance; }
    int32 GetMinDistanceToLand() const { return m_MinDistanceToLand; }
    int32 GetWreckCount() const { return m_WreckCount; }

private:
    int32 m_RecoverObjectGUID = 0;
    int32 m_RecoverObjectCount = 0;
    int32 m_ObjectDistance = 0;
    int32 m_MinDistanceToLand = 0;
    int32 m_WreckCount = 0;
};

// Strength and behaviour of the monsters come from the quest definition itself. All five values
// are int32 and read with Int, including the two ranges, so no fractions can be expressed in them.
class CQuestDataSeaMonster : public TQuestDataGroup<CQuestDataSeaMonster> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_SEAMONSTER;
    explicit CQuestDataSeaMonster(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetMonstersToKill() const { return m_MonstersToKill; }
    int32 GetAttackRange() const { return m_AttackRange; }
    int32 GetDamagePerSecond() const { return m_DamagePerSecond; }
    int32 GetHitpoints() const { return m_Hitpoints; }
    int32 GetMaxFollowDistance() const { return m_MaxFollowDistance; }

private:
    int32 m_MonstersToKill = 0;
    int32 m_AttackRange = 0;
    int32 m_DamagePerSecond = 0;
    int32 m_Hitpoints = 0;
    int32 m_MaxFollowDistance = 0;
};

// Goods to smuggle, as one number per good, and two radii. The radii are int32 values read with
// Int rather than Fixed.
class CQuestDataSmuggle : public TQuestDataGroup<CQuestDataSmuggle> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_SMUGGLE;
    explicit CQuestDataSmuggle(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    // Goods index 0..67; no range check.
    int32 GetSmuggleWare(int32 product) const { return m_SmuggleWare[product]; }
    int32 GetSmuggleRadius() const { return m_SmuggleRadius; }
    int32 GetPatrolShipRadius() const { return m_PatrolShipRadius; }

private:
    // The empty braces set all 68 entries to 0, so a good that neither the defaults nor the
    // definition mention reads as 0.
    int32 m_SmuggleWare[kProductCount] = {};
    int32 m_SmuggleRadius = 0;
    int32 m_PatrolShipRadius = 0;
};
