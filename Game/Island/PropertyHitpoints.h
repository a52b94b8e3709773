#pragma once
// The health of an object (type 15): buildings, walls, ships and armies.
//
// Health is kept as a share of the maximum (1/10000 with 12 fraction bits)
// rather than as hitpoints, so that an upgrade of the maximum keeps the
// relative health. Every change goes through ChangeHitpoints, which spreads
// an amount over a period and draws all consequences in one place: the
// owner's damaged and burning counters, the last attacker and the attack
// messages, the damage look, fire and smoke, the wall equalisation, and at
// zero the fall of the object. All arithmetic is integer; the floating
// numbers and the fire sounds are the view side (RefreshVisuals) and never
// feed the simulation.

#include "Game/GameObjectProperty.h"

class CHandle;
class CPropertyDataHitpoints;

class CPropertyHitpoints : public CGameObjectProperty {
public:
    static constexpr int64 kFullShare = 10000;
    static constexpr int64 kFullHealth = kFullShare << 12;
    static constexpr int32 kNever = static_cast<int32>(0x80000000u);
    // The script functions of the group.
    static constexpr int32 kFunctionIsRepairDelayed = 0xC1D74B;
    static constexpr int32 kFunctionGetHitpoints = 0xC2CBB0;
    static constexpr int32 kFunctionIsDamaged = 0xC56311;
    static constexpr int32 kFunctionGetMaxHitpoints = 0xCA867A;
    static constexpr int32 kFunctionChangeHitpoints = 0xCAD9CB;

    int32 GetTypeID() const override { return PROPERTYTYPE_HITPOINTS; }
    // Modes 0 and 1 start whole with the asset's message settings.
    void Create(int32 mode) override;
    // Codes 4 and 5 of a burning object call its helpers again.
    void Notify(int32 mode) override;
    // Takes the owner's counters back; the effects stay on an owner change.
    void Destroy(int32 reason) override;
    // Neutral decay, fire and smoke damage.
    void Update() override;
    // Fire sounds and the floating damage and repair numbers.
    void RefreshVisuals() override;
    void GetDebugText(std::string& text) const override;
    bool Serialize(CInOut& ar, bool savegame) override;
    // Not invulnerable, and smoking, burning or a neutral building.
    bool NeedsUpdate() const override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;
    int32 GetSize() const override { return static_cast<int32>(sizeof(*this)); }

    // The change of amount / period hitpoints (period 1: at once; 600: a
    // per-minute value in one 100 ms tick). A period of 0 changes nothing.
    void ChangeHitpoints(int32 amount, int32 period, int32 attackerHID, bool notify);

    // 0 without hitpoint data.
    int32 GetMaxHitpoints() const;
    int32 GetHitpoints() const;
    int32 GetHitpointsPercent() const;
    // The share 0 to 10000.
    int32 GetShare() const { return static_cast<int32>(m_HitpointsR >> 12); }
    bool IsDamaged() const { return GetShare() != kFullShare; }
    bool IsBurning() const { return m_Burning; }
    bool IsSmoking() const { return m_SmokingTime > 0; }
    // Sets the share without consequences; 0 without a maximum.
    void SetHitpoints(int32 value);
    void SetHitpointsPercent(int32 percent);
    // One hitpoint below the burn threshold (nothing for objects that never burn).
    void Ignite(int32 attackerHID, bool notify);
    // One hitpoint above the burn threshold.
    void Extinguish();
    // In share units; -1 for objects that never burn.
    int32 GetBurnThreshold() const;
    // The threshold in hitpoints (rounded down); -1 for objects that never burn.
    int32 GetBurnThresholdHitpoints() const;
    void StartBurning(bool notify);
    // Adds ms of smoke.
    void StartSmoking(int32 ms);
    void StopSmoking();
    // Smoke for as long as the smoking damage takes to deal the damage.
    void AddSmoke(int32 damage);
    // The owner's script call for help against the fire.
    void CallFeedbackUnits(bool ownUnit);
    // Whether another player's attacker damaged the owner less than the
    // asset's repair delay ago.
    bool WasRecentlyAttacked() const;
    int32 GetFireEffectID() const { return m_FireEffectID; }
    int32 GetSmokeEffectID() const { return m_SmokeEffectID; }

    // Saved state (the savegame's order), game times in ms.
    int64 m_HitpointsR = kFullHealth;
    int32 m_OnDamageRepairDelay = 0;
    int32 m_LastAttackerHID = -1;
    bool m_Burning = false;
    int32 m_BurningStartTime = -1;
    int32 m_SmokingTime = 0;
    int32 m_FireIncubationTime = 0;
    bool m_Invulnerable = false;
    int32 m_LastDamageTakenByAttackerTimestamp = kNever;
    bool m_ShowIngameMessage = true;
    int32 m_IngameMessageDelayDamage = 0;
    int32 m_IngameMessageDelayRegeneration = 0;
    int32 m_LastIngameMessageDamageTimestamp = 0;
    int32 m_LastIngameMessageRegenerationTimestamp = 0;
    // Summed since the last floating number, in 1/1000 hitpoints.
    int32 m_IngameMessageTotalDamage = 0;
    int32 m_IngameMessageTotalRegeneration = 0;

private:
    const CPropertyDataHitpoints* GetData() const;
    CHandle* GetHandle() const;
    bool IsBuilding() const;
    bool IsShip() const;
    void AddCounter(int32 key, int32 delta) const;
    // Adds the burning and damaged state to the owner's counters (or takes it off).
    void CountState(int32 delta) const;
    // Steps of ChangeHitpoints.
    void NoteAttacker(CHandle* attacker, int32 attackerHID, int32 amount);
    void EqualiseWalls(int32 period, int32 attackerHID, int32 oldHitpoints, int32 newHitpoints);
    void UpdateDamageLook() const;
    void StartFire(CHandle* attacker, bool notify);
    void EndFire();
    void Fall(CHandle* attacker, int32 attackerHID, int32 oldHitpoints);
    // A fortress under attack goes to its first attacker's player with the
    // balancing's "CastleTakeoverHitpointPercentage" of its health.
    void TakeOver(CHandle* taker);
    void RemoveFireEffect();
    void RemoveSmokeEffect(bool later);
    void DropFirefighterEvents() const;
    // One floating number when its delay is over; the total is reset.
    void ShowFloatingNumber(int32& total, int32& timestamp, int32 delay, bool damage);

    // Local state, not saved: the render objects of the effects, and the
    // fall in progress (a fall that reaches the object again does nothing).
    int32 m_FireEffectID = -1;
    int32 m_SmokeEffectID = -1;
    bool m_Falling = false;
};
