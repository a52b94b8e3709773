#pragma once
// The AI profile family's container: the 21 groups of one computer
// character, one per topic (identity, audio, messages, economy, diplomacy,
// relations, military, quests and the shared balancing table).
//
// Why it is built this way:
// - The container, factory and group reading are the definition framework's;
//   this family adds its group table, its groups and the template entries
//   that the arrays and lists of its groups start from.
// - Every group reads exactly the keys of its own table in a fixed order
//   with the family's rules (value arrays zeroed when present, record arrays
//   reset to their template, lists rebuilt from "Item" children); there is
//   no generic child walk, since the groups differ in what they reset.
// - Without a defaults group every member starts at zero: all non-zero
//   values of the family come from "Properties.xml" and the templates.
// - Treaty names are the eight treaty states (TreatyStatus table); the four
//   set-up treaties (InitialTreaty) belong to the game set-up, not here.

#include "data/DefinitionFramework.h"
#include "data/ProfileDataRecords.h"

class CProfileData;
class CProfileDataAudio;
class CProfileDataBalancing;
class CProfileDataBuild;
class CProfileDataBuyShips;
class CProfileDataDiplomacy;
class CProfileDataHonourTradeData;
class CProfileDataHonourUsage;
class CProfileDataItemUsage;
class CProfileDataMessages;
class CProfileDataMilitary;
class CProfileDataMilitarySupport;
class CProfileDataQuest;
class CProfileDataRelationships;
class CProfileDataReputation;
class CProfileDataResearch;
class CProfileDataSecretDiplomacy;
class CProfileDataShipFight;
class CProfileDataShipSpawner;
class CProfileDataShipTrade;
class CProfileDataStandard;
class CProfileDataTrade;

class CProfileDataContainer : public TDataContainer<CProfileDataContainer, CProfileData, 21> {
public:
    enum EGroup : int32 {
        GROUP_AUDIO = 0,
        GROUP_BALANCING = 1,
        GROUP_BUILD = 2,
        GROUP_BUYSHIPS = 3,
        GROUP_DIPLOMACY = 4,
        GROUP_HONOURTRADEDATA = 5,
        GROUP_HONOURUSAGE = 6,
        GROUP_ITEMUSAGE = 7,
        GROUP_MESSAGES = 8,
        GROUP_MILITARY = 9,
        GROUP_MILITARYSUPPORT = 10,
        GROUP_QUEST = 11,
        GROUP_RELATIONSHIPS = 12,
        GROUP_REPUTATION = 13,
        GROUP_RESEARCH = 14,
        GROUP_SECRETDIPLOMACY = 15,
        GROUP_SHIPFIGHT = 16,
        GROUP_SHIPSPAWNER = 17,
        GROUP_SHIPTRADE = 18,
        GROUP_STANDARD = 19,
        GROUP_TRADE = 20,
    };

    CProfileDataContainer(CProfileDataContainer* defaults, bool createAll);

    static const char* GetGroupName(int32 id);
    static CProfileData* MakeGroup(int32 id, CProfileDataContainer* owner);
    // The Standard group's GUID; hasStandard tells whether there is one.
    int32 GetStandardGUID(bool& hasStandard) const;

    // The group of each id; null when the profile has none.
    CProfileDataAudio* GetAudio() const;
    CProfileDataBalancing* GetBalancing() const;
    CProfileDataBuild* GetBuild() const;
    CProfileDataBuyShips* GetBuyShips() const;
    CProfileDataDiplomacy* GetDiplomacy() const;
    CProfileDataHonourTradeData* GetHonourTradeData() const;
    CProfileDataHonourUsage* GetHonourUsage() const;
    CProfileDataItemUsage* GetItemUsage() const;
    CProfileDataMessages* GetMessages() const;
    CProfileDataMilitary* GetMilitary() const;
    CProfileDataMilitarySupport* GetMilitarySupport() const;
    CProfileDataQuest* GetQuest() const;
    CProfileDataRelationships* GetRelationships() const;
    CProfileDataReputation* GetReputation() const;
    CProfileDataResearch* GetResearch() const;
    CProfileDataSecretDiplomacy* GetSecretDiplomacy() const;
    CProfileDataShipFight* GetShipFight() const;
    CProfileDataShipSpawner* GetShipSpawner() const;
    CProfileDataShipTrade* GetShipTrade() const;
    CProfileDataStandard* GetStandard() const;
    CProfileDataTrade* GetTrade() const;

