#pragma once
// The upkeep of one object (type 18): its asset's active or inactive cost,
// with the object's cost upgrades, booked into its island's per-player
// maintenance totals under the player who owns it. The island total always
// equals the sum of what the live properties have booked: every change of
// amount, owner, type or state takes the old booking off and puts the new
// one on.

#include "Game/GameObjectProperty.h"

class CPropertyDataMaintenanceCost;

class CPropertyMaintenanceCost : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_MAINTENANCECOST; }
    bool NeedsUpdate() const override { return false; }
    // Books the current cost under the owner, except when loaded from a
    // savegame (the stored booking stands); the local player's interface
    // learns of the maintenance type.
    void Create(int32 mode) override;
    // Takes the booking off (not while the game shuts down).
    void Destroy(int32 reason) override;
    void GetDebugText(std::string& text) const override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override { return static_cast<int32>(sizeof(*this)); }

    // The active or inactive cost (20.12, negative booked as 0) with the
    // object's upgrades; the difference to the booked amount is booked.
    void SetActive(bool active);
    // Moves the booking to the owner (player 15 pays nothing: -1).
    void ReassignPlayer();

    // Saved state: the booked amount (20.12, never negative), the player it
    // is booked under (-1 none) and whether the active cost applies.
    int64 m_Maintenance = 0;
    int32 m_PlayerID = -1;
    bool m_IsActive = true;

private:
    const CPropertyDataMaintenanceCost* GetData() const;
    // Adds the amount to the island's total of the booking (type, player).
    void Book(int64 amount) const;
};
