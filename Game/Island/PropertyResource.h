#pragma once
// The resource property (type 10): a deposit that a mine or quarry draws
// down and a player refills for money. It keeps nothing of its own: the
// kind, the amount and the maximum live in the object manager's per-object
// table (keys 0, 1 and 2), which the object manager saves.

#include "Game/GameObjectProperty.h"

class CPropertyResource : public CGameObjectProperty {
public:
    // The keys of the deposit's record.
    enum EKey : int32 { KEY_KIND = 0, KEY_AMOUNT = 1, KEY_MAXIMUM = 2 };
    // The kind without a record.
    static constexpr int32 kNoKind = 9;
    static constexpr int32 kFewMessage = 302501;
    static constexpr int32 kThresholdMessage = 302502;

    int32 GetTypeID() const override { return PROPERTYTYPE_RESOURCE; }
    bool NeedsUpdate() const override { return false; }
    // A stone deposit takes the variation pair of its island's clime.
    void Create(int32 mode) override;
    // The record is the object manager's: nothing is written.
    bool Serialize(CInOut& /*ar*/, bool /*savegame*/) override { return true; }

    int32 GetResourceKind() const;
    // In kg; 0 without record.
    int32 GetAmount() const;
    int32 GetMaxAmount() const;
    // Whole tons are missing.
    bool CanRefill() const;
    // (maximum - amount) x "CostPerTon" / 1000; 0 without record.
    int32 GetRefillCost() const;
    // Draws (negative) or adds kg; the local player hears of a running-out deposit.
    void ChangeAmount(int32 delta);
    // Fills the deposit up for its cost; whether anything was added.
    bool Refill();
    // The deposit has its record (the snap data of its owner).
    bool HasRecord() const;

private:
    int32 Value(int32 key) const;
};
