#pragma once
// The Building group (what kind of building an asset is, its level, workers
// and the effects of building and destroying it) and the two production
// groups (Factory: raw materials, WareProduction: the good made). The values
// that feature upgrades change have only upgraded getters, so no reader can
// forget the player's features.

#include "data/PropertyData.h"
#include "data/UpgradedValue.h"
#include "engine/base/ZQString.h"

#include <vector>

class CPropertyDataBuilding : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_BUILDING;

    explicit CPropertyDataBuilding(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Population level index (PopulationLevelFromName).
    int32 GetBuildingLevel() const { return m_BuildingLevel; }
    // Building type index (BuildingTypeFromName).
    int32 GetBuildingType() const { return m_BuildingType; }
    // The worker count with the production upgrades of the features applied.
    int32 GetWorkerCount(const SFeatureList& features) const;
    const CZQString& GetBuildEffect() const { return m_BuildEffect; }
    bool GetHarbourOrigin() const { return m_HarbourOrigin; }
    int32 GetBuildSound() const { return m_BuildSound; }
    bool IsWaterSourceForFeedback() const { return m_IsWaterSourceForFeedback; }
    bool GetNeedsStreetHighlights() const { return m_NeedsStreetHighlights; }
    const CZQString& GetDestroyEffect() const { return m_DestroyEffect; }
    int32 GetDestroySound() const { return m_DestroySound; }
    int32 GetDestroyAudioMessage() const { return m_DestroyAudioMessage; }

private:
    int32 m_BuildingLevel = 0;
    int32 m_BuildingType = 0;
    int32 m_WorkerCount = 0;
    CZQString m_BuildEffect;
    bool m_HarbourOrigin = false;
    int32 m_BuildSound = 0;
    bool m_IsWaterSourceForFeedback = false;
    bool m_NeedsStreetHighlights = false;
    CZQString m_DestroyEffect;
    int32 m_DestroySound = 0;
    int32 m_DestroyAudioMessage = 0;
};

class CPropertyDataFactory : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_FACTORY;

    explicit CPropertyDataFactory(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Good indices (ProductFromName); 0 "NoProduct" is none.
    int32 GetRawMaterial1() const { return m_RawMaterial1; }
    int32 GetRawMaterial2() const { return m_RawMaterial2; }
    int32 GetWorkerGUID() const { return m_WorkerGUID; }
    int32 GetProductionHistorySize() const { return m_ProductionHistorySize; }
    int32 GetTransporterGUID() const { return m_TransporterGUID; }
    // Stocks and amounts per cycle, in kilograms, with the factory upgrades applied.
    int32 GetRawCapacity1(const SFeatureList& features) const;
    int32 GetRawNeeded1(const SFeatureList& features) const;
    int32 GetRawCapacity2(const SFeatureList& features) const;
    int32 GetRawNeeded2(const SFeatureList& features) const;

private:
    int32 m_RawMaterial1 = 0;
    int32 m_RawCapacity1 = 0;
    int32 m_RawNeeded1 = 0;
    int32 m_RawMaterial2 = 0;
    int32 m_RawCapacity2 = 0;
    int32 m_RawNeeded2 = 0;
    int32 m_WorkerGUID = 0;
    int32 m_ProductionHistorySize = 0;
    int32 m_TransporterGUID = 0;
};

class CPropertyDataWareProduction : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_WAREPRODUCTION;

    explicit CPropertyDataWareProduction(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Good index (ProductFromName).
    int32 GetProduct() const { return m_Product; }
    bool GetInterruptFeedbackOnProduction() const { return m_InterruptFeedbackOnProduction; }
    bool GetNeedsStreetConnection() const { return m_NeedsStreetConnection; }
    int32 GetProductionSound() const { return m_ProductionSound; }
    const std::vector<int32>& GetPredecessorGUIDs() const { return m_PredecessorGUIDs; }
    const std::vector<int32>& GetSuccessorGUIDs() const { return m_SuccessorGUIDs; }
    // Cycle time in milliseconds, stock and amount per cycle in kilograms,
    // with the production upgrades applied.
    int32 GetProductionTime(const SFeatureList& features) const;
    int32 GetProductionCapacity(const SFeatureList& features) const;
    int32 GetProductionCount(const SFeatureList& features) const;

    // The class-level GUIDs that new list entries start from.
    static int32& GetDefaultPredecessorGUID();
    static int32& GetDefaultSuccessorGUID();
    // The class-level block "WareProduction" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    int32 m_ProductionTime = 0;
    int32 m_Product = 0;
    int32 m_ProductionCapacity = 0;
    int32 m_ProductionCount = 0;
    bool m_InterruptFeedbackOnProduction = false;
    bool m_NeedsStreetConnection = false;
    int32 m_ProductionSound = 0;
    std::vector<int32> m_PredecessorGUIDs;
    std::vector<int32> m_SuccessorGUIDs;
};
