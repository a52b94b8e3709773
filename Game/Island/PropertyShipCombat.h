#pragma once
// The ship combat property (type 9): a ship's battle state, its target and
// its attack range.
//
// TODO: least form (issue "Items, cargo, trade and ships"): the pooled shell
// with the members the walking property reads and sets; the combat itself,
// its update and its savegame come with that issue, which opens its gate.

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"

class CPropertyShipCombat : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_SHIPCOMBAT; }
    bool NeedsUpdate() const override { return false; }

    // Ends the running battle.
    // TODO: the battle's end (target, attackers, fight mode) comes with issue
    // "Items, cargo, trade and ships"; here only the battle state goes to 0.
    void ResetBattle() { m_BattleState = 0; }
    // The attack order: the running battle ends; a target the ship may attack
    // (or none: 0, -1 or gone) becomes the target, and the ship looks for
    // fights again. False, and no target, for one it may not attack.
    // TODO: the battle that follows the order comes with the combat's update
    // (issue "Items, cargo, trade and ships"); here the target is only kept.
    bool Attack(int32 targetHID)
    {
        ResetBattle();
        const CHandle* target = GetHandleByHID(targetHID);
        if (target && !CHandle::CanAttack(GetOwnerHID(), target))
            return false;
        m_TargetHID = targetHID;
        m_FightModeSuspended = false;
        return true;
    }

    // Set by move orders; the next stop makes the ship forget its attacker.
    bool m_FightModeSuspended = false;
    // 0 none; 1 and 2 are fighting states.
    int32 m_BattleState = 0;
    // Ms until the next broadside; above 0 while reloading.
    int32 m_ReloadTime = 0;
    bool m_AttackComradeLeader = false;
    // The ship attacked (0 none) and the range it keeps to it (20.12).
    int32 m_TargetHID = 0;
    int64 m_AttackRange = 0;
};
