/*
 * Creates the groups of a text definition and reads them from a file. Every Serialize starts with
 * CopyFromDefaults and then reads its own elements, so that the file has the last word. One shared
 * STextContainerDefaults, filled by ReadTextContainerDefaults, supplies the records for audio
 * entries and for the languages of the Loca and Text groups, so it has to be filled before those
 * groups are read. The typed getters rely on MakeGroup creating the matching class for each id.
 */
#include "data/TextDataContainer.h"

namespace {

// Indexed by EGroup, so the order has to follow the enum: id 3 gives "Standard".
const char* const s_TextGroupNames[CTextDataContainer::GROUP_COUNT] = {
    "IngameMessage", "Loca", "Sound", "Standard", "SubAssets", "Text",
};

const char* LanguageName(int32 language)
{
    return LanguageToName(language);
}

} // namespace

CTextDataContainer::CTextDataContainer(CTextDataContainer* defaults, bool createAll)
    : TDataContainer<CTextDataContainer, CTextData, 6>(defaults)
{
    CreateGroupsOfDefaults(createAll);
}

const char* CTextDataContainer::GetGroupName(int32 id)
{
    // A negative id, or one from GROUP_COUNT up, gets the fallback string instead of reading
    // outside the table.
    return id >= 0 && id < GROUP_COUNT ? s_TextGroupNames[id] : "";
}

CTextData* CTextDataContainer::MakeGroup(int32 id, CTextDataContainer* owner)
{
    // The pairing of id and class here is what the static_casts in the getters below depend on. A
    // new group needs an entry in the enum, in the name table and in this switch.
    switch (id) {
    case GROUP_INGAMEMESSAGE:
        return new CTextDataIngameMessage(owner);
    case GROUP_LOCA:
        return new CTextDataLoca(owner);
    case GROUP_SOUND:
        return new CTextDataSound(owner);
    case GROUP_STANDARD:
        return new CTextDataStandard(owner);
    case GROUP_SUBASSETS:
        return new CTextDataSubAssets(owner);
    case GROUP_TEXT:
        return new CTextDataText(owner);
    default:
        return nullptr;
    }
}

int32 CTextDataContainer::GetStandardGUID(bool& hasStandard) const
{
    const CTextDataStandard* standard = GetStandard();
    // 0 is also the initial GUID, so the caller needs the flag to tell a missing Standard group
    // from one whose GUID is 0.
    hasStandard = standard != nullptr;
    return standard != nullptr ? standard->GetGUID() : 0;
}

CTextDataIngameMessage* CTextDataContainer::GetIngameMessage() const
{
    // static_cast makes no check at run time; a null from GetGroup stays null.
    return static_cast<CTextDataIngameMessage*>(GetGroup(GROUP_INGAMEMESSAGE));
}
CTextDataLoca* CTextDataContainer::GetLoca() const { return static_cast<CTextDataLoca*>(GetGroup(GROUP_LOCA)); }
CTextDataSound* CTextDataContainer::GetSound() const { return static_cast<CTextDataSound*>(GetGroup(GROUP_SOUND)); }
CTextDataStandard* CTextDataContainer::GetStandard() const
{
    return static_cast<CTextDataStandard*>(GetGroup(GROUP_STANDARD));
}
CTextDataSubAssets* CTextDataContainer::GetSubAssets() const
{
    return static_cast<CTextDataSubAssets*>(GetGroup(GROUP_SUBASSETS));
}
CTextDataText* CTextDataContainer::GetText() const { return static_cast<CTextDataText*>(GetGroup(GROUP_TEXT)); }

STextContainerDefaults& GetTextContainerDefaults()
{
    // Built on the first call, so its use does not depend on the order in which source files
    // initialize their globals.
    static STextContainerDefaults s_Defaults;
    return s_Defaults;
}

