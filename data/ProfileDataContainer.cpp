#include "data/ProfileDataContainer.h"

#include "data/ProfileDataGroups.h"

namespace {

const char* const s_ProfileGroupNames[CProfileDataContainer::GROUP_COUNT] = {
    "Audio",
    "Balancing",
    "Build",
    "BuyShips",
    "Diplomacy",
    "HonourTradeData",
    "HonourUsage",
    "ItemUsage",
    "Messages",
    "Military",
    "MilitarySupport",
    "Quest",
    "Relationships",
    "Reputation",
    "Research",
    "SecretDiplomacy",
    "ShipFight",
    "ShipSpawner",
    "ShipTrade",
    "Standard",
    "Trade",
};

} // namespace

CProfileDataContainer::CProfileDataContainer(CProfileDataContainer* defaults, bool createAll)
    : TDataContainer<CProfileDataContainer, CProfileData, 21>(defaults)
{
    CreateGroupsOfDefaults(createAll);
}

const char* CProfileDataContainer::GetGroupName(int32 id)
{
    return id >= 0 && id < GROUP_COUNT ? s_ProfileGroupNames[id] : "";
}

CProfileData* CProfileDataContainer::MakeGroup(int32 id, CProfileDataContainer* owner)
{
    switch (id) {
    case GROUP_AUDIO:
        return new CProfileDataAudio(owner);
    case GROUP_BALANCING:
        return new CProfileDataBalancing(owner);
    case GROUP_BUILD:
        return new CProfileDataBuild(owner);
    case GROUP_BUYSHIPS:
        return new CProfileDataBuyShips(owner);
    case GROUP_DIPLOMACY:
        return new CProfileDataDiplomacy(owner);
    case GROUP_HONOURTRADEDATA:
        return new CProfileDataHonourTradeData(owner);
    case GROUP_HONOURUSAGE:
        return new CProfileDataHonourUsage(owner);
    case GROUP_ITEMUSAGE:
        return new CProfileDataItemUsage(owner);
    case GROUP_MESSAGES:
        return new CProfileDataMessages(owner);
    case GROUP_MILITARY:
        return new CProfileDataMilitary(owner);
    case GROUP_MILITARYSUPPORT:
        return new CProfileDataMilitarySupport(owner);
    case GROUP_QUEST:
        return new CProfileDataQuest(owner);
    case GROUP_RELATIONSHIPS:
        return new CProfileDataRelationships(owner);
    case GROUP_REPUTATION:
        return new CProfileDataReputation(owner);
    case GROUP_RESEARCH:
        return new CProfileDataResearch(owner);
    case GROUP_SECRETDIPLOMACY:
        return new CProfileDataSecretDiplomacy(owner);
    case GROUP_SHIPFIGHT:
        return new CProfileDataShipFight(owner);
    case GROUP_SHIPSPAWNER:
        return new CProfileDataShipSpawner(owner);
    case GROUP_SHIPTRADE:
        return new CProfileDataShipTrade(owner);
    case GROUP_STANDARD:
        return new CProfileDataStandard(owner);
    case GROUP_TRADE:
        return new CProfileDataTrade(owner);
    default:
        return nullptr;
    }
}

int32 CProfileDataContainer::GetStandardGUID(bool& hasStandard) const
{
    const CProfileDataStandard* standard = GetStandard();
    hasStandard = standard != nullptr;
    return standard != nullptr ? standard->GetGUID() : 0;
}

CProfileDataAudio* CProfileDataContainer::GetAudio() const
{
    return static_cast<CProfileDataAudio*>(GetGroup(GROUP_AUDIO));
}

CProfileDataBalancing* CProfileDataContainer::GetBalancing() const
{
    return static_cast<CProfileDataBalancing*>(GetGroup(GROUP_BALANCING));
}

CProfileDataBuild* CProfileDataContainer::GetBuild() const
{
    return static_cast<CProfileDataBuild*>(GetGroup(GROUP_BUILD));
}

CProfileDataBuyShips* CProfileDataContainer::GetBuyShips() const
{
    return static_cast<CProfileDataBuyShips*>(GetGroup(GROUP_BUYSHIPS));
}

CProfileDataDiplomacy* CProfileDataContainer::GetDiplomacy() const
{
    return static_cast<CProfileDataDiplomacy*>(GetGroup(GROUP_DIPLOMACY));
}

CProfileDataHonourTradeData* CProfileDataContainer::GetHonourTradeData() const
{
    return static_cast<CProfileDataHonourTradeData*>(GetGroup(GROUP_HONOURTRADEDATA));
}

