/*
 * Keeps one property container per GUID in a map and, for each property group, a list of the
 * containers that have it. Load and the override calls read XML through the family's readers,
 * which pass finished containers to StoreAsset, and that method keeps map and lists in step. The
 * three global tuning pointers are shared state: Load points them at the schema's defaults, then
 * at the first asset with the group. Containers displaced by a reload or an override are retired,
 * not deleted at once, so pointers to them remain usable.
 */
#include "data/AssetDefinitions.h"

#include <algorithm>

// These are references to the pointers themselves, so both names follow when a pointer is given a
// new target.
CPropertyDataBalancing*& g_Balancing = g_pBalancing;
CPropertyDataFeedbackBalancing*& g_FeedbackBalancing = g_pFeedbackBalancing;
CPropertyDataGUIBalancing*& g_GUIBalancing = g_pGUIBalancing;

namespace {

CAssetDefinitions* s_pAssetDefinitions = nullptr;
const char* const s_AssetFolder = "./data/config/game/";

} // namespace

// The program's instance; constructed first, so it is the one recorded.
static CAssetDefinitions s_AssetDefinitions;

CAssetDefinitions::CAssetDefinitions()
    : TDefinitionFamily<CAssetDefinitions, CPropertyDataContainer, CPropertyDefinitions, CTemplateDefinitions>(
          &CPropertyDataContainer::ReadClassDefaults)
{
    // A later instance leaves the record alone, so GetInstance returns the first one until that
    // one is destroyed.
    if (s_pAssetDefinitions == nullptr) {
        s_pAssetDefinitions = this;
    }
}

CAssetDefinitions::~CAssetDefinitions()
{
    // The tuning groups die with their containers.
    g_pBalancing = nullptr;
    g_pFeedbackBalancing = nullptr;
    g_pGUIBalancing = nullptr;
    // The map owns the containers. The group lists repeat the same pointers and are therefore
    // cleared without a delete.
    for (auto& entry : m_Assets) {
        delete entry.second;
    }
    m_Assets.clear();
    for (AssetList& list : m_GroupLists) {
        list.clear();
    }
    DeleteRetired();
    if (s_pAssetDefinitions == this) {
        s_pAssetDefinitions = nullptr;
    }
}

CAssetDefinitions* CAssetDefinitions::GetInstance()
{
    return s_pAssetDefinitions;
}

const CAssetDefinitions::AssetList& CAssetDefinitions::GetGroupAssetList(int32 groupId) const
{
    // An id outside the range yields this shared empty list, so a caller can loop over the result
    // without a test.
    static const AssetList s_None;
    return groupId >= 0 && groupId < CPropertyDataContainer::GROUP_COUNT ? m_GroupLists[groupId] : s_None;
}

CPropertyDataContainer* CAssetDefinitions::FindByGUID(int32 guid) const
{
    const auto found = m_Assets.find(guid);
    return found != m_Assets.end() ? found->second : nullptr;
}

void CAssetDefinitions::CollectGUIDs(std::vector<int32>& guids) const
{
    for (const auto& entry : m_Assets) {
        guids.push_back(entry.first);
    }
}

bool CAssetDefinitions::Load()
{
    // Pointers taken from the earlier load stay valid until the program ends.
    for (auto& entry : m_Assets) {
        Retire(entry.second);
    }
    m_Assets.clear();
    for (AssetList& list : m_GroupLists) {
        list.clear();
    }
    if (!LoadSchema(s_AssetFolder)) {
        return false;
    }
    // The defaults must be set before the update below, which moves a pointer only if some asset
    // has the group.
    g_pBalancing = m_pPropertyDefinitions->GetBalancing();
    g_pGUIBalancing = m_pPropertyDefinitions->GetGUIBalancing();
    g_pFeedbackBalancing = m_pPropertyDefinitions->GetFeedbackBalancing();
    if (!ReadAssetFile((std::string(s_AssetFolder) + "Assets.xml").c_str(), true)) {
        return false;
    }
    UpdateGlobalTuningReferences();
    return true;
}

