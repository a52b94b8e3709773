#pragma once
// The feature family's root: items, upgrades, talents and game actions from
// "./data/config/features/", looked up by GUID, with the talent trees built
// from the nesting under the first-level group "Talents" and the items a
// running game excludes by their removal conditions.

#include "data/DefinitionFramework.h"
#include "data/FeatureDataContainer.h"
#include "data/TalentTreeDefinition.h"

#include <map>
#include <set>
#include <vector>

class CFeatureDefinitions : public TDefinitionFamily<CFeatureDefinitions, CFeatureDataContainer,
                                                     CFeaturePropertyDefinitions, CFeatureTemplateDefinitions> {
public:
    using FeatureMap = std::map<int32, CFeatureDataContainer*>;

    CFeatureDefinitions();
    virtual ~CFeatureDefinitions();

    // The program's one instance (the first one constructed).
    static CFeatureDefinitions* GetInstance();

    CFeatureDataContainer* GetFeature(int32 guid) const;
    const FeatureMap& GetFeatures() const { return m_Features; }
    // Indexed by tree number; an entry is null until a talent of that tree was read.
    const std::vector<CTalentTreeDefinition*>& GetTalentTrees() const { return m_TalentTrees; }

    // Empties the map and the talent trees' cells, then reads properties,
    // templates and "Features.xml". Containers and tree objects of earlier
    // loads stay valid.
    bool Load();
    bool LoadWorldOverrides(const WCHAR* worldFile);
    bool LoadOverrideFile(const WCHAR* path);
    bool LoadArchiveOverride(const WCHAR* archivePath, const WCHAR* memberName);

    // Excludes every item whose removal conditions share a bit with the mask.
    void SelectExcludedItems(uint32 conditionMask);
    void ClearExcludedItems() { m_ExcludedItems.clear(); }
    bool IsNotExcluded(int32 guid) const { return m_ExcludedItems.count(guid) == 0; }
    const std::set<int32>& GetExcludedItems() const { return m_ExcludedItems; }

    // Framework hooks.
    CFeatureDataContainer* FindStoredAsset(int32 guid) const { return GetFeature(guid); }
    void StoreAsset(CFeatureDataContainer* container, int32 guid, const SDefinitionCursor& cursor);

private:
    FeatureMap m_Features;
    std::vector<CTalentTreeDefinition*> m_TalentTrees;
    std::set<int32> m_ExcludedItems;
};
