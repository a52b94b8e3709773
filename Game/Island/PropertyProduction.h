#pragma once
// The production base of factories and farms: the stock of one finished ware
// in kilograms, its capacity, the productivity in percent, the stop state and
// the carriers' reservations. It has no update of its own: the object's
// script runs the cycle through the script functions of group 13 (reading
// the production time, keeping the is-producing flag, calling Produce) and
// the carriers of the AI engine move the goods; every step here is one call.

#include "Game/GameObjectProperty.h"
#include "engine/base/ZQString.h"

#include <vector>

class CHandle;
class CPropertyDataWareProduction;
class CFeatureDataContainer;
class SFeatureList;

class CPropertyProduction : public CGameObjectProperty {
public:
    // The status icons of the production.
    enum EIcon : int32 {
        ICON_STOPPED = 9,
        ICON_MILITARY = 10,
        ICON_SANDSTORM = 11,
        ICON_ISLAND_STORAGE_FULL = 12,
        ICON_PICKUP_MISSING = 13,
        ICON_INTERNAL_STORAGE_FULL = 14,
    };
    // The script functions of group 13 this base serves.
    enum EFunction : int32 {
        FN_PRODUCTION_VALUE = 13762166,
        FN_PRODUCTION_TIME = 13802480,
        FN_IS_PRODUCING = 13850185,
        FN_IS_STOPPED = 14113538,
        FN_SET_PRODUCING = 14136494,
        FN_FEEDBACK_RUNNING = 14263821,
        FN_STATUS_ICON = 14323682,
        FN_SET_FEEDBACK_RUNNING = 14371694,
        FN_MAINTENANCE_QUERY = 14375840,
        FN_PRODUCE = 14424450,
        FN_GOODS = 14544532,
        FN_LAST_PRODUCTION = 14647901,
        FN_INTERRUPT_FEEDBACK = 14665208,
    };
    // The player statistic (sub id 0) of the kilograms all steps produced.
    static constexpr int32 kStatProduced = 107;
    // The game messages of a noria running low and running dry.
    static constexpr int32 kNoriaLowText = 302510;
    static constexpr int32 kNoriaDryText = 302511;

    bool NeedsUpdate() const override { return false; }
    // Resets (0, 4), re-reads the production time, fills a noria.
    void Create(int32 mode) override;
    // A monument with a start trigger starts stopped; every code but the
    // savegame load re-applies the stop state.
    void Notify(int32 mode) override;
    void Destroy(int32 reason) override;
    void GetDebugText(std::string& text) const override;
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // The most one Produce step may make (unlimited here).
    virtual int32 GetAvailableInput() const;
    // Takes the input a step used (delta is minus the amount); nothing here.
    virtual void ConsumeInput(int32 delta);

    // One production step.
    void Produce();
    // The floating "[AUTOSIZE_ICONGUID icon 0] tons" over the building.
    void ShowProducedAmount(int32 amount, int32 product) const;
    // The text of ShowProducedAmount: the product's icon and the tons
    // (amount / 1000, at least 1); empty below 1 kg.
    static CZQStringW FormatProducedAmount(int32 amount, int32 product);
    // Stops or resumes (with the monument rules), switching the upkeep to
    // the inactive cost and showing the stop icon.
    void SetProductionStopped(bool stop);
    int32 GetGoods(bool excludeReserved) const { return excludeReserved ? m_Goods - m_ReservedGoods : m_Goods; }
    // Carriers take goods; no clamp (callers take at most what they reserved).
    void TakeGoods(int32 amount);
    // The capacity (kg) for the owner's player; 0 without ware-production data.
    int32 GetProductionValue() const;
    // The productivity as shown, refreshing the military and sandstorm icons.
    int32 UpdateStatusIcon();
    // The same value without touching the icons (the view path reads it).
    int32 GetCurrentProductivity() const;
    // Adds or removes goods within [0, capacity] with the noria rules;
    // whether the stock changed.
    bool ChangeGoods(int32 delta);
    bool IsProductionStopped() const { return m_ProductionStopped; }
    // Icons 10 and 11: false while the owner is blocked or in a sandstorm.
    bool RefreshBlockingIcons();

    // Saved state.
    int32 m_ProductionTime = 0;
    int32 m_Goods = 0;
    int32 m_Productivity = 0;
    bool m_ProductionStopped = false;
    int32 m_ReservedGoods = 0;
    bool m_ProductionFeedbackIsRunning = false;
    bool m_IsProducing = false;
    int32 m_LastProduction = 0;
    // The capacity the noria rule last applied; 0 otherwise.
    int32 m_Capacity = 0;

protected:
    CHandle* GetHandle() const;
    const CPropertyDataWareProduction* GetWareProduction() const;
    // The owner player's upgrades of the object's type, world-wide joined
    // with the island's; converts to the getters' feature list.
    std::vector<const CFeatureDataContainer*> GetFeatures() const;
    bool IsNoria() const;
    bool IsMonument() const;
    void AddIcon(int32 type) const;
    void RemoveIcon(int32 type) const;

private:
    // Script function 14375840: the upkeep of the owner's producers around
    // a place, -1 when the GUID cannot be built there.
    int32 QueryMaintenance(int32 player, int32 x, int32 z, int32 guid) const;
    // 302510 / 302511 to the owner.
    void PostNoriaMessage(int32 textId) const;
};
