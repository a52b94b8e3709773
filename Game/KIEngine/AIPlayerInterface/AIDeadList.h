#pragma once
// The resource manager's two ledgers: a product balance per island (and the
// sum over the islands), and the catalogue of production chains found from
// the asset definitions. Rates are in the unit 60000000 / production time.

#include "Game/KIEngine/AIPlayerInterface/AIBuildingList.h"
#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <vector>

class CAIComputer;

class CAIDeadList : public CAccess {
public:
    static constexpr int32 kSlotCount = 68;
    struct SSlot {
        int32 m_Net = 0;
        int32 m_Gross = 0;
    };

    CAIDeadList();

    // Sets the owner and clears the balance.
    void SetOwner(CAIComputer* owner);
    CAIComputer* GetOwner() const { return m_Owner; }
    // Exactly 68 zero slots.
    void ResetBalance();
    // Net and gross of a product; 0 above 67 or beyond the slots.
    int32 GetBalance(int32 product) const;
    int32 GetProduction(int32 product) const;
    // Slot by slot over the other list's slots (at most 68).
    void Add(const CAIDeadList& other);
    void Assign(const CAIDeadList& other);
    // The balance of the owner's objects on the island (own objects: HIDs).
    void ComputeIslandBalance(int32 islandId, const std::vector<int32>& ownObjects);
    // The demand flags; the balance is cleared first when reading.
    bool Serialize(CInOut& archive) override;

    void SetDemandFlag(int32 product, bool value) { m_DemandProduct[product] = value; }
    const std::map<int32, bool>& GetDemandFlags() const { return m_DemandProduct; }
    const std::vector<SSlot>& GetSlots() const { return m_Balance; }
    // For the manager's and the tests' own arithmetic.
    void AddToSlot(int32 product, int32 net, int32 gross);

private:
    CAIComputer* m_Owner = nullptr;
    std::map<int32, bool> m_DemandProduct;
    std::vector<SSlot> m_Balance;
};

// One production chain of a product: the entries from the deepest raw
// producer to the final producer, one GUID each.
struct SAIProductionChain {
    int32 m_Product = -1;
    std::vector<BuildingListEntry> m_Entries;
    int32 m_Cost = 0;
    int32 m_Score = 0;
    int32 m_Output = 0;
};

class CAIDemandProductionLine : public CAccess {
public:
    void SetOwner(CAIComputer* owner) { m_Owner = owner; }
    // The chain the owner should build for the product; searched once while
    // the catalogue has none of the product. Null when none may be built.
    SAIProductionChain* GetChain(int32 product);
    // The best buildable chain of the product; exists tells whether the
    // catalogue holds any chain of it.
    SAIProductionChain* SelectChain(int32 product, bool& exists);
    void BuildChains(int32 product);
    bool Serialize(CInOut& archive) override;

    std::vector<int32> m_SpecialProductID;
    const std::vector<std::unique_ptr<SAIProductionChain>>& GetChains() const { return m_Chains; }

private:
    struct SSearch {
        std::vector<int32> m_Open;
        std::vector<int32> m_Path;
        std::map<int32, int32> m_Producer;
        std::map<int32, int32> m_Raw1;
        std::map<int32, int32> m_Raw2;
        std::map<int32, int32> m_Output;
        std::map<int32, int32> m_RawAmount1;
        std::map<int32, int32> m_RawAmount2;
        std::map<int32, int32> m_Needed;
        std::map<int32, int32> m_PositionKind;
    };
    void SearchChains(int32 product, const SSearch& state);
    void AddChain(int32 product, const SSearch& state);

    CAIComputer* m_Owner = nullptr;
    std::vector<std::unique_ptr<SAIProductionChain>> m_Chains;
};

// The output of one building of the GUID (60000000 / production time);
// 0 without ware production or with a production time below 1.
int32 GetAIBuildingOutput(int32 guid);
