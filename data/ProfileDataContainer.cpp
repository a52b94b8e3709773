#include "data/ProfileDataContainer.h"

namespace {

const char* const s_ProfileGroupNames[CProfileDataContainer::GROUP_COUNT] = {
    "Audio", "Balancing", "Build", "BuyShips", "Diplomacy", "HonourTradeData", "HonourUsage",
    "ItemUsage", "Messages", "Military", "MilitarySupport", "Quest", "Relationships", "Reputation",
    "Research", "SecretDiplomacy", "ShipFight", "ShipSpawner", "ShipTrade", "Standard", "Trade",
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
    case GROUP_STANDARD:
        return new CProfileDataStandard(owner);
    default:
        // TODO: the other twenty profile groups.
        return nullptr;
    }
}

int32 CProfileDataContainer::GetStandardGUID(bool& hasStandard) const
{
    const CProfileDataStandard* standard = GetStandard();
    hasStandard = standard != nullptr;
    return standard != nullptr ? standard->GetGUID() : 0;
}

CProfileDataStandard* CProfileDataContainer::GetStandard() const
{
    return static_cast<CProfileDataStandard*>(GetGroup(GROUP_STANDARD));
}

void CProfileDataContainer::SerializeContainerDefaults(CInOut&)
{
    // TODO: the template entries of the Audio, Balancing, Build, Diplomacy,
    // HonourTradeData, HonourUsage, Messages, MilitarySupport, Quest,
    // Relationships, Reputation and ShipSpawner groups; the Standard group has none.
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
