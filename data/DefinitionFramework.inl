// Template bodies of DefinitionFramework.h; included only from there.

#include "engine/files/EngineFile.h"
#include "engine/files/ResourceFileIO.h"
#include "platform/WideString.h"

#include <cstring>

template <class TContainer>
bool TPropertyDefinitions<TContainer>::Load(const char* path)
{
    CEngineFile file;
    if (!file.OpenA(path, ENGINEFILE_READ)) {
        return false;
    }
    CInOut ar;
    if (!ar.Open(&file, true, false, false)) {
        return false;
    }
    if (!ar.BeginElement("Properties")) {
        return false;
    }
    this->RecreateAllGroups();
    ReadLevel(ar);
    ar.EndElement("Properties");
    return true;
}

template <class TContainer>
void TPropertyDefinitions<TContainer>::ReadLevel(CInOut& ar)
{
    int32 position = ar.CurrentHasChildren() ? 1 : 0;
    CZQString name;
    while (position > 0) {
        const bool entered = ar.EnterChildWithText(position, name);
        if (entered) {
            if (std::strncmp(name.GetString(), "DefaultContainerValues", 22) == 0) {
                if (m_Reader != nullptr) {
                    m_Reader(ar);
                }
            } else if (std::strncmp(name.GetString(), "DefaultValues", 13) == 0) {
                this->Serialize(ar);
            } else if (name == "Groups") {
                int32 inner = ar.CurrentHasChildren() ? 1 : 0;
                CZQString innerName;
                while (inner > 0) {
                    const bool enteredGroup = ar.EnterChildWithText(inner, innerName);
                    if (enteredGroup && innerName == "Group") {
                        ReadLevel(ar);
                    }
                    ar.LeaveNode();
                    if (!enteredGroup) {
                        break;
                    }
                }
            }
        }
        ar.LeaveNode();
        if (!entered) {
            break;
        }
    }
}

template <class TTemplate, class TPropertyDefs>
bool TTemplateDefinitions<TTemplate, TPropertyDefs>::Load(const char* path)
{
    CEngineFile file;
    if (!file.OpenA(path, ENGINEFILE_READ)) {
        return false;
    }
    CInOut ar;
    if (!ar.Open(&file, true, false, false)) {
        return false;
    }
    if (!ar.BeginElement("Templates")) {
        return false;
    }
    m_Retired.insert(m_Retired.end(), m_Templates.begin(), m_Templates.end());
    m_Templates.clear();
    ReadLevel(ar);
    ar.EndElement("Templates");
    return true;
}

template <class TTemplate, class TPropertyDefs>
void TTemplateDefinitions<TTemplate, TPropertyDefs>::ReadLevel(CInOut& ar)
{
    int32 position = ar.CurrentHasChildren() ? 1 : 0;
    CZQString name;
    while (position > 0) {
        const bool entered = ar.EnterChildWithText(position, name);
        if (entered) {
            if (name == "Template") {
                TTemplate* item = new TTemplate(m_pPropertyDefinitions);
                CZQString templateName;
                DefinitionRead::String(ar, "Name", templateName);
                item->SetName(templateName);
                if (ar.BeginElement("Properties")) {
                    item->Serialize(ar);
                    ar.EndElement("Properties");
                }
                m_Templates.push_back(item);
            } else if (name == "Group") {
                ReadLevel(ar);
            }
        }
        ar.LeaveNode();
        if (!entered) {
            break;
        }
    }
}

template <class TDerived, class TContainer, class TPropertyDefs, class TTemplateDefs>
bool TDefinitionFamily<TDerived, TContainer, TPropertyDefs, TTemplateDefs>::LoadSchema(const char* folder)
{
    const std::string base(folder);
    if (!m_pPropertyDefinitions->Load((base + "Properties.xml").c_str())) {
        return false;
    }
    return m_pTemplateDefinitions->Load((base + "Templates.xml").c_str());
}

template <class TDerived, class TContainer, class TPropertyDefs, class TTemplateDefs>
bool TDefinitionFamily<TDerived, TContainer, TPropertyDefs, TTemplateDefs>::WalkDocument(CInOut& ar,
                                                                                         bool underAssetList)
{
    if (!underAssetList) {
        ReadGroups(ar, SDefinitionCursor());
        return true;
    }
    if (!ar.BeginElement("AssetList")) {
        return false;
    }
    ReadGroups(ar, SDefinitionCursor());
    ar.EndElement("AssetList");
    return true;
}

template <class TDerived, class TContainer, class TPropertyDefs, class TTemplateDefs>
bool TDefinitionFamily<TDerived, TContainer, TPropertyDefs, TTemplateDefs>::ReadAssetFile(const char* path,
                                                                                          bool underAssetList)
{
    CEngineFile file;
    if (!file.OpenA(path, ENGINEFILE_READ)) {
        return false;
    }
    CInOut ar;
    if (!ar.Open(&file, true, false, false)) {
        return false;
    }
    return WalkDocument(ar, underAssetList);
}

