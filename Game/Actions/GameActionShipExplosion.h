#pragma once
// A ship rigged to blow up: after its delay it explodes, damages everything
// within two radii around it (its owner's own objects too) and is destroyed.

#include "Game/Actions/GameActionBase.h"
#include "Game/Actions/GameActionVisuals.h"

class CGameActionShipExplosion : public CGameActionBase {
public:
    int32 Start(int32 ship, int32 target) override;
    bool Stop() override;
    bool NeedsUpdate() const override { return true; }
    void Update() override;
    int32 GetActionType() const override { return GAMEACTION_SHIPEXPLOSION; }
    bool Serialize(CInOut& ar) override;
    void OnSelectionChanged(int32 hid, bool selected) override;
    // The time left until the explosion, -1 when none is armed.
    int32 GetTimeLeft() const;

    // The damage at distance w (20.12) from the centre: from the full damage
    // at the centre linearly to the inner minimum at the inner radius, and
    // from there to the outer minimum at the outer radius (the integer part).
    // Percentages and radii are 20.12.
    static int32 DamageAt(int32 damage, int64 innerRadius, int64 outerRadius, int64 innerPercent,
                          int64 outerPercent, int64 distance);

    int32 m_ShipHID = 0;
    int32 m_TimeToExplosion = 0;
    CGameActionRadiusCircle m_Circle;

private:
    void ShowCircle();
    void Explode();
};
