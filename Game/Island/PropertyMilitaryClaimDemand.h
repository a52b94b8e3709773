#pragma once
// The military claim an object uses (type 30): its asset's
// "MilitaryClaimNeeded", counted into the owner's used claim that the world
// manager keeps for players 0 to 7 while the demand is above 0 and active.
// The used claim always equals the sum of the counted demands.

#include "Game/GameObjectProperty.h"

class CPropertyMilitaryClaimDemand : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_MILITARYCLAIMDEMAND; }
    bool NeedsUpdate() const override { return false; }
    // Re-reads the demand and counts it again (unless mode 5, the counted
    // demand is taken off first).
    void Create(int32 mode) override;
    // Takes a counted demand off; an owner change keeps the flag for the
    // following Create(5).
    void Destroy(int32 reason) override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override { return static_cast<int32>(sizeof(*this)); }

    // Counts the demand in (active) or out; the flag is stored in any case.
    void SetActive(bool active);
    // The asset's "MilitaryClaimNeeded", 0 without asset or group.
    static int64 GetMilitaryClaimNeeded(int32 guid);

    // Saved state.
    int64 m_MilitaryClaimNeeded = 0;
    bool m_IsActive = true;

private:
    // Adds to the owner's used claim (players 0 to 7 only).
    void Count(int64 amount) const;
    bool IsCounted() const { return m_IsActive && m_MilitaryClaimNeeded > 0; }
};