template <class TDerived, class TContainer, class TPropertyDefs, class TTemplateDefs>
bool TDefinitionFamily<TDerived, TContainer, TPropertyDefs, TTemplateDefs>::ReadAssetFileW(const WCHAR* path,
                                                                                           bool underAssetList)
{
    if (path == nullptr || *path == 0) {
        return false;
    }
    CEngineFile file;
    if (!file.Open(path, ENGINEFILE_READ)) {
        return false;
    }
    CInOut ar;
    if (!ar.Open(&file, true, false, false)) {
        return false;
    }
    return WalkDocument(ar, underAssetList);
}

template <class TDerived, class TContainer, class TPropertyDefs, class TTemplateDefs>
bool TDefinitionFamily<TDerived, TContainer, TPropertyDefs, TTemplateDefs>::ReadArchiveMember(
    const WCHAR* archivePath, const WCHAR* memberName, bool& parsed)
{
    parsed = false;
    if (archivePath == nullptr || memberName == nullptr) {
        return false;
    }
    CResourceFileIO archive;
    if (!archive.Open(archivePath, ENGINEFILE_READ)) {
        return false;
    }
    const std::u16string member = MakeArchiveMemberName(archivePath, memberName);
    std::vector<BYTE> bytes;
    if (!archive.ReadWholeFile(Platform::Utf16ToUtf8(member.c_str()).c_str(), bytes)) {
        return false;
    }
    CMemoryStreamFile memory(bytes.data(), static_cast<uint32>(bytes.size()));
    CInOut ar;
    if (ar.Open(&memory, true, false, false)) {
        ReadGroups(ar, SDefinitionCursor());
        parsed = true;
    }
    return true;
}

template <class TDerived, class TContainer, class TPropertyDefs, class TTemplateDefs>
void TDefinitionFamily<TDerived, TContainer, TPropertyDefs, TTemplateDefs>::ReadGroups(CInOut& ar,
                                                                                      SDefinitionCursor cursor)
{
    int32 position = ar.CurrentHasChildren() ? 1 : 0;
    CZQString name;
    while (position > 0) {
        const bool entered = ar.EnterChildWithText(position, name);
        if (entered) {
            if (name == "Groups") {
                // The deeper level holds for this element and the siblings after it.
                ++cursor.m_Depth;
                ReadGroups(ar, cursor);
            } else if (name == "Group") {
                const bool inTalents = cursor.m_TreeIndex != -2;
                switch (cursor.m_Depth) {
                case 1:
                    if (DefinitionRead::Text(ar, "Name") == "Talents") {
                        ++cursor.m_TreeIndex;
                    } else {
                        cursor.m_TreeIndex = -2;
                    }
                    break;
                case 2:
                    if (inTalents) {
                        ++cursor.m_TreeIndex;
                    }
                    break;
                case 3:
                    if (inTalents) {
                        ++cursor.m_CellIndex1;
                    }
                    break;
                case 4:
                    if (inTalents) {
                        ++cursor.m_CellIndex2;
                    }
                    break;
                default:
                    break;
                }
                ReadGroups(ar, cursor);
            } else if (name == "Assets") {
                int32 inner = ar.CurrentHasChildren() ? 1 : 0;
                CZQString assetName;
                while (inner > 0) {
                    const bool enteredAsset = ar.EnterChildWithText(inner, assetName);
                    if (enteredAsset && assetName == "Asset") {
                        ReadAsset(ar, cursor);
                    }
                    ar.LeaveNode();
                    if (!enteredAsset) {
                        break;
                    }
                }
            }
        }
        ar.LeaveNode();
        if (!entered) {
            break;
        }
    }
}

template <class TDerived, class TContainer, class TPropertyDefs, class TTemplateDefs>
void TDefinitionFamily<TDerived, TContainer, TPropertyDefs, TTemplateDefs>::ReadAsset(CInOut& ar,
                                                                                     const SDefinitionCursor& cursor)
{
    TDerived& family = static_cast<TDerived&>(*this);
    const CZQString templateName = DefinitionRead::Text(ar, "Template");
    TContainer* defaults = m_pTemplateDefinitions->FindTemplate(templateName.GetString());
    if (defaults == nullptr) {
        int32 baseGUID = 0;
        DefinitionRead::Int(ar, "BaseAssetGUID", baseGUID);
        defaults = family.FindStoredAsset(baseGUID);
        if (defaults == nullptr) {
            return;
        }
    }
    TContainer* container = new TContainer(defaults, true);
    bool stored = false;
    if (ar.BeginElement("Values")) {
        container->Serialize(ar);
        bool hasStandard = false;
        const int32 guid = container->GetStandardGUID(hasStandard);
        if (hasStandard) {
            family.StoreAsset(container, guid, cursor);
            stored = true;
        }
        ar.EndElement("Values");
    }
    if (!stored) {
        delete container;
    }
}
