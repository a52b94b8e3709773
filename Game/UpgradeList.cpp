/*
 * Holds the upgrade records of one owner together with the features they refer to. Adding,
 * removing and loading keep m_Features in step with m_Upgrades index by index, after which
 * CompactFeatures derives m_CachedFeatures from it. Only the records are saved; the feature
 * pointers are looked up again by GUID after loading.
 */
#include "Game/UpgradeList.h"

#include "data/FeatureDataContainer.h"
#include "data/FeatureDefinitions.h"
#include "engine/base/InOut.h"

namespace
{
CFeatureDataContainer* FindFeature(int32 guid)
{
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    return features ? features->GetFeature(guid) : nullptr;
}
} // namespace

bool CObjectEffect::Serialize(CInOut& ar)
{
    ar.SerializeIntDefault("m_UpgradeGUID", m_UpgradeGUID, 0);
    ar.SerializeByteDefault("m_IsPositiveEffect", m_IsPositiveEffect, true);
    ar.SerializeIntDefault("m_EffectEndTime", m_EffectEndTime, 0);
    ar.SerializeByteDefault("m_ShowItemEffect", m_ShowItemEffect, true);
    return true;
}

bool CUpgradeList::Add(const CObjectEffect& effect)
{
    CFeatureDataContainer* feature = FindFeature(effect.m_UpgradeGUID);
    if (!feature)
        return false;
    m_Upgrades.push_back(effect);
    // The null entry still takes a place; without it, later indexes would lead to another record's
    // feature.
    m_Features.push_back(feature->GetStandard() ? feature : nullptr);
    CompactFeatures();
    return true;
}

bool CUpgradeList::Remove(const CObjectEffect& effect)
{
    for (size_t i = 0; i < m_Upgrades.size(); ++i)
        if (m_Upgrades[i] == effect)
            return RemoveAt(static_cast<int32>(i));
    return false;
}

bool CUpgradeList::RemoveAt(int32 index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Upgrades.size())
        return false;
    m_Upgrades.erase(m_Upgrades.begin() + index);
    m_Features.erase(m_Features.begin() + index);
    CompactFeatures();
    return true;
}

bool CUpgradeList::Clear()
{
    const bool had = !m_Upgrades.empty();
    m_Upgrades.clear();
    m_Features.clear();
    // Emptied by hand, since CompactFeatures is not run here.
    m_CachedFeatures.clear();
    return had;
}

void CUpgradeList::RebuildFeatureCache()
{
    m_Features.clear();
    for (auto it = m_Upgrades.begin(); it != m_Upgrades.end();) {
        if (CFeatureDataContainer* feature = FindFeature(it->m_UpgradeGUID)) {
            m_Features.push_back(feature->GetStandard() ? feature : nullptr);
            ++it;
        } else {
            // Nothing is pushed for an erased record, so both lists end up equally long.
            it = m_Upgrades.erase(it);
        }
    }
    CompactFeatures();
}

void CUpgradeList::CompactFeatures()
{
    m_CachedFeatures.clear();
    for (CFeatureDataContainer* feature : m_Features)
        if (feature)
            m_CachedFeatures.push_back(feature);
}

bool CUpgradeList::Serialize(CInOut& ar)
{
    if (!ar.IsReading()) {
        // An empty list leaves no node, which the optional read below takes as no records.
        if (!m_Upgrades.empty())
            ar.SerializeMemberList("m_Upgrades", m_Upgrades);
        return true;
    }
    // Cleared first so that old records do not survive when the optional list is absent.
    m_Upgrades.clear();
    ar.SerializeMemberList("m_Upgrades", m_Upgrades, CInOut::OPTIONAL);
    RebuildFeatureCache();
    return true;
}
