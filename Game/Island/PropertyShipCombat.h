#pragma once
// The ship combat property (type 9, "ShipCombat"): a warship picks its
// targets, sails into range, turns broadside and fires one broadside per
// reload from the muzzle dummies of its model that face the target.
//
// Why it is built this way:
// - A shot's damage is not carried by its projectile: each shot is a delayed
//   damage record that lands when its flight time has passed, whatever the
//   projectile shows, so the simulation never depends on the ballistic
//   display. A target gone by then takes nothing.
// - Targets, leaders and comrades are kept by HID and looked up each tick;
//   nothing holds a pointer across ticks.
// - Ships that attack together form a group around a leader: the others
//   sail behind it in formation and fight on their own once it fights.
// - All geometry is 20.12 fixed point; angles that the rules compare are
//   whole degrees 0..359.

#include "Game/GameObjectProperty.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"

#include <vector>

class CHandle;
class CPropertyDataShipCombat;
class CPropertyWalking;
struct SPathRequestRecord;

class CPropertyShipCombat : public CGameObjectProperty {
public:
    enum BattleState : int32 {
        BATTLE_NONE = 0,
        BATTLE_MOVE_TO_TARGET = 1,
        BATTLE_FIGHT = 2,
        BATTLE_RETURN = 3,
    };
    // The shot in flight (the military object's record).
    using DelayedRangeCombatDamage = CPropertyMilitaryObject::DelayedRangeCombatDamage;

    static constexpr int32 kTickMs = 100;
    // Moving ticks after which a moved target makes the approach be planned again.
    static constexpr int32 kReplanTicks = 16;
    // The ship's "SequenceIDs" entries of the two broadside animations.
    static constexpr int32 kBroadsideSequence = 23;
    static constexpr int32 kBroadsideSequenceOtherSide = 24;

    // --- Object property -------------------------------------------------------

    // Every mode but a refresh starts the ship afresh; then the asset's values
    // are copied with the owner's upgrades.
    void Create(int32 mode) override;
    // The ship's group dissolves: its comrades fight on their own.
    void Destroy(int32 reason) override;
    // One 100 ms tick: reload, the delayed damages, the battle step.
    void Update() override;
    bool StopAction(int32 reason) override;
    // Comrades name their leader in the savegame; the leader's list is
    // rebuilt from them after a load.
    void OnWorldStart(bool flag) override;
    // The range cylinder of a selected ship, the fight's music and ambient.
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetTypeID() const override { return PROPERTYTYPE_SHIPCOMBAT; }
    bool NeedsUpdate() const override { return true; }
    int32 GetSize() const override;

    // --- Orders and state ---------------------------------------------------------

    // The idle state at the owner's place; the asset copies stay.
    void Reset();
    // Back to idle without target; the group dissolves; with leaveLeader the
    // ship also leaves its leader's group. The owner forgets its last attacker.
    void ResetBattle(bool leaveLeader = true);
    // An ordered target: the battle starts afresh at it. True when the target
    // is taken (also for 0, -1 or an HID that names no game object, which
    // leave the ship without target); false for a game object this ship may
    // not attack.
    bool Attack(int32 targetHID);
    // The group's other ships, by HID.
    void AddComrade(int32 hid);
    void RemoveComrade(int32 hid);
    const std::vector<int32>& GetComrades() const { return m_Comrades; }
    // Approaching or fighting, reloading when countReload, or in a group.
    bool IsBusy(bool countReload) const;
    // Clearing a set flag also makes the owner forget its last attacker.
    void SetFightModeSuspended(bool suspended);
    void ClearLastAttacker();
    // Where the drift keeps the ship while it fights a standing target: the
    // target's position and one tile short of the attack range (20.12).
    bool GetHoldPosition(CFixedVector3& position, int64& distance) const;
    // "DamagePerSecond" with the owner's upgrades (20.12); 0 without data.
    int64 GetDamagePerSecond() const;
    // The damage (20.12, negative) each of n muzzles' shots carries.
    int64 GetShotDamage(int32 muzzles) const;