namespace {

void ReadLocaTextEntry(CInOut& ar, LocaTextEntry& entry)
{
    DefinitionRead::String(ar, "Text", entry.m_Text);
    DefinitionRead::String(ar, "LastFinalText", entry.m_LastFinalText);
    DefinitionRead::Enum(ar, "Status", entry.m_Status, EditStatusTable());
}

} // namespace

void ReadTextContainerDefaults(CInOut& ar)
{
    // Written in place: a section that is missing leaves its record as it was. EndElement is
    // called only for an element that BeginElement entered, which keeps the reading position
    // balanced.
    STextContainerDefaults& defaults = GetTextContainerDefaults();
    if (ar.BeginElement("IngameMessage")) {
        if (ar.BeginElement("Audios")) {
            DefinitionRead::Int(ar, "AudioGUID", defaults.m_AudioGUID);
            ar.EndElement("Audios");
        }
        ar.EndElement("IngameMessage");
    }
    if (ar.BeginElement("Loca")) {
        if (ar.BeginElement("LocaPrefix")) {
            DefinitionRead::String(ar, "Prefix", defaults.m_Prefix);
            ar.EndElement("LocaPrefix");
        }
        ar.EndElement("Loca");
    }
    if (ar.BeginElement("Text")) {
        if (ar.BeginElement("LocaText")) {
            ReadLocaTextEntry(ar, defaults.m_LocaText);
            ar.EndElement("LocaText");
        }
        ar.EndElement("Text");
    }
}

// --- IngameMessage ------------------------------------------------------------

void CTextDataIngameMessage::CopyFromDefaults()
{
    if (const CTextDataIngameMessage* defaults = FindDefaultsGroup<CTextDataIngameMessage>()) {
        *this = *defaults;
        return;
    }
    // Reached without a defaults group: the numbers and the menu ID return to their initial
    // values, so they carry nothing over from an earlier read.
    m_Cooldown = 0;
    m_MenuID.Empty();
    m_MsgSound = 0;
    m_MinPlayTime = 0;
}

bool CTextDataIngameMessage::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    const int32 record = GetTextContainerDefaults().m_AudioGUID;
    // The lambda reads one list entry; record is the audio GUID from the item defaults.
    DefinitionRead::List(ar, "Audios", m_Audios, record,
                         [](CInOut& archive, int32& guid) { DefinitionRead::Int(archive, "AudioGUID", guid); });
    DefinitionRead::Int(ar, "Cooldown", m_Cooldown);
    DefinitionRead::String(ar, "MenuID", m_MenuID);
    DefinitionRead::Int(ar, "MsgSound", m_MsgSound);
    DefinitionRead::Int(ar, "MinPlayTime", m_MinPlayTime);
    return true;
}

// --- Loca ---------------------------------------------------------------------

void CTextDataLoca::CopyFromDefaults()
{
    if (const CTextDataLoca* defaults = FindDefaultsGroup<CTextDataLoca>()) {
        *this = *defaults;
    }
}

bool CTextDataLoca::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    const CZQString& record = GetTextContainerDefaults().m_Prefix;
    // In the property defaults every language begins with the record, so all twelve are set even
    // when the file has no LocaPrefix.
    if (IsPropertyDefaults()) {
        for (CZQString& prefix : m_Prefix) {
            prefix = record;
        }
    }
    if (ar.BeginElement("LocaPrefix")) {
        for (int32 language = 0; language < TEXT_LANGUAGE_COUNT; ++language) {
            // Once LocaPrefix is present, inherited prefixes are dropped for every language. If
            // the defaults hold "A" for language 3, the record is "R" and the file names only
            // language 0, language 3 becomes "R". Without LocaPrefix it stays "A", except in the
            // property defaults.
            m_Prefix[language] = record;
            const char* name = LanguageName(language);
            if (ar.BeginElement(name)) {
                DefinitionRead::String(ar, "Prefix", m_Prefix[language]);
                ar.EndElement(name);
            }
        }
        ar.EndElement("LocaPrefix");
    }
    return true;
}

