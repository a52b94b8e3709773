/*
 * Declares how a text definition is stored: a container with a slot for each group id, and one
 * class per id that holds the values and reads them. A group takes its starting values from the
 * group of the same type in the container's defaults, and some groups also use the shared
 * STextContainerDefaults. The property and template classes at the end fit this container to the
 * general definition framework.
 */
#pragma once
// The text family's container and its six groups: translations with their
// editing state, speech choices and the in-game message settings of a text.

#include "data/DefinitionFramework.h"

#include <vector>

// Needed ahead of its definition: the container's base takes the group type as an argument, while
// CTextData derives from a template that takes the container.
class CTextData;

class CTextDataContainer : public TDataContainer<CTextDataContainer, CTextData, 6> {
public:
    // The values index the name table and select the class in MakeGroup, so they have to run from
    // 0 without gaps and agree in number with the 6 given to the base.
    enum EGroup : int32 {
        GROUP_INGAMEMESSAGE = 0,
        GROUP_LOCA = 1,
        GROUP_SOUND = 2,
        GROUP_STANDARD = 3,
        GROUP_SUBASSETS = 4,
        GROUP_TEXT = 5,
    };

    CTextDataContainer(CTextDataContainer* defaults, bool createAll);

    static const char* GetGroupName(int32 id);
    // Gives a new object constructed with owner, or null for an id outside the enum.
    static CTextData* MakeGroup(int32 id, CTextDataContainer* owner);
    // The Standard group's GUID; hasStandard tells whether there is one.
    int32 GetStandardGUID(bool& hasStandard) const;

    // The word class declares each group type on the spot. The casts sit in the source file, where
    // the types are complete.
    class CTextDataIngameMessage* GetIngameMessage() const;
    class CTextDataLoca* GetLoca() const;
    class CTextDataSound* GetSound() const;
    class CTextDataStandard* GetStandard() const;
    class CTextDataSubAssets* GetSubAssets() const;
    class CTextDataText* GetText() const;
};

class CTextData : public TDataGroup<CTextDataContainer> {
public:
    using TDataGroup<CTextDataContainer>::TDataGroup;
};

// Number of languages of the Loca and Text groups (the Language names).
constexpr int32 TEXT_LANGUAGE_COUNT = 12;

// One translation.
struct LocaTextEntry {
    CZQString m_Text;
    CZQString m_LastFinalText;
    // A number from EditStatusTable; 0 until a record or a file sets it.
    int32 m_Status = 0;
};

class CTextDataIngameMessage : public CTextData {
public:
    // The same id under which MakeGroup creates this class; the two have to change together.
    static constexpr int32 GROUP_ID = CTextDataContainer::GROUP_INGAMEMESSAGE;
    explicit CTextDataIngameMessage(CTextDataContainer* container) : CTextData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const std::vector<int32>& GetAudios() const { return m_Audios; }
    int32 GetCooldown() const { return m_Cooldown; }
    const CZQString& GetMenuID() const { return m_MenuID; }
    int32 GetMsgSound() const { return m_MsgSound; }
    int32 GetMinPlayTime() const { return m_MinPlayTime; }

private:
    std::vector<int32> m_Audios;
    int32 m_Cooldown = 0;
    CZQString m_MenuID;
    int32 m_MsgSound = 0;
    int32 m_MinPlayTime = 0;
};

class CTextDataLoca : public CTextData {
public:
    static constexpr int32 GROUP_ID = CTextDataContainer::GROUP_LOCA;
    explicit CTextDataLoca(CTextDataContainer* container) : CTextData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Language index 0 to 11.
    const CZQString& GetPrefix(int32 language) const;

private:
    // One prefix for each language; GetPrefix checks the index before it reads here.
    CZQString m_Prefix[TEXT_LANGUAGE_COUNT];
};

class CTextDataSound : public CTextData {
public:
    static constexpr int32 GROUP_ID = CTextDataContainer::GROUP_SOUND;
    explicit CTextDataSound(CTextDataContainer* container) : CTextData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const CZQString& GetSprecher() const { return m_Sprecher; }
    const CZQString& GetIntonation() const { return m_Intonation; }
    int32 GetMood() const { return m_Mood; }

private:
    CZQString m_Sprecher;
    CZQString m_Intonation;
    // Kept as a number that is read through MoodTable.
    int32 m_Mood = 0;
};

class CTextDataStandard : public CTextData {
public:
    static constexpr int32 GROUP_ID = CTextDataContainer::GROUP_STANDARD;
    explicit CTextDataStandard(CTextDataContainer* container) : CTextData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetGUID() const { return m_GUID; }
    const CZQString& GetKommentar() const { return m_Kommentar; }
    int32 GetVersion() const { return m_Version; }
    bool GetLokaFlag() const { return m_LokaFlag; }

private:
    // Starts at 0, which GetStandardGUID also returns when there is no Standard group.
    int32 m_GUID = 0;
    CZQString m_Kommentar;
    int32 m_Version = 0;
    bool m_LokaFlag = false;
};

class CTextDataSubAssets : public CTextData {
public:
    static constexpr int32 GROUP_ID = CTextDataContainer::GROUP_SUBASSETS;
    explicit CTextDataSubAssets(CTextDataContainer* container) : CTextData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const CZQString& GetSubAssetTemplate() const { return m_SubAssetTemplate; }
    const CZQString& GetSubAssetDataset() const { return m_SubAssetDataset; }

private:
    CZQString m_SubAssetTemplate;
    CZQString m_SubAssetDataset;
};

class CTextDataText : public CTextData {
public:
    static constexpr int32 GROUP_ID = CTextDataContainer::GROUP_TEXT;
    explicit CTextDataText(CTextDataContainer* container) : CTextData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetMaxCharacters() const { return m_MaxCharacters; }
    // Language index 0 to 11.
    const LocaTextEntry& GetLocaText(int32 language) const;
    int32 GetSprecherAuswahl() const { return m_SprecherAuswahl; }

private:
    int32 m_MaxCharacters = 0;
    // The size is fixed, so every language has an entry; one without a translation of its own in
    // the file holds the record or the inherited entry.
    LocaTextEntry m_LocaText[TEXT_LANGUAGE_COUNT];
    int32 m_SprecherAuswahl = 0;
};

// Item-default records of the text family, filled from "DefaultContainerValues".
struct STextContainerDefaults {
    // Passed to the read of an Audios list as the record for its entries.
    int32 m_AudioGUID = 0;
    // One prefix for all languages: within LocaPrefix, Serialize copies it to a language before
    // reading that language's own.
    CZQString m_Prefix;
    LocaTextEntry m_LocaText;
};
STextContainerDefaults& GetTextContainerDefaults();
// The family's reader of "DefaultContainerValues".
void ReadTextContainerDefaults(CInOut& ar);

class CTextPropertyDefinitions : public TPropertyDefinitions<CTextDataContainer> {
public:
    CTextPropertyDefinitions(DefaultsReader reader) : TPropertyDefinitions<CTextDataContainer>(reader) {}
};
using CTextTemplateDefinition = TTemplateDefinition<CTextDataContainer>;
// Takes over the base constructors as they are and adds nothing of its own.
class CTextTemplateDefinitions : public TTemplateDefinitions<CTextTemplateDefinition, CTextPropertyDefinitions> {
public:
    using TTemplateDefinitions<CTextTemplateDefinition, CTextPropertyDefinitions>::TTemplateDefinitions;
};
