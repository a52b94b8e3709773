#pragma once
// The military object (type 27): everything that takes part in land combat,
// armies and their home objects, range units with guns, fortresses, towers,
// gates, walls, attackable buildings, ships seen as land targets, special
// forces, baggage and construction sites.
//
// Relations are kept on both sides by HID and looked up each time they are
// used, so an object that goes away leaves only stale HIDs, which the next
// walk of a list drops; nothing holds a pointer across ticks. Armies are
// recorded by their home object, never by themselves. Range damage is not
// carried by the projectile: the shot is a delayed record that lands after
// its flight time whatever the projectile shows, so the simulation never
// depends on the ballistic display. All combat arithmetic is 20.12 fixed
// point and every roll draws from the game engine's random table.
//
// The lifecycle, savegame, combat, cooldowns, regeneration, camouflage,
// gates and ladders live in PropertyMilitaryObject*.cpp; the relations and
// searches in PropertyMilitaryObjectTargets.cpp and the script interface in
// PropertyMilitaryObjectScript.cpp.

#include "Game/GameObjectProperty.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"

#include <vector>

class CGUIDVariation;
class CHandle;
class CIsland;
class CPropertyDataMilitaryObject;

class CPropertyMilitaryObject : public CGameObjectProperty {
public:
    // The asset's "CombatType" and the index of its "DamageEfficiency"
    // table; 8 to 10 occur only as damage classes of targets.
    enum CombatType : int32 {
        COMBAT_CLOSECOMBATARMY = 0,
        COMBAT_RANGECOMBATARMY = 1,
        COMBAT_FORTRESS = 2,
        COMBAT_TOWER = 3,
        COMBAT_WALL = 4,
        COMBAT_CIVILBUILDING = 5,
        COMBAT_SHIP = 6,
        COMBAT_SPECIALFORCES = 7,
        COMBAT_BAGGAGE = 8,
        COMBAT_TRANSPORTBOAT = 9,
        COMBAT_CONSTRUCTIONSITE = 10,
        COMBAT_COUNT = 11,
    };
    // The index of the three cooldown arrays; its names are the element
    // names of the savegame and of the asset's "Cooldowns".
    enum MilitaryCooldown : int32 {
        COOLDOWN_CREATE = 0,
        COOLDOWN_RELOCATE = 1,
        COOLDOWN_ATTACK = 2,
        COOLDOWN_ABORTATTACK = 3,
        COOLDOWN_SUPPORT = 4,
        COOLDOWN_ABORTSUPPORT = 5,
        COOLDOWN_CAMOUFLAGE = 6,
        COOLDOWN_AGGRESSIVERELOCATE = 7,
        COOLDOWN_COUNT = 8,
    };
    // The index of the asset's "RegenerationRates" and of the balancing's
    // "MilitarySupplyBoost".
    enum RegenerationState : int32 {
        REGENERATION_IDLE = 0,
        REGENERATION_RELOCATING = 1,
        REGENERATION_ATTACKING = 2,
        REGENERATION_SIEGED = 3,
        REGENERATION_ATTACKED = 4,
        REGENERATION_SUPPORTING = 5,
        REGENERATION_RELOCATINGINENEMYAREA = 6,
        REGENERATION_STANDINGBAGGAGE = 7,
        REGENERATION_COUNT = 8,
    };
    // m_CurrentAutomatism.
    enum Automatism : int32 {
        AUTOMATISM_NONE = 0,
        AUTOMATISM_BANDIT = 1,
        AUTOMATISM_DEFENCE = 2,
    };

    struct SupporterRecord {
        int32 HID = 0;
        // The supporter's last close-combat hit; 0 when added.
        int32 LastCloseCombatDamageTime = 0;
        bool Serialize(CInOut& ar);
    };
    // A shot in flight.
    struct DelayedRangeCombatDamage {
        int32 ImpactCountdown = 0;
        int32 TargetHID = 0;
        // The raw damage (20.12, negative).
        int64 Damage = 0;
        CFixedVector3 impactPosition;
        // The target's dummy hit; may be empty.
        CZQString impactDummy;
        bool setCrater = false;
        bool Serialize(CInOut& ar);
    };
    struct GunRecord {
        int32 gunHID = 0;
        std::vector<int32> turnOperatorHIDs;
        bool Serialize(CInOut& ar);
    };

    // The game object kind of the figures that turn a gun.
    static constexpr int32 kTurnOperatorGUID = 11018;
    // The ware whose 1000 kg are one supply unit.
    static constexpr int32 kSupplyWare = 66;
    // The player of flotsam and wrecks: its military objects decay.
    static constexpr int32 kDecayPlayer = 15;
    static constexpr int32 kNoUniqueID = -1;

