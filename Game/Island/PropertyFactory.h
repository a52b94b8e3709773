#pragma once
// The factory (type 17): a producer that turns up to two raw materials into
// its product, and the construction counter of a monument built in steps.
// Carriers of the AI engine ask for the free raw capacity, reserve it and
// deliver; the object's script tests CanProduce, consumes the raw goods,
// produces and records one productivity sample per second of production
// time. The productivity is the share of true samples in the history.

#include "Game/Island/PropertyProduction.h"

#include <list>

class CPropertyDataFactory;

class CPropertyFactory : public CPropertyProduction {
public:
    // The script functions the factory serves (group 13 and group 21).
    enum EFactoryFunction : int32 {
        FN_CONSUME_RAW_GOODS = 13988308,
        FN_CAN_PRODUCE = 14123026,
        FN_MONUMENT_STEP_TEST = 22057623,
        FN_MONUMENT_START = 22068413,
        FN_TRANSPORTER_GUID = 22200713,
        FN_RECORD_SAMPLE = 22487831,
        FN_MONUMENT_BUILD_STEP = 22539275,
        FN_RESET_HISTORY = 22627464,
        FN_MONUMENT_STEP_CONSUME = 22827009,
        FN_WORKER_GUID = 22876217,
    };
    // Production cycles the history covers without factory data.
    static constexpr int32 kDefaultHistorySize = 5;

    int32 GetTypeID() const override { return PROPERTYTYPE_FACTORY; }
    void Create(int32 mode) override;
    // Nothing: a factory keeps its capacity record.
    void Destroy(int32 reason) override;
    void GetDebugText(std::string& text) const override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // The carriers' side.
    // Kilograms of the ware the factory still accepts; negative when stock
    // and reservations exceed the capacity.
    int32 GetFreeRawCapacity(int32 ware) const;
    // The raw-material store of the ware with the upgrades applied; false
    // (all 0) for a ware that is neither raw material.
    bool GetRawStore(int32 ware, int32& capacity, int32& needed, int32& reserved, int32& stock) const;
    void ReserveRawCapacity(int32 ware, int32 amount);
    // Unloads, cut at the capacity; releases the carrier's reservation.
    void DeliverRawGoods(int32 ware, int32 amount, int32 reservation);

    // The script's side.
    bool CanProduce();
    // One cycle's raw materials, without a test (the script asks CanProduce first).
    void ConsumeRawGoods();
    void RecordProductionSample();
    // The history back to its length L = H x production time / 1000,
    // inserting or removing at its old end.
    void ResizeProductionHistory();
    int32 GetHistoryLength() const;
    void ResetProductionHistory();
    bool MonumentStepTest();
    bool MonumentStart();
    // One build step; true once the monument is complete (runs the
    // completion again on every later step).
    bool MonumentBuildStep();
    void MonumentStepConsume();

    // Saved state.
    int32 m_RawGoods1 = 0;
    int32 m_RawGoods2 = 0;
    int32 m_ReservedCapacity1 = 0;
    int32 m_ReservedCapacity2 = 0;
    // Oldest sample first.
    std::list<bool> m_ProductionHistory;
    int32 m_ProductionHistoryGood = 0;

private:
    const CPropertyDataFactory* GetFactoryData() const;
};
