#pragma once
// The quest family's root: quests filed in quest groups, reward pools and
// rewards, read from "./data/config/questconfig/" and from a world's own
// quest file, and looked up by GUID.
//
// Why it is built this way:
// - A definition's groups decide what it is (Standard with Quest, with
//   RewardPool or with Reward); anything else is dropped while reading.
// - The quest group of a quest is the innermost enclosing "Group" element
//   of the file that names a "GUID"; it is made when its first quest arrives.
// - A definition read again under a GUID replaces the earlier one wherever
//   that was filed, so a world's file overrides the base quests. The earlier
//   container is retired, not destroyed, until the next full reload: later
//   definitions may be built on it and the quest engine may still hold it
//   until it relinks.

#include "data/DefinitionFramework.h"
#include "data/QuestDataContainer.h"

#include <map>

// One group of quests, keyed by the "GUID" of its "Group" element.
class CQuestGroup {
public:
    using QuestMap = std::map<int32, CQuestDataContainer*>;

    CQuestGroup(int32 guid, int32 groupType) : m_GUID(guid), m_GroupType(groupType) {}
    ~CQuestGroup();
    CQuestGroup(const CQuestGroup&) = delete;
    CQuestGroup& operator=(const CQuestGroup&) = delete;

    int32 GetGUID() const { return m_GUID; }
    // The quests by their Standard "GUID"; the group owns them.
    const QuestMap& GetQuests() const { return m_Quests; }
    int32 GetGroupType() const { return m_GroupType; }
    bool IsGroupTypeTwo() const { return m_GroupType == 2; }
    bool IsNotGroupTypeThree() const { return m_GroupType != 3; }

    // Files a quest under its GUID; returns the container it displaced (now
    // the caller's) or null.
    CQuestDataContainer* SetQuest(int32 guid, CQuestDataContainer* quest);
    // Removes a quest and hands it to the caller; null when absent.
    CQuestDataContainer* TakeQuest(int32 guid);

private:
    int32 m_GUID;
    int32 m_GroupType;
    QuestMap m_Quests;
};

// Where the walk of a quest file stands: the quest group that quests join.
struct SQuestGroupCursor {
    int32 m_GroupGUID = 0;
    int32 m_GroupType = 0;
};

class CQuestDefinitions : public TDefinitionFamily<CQuestDefinitions, CQuestDataContainer, CQuestPropertyDefinitions,
                                                   CQuestTemplateDefinitions> {
public:
    using GroupMap = std::map<int32, CQuestGroup*>;
    using DefinitionMap = std::map<int32, CQuestDataContainer*>;

    CQuestDefinitions();
    virtual ~CQuestDefinitions();

    // The program's one instance (the first one constructed).
    static CQuestDefinitions* GetInstance();

    // A quest of any group, else a reward; null when there is none.
    CQuestDataContainer* FindByGUID(int32 guid) const;
    CQuestGroup* FindGroup(int32 groupGUID) const;
    CQuestDataContainer* FindRewardPoolDefinition(int32 guid) const;
    CQuestDataContainer* FindRewardDefinition(int32 guid) const;
    const GroupMap& GetGroups() const { return m_Groups; }
    const DefinitionMap& GetRewardPoolDefinitions() const { return m_RewardPools; }
    const DefinitionMap& GetRewardDefinitions() const { return m_Rewards; }

    // Deletes every definition (earlier pointers die) and reads
    // "Properties.xml", "Templates.xml" and "Quests.xml" of the quest folder;
    // true when all three were read ("Quests.xml" with its "AssetList").
    bool LoadBase();
    // "%s/%s%s" of the world file's folder, its name without extension and
    // "_Quests.xml", read on top; false when the file is missing.
    bool LoadBesideWorldFile(const WCHAR* worldFile);
    // The entry of a world container ("%s|%s"), read on top; false when the
    // container or the entry is missing.
    bool LoadFromContainer(const WCHAR* containerFile, const WCHAR* entryName);

    // One "Asset" element (the current one): its defaults container is the
    // template named by "Template", else the definition or reward pool of
    // "BaseAssetGUID"; without either nothing is made. The definition read
    // from "Values" is filed by its groups or deleted.
    void ReadQuestDefinition(CInOut& ar, const SQuestGroupCursor& group);

private:
    bool ReadDocument(CInOut& ar, bool underAssetList);
    void ReadLevel(CInOut& ar, SQuestGroupCursor cursor);
    void FileQuest(CQuestDataContainer* quest, int32 guid, const SQuestGroupCursor& group);
    void FileDefinition(DefinitionMap& map, CQuestDataContainer* definition, int32 guid);
    void DeleteAll();

    GroupMap m_Groups;
    // The group each quest GUID is filed in.
    std::map<int32, int32> m_GroupOfQuest;
    DefinitionMap m_RewardPools;
    DefinitionMap m_Rewards;
};

// The global quest definitions.
CQuestDefinitions* GetQuestDefinitions();
