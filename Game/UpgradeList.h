#pragma once
// The upgrades (item and upgrade features) that currently apply to one owner:
// a player, a game object or an island. The list applies nothing itself; the
// owners' rules read the features through the cache, which runs parallel to
// the records.

#include "data/UpgradedValue.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CFeatureDataContainer;
class CInOut;

// One applied upgrade.
struct CObjectEffect {
    int32 m_UpgradeGUID = 0;
    int32 m_EffectEndTime = 0;
    bool m_IsPositiveEffect = true;
    bool m_ShowItemEffect = true;

    bool operator==(const CObjectEffect&) const = default;
    // Each member only when it differs from its default.
    bool Serialize(CInOut& ar);
};

class CUpgradeList
{
public:
    CUpgradeList() = default;
    virtual ~CUpgradeList() = default;

    // False when the GUID is not a feature; otherwise the record is appended
    // (with its cache entry: the feature when it has a standard group, else empty).
    bool Add(const CObjectEffect& effect);
    // Removes the first record equal in all four fields.
    bool Remove(const CObjectEffect& effect);
    bool RemoveAt(int32 index);
    // True when there was a record.
    bool Clear();
    // Drops records whose feature no longer exists and rebuilds the cache.
    void RebuildFeatureCache();
    // "m_Upgrades" only when there are records; always true.
    bool Serialize(CInOut& ar);

    const std::vector<CObjectEffect>& GetUpgrades() const { return m_Upgrades; }
    // The cached features, each once, without the empty entries.
    SFeatureList GetFeatures() const { return SFeatureList(m_CachedFeatures); }
    // One entry per record, null where the feature has no standard group.
    const std::vector<CFeatureDataContainer*>& GetFeatureCache() const { return m_Features; }
    bool IsEmpty() const { return m_Upgrades.empty(); }

private:
    std::vector<CObjectEffect> m_Upgrades;
    void CompactFeatures();

    // Parallel to m_Upgrades by index, so RemoveAt drops the record's own entry.
    std::vector<CFeatureDataContainer*> m_Features;
    std::vector<CFeatureDataContainer*> m_CachedFeatures;
};
