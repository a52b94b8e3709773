#pragma once
// The upgrade groups: what an object type can be upgraded into
// (Upgradable), the feature a player gets while owning objects of the type
// (PassiveUpgrade) and the player-wide values of GlobalUpgrades. The
// appliers that upgrade those player-wide values in place are in
// data/UpgradedValue.h.

#include "data/PropertyData.h"
#include "engine/base/ZQString.h"

class CPropertyDataUpgradable : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_UPGRADABLE;

    explicit CPropertyDataUpgradable(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The object type this one can be upgraded into; 0 for none.
    int32 GetUpgradeGUID() const { return m_UpgradeGUID; }
    int32 GetUpgradeLevel() const { return m_UpgradeLevel; }
    const CZQString& GetUpgradeLevelBackground() const { return m_UpgradeLevelBackground; }
    // The object type this one is upgraded from.
    int32 GetBaseGUID() const { return m_BaseGUID; }
    const CZQString& GetProgressBackground() const { return m_ProgressBackground; }

private:
    int32 m_UpgradeGUID = 0;
    int32 m_UpgradeLevel = 0;
    CZQString m_UpgradeLevelBackground;
    int32 m_BaseGUID = 0;
    CZQString m_ProgressBackground;
};

class CPropertyDataPassiveUpgrade : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_PASSIVEUPGRADE;

    explicit CPropertyDataPassiveUpgrade(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // GUID of the feature definition.
    int32 GetUpgrade() const { return m_Upgrade; }

private:
    int32 m_Upgrade = 0;
};

// Read and inherited like every group; nothing reads it after loading.
class CPropertyDataGlobalUpgrades : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_GLOBALUPGRADES;

    explicit CPropertyDataGlobalUpgrades(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // 20.12 limits.
    int64 GetShipLimit() const { return m_ShipLimit; }
    int64 GetUnitLimit() const { return m_UnitLimit; }
    int32 GetTributeSuccessPercentage() const { return m_TributeSuccessPercentage; }
    int32 GetTributeCooldown() const { return m_TributeCooldown; }
    int32 GetMaxTributeAmount() const { return m_MaxTributeAmount; }
    int32 GetIngratiateSuccessPercentage() const { return m_IngratiateSuccessPercentage; }
    int32 GetIngratiateCooldown() const { return m_IngratiateCooldown; }
    int32 GetIntimidateSuccessPercentage() const { return m_IntimidateSuccessPercentage; }
    int32 GetIngratiateReputationBonus() const { return m_IngratiateReputationBonus; }
    int32 GetIntimidateCooldown() const { return m_IntimidateCooldown; }
    int32 GetIntimidateReputationBonus() const { return m_IntimidateReputationBonus; }
    int32 GetDoctorHealingTime() const { return m_DoctorHealingTime; }
    int32 GetCorsairTradeDuration() const { return m_CorsairTradeDuration; }
    int32 GetAmbassadorUpgradeRightBonus() const { return m_AmbassadorUpgradeRightBonus; }
    int32 GetBeggarUpgradeRightBonus() const { return m_BeggarUpgradeRightBonus; }
    int32 GetCorsairShipTradePrice() const { return m_CorsairShipTradePrice; }

private:
    int64 m_ShipLimit = 0;
    int64 m_UnitLimit = 0;
    int32 m_TributeSuccessPercentage = 0;
    int32 m_TributeCooldown = 0;
    int32 m_MaxTributeAmount = 0;
    int32 m_IngratiateSuccessPercentage = 0;
    int32 m_IngratiateCooldown = 0;
    int32 m_IntimidateSuccessPercentage = 0;
    int32 m_IngratiateReputationBonus = 0;
    int32 m_IntimidateCooldown = 0;
    int32 m_IntimidateReputationBonus = 0;
    int32 m_DoctorHealingTime = 0;
    int32 m_CorsairTradeDuration = 0;
    int32 m_AmbassadorUpgradeRightBonus = 0;
    int32 m_BeggarUpgradeRightBonus = 0;
    int32 m_CorsairShipTradePrice = 0;
};
