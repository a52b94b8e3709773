#pragma once
// A ship with an expedition item sails off the map: to an exit point on the
// border, away for a drawn time, then back with a reward or lost. The action
// ends by itself; Stop only asks it to end.

#include "Game/Actions/GameActionBase.h"
#include "engine/base/FixedVector.h"

class CHandle;

class CGameActionExpedition : public CGameActionBase {
public:
    enum EState : int32 {
        STATE_NONE = 0,
        STATE_SAILING = 1,
        STATE_AWAY = 2,
        STATE_FINISHED = 3,
        STATE_LOST = 4,
    };
    static constexpr int32 kWreckParts = 20;
    static constexpr int32 kWreckLifetime = 80000;

    int32 Start(int32 ship, int32 target) override;
    bool Stop() override;
    bool NeedsUpdate() const override { return true; }
    void Update() override;
    int32 GetActionType() const override { return GAMEACTION_EXPEDITION; }
    bool Serialize(CInOut& ar) override;
    int32 GetTimeLeft() const;

    // The chance in percent for the ship: 0 without the group, the base
    // chance's integer part without cargo, else the roll's chance (at most 100).
    static int32 GetSuccessChance(int32 featureGUID, const CHandle* ship);
    // The point of the border rectangle (0, 0)-(width, height) nearest to the point.
    static CFixedVector2 NearestBorderPoint(const CFixedVector2& point, int64 width, int64 height);

    int32 m_ShipHID = 0;
    int32 m_ExpeditionEndTime = 0;
    int32 m_ExpeditionState = STATE_NONE;

private:
    void UpdateSailing(CHandle* ship);
    void UpdateAway(CHandle* ship);
    void Finish(CHandle* ship);
    // The ship visible, unlocked, vulnerable and free to fight again.
    static void Release(CHandle* ship);
    void Lose(CHandle* ship);
    void LoadReward(CHandle* ship);
};
