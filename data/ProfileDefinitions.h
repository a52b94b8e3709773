#pragma once
// The AI profile family's root: the computer characters from
// "./data/config/ai/", looked up by GUID, and the random choice of a
// profile for a computer player whose profile the set-up does not give.

#include "data/DefinitionFramework.h"
#include "data/ProfileDataContainer.h"

#include <map>
#include <vector>

class CProfileDefinitions : public TDefinitionFamily<CProfileDefinitions, CProfileDataContainer,
                                                     CProfilePropertyDefinitions, CProfileTemplateDefinitions> {
public:
    using ProfileMap = std::map<int32, CProfileDataContainer*>;

    CProfileDefinitions();
    virtual ~CProfileDefinitions();

    // The program's one instance (the first one constructed).
    static CProfileDefinitions* GetInstance();

    const ProfileMap& GetProfiles() const { return m_Profiles; }
    CProfileDataContainer* FindByGUID(int32 guid) const;

    // Deletes every profile (earlier pointers die) and reads properties,
    // templates and "AIProfiles.xml".
    bool Load();
    bool LoadWorldOverrides(const WCHAR* worldFile);
    bool LoadOverrideFile(const WCHAR* path);
    bool LoadArchiveOverride(const WCHAR* archivePath, const WCHAR* memberName);

    // Appends, in ascending GUID order, every available profile of the
    // difficulty that the exclusions do not name; true when result is not empty.
    bool CollectAvailableProfiles(int32 difficulty, const std::vector<int32>& exclude,
                                  std::vector<int32>& result) const;
    // One of those chosen by the C runtime generator, 0 when none matches.
    int32 PickRandomProfile(int32 difficulty, const std::vector<int32>& exclude) const;

    // Framework hooks.
    CProfileDataContainer* FindStoredAsset(int32 guid) const { return FindByGUID(guid); }
    void StoreAsset(CProfileDataContainer* container, int32 guid, const SDefinitionCursor& cursor);

private:
    void DeleteProfiles();

    ProfileMap m_Profiles;
};