    // The attack order of several ships: the first attacks the target, the
    // others follow it as its comrades; the local player hears the order of
    // an own leader. Ships without ship combat are left out; whether the
    // first one took the target.
    static bool OrderGroupAttack(int32 targetHID, const std::vector<CHandle*>& ships, int32 localPlayer);

    // --- Geometry -------------------------------------------------------------------

    // The 2D distance to the target is at most the attack range.
    bool IsInAttackRange(const CHandle* target) const;
    // Less than a tile from the return position.
    bool IsAtReturnPosition() const;
    // The direction of the ship's side that faces the target (whole degrees 0..359).
    int32 GetBroadsideAngle(const CHandle* target) const;
    // The target lies within half of "AttackAngle" of that side.
    bool IsInFiringArc(const CHandle* target) const;
    // A hostile ship in range, else an attackable object with hitpoints in
    // range; -1 when none.
    int32 FindTarget() const;
    // The first ship within the radius around the object that it may attack;
    // -1 when none. The patrol's enemy watch asks the same with its own radius.
    static int32 FindHostileShip(const CHandle* owner, int64 radius);

    // --- Saved state (names are the savegame's) -----------------------------------------

    int32 m_TargetHID = -1;
    CFixedVector3 m_ReturnPosition;
    // 20.12 degrees.
    int64 m_ReturnDirection = 0;
    // Set by an active trade route, a move order and boarding: the idle ship
    // looks for no target by itself.
    bool m_FightModeSuspended = false;
    // Ms until the next broadside.
    int32 m_ReloadTime = 0;
    // Moving ticks since the approach was last planned.
    int32 m_GoalAdaptionTickCounter = 0;
    CFixedVector3 m_LastTargetPosition;
    // Like m_FightModeSuspended; set and cleared by boarding.
    bool m_FightModeBlocked = false;
    int32 m_BattleState = BATTLE_NONE;
    // While set, a fight the ship started by itself goes on when the target
    // leaves the range (command 0x5000000A, the computer players' ship groups).
    int32 m_FightMode = 0;
    std::vector<DelayedRangeCombatDamage> m_DelayedRangeCombatDamages;
    // The leader of the group this ship belongs to; 0 none.
    int32 m_AttackComradeLeader = 0;
    // The sideways offset of the approach point (20.12); 0 not chosen yet.
    int64 m_AttackPositionOffset = 0;
    // The ship started the fight by itself (target search or retaliation).
    bool m_AttackFromAutomatism = false;
    // Copies of the asset's values, refreshed by Create.
    int32 m_AttackSpeed = 0;
    // "AttackRange" tiles as 20.12.
    int64 m_AttackRange = 0;
    // Whole degrees.
    int32 m_AttackAngle = 0;
    int32 m_MaxShotDuration = 0;
    int32 m_ProjectileGUID = 0;
    int64 m_MaxShotHeight = 0;
    // 20.12 radians.
    int64 m_ShotRotationAngle = 0;
    CZQString m_ShotImpactEffect;
    int32 m_PursuitAttackRangePercentage = 0;

private:
    CHandle* GetHandle() const;
    CPropertyWalking* GetWalking() const;
    const CPropertyDataShipCombat* GetData() const;
    void CopyAssetValues();
    void UpdateDelayedDamages();
    void ClearComrades();
    void LeaveLeader();
    SPathRequestRecord PreparePathplanningRequestForAttack(const CHandle* target);
    // Plans and starts the approach; false when the walking property refused it.
    bool Approach(CHandle* target);
    void EnterFight(CHandle* target, bool setReturn);
    void Retaliate(bool setReturn);
    void EndBattle();
    void HandOverTarget(CHandle* target, bool setReturn);
    void MoveComrades(const CFixedVector2& destination);
    void TurnBroadside(const CHandle* target);
    void FireAtTarget(CHandle* target);
    void LaunchProjectile(const CFixedVector3& impact, const CFixedVector3& muzzle, int32 duration, int64 height);
    void ApplyImpact(CHandle* target, int64 damage, const CFixedVector3& impact, const CZQString& dummy,
                     bool crater);

    // Local: the group's other ships while this ship leads it; not saved
    // (rebuilt from the comrades' leader after a load).
    std::vector<int32> m_Comrades;
};