bool CAssetDefinitions::LoadWorldOverrides(const WCHAR* worldFile)
{
    const bool result = LoadOverrideFile(MakeWorldOverridePath(worldFile, "_Assets.xml").c_str());
    UpdateGlobalTuningReferences();
    return result;
}

bool CAssetDefinitions::LoadOverrideFile(const WCHAR* path)
{
    return ReadAssetFileW(path, false);
}

bool CAssetDefinitions::LoadArchiveOverride(const WCHAR* archivePath, const WCHAR* memberName)
{
    bool parsed = false;
    const bool result = ReadArchiveMember(archivePath, memberName, parsed);
    if (parsed) {
        UpdateGlobalTuningReferences();
    }
    return result;
}

void CAssetDefinitions::StoreAsset(CPropertyDataContainer* container, int32 guid, const SDefinitionCursor&)
{
    // The old container has to be looked up before the map entry is overwritten.
    CPropertyDataContainer* replaced = FindByGUID(guid);
    if (replaced != nullptr) {
        for (AssetList& list : m_GroupLists) {
            // StoreAsset adds a container at most once to each list, so one search per list is
            // enough.
            const auto found = std::find(list.begin(), list.end(), replaced);
            if (found != list.end()) {
                list.erase(found);
            }
        }
        Retire(replaced);
    }
    m_Assets[guid] = container;
    // An override goes to the end of its lists, not to the old place: with assets 10 and 20 in a
    // group, overriding 10 leaves 20, 10, and front() is now 20.
    for (int32 id = 0; id < CPropertyDataContainer::GROUP_COUNT; ++id) {
        if (container->HasGroup(id)) {
            m_GroupLists[id].push_back(container);
        }
    }
    // A tuning pointer never stays on an asset that is no longer stored: it
    // moves to the first asset that has the group, else to the defaults.
    if (replaced != nullptr) {
        // Without the null test, a null global would equal a null group pointer and be moved for
        // no reason.
        if (g_pBalancing != nullptr && g_pBalancing == replaced->GetBalancing()) {
            const AssetList& list = m_GroupLists[CPropertyDataContainer::GROUP_BALANCING];
            g_pBalancing = !list.empty() ? list.front()->GetBalancing() : m_pPropertyDefinitions->GetBalancing();
        }
        if (g_pFeedbackBalancing != nullptr && g_pFeedbackBalancing == replaced->GetFeedbackBalancing()) {
            const AssetList& list = m_GroupLists[CPropertyDataContainer::GROUP_FEEDBACKBALANCING];
            g_pFeedbackBalancing =
                !list.empty() ? list.front()->GetFeedbackBalancing() : m_pPropertyDefinitions->GetFeedbackBalancing();
        }
        if (g_pGUIBalancing != nullptr && g_pGUIBalancing == replaced->GetGUIBalancing()) {
            const AssetList& list = m_GroupLists[CPropertyDataContainer::GROUP_GUIBALANCING];
            g_pGUIBalancing =
                !list.empty() ? list.front()->GetGUIBalancing() : m_pPropertyDefinitions->GetGUIBalancing();
        }
    }
}

// The front of each list wins, and an empty list leaves its pointer as it was.
void CAssetDefinitions::UpdateGlobalTuningReferences()
{
    const AssetList& balancing = m_GroupLists[CPropertyDataContainer::GROUP_BALANCING];
    if (!balancing.empty()) {
        g_pBalancing = balancing.front()->GetBalancing();
    }
    const AssetList& feedback = m_GroupLists[CPropertyDataContainer::GROUP_FEEDBACKBALANCING];
    if (!feedback.empty()) {
        g_pFeedbackBalancing = feedback.front()->GetFeedbackBalancing();
    }
    const AssetList& gui = m_GroupLists[CPropertyDataContainer::GROUP_GUIBALANCING];
    if (!gui.empty()) {
        g_pGUIBalancing = gui.front()->GetGUIBalancing();
    }
}
