/*
 * Owns the computer character profiles in a map from GUID to container, loads them and picks among
 * them. Load empties the map, reads the schema and then AIProfiles.xml; StoreAsset puts a
 * container under its GUID and swaps out one that is already there, which is how a later file can
 * override a profile. CollectAvailableProfiles filters the map and PickRandomProfile draws from
 * its result.
 */
#include "data/ProfileDefinitions.h"

#include "platform/CrtRandom.h"

#include <algorithm>

namespace {

// Null from static initialisation, before the constructor of the instance below runs, so that
// constructor can test it.
CProfileDefinitions* s_pProfileDefinitions = nullptr;
const char* const s_ProfileFolder = "./data/config/ai/";

} // namespace

// The program's instance; constructed first, so it is the one recorded.
static CProfileDefinitions s_ProfileDefinitions;

CProfileDefinitions::CProfileDefinitions()
    : TDefinitionFamily<CProfileDefinitions, CProfileDataContainer, CProfilePropertyDefinitions,
                        CProfileTemplateDefinitions>(&CProfileDataContainer::SerializeContainerDefaults)
{
    if (s_pProfileDefinitions == nullptr) {
        s_pProfileDefinitions = this;
    }
}

CProfileDefinitions::~CProfileDefinitions()
{
    DeleteProfiles();
    // A second instance must not clear the record of the first.
    if (s_pProfileDefinitions == this) {
        s_pProfileDefinitions = nullptr;
    }
}

CProfileDefinitions* CProfileDefinitions::GetInstance()
{
    return s_pProfileDefinitions;
}

CProfileDataContainer* CProfileDefinitions::FindByGUID(int32 guid) const
{
    const auto found = m_Profiles.find(guid);
    return found != m_Profiles.end() ? found->second : nullptr;
}

void CProfileDefinitions::DeleteProfiles()
{
    for (auto& entry : m_Profiles) {
        delete entry.second;
    }
    m_Profiles.clear();
    DeleteRetired();
    m_pTemplateDefinitions->DeleteRetired();
}

bool CProfileDefinitions::Load()
{
    // The old profiles go before anything is read, so a failed load does not bring them back.
    DeleteProfiles();
    if (!LoadSchema(s_ProfileFolder)) {
        return false;
    }
    return ReadAssetFile((std::string(s_ProfileFolder) + "AIProfiles.xml").c_str(), true);
}

bool CProfileDefinitions::LoadWorldOverrides(const WCHAR* worldFile)
{
    return LoadOverrideFile(MakeWorldOverridePath(worldFile, "_AIProfiles.xml").c_str());
}

bool CProfileDefinitions::LoadOverrideFile(const WCHAR* path)
{
    return ReadAssetFileW(path, false);
}

bool CProfileDefinitions::LoadArchiveOverride(const WCHAR* archivePath, const WCHAR* memberName)
{
    bool parsed = false;
    return ReadArchiveMember(archivePath, memberName, parsed);
}

void CProfileDefinitions::StoreAsset(CProfileDataContainer* container, int32 guid, const SDefinitionCursor&)
{
    auto found = m_Profiles.find(guid);
    if (found != m_Profiles.end()) {
        // The replaced container is retired and not deleted on the spot; DeleteProfiles later
        // calls DeleteRetired.
        Retire(found->second);
        found->second = container;
        return;
    }
    m_Profiles.emplace(guid, container);
}

bool CProfileDefinitions::CollectAvailableProfiles(int32 difficulty, const std::vector<int32>& exclude,
                                                   std::vector<int32>& result) const
{
    for (const auto& entry : m_Profiles) {
        const CProfileDataStandard* standard = entry.second->GetStandard();
        if (standard == nullptr || !standard->GetAvailable() || standard->GetDifficulty() != difficulty) {
            continue;
        }
        if (std::find(exclude.begin(), exclude.end(), entry.first) != exclude.end()) {
            continue;
        }
        result.push_back(entry.first);
    }
    // The test covers the whole vector, so entries the caller left in it count too: {4} on entry
    // and no match still gives true.
    return !result.empty();
}

int32 CProfileDefinitions::PickRandomProfile(int32 difficulty, const std::vector<int32>& exclude) const
{
    std::vector<int32> candidates;
    if (!CollectAvailableProfiles(difficulty, exclude, candidates)) {
        return 0;
    }
    // Drawn after the empty check, so a search without a match does not advance the generator.
    // With 5 candidates, a draw of 17 gives index 17 % 5 = 2.
    const int32 draw = Platform::CrtRand();
    return candidates[static_cast<size_t>(draw) % candidates.size()];
}