    // The family's reader of "DefaultContainerValues": each template element
    // that is present is read, from zero, into its template entry.
    static void SerializeContainerDefaults(CInOut& ar);
};

class CProfileData : public TDataGroup<CProfileDataContainer> {
public:
    using TDataGroup<CProfileDataContainer>::TDataGroup;

protected:
    // True when the owning container has no defaults container (the family's
    // property defaults): record arrays then start from their templates.
    bool HasNoDefaultsContainer() const
    {
        return GetContainer() == nullptr || GetContainer()->GetDefaults() == nullptr;
    }
};

// Who the character is. Without a defaults group every member becomes zero,
// false or empty.
class CProfileDataStandard : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_STANDARD;
    explicit CProfileDataStandard(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const CZQString& GetName() const { return m_Name; }
    int32 GetGUID() const { return m_GUID; }
    // An index of the ProfileDifficulty names.
    int32 GetDifficulty() const { return m_Difficulty; }
    bool GetAvailable() const { return m_Available; }
    int32 GetDescription() const { return m_Description; }
    const CZQString& GetPortraitFilename() const { return m_PortraitFilename; }
    const CZQString& GetPortraitBackground() const { return m_PortraitBackground; }
    int32 GetPlayerType() const { return m_PlayerType; }
    int32 GetNation() const { return m_Nation; }
    int32 GetSex() const { return m_Sex; }
    int32 GetShortName() const { return m_ShortName; }
    const CZQString& GetSymbolTexture() const { return m_SymbolTexture; }
    bool GetEnabled() const { return m_Enabled; }
    int32 GetSymbol() const { return m_Symbol; }
    const CZQString& GetPicture() const { return m_Picture; }
    bool GetIsAttackable() const { return m_IsAttackable; }
    int32 GetProfileColor() const { return m_ProfileColor; }
    int32 GetDestroyKontorDropPool() const { return m_DestroyKontorDropPool; }
    int32 GetDestroyKontorDropPercentage() const { return m_DestroyKontorDropPercentage; }

private:
    CZQString m_Name;
    int32 m_GUID = 0;
    int32 m_Difficulty = 0;
    bool m_Available = false;
    int32 m_Description = 0;
    CZQString m_PortraitFilename;
    CZQString m_PortraitBackground;
    int32 m_PlayerType = 0;
    int32 m_Nation = 0;
    int32 m_Sex = 0;
    int32 m_ShortName = 0;
    CZQString m_SymbolTexture;
    bool m_Enabled = false;
    int32 m_Symbol = 0;
    CZQString m_Picture;
    bool m_IsAttackable = false;
    int32 m_ProfileColor = 0;
    int32 m_DestroyKontorDropPool = 0;
    int32 m_DestroyKontorDropPercentage = 0;
};

class CProfilePropertyDefinitions : public TPropertyDefinitions<CProfileDataContainer> {
public:
    CProfilePropertyDefinitions(DefaultsReader reader)
        : TPropertyDefinitions<CProfileDataContainer>(reader)
    {
    }
};
using CProfileTemplateDefinition = TTemplateDefinition<CProfileDataContainer>;
class CProfileTemplateDefinitions
    : public TTemplateDefinitions<CProfileTemplateDefinition, CProfilePropertyDefinitions> {
public:
    using TTemplateDefinitions<CProfileTemplateDefinition, CProfilePropertyDefinitions>::TTemplateDefinitions;
};
