#pragma once
// The text family's root: text assets from "./data/config/TextEditor/",
// looked up by GUID.

#include "data/DefinitionFramework.h"
#include "data/TextDataContainer.h"

#include <map>

class CTextDefinitions : public TDefinitionFamily<CTextDefinitions, CTextDataContainer, CTextPropertyDefinitions,
                                                  CTextTemplateDefinitions> {
public:
    using TextMap = std::map<int32, CTextDataContainer*>;

    CTextDefinitions();
    virtual ~CTextDefinitions();

    // The program's one instance (the first one constructed).
    static CTextDefinitions* GetInstance();

    CTextDataContainer* FindByGUID(int32 guid) const;
    const TextMap& GetTexts() const { return m_Texts; }

    // Deletes the texts and reads properties, templates, "Texts.xml",
    // "cpp.xml" and "news.xml"; true when "Texts.xml" had its "AssetList".
    bool Load();
    // "%s/%s%s" of the world file's folder, name and "_Texts.xml", merged.
    bool LoadWorldOverrides(const WCHAR* worldFile);
    // Merges a file whose top-level elements are walked like an "AssetList".
    bool LoadOverrideFile(const WCHAR* path);
    // Merges the member through the file layer's "%s|%s" name.
    bool LoadArchiveOverride(const WCHAR* archivePath, const WCHAR* memberName);

    // Framework hooks.
    CTextDataContainer* FindStoredAsset(int32 guid) const { return FindByGUID(guid); }
    void StoreAsset(CTextDataContainer* container, int32 guid, const SDefinitionCursor& cursor);

private:
    void DeleteTexts();

    TextMap m_Texts;
};
