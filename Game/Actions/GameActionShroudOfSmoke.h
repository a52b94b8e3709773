#pragma once
// A ship lays a cloud of smoke: while it lasts, the owner's objects near the
// ship are hidden. The shrouded set is worked out anew every tick, so an
// object is visible again one tick after it left the cloud.

#include "Game/Actions/GameActionBase.h"
#include "Game/Actions/GameActionVisuals.h"

#include <vector>

class CHandle;

class CGameActionShroudOfSmoke : public CGameActionBase {
public:
    ~CGameActionShroudOfSmoke() override;

    int32 Start(int32 ship, int32 target) override;
    bool Stop() override;
    bool NeedsUpdate() const override { return true; }
    void Update() override;
    int32 GetActionType() const override { return GAMEACTION_SHROUDOFSMOKE; }
    bool Serialize(CInOut& ar) override;
    void OnSelectionChanged(int32 hid, bool selected) override;
    void OnGameStarted(bool loaded) override;

    // Whether the owner's object near the ship may be hidden now.
    static bool CanBeShrouded(const CHandle* object);

    int32 m_ShipHID = 0;
    int64 m_ShroudRadius = 0;
    int32 m_EffectEndTime = 0;
    std::vector<int32> m_AffectedObjects;
    int32 m_SmokeEffectID = 0;
    CGameActionRadiusCircle m_Circle;

private:
    void ShowCircle();
    void StartSmokeEffect();
    void ReleaseAffected();
};
