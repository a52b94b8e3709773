/*
 * Saves and restores the planner's records field by field and rebuilds the priority order of the
 * building list. Definitions and their nodes belong to the pattern manager, so the archive holds a
 * definition's name and a node's child index in place of pointers. Reading turns them back by
 * asking the world's manager for the name and then searching that definition's tree. The patterns
 * must therefore be loaded before such a record is read; otherwise its pattern comes back null.
 */
#include "Game/KIEngine/AIPlayerInterface/AIBuildingList.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "engine/base/InOut.h"

namespace
{

// Reads or writes a pattern reference by its definition's name.
void SerializePatternName(CInOut& archive, CAIPattern*& pattern)
{
    if (archive.IsReading()) {
        CZQString name;
        // Cleared before the look-up, so a missing element or an unknown name leaves null and not
        // the pointer held before.
        pattern = nullptr;
        if (archive.HasElement("m_Pattern") && archive.SerializeString("m_Pattern", name))
            pattern = FindAIPatternByName(name.GetString());
        return;
    }
    // A null reference writes no element at all, which the reading branch above turns back into
    // null.
    if (!pattern)
        return;
    CZQString name(pattern->m_Name.c_str());
    archive.SerializeString("m_Pattern", name);
}

// The number that stands for a node in savegames. A null node gives -1, which is also the default
// index of a node.
int32 ChildIndexOf(const CAIPatternNode* node)
{
    return node ? node->m_ChildIndex : -1;
}

} // namespace

const char* GetBuildingListKindName(int32 kind)
{
    switch (kind) {
    case 1: return "PRODUCTIONRES";
    case 2: return "PRODUCTION2X1";
    case 3: return "PRODUCTION1F";
    case 4: return "PRODUCTION1P";
    case 5: return "PRODUCTIONPB";
    case 6: return "PRODUCTIONCOAST";
    case 9: return "SHIP";
    case 10: return "SPECIAL BUILDING!";
    case 11: return "MILITARY UNIT!";
    case 12: return "HARBOUR BUILDING";
    case 13: return "OPTIMIZE PRODUCTION CHAIN";
    case 14: return "Nomaden";
    default: return "NONE";
    }
}

CAIPattern* FindAIPatternByName(const char* name)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CAIPatternManager* patterns = world ? world->GetAIPatternManager() : nullptr;
    return patterns && name ? patterns->FindPattern(name) : nullptr;
}

void CAIBuildingList::SortByPriority()
{
    m_Sorted.clear();
    m_Sorted.reserve(m_Pending.size());
    for (const BuildingListEntry& entry : m_Pending) {
        // Inserts each copy behind all entries of the same or higher priority, which keeps equal
        // ones in pending order. Priorities 5, 9, 5 become 9, first 5, second 5; with > in place
        // of >= the two fives would change places.
        auto place = m_Sorted.begin();
        while (place != m_Sorted.end() && place->m_Priority >= entry.m_Priority)
            ++place;
        m_Sorted.insert(place, entry);
    }
}

bool BuildingListEntry::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_Kind", m_Kind, CInOut::OPTIONAL);
    archive.SerializeArrayMember("m_GUIDs", m_GUIDs, CInOut::OPTIONAL);
    archive.SerializeInt("m_IslandID", m_IslandID, CInOut::OPTIONAL);
    archive.SerializeInt("m_Priority", m_Priority, CInOut::OPTIONAL);
    archive.SerializeBool("m_Started", m_Started, CInOut::OPTIONAL);
    archive.SerializeInt("m_ChainID", m_ChainID, CInOut::OPTIONAL);
    if (archive.IsReading()) {
        m_ChainLink = nullptr;
        m_Spare = nullptr;
    }
    return true;
}

bool CAIBuildingList::Serialize(CInOut& archive)
{
    if (archive.IsReading()) {
        m_Pending.clear();
        m_Sorted.clear();
    }
    archive.SerializeObjectMember("m_Pending", m_Pending, CInOut::OPTIONAL);
    archive.SerializeObjectMember("m_Sorted", m_Sorted, CInOut::OPTIONAL);
    return true;
}

bool AICityReservedZone::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_IslandID", m_IslandID);
    archive.SerializeMemberRect("m_Rec", m_Rec);
    archive.SerializeInt("Type", m_Type);
    return true;
}

bool AICityPattern::Serialize(CInOut& archive)
{
    archive.SerializeBool("m_Completed", m_Completed);
    archive.SerializeInt("m_IslandID", m_IslandID);
    archive.SerializeBool("m_bSpecialPattern", m_bSpecialPattern);
    if (archive.IsReading())
        m_UsedIndexListe.clear();
    archive.SerializeArrayMember("m_UsedIndexListe", m_UsedIndexListe);
    archive.SerializeInt("m_ZoneIndex", m_ZoneIndex);
    SerializePatternName(archive, m_Pattern);
    return true;
}

bool CAIFarmPositions::Serialize(CInOut& archive)
{
    archive.SerializePosition("m_loc", m_loc);
    archive.SerializeInt("m_IslandID", m_IslandID);
    archive.SerializeInt("m_ID", m_ID);
    // The name goes before the nodes because their indices mean something only within this
    // definition's tree.
    SerializePatternName(archive, m_Pattern);
    if (!archive.IsReading()) {
        int32 index = ChildIndexOf(m_CurrentNode);
        if (m_CurrentNode)
            archive.SerializeInt("m_ChildIndex", index);
        std::vector<int32> alternatives;
        for (const CAIPatternNode* node : m_AlternativePatternChilds)
            alternatives.push_back(ChildIndexOf(node));
        archive.SerializeArrayMember("m_AlternativePatternChilds", alternatives);
        return true;
    }
    // A definition no longer loaded leaves the area without nodes; an index
    // that names no node of the tree is dropped.
    int32 index = -1;
    // The flag keeps a missing index apart from a stored one. Searching for the initial -1 could
    // otherwise hit a node that still has its default index.
    const bool hasIndex = archive.HasElement("m_ChildIndex") && archive.SerializeInt("m_ChildIndex", index);
    std::vector<int32> alternatives;
    archive.SerializeArrayMember("m_AlternativePatternChilds", alternatives);
    CAIPatternNode* root = m_Pattern ? m_Pattern->m_MainPattern : nullptr;
    // The node pointers refer into the manager's tree and are not owned here, so they hold only as
    // long as the definition does.
    m_CurrentNode = root && hasIndex ? CAIPatternManager::FindPatternNode(root, index) : nullptr;
    m_AlternativePatternChilds.clear();
    if (root)
        for (int32 alternative : alternatives)
            if (CAIPatternNode* node = CAIPatternManager::FindPatternNode(root, alternative))
                m_AlternativePatternChilds.push_back(node);
    return true;
}
