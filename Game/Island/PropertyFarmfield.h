#pragma once
// The farm field property (type 21): a plot that belongs to at most one farm,
// carries its harvest objects (plants or animals on its "harvest" dummies)
// and goes through a cultivation period after it is sown. A deposit (an ore
// vein, a fishing ground) is a field too when it has a resource property: it
// then shows its resource icon while free and switches its variation between
// the free (even) and the used (odd) one of each pair.
//
// The field names its farm by HID and the farm keeps the field's HID; both
// sides are looked up at each use, so a stale HID is only "no farm".

#include "Game/GameObjectProperty.h"

#include <vector>

class CPropertyDataFarmfield;

class CPropertyFarmfield : public CGameObjectProperty {
public:
    // The info type shown for a free deposit of no named kind.
    static constexpr int32 kNoResourceIcon = -1;
    // Grown sizes of harvest objects (20.12).
    static constexpr int64 kPlantStart = 2048;
    static constexpr int64 kPlantTarget = 3276;
    static constexpr int64 kPlantSpread = 819;
    static constexpr int64 kAnimalTarget = 4096;

    int32 GetTypeID() const override { return PROPERTYTYPE_FARMFIELD; }
    bool NeedsUpdate() const override { return false; }
    void Create(int32 mode) override;
    void Notify(int32 code) override;
    void Destroy(int32 reason) override;
    void GetDebugText(std::string& text) const override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override;

    // Attaches to a farm or frees the field (0); unless quiet the field's
    // refresh (0x100008) follows at the next tick.
    virtual void SetFarm(int32 farmHID, bool quiet);
    // The snap partner (when asked) or the first influencing building, when
    // its farm wants a field.
    void FindFarm(bool useSnapPartner);
    // The placement preview's view of the farm: tints this field and every
    // field of its farm, or gives them their own colour back. Local view only.
    void ShowFields(bool show);
    void CreateHarvestObjects(bool grow);
    void RemoveHarvestObjects();
    // The cultivation period: timed event 253 {HID, 2} after "GrowingTime".
    void StartCultivating();
    // The period is over: the farm counts the field fully.
    void EndCultivation();
    // Variation pair and resource icon of a deposit.
    void RefreshFieldState(bool quiet);
    // The look of the harvest for a productivity in percent: plants by the
    // mesh condition value, a herd by how many of its animals show.
    void SetHarvestLook(int32 percent);
    // The harvest object at the index; the first one when that one is gone
    // or hidden; 0 beyond the vector.
    int32 GetHarvestObject(int32 index) const;
    int32 GetFarmHID() const { return m_FarmHID; }
    bool IsCultivating() const { return m_isCultivating; }
    // The info type of a free deposit of the kind; kNoResourceIcon for none.
    static int32 GetResourceIcon(int32 kind);
    // Whether an animal of a herd of n shows at productivity p (0..100).
    static bool ShowsAnimal(int32 index, int32 count, int32 percent);

    // Saved state.
    int32 m_FarmHID = 0;
    std::vector<int32> m_TreeHIDs;
    bool m_isCultivating = true;

private:
    const CPropertyDataFarmfield* GetFieldData() const;
    bool HasResource() const;
    void PostRefresh() const;
};