const CZQString& CTextDataLoca::GetPrefix(int32 language) const
{
    // An index outside 0 to 11 gets the shared empty string, so the array is not read out of
    // bounds.
    return language >= 0 && language < TEXT_LANGUAGE_COUNT ? m_Prefix[language] : CZQString::GetEmpty();
}

// --- Sound --------------------------------------------------------------------

void CTextDataSound::CopyFromDefaults()
{
    if (const CTextDataSound* defaults = FindDefaultsGroup<CTextDataSound>()) {
        *this = *defaults;
        return;
    }
    m_Sprecher.Empty();
    m_Intonation.Empty();
    m_Mood = 0;
}

bool CTextDataSound::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::String(ar, "Sprecher", m_Sprecher);
    DefinitionRead::String(ar, "Intonation", m_Intonation);
    DefinitionRead::Enum(ar, "Mood", m_Mood, MoodTable());
    return true;
}

// --- Standard -----------------------------------------------------------------

void CTextDataStandard::CopyFromDefaults()
{
    // The copy includes m_GUID, so the group carries the GUID of its defaults until the read in
    // Serialize sets its own.
    if (const CTextDataStandard* defaults = FindDefaultsGroup<CTextDataStandard>()) {
        *this = *defaults;
        return;
    }
    m_GUID = 0;
    m_Kommentar.Empty();
    m_Version = 0;
    m_LokaFlag = false;
}

bool CTextDataStandard::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Int(ar, "GUID", m_GUID);
    DefinitionRead::String(ar, "Kommentar", m_Kommentar);
    DefinitionRead::Enum(ar, "Version", m_Version, DataVersionTable());
    DefinitionRead::Flag(ar, "LokaFlag", m_LokaFlag);
    return true;
}

// --- SubAssets ----------------------------------------------------------------

void CTextDataSubAssets::CopyFromDefaults()
{
    if (const CTextDataSubAssets* defaults = FindDefaultsGroup<CTextDataSubAssets>()) {
        *this = *defaults;
        return;
    }
    m_SubAssetTemplate.Empty();
    m_SubAssetDataset.Empty();
}

bool CTextDataSubAssets::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::String(ar, "SubAssetTemplate", m_SubAssetTemplate);
    DefinitionRead::String(ar, "SubAssetDataset", m_SubAssetDataset);
    return true;
}

// --- Text ---------------------------------------------------------------------

void CTextDataText::CopyFromDefaults()
{
    // Assigning the whole object brings over the twelve translations along with the two numbers.
    if (const CTextDataText* defaults = FindDefaultsGroup<CTextDataText>()) {
        *this = *defaults;
        return;
    }
    m_MaxCharacters = 0;
    m_SprecherAuswahl = 0;
}

bool CTextDataText::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Int(ar, "Max Characters", m_MaxCharacters);
    const LocaTextEntry& record = GetTextContainerDefaults().m_LocaText;
    if (IsPropertyDefaults()) {
        for (LocaTextEntry& entry : m_LocaText) {
            entry = record;
        }
    }
    if (ar.BeginElement("LocaText")) {
        for (int32 language = 0; language < TEXT_LANGUAGE_COUNT; ++language) {
            // Same rule as for the prefixes: a LocaText element resets each language to the record
            // before that language's own element is read. A file that gives only language 0 leaves
            // the other eleven with the record's text, last final text and status, not with the
            // translations of the defaults.
            m_LocaText[language] = record;
            const char* name = LanguageName(language);
            if (ar.BeginElement(name)) {
                ReadLocaTextEntry(ar, m_LocaText[language]);
                ar.EndElement(name);
            }
        }
        ar.EndElement("LocaText");
    }
    DefinitionRead::Int(ar, "SprecherAuswahl", m_SprecherAuswahl);
    return true;
}

const LocaTextEntry& CTextDataText::GetLocaText(int32 language) const
{
    // Static, so the reference returned for an index outside 0 to 11 stays valid after the call.
    static const LocaTextEntry s_Empty;
    return language >= 0 && language < TEXT_LANGUAGE_COUNT ? m_LocaText[language] : s_Empty;
}
