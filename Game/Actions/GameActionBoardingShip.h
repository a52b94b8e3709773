#pragma once
// A ship with a boarding item attacks an enemy ship hand to hand: it sails
// up, throws ropes, pulls both ships together and fights with boarding
// hitpoints apart from the hulls'. The winner's owner takes the loser.

#include "Game/Actions/GameActionBase.h"
#include "engine/base/FixedVector.h"

#include <vector>

class CHandle;

class CGameActionBoardingShip : public CGameActionBase {
public:
    enum EState : int32 {
        STATE_ENDED = 0,
        STATE_APPROACH = 1,
        STATE_FIGHT = 2,
        STATE_ROPES = 3,
        STATE_PULL = 4,
    };
    // The pull's band around 2.0 units (raw).
    static constexpr int64 kBandLow = 7892;
    static constexpr int64 kBandHigh = 8192;
    static constexpr int32 kMaxGoalAdaptionWait = 50;
    // The owner change of a boarded ship.
    static constexpr int32 kBoardingOwnerChange = 52;

    ~CGameActionBoardingShip() override;

    int32 Start(int32 attacker, int32 target) override;
    bool Stop() override;
    bool NeedsUpdate() const override { return true; }
    void Update() override;
    int32 GetActionType() const override { return GAMEACTION_BOARDINGSHIP; }
    bool Serialize(CInOut& ar) override;
    void OnAbortEvent(int32 hid, int32 code) override;
    void OnGameStarted(bool loaded) override;

    // The display value for the player: 6 not involved, 23 even, 24 the
    // player's side is winning, 25 losing.
    static int32 GetBoardingOutcome(const CGameActionBoardingShip& action, int32 player);
    // The same for the owner of the attacker's or the target's side.
    static int32 GetBoardingOutcome(const CGameActionBoardingShip& action, bool attacking, bool defending);
    // The pull step for a 3-D distance d (20.12) outside the band.
    static int64 PullStep(int64 distance);
    // The ropes' flight time in ms for the distance with the speed (3.0 for 0).
    static int32 FlightTime(int64 distance, int64 speed);

    const std::vector<int32>& GetRopes() const { return m_Ropes; }

    int32 m_ShipHID = 0;
    int32 m_TargetHID = 0;
    int32 m_BoardingState = STATE_ENDED;
    int64 m_BoardingDistance = 6 * 4096;
    CFixedVector3 m_LastTargetPosition;
    int32 m_GoalAdaptionTickCounter = -1;
    bool m_TargetShipEngaged = false;
    int32 m_AttackerStartHitpoints = 0;
    int32 m_AttackerBoardingHitpoints = 0;
    int32 m_AttackerBoardingStartHitpoints = 0;
    int32 m_AttackerAttackSpeed = 0;
    int32 m_AttackerReloadTime = 0;
    int32 m_AttackerDamage = 0;
    int32 m_TargetStartHitpoints = 0;
    int32 m_TargetBoardingHitpoints = 0;
    int32 m_TargetBoardingStartHitpoints = 0;
    int32 m_TargetAttackSpeed = 0;
    int32 m_TargetReloadTime = 0;
    int32 m_TargetDamage = 0;
    int32 m_BoardStartTime = -1;
    int32 m_RopeStartTime = -1;
    int32 m_ParticleEffectID = 0;

private:
    void UpdateApproach(CHandle* attacker, CHandle* target);
    void UpdatePull(CHandle* attacker, CHandle* target);
    void UpdateFight(CHandle* attacker, CHandle* target);
    bool GiveMoveOrder(CHandle* attacker, CHandle* target);
    void SetUpFight(CHandle* attacker, CHandle* target, int64 distance);
    // The target binds to the attacker; with both, the attacker to the target too.
    static void AttachShips(CHandle* attacker, CHandle* target, bool both);
    // Clears the combat flags, the boarding flag, the binding and the lock of a ship.
    void Release(CHandle* ship);
    void CreateRopes(int32 startTime);
    void RemoveRopes();
    void StartParticleEffect();
    void StopParticleEffect();
    int64 ThrowSpeed() const;
    int64 TightenSpeed() const;
    // After loading: the ropes and the effect again, once both ships exist.
    void RestoreVisuals();

    std::vector<int32> m_Ropes;
    bool m_RestoreVisuals = false;
};
