#include "data/FeatureDefinitions.h"

#include "data/FeatureDataGroups.h"

namespace {

CFeatureDefinitions* s_pFeatureDefinitions = nullptr;
const char* const s_FeatureFolder = "./data/config/features/";

} // namespace

// The program's instance; constructed first, so it is the one recorded.
static CFeatureDefinitions s_FeatureDefinitions;

CFeatureDefinitions::CFeatureDefinitions()
    : TDefinitionFamily<CFeatureDefinitions, CFeatureDataContainer, CFeaturePropertyDefinitions,
                        CFeatureTemplateDefinitions>(&ReadFeatureContainerDefaults)
{
    if (s_pFeatureDefinitions == nullptr) {
        s_pFeatureDefinitions = this;
    }
}

CFeatureDefinitions::~CFeatureDefinitions()
{
    for (auto& entry : m_Features) {
        delete entry.second;
    }
    m_Features.clear();
    for (CTalentTreeDefinition* tree : m_TalentTrees) {
        delete tree;
    }
    m_TalentTrees.clear();
    DeleteRetired();
    if (s_pFeatureDefinitions == this) {
        s_pFeatureDefinitions = nullptr;
    }
}

CFeatureDefinitions* CFeatureDefinitions::GetInstance()
{
    return s_pFeatureDefinitions;
}

CFeatureDataContainer* CFeatureDefinitions::GetFeature(int32 guid) const
{
    const auto found = m_Features.find(guid);
    return found != m_Features.end() ? found->second : nullptr;
}

bool CFeatureDefinitions::Load()
{
    // The containers of the earlier load stay alive for the pointers taken from them.
    for (auto& entry : m_Features) {
        Retire(entry.second);
    }
    m_Features.clear();
    // A reload lists each talent once, not once more per load; the trees
    // themselves stay for the pointers the players hold.
    for (CTalentTreeDefinition* tree : m_TalentTrees) {
        if (tree != nullptr) {
            tree->Clear();
        }
    }
    if (!LoadSchema(s_FeatureFolder)) {
        return false;
    }
    return ReadAssetFile((std::string(s_FeatureFolder) + "Features.xml").c_str(), true);
}

bool CFeatureDefinitions::LoadWorldOverrides(const WCHAR* worldFile)
{
    return LoadOverrideFile(MakeWorldOverridePath(worldFile, "_Features.xml").c_str());
}

bool CFeatureDefinitions::LoadOverrideFile(const WCHAR* path)
{
    return ReadAssetFileW(path, false);
}

bool CFeatureDefinitions::LoadArchiveOverride(const WCHAR* archivePath, const WCHAR* memberName)
{
    bool parsed = false;
    return ReadArchiveMember(archivePath, memberName, parsed);
}

void CFeatureDefinitions::StoreAsset(CFeatureDataContainer* container, int32 guid, const SDefinitionCursor& cursor)
{
    auto found = m_Features.find(guid);
    if (found != m_Features.end()) {
        Retire(found->second);
        found->second = container;
    } else {
        m_Features.emplace(guid, container);
    }
    if (cursor.m_TreeIndex < 0 || !container->HasGroup(CFeatureDataContainer::GROUP_TALENT)) {
        return;
    }
    const size_t tree = static_cast<size_t>(cursor.m_TreeIndex);
    if (m_TalentTrees.size() < tree + 1) {
        m_TalentTrees.resize(tree + 1, nullptr);
    }
    if (m_TalentTrees[tree] == nullptr) {
        m_TalentTrees[tree] = new CTalentTreeDefinition();
    }
    m_TalentTrees[tree]->AddTalent(cursor.m_CellIndex1, cursor.m_CellIndex2, guid);
}

void CFeatureDefinitions::SelectExcludedItems(uint32 conditionMask)
{
    m_ExcludedItems.clear();
    for (const auto& entry : m_Features) {
        const CFeatureDataItem* item = entry.second->GetItem();
        if (item != nullptr && (item->GetItemRemoveConditions() & conditionMask) != 0) {
            m_ExcludedItems.insert(entry.first);
        }
    }
}
