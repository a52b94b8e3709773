/*
 * Loads quests, reward pools and rewards from XML, files them by GUID and answers lookups.
 * LoadBase clears everything, reads the schema and then the base file; the two world loaders add
 * definitions on top, so they belong after it. All three feed ReadDocument, from which ReadLevel
 * walks the nested groups and passes each asset to ReadQuestDefinition. The groups and maps own
 * their containers, and m_GroupOfQuest records where each quest is filed. A replaced container is
 * handed to Retire instead of being deleted on the spot.
 */
#include "data/QuestDefinitions.h"

#include "data/QuestDataStandard.h"
#include "engine/files/EngineFile.h"
#include "engine/files/ResourceFileIO.h"
#include "platform/WideString.h"

#include <string>
#include <vector>

namespace {

// Null is a constant initializer, so it is in place before any constructor runs and the test in
// CQuestDefinitions() can rely on it.
CQuestDefinitions* s_pQuestDefinitions = nullptr;
const char* const s_QuestFolder = "./data/config/questconfig/";

} // namespace

// The program's instance; constructed first, so it is the one recorded.
static CQuestDefinitions s_QuestDefinitions;

CQuestGroup::~CQuestGroup()
{
    for (auto& entry : m_Quests) {
        delete entry.second;
    }
}

CQuestDataContainer* CQuestGroup::SetQuest(int32 guid, CQuestDataContainer* quest)
{
    // operator[] makes a null slot for a new GUID, so displaced is null unless a quest was there.
    CQuestDataContainer*& slot = m_Quests[guid];
    CQuestDataContainer* displaced = slot;
    slot = quest;
    return displaced;
}

CQuestDataContainer* CQuestGroup::TakeQuest(int32 guid)
{
    const auto found = m_Quests.find(guid);
    if (found == m_Quests.end()) {
        return nullptr;
    }
    // The pointer is read before erase, which invalidates the iterator. Erasing the entry does not
    // delete the container.
    CQuestDataContainer* quest = found->second;
    m_Quests.erase(found);
    return quest;
}

CQuestDefinitions::CQuestDefinitions()
    : TDefinitionFamily<CQuestDefinitions, CQuestDataContainer, CQuestPropertyDefinitions, CQuestTemplateDefinitions>(
          &CQuestDataContainer::ReadQuestContainerDefaults)
{
    // A later instance leaves the pointer alone, and the destructor clears it only when it points
    // to the dying object, so a temporary second instance does not disturb GetInstance.
    if (s_pQuestDefinitions == nullptr) {
        s_pQuestDefinitions = this;
    }
}

CQuestDefinitions::~CQuestDefinitions()
{
    DeleteAll();
    if (s_pQuestDefinitions == this) {
        s_pQuestDefinitions = nullptr;
    }
}

CQuestDefinitions* CQuestDefinitions::GetInstance()
{
    return s_pQuestDefinitions;
}

CQuestDefinitions* GetQuestDefinitions()
{
    return CQuestDefinitions::GetInstance();
}

CQuestDataContainer* CQuestDefinitions::FindByGUID(int32 guid) const
{
    // The index gives the group and the group gives the quest: with quest 500 filed in group 7,
    // m_GroupOfQuest[500] is 7 and the container comes from group 7. A quest therefore wins over a
    // reward of the same GUID, and reward pools are not searched here.
    const auto filed = m_GroupOfQuest.find(guid);
    if (filed != m_GroupOfQuest.end()) {
        const CQuestGroup* group = FindGroup(filed->second);
        if (group != nullptr) {
            const auto quest = group->GetQuests().find(guid);
            if (quest != group->GetQuests().end()) {
                return quest->second;
            }
        }
    }
    return FindRewardDefinition(guid);
}

CQuestGroup* CQuestDefinitions::FindGroup(int32 groupGUID) const
{
    const auto found = m_Groups.find(groupGUID);
    return found != m_Groups.end() ? found->second : nullptr;
}

CQuestDataContainer* CQuestDefinitions::FindRewardPoolDefinition(int32 guid) const
{
    const auto found = m_RewardPools.find(guid);
    return found != m_RewardPools.end() ? found->second : nullptr;
}

