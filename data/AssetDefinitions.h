#pragma once
// The asset family's root: the definitions of every object type from
// "./data/config/game/", one property container per asset, found by GUID
// and by property group, and the three global tuning groups.

#include "data/DefinitionFramework.h"
#include "data/PropertyDataContainer.h"

#include <map>
#include <vector>

class CAssetDefinitions : public TDefinitionFamily<CAssetDefinitions, CPropertyDataContainer, CPropertyDefinitions,
                                                   CTemplateDefinitions> {
public:
    // Ordered by GUID, so every walk over the assets is the same on every machine.
    using AssetMap = std::map<int32, CPropertyDataContainer*>;
    using AssetList = std::vector<CPropertyDataContainer*>;

    CAssetDefinitions();
    virtual ~CAssetDefinitions();

    // The program's one instance (the first one constructed).
    static CAssetDefinitions* GetInstance();

    const AssetMap& GetAssets() const { return m_Assets; }
    // The stored assets that have the group (0 to 66), in the order they were stored.
    const AssetList& GetGroupAssetList(int32 groupId) const;
    CPropertyDataContainer* FindByGUID(int32 guid) const;
    // Appends the GUID of every stored asset, in ascending order.
    void CollectGUIDs(std::vector<int32>& guids) const;

    // Empties the map and the lists (earlier containers stay valid), reads
    // properties, templates and "Assets.xml", then sets the tuning groups.
    bool Load();
    // Merges "%s/%s%s" of the world file's folder, name and "_Assets.xml",
    // then updates the tuning groups.
    bool LoadWorldOverrides(const WCHAR* worldFile);
    bool LoadOverrideFile(const WCHAR* path);
    bool LoadArchiveOverride(const WCHAR* archivePath, const WCHAR* memberName);

    // Framework hooks.
    CPropertyDataContainer* FindStoredAsset(int32 guid) const { return FindByGUID(guid); }
    void StoreAsset(CPropertyDataContainer* container, int32 guid, const SDefinitionCursor& cursor);

private:
    void UpdateGlobalTuningReferences();

    AssetMap m_Assets;
    AssetList m_GroupLists[CPropertyDataContainer::GROUP_COUNT];
};

// The names the main control and the loaders know the tuning groups by.
extern CPropertyDataBalancing*& g_Balancing;
extern CPropertyDataFeedbackBalancing*& g_FeedbackBalancing;
extern CPropertyDataGUIBalancing*& g_GUIBalancing;
