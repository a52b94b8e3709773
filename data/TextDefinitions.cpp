/*
 * Keeps the text assets in a map by GUID that owns its containers, and fills it from the XML files
 * of one folder. Load empties the map, then reads the schema, then the asset files; the override
 * loaders run the same asset reader on further files without emptying anything first. StoreAsset
 * puts one container into the map and replaces an entry with the same GUID.
 */
#include "data/TextDefinitions.h"

namespace {

CTextDefinitions* s_pTextDefinitions = nullptr;
const char* const s_TextFolder = "./data/config/TextEditor/";

} // namespace

// The program's instance; constructed first, so it is the one recorded.
static CTextDefinitions s_TextDefinitions;

CTextDefinitions::CTextDefinitions()
    : TDefinitionFamily<CTextDefinitions, CTextDataContainer, CTextPropertyDefinitions, CTextTemplateDefinitions>(
          &ReadTextContainerDefaults)
{
    // Later instances leave the pointer alone, so a second one does not redirect GetInstance.
    if (s_pTextDefinitions == nullptr) {
        s_pTextDefinitions = this;
    }
}

CTextDefinitions::~CTextDefinitions()
{
    DeleteTexts();
    if (s_pTextDefinitions == this) {
        s_pTextDefinitions = nullptr;
    }
}

CTextDefinitions* CTextDefinitions::GetInstance()
{
    return s_pTextDefinitions;
}

CTextDataContainer* CTextDefinitions::FindByGUID(int32 guid) const
{
    const auto found = m_Texts.find(guid);
    return found != m_Texts.end() ? found->second : nullptr;
}

void CTextDefinitions::DeleteTexts()
{
    for (auto& entry : m_Texts) {
        delete entry.second;
    }
    m_Texts.clear();
    DeleteRetired();
    m_pTemplateDefinitions->DeleteRetired();
}

bool CTextDefinitions::Load()
{
    DeleteTexts();
    // The old texts are already deleted here, so a failed schema read does not keep them.
    if (!LoadSchema(s_TextFolder)) {
        return false;
    }
    const std::string folder(s_TextFolder);
    // Only the outcome of Texts.xml is reported; the results of the other two reads are ignored.
    const bool result = ReadAssetFile((folder + "Texts.xml").c_str(), true);
    ReadAssetFile((folder + "cpp.xml").c_str(), false);
    ReadAssetFile((folder + "news.xml").c_str(), false);
    return result;
}

bool CTextDefinitions::LoadWorldOverrides(const WCHAR* worldFile)
{
    return LoadOverrideFile(MakeWorldOverridePath(worldFile, "_Texts.xml").c_str());
}

bool CTextDefinitions::LoadOverrideFile(const WCHAR* path)
{
    return ReadAssetFileW(path, false);
}

bool CTextDefinitions::LoadArchiveOverride(const WCHAR* archivePath, const WCHAR* memberName)
{
    if (archivePath == nullptr || memberName == nullptr) {
        return false;
    }
    return LoadOverrideFile(MakeArchiveMemberName(archivePath, memberName).c_str());
}

void CTextDefinitions::StoreAsset(CTextDataContainer* container, int32 guid, const SDefinitionCursor&)
{
    auto found = m_Texts.find(guid);
    if (found != m_Texts.end()) {
        // The replaced container leaves the map, so the loop in DeleteTexts no longer reaches it;
        // the DeleteRetired call there covers it instead.
        Retire(found->second);
        found->second = container;
        return;
    }
    m_Texts.emplace(guid, container);
}