CQuestDataContainer* CQuestDefinitions::FindRewardDefinition(int32 guid) const
{
    const auto found = m_Rewards.find(guid);
    return found != m_Rewards.end() ? found->second : nullptr;
}

void CQuestDefinitions::DeleteAll()
{
    // Deleting a group deletes its quests too, so the index of quest GUIDs has to be emptied along
    // with the groups.
    for (auto& entry : m_Groups) {
        delete entry.second;
    }
    m_Groups.clear();
    m_GroupOfQuest.clear();
    for (auto& entry : m_RewardPools) {
        delete entry.second;
    }
    m_RewardPools.clear();
    for (auto& entry : m_Rewards) {
        delete entry.second;
    }
    m_Rewards.clear();
    DeleteRetired();
    m_pTemplateDefinitions->DeleteRetired();
}

bool CQuestDefinitions::LoadBase()
{
    // Everything goes first, so a failure further down leaves the quest, pool and reward maps
    // empty instead of keeping the old content.
    DeleteAll();
    if (!LoadSchema(s_QuestFolder)) {
        return false;
    }
    CEngineFile file;
    if (!file.OpenA((std::string(s_QuestFolder) + "Quests.xml").c_str(), ENGINEFILE_READ)) {
        return false;
    }
    CInOut ar;
    if (!ar.Open(&file, true, false, false)) {
        return false;
    }
    return ReadDocument(ar, true);
}

bool CQuestDefinitions::LoadBesideWorldFile(const WCHAR* worldFile)
{
    if (worldFile == nullptr || *worldFile == 0) {
        return false;
    }
    const std::u16string path = MakeWorldOverridePath(worldFile, "_Quests.xml");
    CEngineFile file;
    if (!file.Open(path.c_str(), ENGINEFILE_READ)) {
        return false;
    }
    CInOut ar;
    if (!ar.Open(&file, true, false, false)) {
        return false;
    }
    return ReadDocument(ar, false);
}

bool CQuestDefinitions::LoadFromContainer(const WCHAR* containerFile, const WCHAR* entryName)
{
    if (containerFile == nullptr || entryName == nullptr) {
        return false;
    }
    CResourceFileIO archive;
    if (!archive.Open(containerFile, ENGINEFILE_READ)) {
        return false;
    }
    const std::u16string member = MakeArchiveMemberName(containerFile, entryName);
    std::vector<BYTE> bytes;
    if (!archive.ReadWholeFile(Platform::Utf16ToUtf8(member.c_str()).c_str(), bytes)) {
        return false;
    }
    // Gets a pointer into bytes. Locals are destroyed in reverse order, reader, stream, then
    // vector, so the pointer stays good for the whole read.
    CMemoryStreamFile memory(bytes.data(), static_cast<uint32>(bytes.size()));
    CInOut ar;
    if (!ar.Open(&memory, true, false, false)) {
        return false;
    }
    return ReadDocument(ar, false);
}

bool CQuestDefinitions::ReadDocument(CInOut& ar, bool underAssetList)
{
    // The base file keeps its quests inside "AssetList"; a world's file may
    // have it or start with its groups.
    if (ar.BeginElement("AssetList")) {
        // The walk starts with GUID 0 and type 0, so assets outside any group with a GUID are
        // filed in group 0.
        ReadLevel(ar, SQuestGroupCursor());
        ar.EndElement("AssetList");
        return true;
    }
    if (underAssetList) {
        return false;
    }
    ReadLevel(ar, SQuestGroupCursor());
    return true;
}