    CPropertyMilitaryObject();
    ~CPropertyMilitaryObject() override;

    // --- lifecycle and savegame ---
    int32 GetTypeID() const override { return PROPERTYTYPE_MILITARYOBJECT; }
    bool NeedsUpdate() const override { return true; }
    // Copies the asset's combat values; mode 0 registers towers and forts,
    // takes a unique id for army homes and reports the building.
    void Create(int32 mode) override;
    // The same for every reason: releases or removes the committed army,
    // ends all relations and removes the guns.
    void Destroy(int32 reason) override;
    // One 100 ms tick in its nine steps.
    void Update() override;
    bool StopAction(int32 reason) override;
    // Combat music and ambients, and the range cylinder of a selected object.
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override;

    // A target, an attacker, or damage by an attacker within the repair delay.
    bool HasCombatActivity() const;

    // The military state that the menus, the island counters and the
    // triggers read is the object's combat type, fixed by its asset: 0 a
    // close-combat army home, 2 a fortress that creates armies, 7 special
    // forces (camouflage); every other kind attacks directly and counts as
    // busy. Being constant, an object is counted the same way when it is
    // added to and removed from its island's troop counters.
    int32 GetMilitaryState() const { return m_CombatType; }
    bool IsBusy() const { return AttacksDirectly(); }
    // The island layer's question (passive objects never block building).
    // TODO: searched IsPassive, "passive flag" and "passive object": the military object's data
    // keeps no such flag, so no object is passive.
    bool IsPassive() const { return false; }
    // A target in either target member.
    bool HasTargets() const { return m_Target != 0 || m_ScheduledTarget != 0; }
    // The attack range (20.12); false without military data.
    bool GetRange(int64& minimum, int64& maximum) const;

    // --- targets, attackers, supporters and committed armies ---
    // (PropertyMilitaryObjectTargets.cpp)
    void SetTarget(int32 hid);
    // Ends the target relation on both sides; returnArmy sends the committed
    // army home.
    void ClearTarget(bool returnArmy);
    void AddAttacker(int32 hid);
    void RemoveAttacker(int32 hid);
    void AddDirectAttacker(int32 hid);
    void RemoveDirectAttacker(int32 hid);
    void AddMarchingAttacker(int32 hid);
    void RemoveMarchingAttacker(int32 hid);
    void AddSupporter(int32 hid);
    void RemoveSupporter(int32 hid);
    void AddMarchingSupporter(int32 hid);
    void RemoveMarchingSupporter(int32 hid);
    void SetSupportTarget(int32 hid);
    void ClearSupport(bool returnArmy);
    bool IsUnderAttack() const;
    bool HasAttackers() const;
    bool IsEngaged() const;
    int32 GetAttackerCount() const;
    // Neither a close-combat army home nor special forces.
    bool AttacksDirectly() const;
    void AttackTarget(int32 hid);
    void SupportObject(int32 hid);
    // x and z raw 20.12 world coordinates.
    void Relocate(int32 x, int32 z);
    void RecruitArmy(int32 player, int32 guid, int32 x, int32 z);
    void SetCommittedArmy(int32 hid, bool deleteOnDestroy);
    void QueueAbortCooldown();
    void Retaliate(int32 attackerHID);
    // Milliseconds the committed army needs to its target; 0 when unknown.
    int32 GetMarchTime() const;
    void UpdateTarget();
    void CheckSupport();
    void UpdateAutoTarget();
    int32 FindEnemyArmyOnIsland() const;
    int32 FindEnemyMilitaryInRange() const;
    int32 FindEnemyShipInRange() const;
    int32 FindEnemyBuildingInRange() const;
    int32 FindEnemyWallInRange() const;
    int32 FindBestEnemyInArea() const;
    int32 FindFriendUnderAttackInArea() const;
    int32 FindEnemyArmyInArea() const;