CProfileDataHonourUsage* CProfileDataContainer::GetHonourUsage() const
{
    return static_cast<CProfileDataHonourUsage*>(GetGroup(GROUP_HONOURUSAGE));
}

CProfileDataItemUsage* CProfileDataContainer::GetItemUsage() const
{
    return static_cast<CProfileDataItemUsage*>(GetGroup(GROUP_ITEMUSAGE));
}

CProfileDataMessages* CProfileDataContainer::GetMessages() const
{
    return static_cast<CProfileDataMessages*>(GetGroup(GROUP_MESSAGES));
}

CProfileDataMilitary* CProfileDataContainer::GetMilitary() const
{
    return static_cast<CProfileDataMilitary*>(GetGroup(GROUP_MILITARY));
}

CProfileDataMilitarySupport* CProfileDataContainer::GetMilitarySupport() const
{
    return static_cast<CProfileDataMilitarySupport*>(GetGroup(GROUP_MILITARYSUPPORT));
}

CProfileDataQuest* CProfileDataContainer::GetQuest() const
{
    return static_cast<CProfileDataQuest*>(GetGroup(GROUP_QUEST));
}

CProfileDataRelationships* CProfileDataContainer::GetRelationships() const
{
    return static_cast<CProfileDataRelationships*>(GetGroup(GROUP_RELATIONSHIPS));
}

CProfileDataReputation* CProfileDataContainer::GetReputation() const
{
    return static_cast<CProfileDataReputation*>(GetGroup(GROUP_REPUTATION));
}

CProfileDataResearch* CProfileDataContainer::GetResearch() const
{
    return static_cast<CProfileDataResearch*>(GetGroup(GROUP_RESEARCH));
}

CProfileDataSecretDiplomacy* CProfileDataContainer::GetSecretDiplomacy() const
{
    return static_cast<CProfileDataSecretDiplomacy*>(GetGroup(GROUP_SECRETDIPLOMACY));
}

CProfileDataShipFight* CProfileDataContainer::GetShipFight() const
{
    return static_cast<CProfileDataShipFight*>(GetGroup(GROUP_SHIPFIGHT));
}

CProfileDataShipSpawner* CProfileDataContainer::GetShipSpawner() const
{
    return static_cast<CProfileDataShipSpawner*>(GetGroup(GROUP_SHIPSPAWNER));
}

CProfileDataShipTrade* CProfileDataContainer::GetShipTrade() const
{
    return static_cast<CProfileDataShipTrade*>(GetGroup(GROUP_SHIPTRADE));
}

CProfileDataStandard* CProfileDataContainer::GetStandard() const
{
    return static_cast<CProfileDataStandard*>(GetGroup(GROUP_STANDARD));
}

CProfileDataTrade* CProfileDataContainer::GetTrade() const
{
    return static_cast<CProfileDataTrade*>(GetGroup(GROUP_TRADE));
}