void CQuestDefinitions::ReadLevel(CInOut& ar, SQuestGroupCursor cursor)
{
    // Child positions start at 1, and 0 means there is nothing to visit. The loop body never
    // assigns position itself, so moving on depends on EnterChildWithText updating it.
    int32 position = ar.CurrentHasChildren() ? 1 : 0;
    CZQString name;
    while (position > 0) {
        const bool entered = ar.EnterChildWithText(position, name);
        if (entered) {
            if (name == "Groups") {
                ReadLevel(ar, cursor);
            } else if (name == "Group") {
                // A group without a "GUID" of its own files into the enclosing one.
                SQuestGroupCursor inner = cursor;
                // inner is a copy, so its values end with this element. Inside group 5, a nested
                // Group with GUID 9 files its quests in 9, and the next asset after it is back in
                // 5.
                DefinitionRead::Int(ar, "GUID", inner.m_GroupGUID);
                DefinitionRead::Int(ar, "GroupType", inner.m_GroupType);
                ReadLevel(ar, inner);
            } else if (name == "Assets") {
                int32 inner = ar.CurrentHasChildren() ? 1 : 0;
                CZQString assetName;
                while (inner > 0) {
                    const bool enteredAsset = ar.EnterChildWithText(inner, assetName);
                    if (enteredAsset && assetName == "Asset") {
                        ReadQuestDefinition(ar, cursor);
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

void CQuestDefinitions::ReadQuestDefinition(CInOut& ar, const SQuestGroupCursor& group)
{
    const CZQString templateName = DefinitionRead::Text(ar, "Template");
    CQuestDataContainer* defaults = m_pTemplateDefinitions->FindTemplate(templateName.GetString());
    if (defaults == nullptr) {
        // Reached when the template name finds nothing. The base definition must have been read
        // already, since the lookups see filed definitions only. Quests are tried first, then
        // rewards, then reward pools.
        int32 baseGUID = 0;
        DefinitionRead::Int(ar, "BaseAssetGUID", baseGUID);
        defaults = FindByGUID(baseGUID);
        if (defaults == nullptr) {
            defaults = FindRewardPoolDefinition(baseGUID);
        }
        if (defaults == nullptr) {
            return;
        }
    }
    CQuestDataContainer* definition = new CQuestDataContainer(defaults, true);
    if (!ar.BeginElement("Values")) {
        delete definition;
        return;
    }
    definition->Serialize(ar);
    ar.EndElement("Values");

    bool hasStandard = false;
    const int32 guid = definition->GetStandardGUID(hasStandard);
    // The order of the tests settles mixed definitions: one with both Quest and Reward is filed as
    // a quest. Once filed, the container belongs to its group or map; on the other paths it is
    // deleted here.
    if (!hasStandard) {
        delete definition;
    } else if (definition->HasGroup(CQuestDataContainer::GROUP_QUEST)) {
        FileQuest(definition, guid, group);
    } else if (definition->HasGroup(CQuestDataContainer::GROUP_REWARDPOOL)) {
        FileDefinition(m_RewardPools, definition, guid);
    } else if (definition->HasGroup(CQuestDataContainer::GROUP_REWARD)) {
        FileDefinition(m_Rewards, definition, guid);
    } else {
        delete definition;
    }
}

void CQuestDefinitions::FileQuest(CQuestDataContainer* quest, int32 guid, const SQuestGroupCursor& group)
{
    // The quest leaves the group it was filed in before, whichever that was.
    const auto filed = m_GroupOfQuest.find(guid);
    if (filed != m_GroupOfQuest.end()) {
        if (CQuestGroup* previous = FindGroup(filed->second)) {
            Retire(previous->TakeQuest(guid));
        }
    }
    CQuestGroup*& slot = m_Groups[group.m_GroupGUID];
    // The type counts only when the group is made. If group 7 exists with type 2, a later Group
    // element with GUID 7 and type 3 adds its quests but the group stays type 2.
    if (slot == nullptr) {
        slot = new CQuestGroup(group.m_GroupGUID, group.m_GroupType);
    }
    Retire(slot->SetQuest(guid, quest));
    // Keeps the index in step with the groups; FindByGUID and the next replacement find the quest
    // through it.
    m_GroupOfQuest[guid] = group.m_GroupGUID;
}

void CQuestDefinitions::FileDefinition(DefinitionMap& map, CQuestDataContainer* definition, int32 guid)
{
    CQuestDataContainer*& slot = map[guid];
    // Has to come before the assignment, which overwrites the map's pointer to the earlier
    // definition. For a new GUID the slot is null.
    Retire(slot);
    slot = definition;
}