    // --- close and range combat ---
    // The asset's damages (20.12) with the owner's upgrades; 0 without data.
    int64 GetDamageCloseCombatMin() const;
    int64 GetDamageCloseCombatMax() const;
    int64 GetDamageRangeCombatMin() const;
    int64 GetDamageRangeCombatMax() const;
    // min + (r mod (max - min + 1)) on the raw values with the next random
    // value; min when max <= min.
    static int64 RollDamage(int64 minimum, int64 maximum);
    // The raw damage of a hit over period ms with a roll.
    static int64 RawDamage(int32 period, int64 roll);
    // The index of the attacker's "DamageEfficiency" that applies to target.
    static int32 GetDamageClass(const CHandle* target);
    // The owner's efficiency in per cent against damage class c.
    int32 GetDamageEfficiency(int32 combatType) const;
    void ApplyCloseCombatDamage(CHandle* target, bool useSpawnedArmy, int32 period);
    void ApplyDamage(CHandle* target, int64 damage, bool rangeImpact);
    void FireRangeCombat(CHandle* target, int32 period);
    void ApplyRangeImpact(CHandle* target, int64 damage, const CFixedVector3& impactPosition,
                          const CZQString& impactDummy);
    void UpdateRangeCombat(CHandle* target);
    void CreateGun();
    // angle in degrees (20.12).
    void TurnGuns(int64 angle);
    bool IsGunAligned(const CHandle* gun, int64 angle) const;
    void DestroyGuns();
    void LaunchProjectile(const CFixedVector3& impactPosition, int32 flightTime);
    // Counts every shot in flight down by a tick; the shots that have landed
    // (0 ms or less left) leave the list, in their order, for the caller to
    // apply: an impact may reach back into the shooter and change the list.
    static std::vector<DelayedRangeCombatDamage> TakeLandedShots(std::vector<DelayedRangeCombatDamage>& shots);

    // --- cooldowns, regeneration, camouflage, gates and ladders ---
    // For 1 <= i <= 7 only.
    void StartCooldown(int32 index, int32 addition);
    void StartCreateCooldown(int32 armyGUID);
    void ClearCooldowns();
    bool IsAnyCooldownActive() const;
    // One of the eight counters above 0 (the cooldowns' own test).
    bool HasActiveCounter() const { return IsAnyCooldownActive(); }
    // The group's ready value, when it is known. TODO: searched "ready value": only read by the
    // orders 9, 10, 15 and 16, never kept or computed, so it is never known and orders that need it
    // refuse to act on a guess.
    bool GetReadyValue(int32& value) const;
    bool IsCooldownActive(int32 index) const;
    // Raises remaining to the longest running cooldown and sets its total.
    void GetLongestCooldown(int32* remaining, int32* total) const;
    void UpdateCooldowns();
    // The state whose rate applies now; -1 when a walking army with a home
    // regenerates through its home.
    int32 GetRegenerationState() const;
    void UpdateRegeneration();
    bool IsRegenerating() const;
    // The effect bar's good state: damaged, not decaying, and the supply left
    // covers the next regeneration step (unlike IsRegenerating, an exact
    // cover counts).
    bool IsEffectActive() const;
    void UpdateCamouflage(bool force);
    void SetCamouflageScheduled(bool flag);
    void SetCamouflageActive(bool flag);
    bool IsSpottedByEnemy(int32* outPlayer) const;
    void SetUniqueMilitaryObjectID(int32 id);
    // The gate of a tower opens for own and allied walkers near it.
    void UpdateGate();
    void UpdateLadders();
    void ReportMilitaryBuilding();
    // The asset's ladder sides above 0; 0 without military data.
    int32 GetLadderSideCount() const;

    // --- the script interface (PropertyMilitaryObjectScript.cpp) ---
    // The CallFunction override is declared with its file.
    int32 FindNearestBase(int32 player, const CFixedVector3& position, CIsland* island, bool checkReach) const;
    int32 FindNearestOwnBase() const;
    int32 FindNearestBaseOf(int32 objectHID, int32 islandID) const;
    void FillReachableTileArray(int32 arrayId, int32 count);

    // --- the script interface's entry and its ids (PropertyMilitaryObjectScript.cpp) ---
    static constexpr int32 kFunctionLadderSideCount = 0x2006DB8;
    static constexpr int32 kFunctionIsSpecialForces = 0x2010F81;
    static constexpr int32 kFunctionFillReachableTiles = 0x20265DE;
    static constexpr int32 kFunctionFindEnemyArmyInArea = 0x203317E;
    static constexpr int32 kFunctionIsFortressOrTower = 0x203E569;
    static constexpr int32 kFunctionGetTarget = 0x205E5FB;
    static constexpr int32 kFunctionStartAttackCooldown = 0x20758B5;
    static constexpr int32 kFunctionGetLadders = 0x20769FF;
    static constexpr int32 kFunctionIsUnderAttack = 0x2094BC3;
    static constexpr int32 kFunctionIsTargetOfLastAttacker = 0x20A0D6D;
    static constexpr int32 kFunctionIsRelocating = 0x20A22EB;
    static constexpr int32 kFunctionGetAttackerCount = 0x20A3A68;
    static constexpr int32 kFunctionIsAttackCooldownActive = 0x20A53D9;
    static constexpr int32 kFunctionFindNearestOwnBase = 0x20BA9E9;
    static constexpr int32 kFunctionFindNearestBaseOf = 0x20BB604;
    static constexpr int32 kFunctionGetFirstAttacker = 0x20CDF5F;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;
    // The attacker is alive and fires at the target directly: a military
    // object that attacks directly, or a ship through its ship combat.
    static bool IsDirectlyTargeting(int32 attackerHID, int32 targetHID);