namespace {

// A template element that is present is read, from zero, into its entry.
template <class T, class TRead> void ReadTemplate(CInOut& ar, const char* name, T& entry, TRead&& readKeys)
{
    if (!ar.BeginElement(name)) {
        return;
    }
    entry = T();
    readKeys(ar, entry);
    ar.EndElement(name);
}

// The templates of a record's inner lists, in the record template's
// optional "ContainerValues".
template <class TRead> void ReadInnerTemplates(CInOut& ar, TRead&& readInner)
{
    if (ar.BeginElement("ContainerValues")) {
        readInner(ar);
        ar.EndElement("ContainerValues");
    }
}

void ReadMessageTemplates(CInOut& ar, ProfileTemplates& templates)
{
    ReadTemplate(
        ar, "Messages", templates.m_DefaultMessages, [&templates](CInOut& list, std::vector<ProfileMessage>& messages) {
            ReadInnerTemplates(list, [&templates](CInOut& inner) {
                ReadTemplate(
                    inner, "Messages", templates.m_Message, [&templates](CInOut& record, ProfileMessage& message) {
                        ReadInnerTemplates(record, [&templates](CInOut& lists) {
                            ReadTemplate(lists, "AudioPools", templates.m_AudioPoolRef,
                                [](CInOut& keys, ProfileAudioPoolRef& pool) { ProfileDataRead::Keys(keys, pool); });
                            ReadTemplate(lists, "AudioGUIDs", templates.m_AudioSound,
                                [](CInOut& keys, ProfileAudioSound& sound) { ProfileDataRead::Keys(keys, sound); });
                            ReadTemplate(lists, "DisabledAudioGUIDs", templates.m_DisabledAudioGUID,
                                [](CInOut& keys, int32& sound) { DefinitionRead::Int(keys, "Sound", sound); });
                        });
                        ProfileDataRead::Keys(record, message);
                    });
            });
            ProfileDataRead::MessageList(list, messages);
        });
}

void ReadHonourTradeTemplates(CInOut& ar, ProfileTemplates& templates)
{
    ReadTemplate(
        ar, "LevelTradeData", templates.m_LevelTradeData, [&templates](CInOut& record, ProfileLevelTradeData& data) {
            ReadInnerTemplates(record, [&templates](CInOut& inner) {
                ReadTemplate(inner, "Products", templates.m_TradeProduct,
                    [](CInOut& keys, ProfileTradeProduct& product) { ProfileDataRead::Keys(keys, product); });
                ReadTemplate(inner, "ShuffleItems", templates.m_ShuffleItems,
                    [](CInOut& keys, ProfileShuffleItems& items) { ProfileDataRead::Keys(keys, items); });
            });
            ProfileDataRead::Keys(record, data);
        });
    ReadTemplate(
        ar, "FeatureLevel", templates.m_FeatureLevel, [&templates](CInOut& record, ProfileFeatureLevel& level) {
            ReadInnerTemplates(record, [&templates](CInOut& inner) {
                ReadTemplate(inner, "Features", templates.m_FeatureRef,
                    [](CInOut& keys, ProfileFeatureRef& feature) { ProfileDataRead::Keys(keys, feature); });
            });
            ProfileDataRead::Keys(record, level);
        });
    ReadTemplate(ar, "ItemSlots", templates.m_ItemSlot,
        [](CInOut& keys, ProfileItemSlot& slot) { ProfileDataRead::Keys(keys, slot); });
}

void ReadRelationTemplates(CInOut& ar, ProfileTemplates& templates)
{
    ReadTemplate(
        ar, "Relations", templates.m_DefaultRelationGUIDs, [&templates](CInOut& list, std::vector<int32>& guids) {
            ReadInnerTemplates(list, [&templates](CInOut& inner) {
                ReadTemplate(inner, "Profiles", templates.m_RelationGUID,
                    [](CInOut& keys, int32& guid) { DefinitionRead::Int(keys, "ProfileGUID", guid); });
            });
            ProfileDataRead::RelationList(list, guids);
        });
    ReadTemplate(ar, "SpecialProfiles", templates.m_SpecialProfile,
        [](CInOut& keys, ProfileSpecialProfile& profile) { ProfileDataRead::Keys(keys, profile); });
}

void ReadSupportTemplates(CInOut& ar, ProfileTemplates& templates)
{
    ReadTemplate(ar, "Levels", templates.m_SupportLevel, [&templates](CInOut& record, ProfileSupportLevel& level) {
        ReadInnerTemplates(record, [&templates](CInOut& inner) {
            ReadTemplate(inner, "ShipList", templates.m_ShipCount,
                [](CInOut& keys, ProfileShipCount& ship) { ProfileDataRead::Keys(keys, ship); });
        });
        ProfileDataRead::Keys(record, level);
    });
}

} // namespace

