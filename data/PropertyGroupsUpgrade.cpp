/*
 * Fills three property groups in the same two stages: take over the values of a parent group, or
 * zeros where none is found, then read the group's own keys from the archive on top. Serialize
 * runs both stages itself, so a caller needs no separate CopyFromDefaults call. Each Serialize
 * returns true whatever was read, so its result does not tell whether a key was present.
 */
#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

// --- Upgradable ---------------------------------------------------------------

void CPropertyDataUpgradable::CopyFromDefaults()
{
    if (const CPropertyDataUpgradable* parent = FindParentGroup<CPropertyDataUpgradable>()) {
        *this = *parent;
        // Falling through would reset the values just copied.
        return;
    }
    // With no parent the resets make a repeated Serialize start from the same state as a first
    // one.
    m_UpgradeGUID = 0;
    m_UpgradeLevel = 0;
    m_UpgradeLevelBackground.Empty();
    m_BaseGUID = 0;
    m_ProgressBackground.Empty();
}

bool CPropertyDataUpgradable::Serialize(CInOut& ar)
{
    // Must come before the reads: it overwrites the same five fields and would discard what they
    // stored.
    CopyFromDefaults();
    PropertyRead::Int(ar, "UpgradeGUID", m_UpgradeGUID);
    PropertyRead::Int(ar, "UpgradeLevel", m_UpgradeLevel);
    PropertyRead::Text(ar, "UpgradeLevelBackground", m_UpgradeLevelBackground);
    PropertyRead::Int(ar, "BaseGUID", m_BaseGUID);
    PropertyRead::Text(ar, "ProgressBackground", m_ProgressBackground);
    return true;
}

// --- PassiveUpgrade -----------------------------------------------------------

void CPropertyDataPassiveUpgrade::CopyFromDefaults()
{
    const CPropertyDataPassiveUpgrade* parent = FindParentGroup<CPropertyDataPassiveUpgrade>();
    // Copies the single field instead of assigning the whole group, so a field added to this class
    // needs its own line here.
    m_Upgrade = parent != nullptr ? parent->m_Upgrade : 0;
}

bool CPropertyDataPassiveUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "Upgrade", m_Upgrade);
    return true;
}

// --- GlobalUpgrades -----------------------------------------------------------

void CPropertyDataGlobalUpgrades::CopyFromDefaults()
{
    if (const CPropertyDataGlobalUpgrades* parent = FindParentGroup<CPropertyDataGlobalUpgrades>()) {
        *this = *parent;
        return;
    }
    // A new field needs a reset here and a read in Serialize; the parent branch already copies it
    // with the whole object.
    m_ShipLimit = 0;
    m_UnitLimit = 0;
    m_TributeSuccessPercentage = 0;
    m_TributeCooldown = 0;
    m_MaxTributeAmount = 0;
    m_IngratiateSuccessPercentage = 0;
    m_IngratiateCooldown = 0;
    m_IntimidateSuccessPercentage = 0;
    m_IngratiateReputationBonus = 0;
    m_IntimidateCooldown = 0;
    m_IntimidateReputationBonus = 0;
    m_DoctorHealingTime = 0;
    m_CorsairTradeDuration = 0;
    m_AmbassadorUpgradeRightBonus = 0;
    m_BeggarUpgradeRightBonus = 0;
    m_CorsairShipTradePrice = 0;
}

bool CPropertyDataGlobalUpgrades::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // The two limits go through Fixed into 64-bit fields with 12 fraction bits: a limit of 3 is
    // held as 3 * 4096 = 12288.
    PropertyRead::Fixed(ar, "ShipLimit", m_ShipLimit);
    PropertyRead::Fixed(ar, "UnitLimit", m_UnitLimit);
    PropertyRead::Int(ar, "TributeSuccessPercentage", m_TributeSuccessPercentage);
    PropertyRead::Int(ar, "TributeCooldown", m_TributeCooldown);
    PropertyRead::Int(ar, "MaxTributeAmount", m_MaxTributeAmount);
    PropertyRead::Int(ar, "IngratiateSuccessPercentage", m_IngratiateSuccessPercentage);
    PropertyRead::Int(ar, "IngratiateCooldown", m_IngratiateCooldown);
    PropertyRead::Int(ar, "IntimidateSuccessPercentage", m_IntimidateSuccessPercentage);
    PropertyRead::Int(ar, "IngratiateReputationBonus", m_IngratiateReputationBonus);
    PropertyRead::Int(ar, "IntimidateCooldown", m_IntimidateCooldown);
    PropertyRead::Int(ar, "IntimidateReputationBonus", m_IntimidateReputationBonus);
    PropertyRead::Int(ar, "DoctorHealingTime", m_DoctorHealingTime);
    PropertyRead::Int(ar, "CorsairTradeDuration", m_CorsairTradeDuration);
    PropertyRead::Int(ar, "AmbassadorUpgradeRightBonus", m_AmbassadorUpgradeRightBonus);
    PropertyRead::Int(ar, "BeggarUpgradeRightBonus", m_BeggarUpgradeRightBonus);
    PropertyRead::Int(ar, "CorsairShipTradePrice", m_CorsairShipTradePrice);
    return true;
}