    // The owner's asset group; null without.
    const CPropertyDataMilitaryObject* GetData() const;
    CHandle* GetHandle() const;

    // Saved state, in the savegame's order unless noted; times are game
    // times in ms, HID 0 none.
    int32 m_UniqueMilitaryObjectID = kNoUniqueID;
    int32 m_Target = 0;
    int32 m_ScheduledTarget = 0;
    std::vector<int32> m_Attackers;
    std::vector<int32> m_MarchingAttackers;
    // Local: towers and range units that fire at this object; they register
    // again after a load.
    std::vector<int32> m_DirectAttackers;
    std::vector<SupporterRecord> m_Supporters;
    std::vector<int32> m_MarchingSupporters;
    int32 m_SupportTarget = 0;
    int32 m_ScheduledSupportTarget = 0;
    int32 m_CommittedArmy = 0;
    bool m_DeleteCommittedArmy = false;
    int32 m_LastCloseCombatDamageTime = 0;
    int32 m_LastRangeCombatDamageTime = 0;
    int32 m_ShootAnimationEndTime = 0;
    int32 m_ActiveCooldowns[COOLDOWN_COUNT] = {};
    int32 m_CurrentAutomatism = AUTOMATISM_NONE;
    // The hold flag that mission scripts set (not saved). Only the flag is
    // asked of the military object: no rule of it reads the flag, so a held
    // unit still chooses targets by its automatism.
    bool m_Hold = false;
    // Local (set by the object command, not saved).
    bool m_AutoSupport = false;
    int32 m_LastAutoTargetTime = 0;
    int32 m_LastCamouflageCheckTime = 0;
    std::vector<DelayedRangeCombatDamage> m_DelayedRangeCombatDamages;
    std::vector<int32> m_HomeComingArmyCooldowns;
    std::vector<GunRecord> m_Guns;
    int64 m_UsedSupplyLeft = 0;
    bool m_BlockSupplies = false;
    bool m_CamouflagedScheduled = false;
    bool m_CamouflageActive = false;
    int32 m_LastRegenerationTime = 0;
    bool m_ShowLaddersNorth = false;
    bool m_ShowLaddersEast = false;
    bool m_ShowLaddersSouth = false;
    bool m_ShowLaddersWest = false;
    int32 m_CooldownAdditions[COOLDOWN_COUNT] = {};
    // From the asset (and saved over it).
    int32 m_DamageRelocation = 0;
    int32 m_AttackDelayCloseCombat = 0;
    int32 m_AttackDelayRangeCombat = 0;
    int32 m_SpawnedArmyGUID = 0;
    int32 m_CombatType = COMBAT_CLOSECOMBATARMY;
    int32 m_HitpointThreshold = 20;
    int64 m_MinRangeCombatRadius = 0;
    int64 m_MaxRangeCombatRadius = 0;
    int32 m_CooldownValues[COOLDOWN_COUNT] = {};
    int32 m_MaxShotDuration = 0;
    int32 m_ProjectileGUID = 0;
    int64 m_MaxShotHeight = 0;
    // Radians (20.12).
    int64 m_ShotRotationAngle = 0;
    CZQString m_ShotImpactEffect;
    int64 m_RegenerationSupplyConsumption = 0;
    int32 m_WallDamageRadius = 0;
    int32 m_ShotAnimationOffset = 0;
    // Degrees per second (20.12).
    int64 m_GunTurnSpeed = 0;
    // The full opening angle in degrees (20.12).
    int64 m_GunAttackAngle = 0;
    int32 m_GunGUID = 0;

private:
    // The asset values of Create's first step.
    void CopyAssetValues();
    // The delayed damages' step of Update.
    void UpdateDelayedDamages();
};

// "ShotRotationAngle" degrees as radians (20.12): 180 degrees give 12867.
int64 ShotRotationFromDegrees(int32 degrees);

// The point where a range shot at the target lands: one of the variation's
// impact dummies of the target ("impact_stone", "impact_wood",
// "impact_water"), drawn from the game's random table, whose name is kept in
// dummy; without any, the target's position on the terrain and an empty
// name. Whether the variation has impact dummies.
bool ChooseShotImpact(const CHandle* target, const CGUIDVariation* variation, CFixedVector3& impact, CZQString& dummy);
// The impact effect of the material the dummy names (wood when none) and,
// with crater, the balancing's range-combat impact effect, at the position.
void ShowShotImpact(const CZQString& impactEffect, const CHandle* target, const CFixedVector3& position,
                    const CZQString& dummy, bool crater);