void CProfileDataContainer::SerializeContainerDefaults(CInOut& ar)
{
    if (!ar.IsReading()) {
        return;
    }
    ProfileTemplates& templates = GetProfileTemplates();
    const auto keys = [](CInOut& inner, auto& record) { ProfileDataRead::Keys(inner, record); };
    if (ar.BeginElement("Audio")) {
        ReadTemplate(ar, "AudioPools", templates.m_AudioPool, keys);
        ar.EndElement("Audio");
    }
    if (ar.BeginElement("Balancing")) {
        ReadTemplate(ar, "MessageCategories", templates.m_MessageCategory, [](CInOut& inner, int32& category) {
            DefinitionRead::Enum(inner, "Category", category, MessageCategoryTable());
        });
        ar.EndElement("Balancing");
    }
    if (ar.BeginElement("Build")) {
        ReadTemplate(ar, "BankBooks", templates.m_BankBook, keys);
        ar.EndElement("Build");
    }
    if (ar.BeginElement("Diplomacy")) {
        ReadTemplate(ar, "CompetenceUsageRanges", templates.m_CompetenceUsageRange, keys);
        ReadTemplate(ar, "LongTreatyRegressions", templates.m_LongTreatyRegression, keys);
        ReadTemplate(ar, "DiplomacyBehaviour", templates.m_DiplomacyBehaviour, keys);
        ReadTemplate(ar, "TributeValues", templates.m_TributeValues, keys);
        ar.EndElement("Diplomacy");
    }
    if (ar.BeginElement("HonourTradeData")) {
        ReadHonourTradeTemplates(ar, templates);
        ar.EndElement("HonourTradeData");
    }
    if (ar.BeginElement("HonourUsage")) {
        ReadTemplate(ar, "AchievementPriorities", templates.m_AchievementPriority, keys);
        ar.EndElement("HonourUsage");
    }
    if (ar.BeginElement("Messages")) {
        ReadMessageTemplates(ar, templates);
        ar.EndElement("Messages");
    }
    if (ar.BeginElement("MilitarySupport")) {
        ReadSupportTemplates(ar, templates);
        ar.EndElement("MilitarySupport");
    }
    if (ar.BeginElement("Quest")) {
        ReadTemplate(ar, "QuestGroups", templates.m_QuestGroup, keys);
        ReadTemplate(ar, "CheckIntervallOffset", templates.m_CheckIntervallOffset,
            [](CInOut& inner, int32& offset) { DefinitionRead::Int(inner, "Offset", offset); });
        ar.EndElement("Quest");
    }
    if (ar.BeginElement("Relationships")) {
        ReadRelationTemplates(ar, templates);
        ar.EndElement("Relationships");
    }
    if (ar.BeginElement("Reputation")) {
        ReadTemplate(ar, "Regressions", templates.m_Regression, [](CInOut& inner, int32& regression) {
            DefinitionRead::Enum(inner, "Regression", regression, RegressionTable());
        });
        ar.EndElement("Reputation");
    }
    if (ar.BeginElement("ShipSpawner")) {
        ReadTemplate(ar, "ShipsPerLevel", templates.m_ShipRange, keys);
        ar.EndElement("ShipSpawner");
    }
}

void CProfileDataStandard::CopyFromDefaults()
{
    if (const CProfileDataStandard* defaults = FindDefaultsGroup<CProfileDataStandard>()) {
        *this = *defaults;
        return;
    }
    m_Name.Empty();
    m_GUID = 0;
    m_Difficulty = 0;
    m_Available = false;
    m_Description = 0;
    m_PortraitFilename.Empty();
    m_PortraitBackground.Empty();
    m_PlayerType = 0;
    m_Nation = 0;
    m_Sex = 0;
    m_ShortName = 0;
    m_SymbolTexture.Empty();
    m_Enabled = false;
    m_Symbol = 0;
    m_Picture.Empty();
    m_IsAttackable = false;
    m_ProfileColor = 0;
    m_DestroyKontorDropPool = 0;
    m_DestroyKontorDropPercentage = 0;
}

bool CProfileDataStandard::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::String(ar, "Name", m_Name);
    DefinitionRead::Int(ar, "GUID", m_GUID);
    DefinitionRead::Enum(ar, "Difficulty", m_Difficulty, ProfileDifficultyTable());
    DefinitionRead::Flag(ar, "Available", m_Available);
    DefinitionRead::Int(ar, "Description", m_Description);
    DefinitionRead::String(ar, "PortraitFilename", m_PortraitFilename);
    DefinitionRead::String(ar, "PortraitBackground", m_PortraitBackground);
    DefinitionRead::Enum(ar, "PlayerType", m_PlayerType, PlayerTypeTable());
    DefinitionRead::Enum(ar, "Nation", m_Nation, FactionTable());
    DefinitionRead::Enum(ar, "Sex", m_Sex, SexTable());
    DefinitionRead::Int(ar, "ShortName", m_ShortName);
    DefinitionRead::String(ar, "SymbolTexture", m_SymbolTexture);
    DefinitionRead::Flag(ar, "Enabled", m_Enabled);
    DefinitionRead::Int(ar, "Symbol", m_Symbol);
    DefinitionRead::String(ar, "Picture", m_Picture);
    DefinitionRead::Flag(ar, "IsAttackable", m_IsAttackable);
    DefinitionRead::Int(ar, "ProfileColor", m_ProfileColor);
    DefinitionRead::Int(ar, "DestroyKontorDropPool", m_DestroyKontorDropPool);
    DefinitionRead::Int(ar, "DestroyKontorDropPercentage", m_DestroyKontorDropPercentage);
    return true;
}
