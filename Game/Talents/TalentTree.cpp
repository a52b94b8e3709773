/*
 * Owns the talents of one tree, keyed by position, and indexes the same objects a second time by
 * level GUID. Build empties the tree and creates one talent per cell of the definition;
 * UpdateAvailability later re-tests locks and preconditions and raises m_Changed when something
 * differs. Serialize writes the counters and talents, but reading copies saved values into talents
 * that already exist, so Build has to run before a load. Pointers handed out by the find methods
 * end with the next Reset or Build.
 */
#include "Game/Talents/TalentTree.h"

#include "Game/Talents/Talent.h"
#include "Game/Talents/TalentManager.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/TalentTreeDefinition.h"
#include "engine/base/InOut.h"

// Both maps start empty. Copied pointers would be deleted twice, once by each tree's Reset.
CTalentTree::CTalentTree(const CTalentTree& other)
    : m_InvestedHonor(other.m_InvestedHonor), m_UpgradeCount(other.m_UpgradeCount),
      m_SpecialTalent(other.m_SpecialTalent), m_TreeIndex(other.m_TreeIndex), m_Manager(other.m_Manager),
      m_Changed(other.m_Changed)
{
}

CTalentTree& CTalentTree::operator=(const CTalentTree& other)
{
    // Without this test, self-assignment would delete the talents and zero the counters before
    // they are read.
    if (this != &other) {
        Reset();
        m_InvestedHonor = other.m_InvestedHonor;
        m_UpgradeCount = other.m_UpgradeCount;
        m_SpecialTalent = other.m_SpecialTalent;
        m_TreeIndex = other.m_TreeIndex;
        m_Manager = other.m_Manager;
        m_Changed = other.m_Changed;
    }
    return *this;
}

CTalentTree::~CTalentTree() { Reset(); }

void CTalentTree::Reset()
{
    // Deletes through m_Talents alone, because m_LevelIndex can hold the same talent under several
    // GUIDs.
    for (auto& entry : m_Talents)
        delete entry.second;
    m_Talents.clear();
    m_LevelIndex.clear();
    m_InvestedHonor = 0;
    m_UpgradeCount = 0;
    m_Manager = nullptr;
    m_Changed = true;
    m_SpecialTalent = {-1, -1};
    m_TreeIndex = 0;
}

void CTalentTree::Build(const CTalentTreeDefinition* definition, CTalentManager* manager, int32 treeIndex)
{
    // 2.
    Reset();
    m_Manager = manager;
    m_TreeIndex = treeIndex;
    if (!definition)
        return;
    // 3. In position order; a GUID listed twice points at the later talent.
    for (const auto& cell : definition->GetCells()) {
        // The loop binds by reference, so this is the address of the cell itself and not of a
        // loop-local copy.
        auto* talent = new CTalent(this, &cell.second);
        m_Talents[cell.first] = talent;
        for (const int32 guid : cell.second.GetTalentGUIDs())
            m_LevelIndex[guid] = talent;
        // 4. The last specialisation talent wins.
        const std::vector<int32>& levels = cell.second.GetTalentGUIDs();
        // The first level alone decides. Without a manager or any level GUID the pointer stays
        // null and the cell is passed over.
        const CFeatureDataContainer* first = manager && !levels.empty() ? manager->FindFeature(levels.front()) : nullptr;
        if (first && first->GetTalent() && first->GetTalent()->GetSpecializationTalent())
            m_SpecialTalent = cell.first;
    }
}

// Unlocking goes one way here: the lock is cleared but not set. A talent that stays locked keeps
// its old m_Upgradable, while one unlocked now goes on to the player test in the same pass.
void CTalentTree::UpdateAvailability()
{
    for (auto& entry : m_Talents) {
        CTalent* talent = entry.second;
        // 1.
        if (talent->IsComplete())
            continue;
        // 2.
        if (talent->m_NextLevelLocked) {
            if (talent->CheckTreePreconditions()) {
                talent->m_NextLevelLocked = false;
                m_Changed = true;
            }
            if (talent->m_NextLevelLocked)
                continue;
        }
        // 3.
        const bool upgradable = talent->CheckPlayerPreconditions();
        if (upgradable != talent->m_Upgradable) {
            talent->m_Upgradable = upgradable;
            m_Changed = true;
        }
    }
}

CTalent* CTalentTree::FindTalentByGUID(int32 levelGUID) const
{
    auto found = m_LevelIndex.find(levelGUID);
    return found != m_LevelIndex.end() ? found->second : nullptr;
}

CTalent* CTalentTree::FindTalent(const Position& position) const
{
    auto found = m_Talents.find(position);
    return found != m_Talents.end() ? found->second : nullptr;
}

namespace
{
void SerializePosition(CInOut& ar, CTalentTree::Position& position)
{
    ar.SerializeInt("pair1", position.first);
    ar.SerializeInt("pair2", position.second);
}
} // namespace

bool CTalentTree::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    // 1.
    ar.SerializeInt("m_InvestedHonor", m_InvestedHonor, optional);
    ar.SerializeInt("m_UpgradeCount", m_UpgradeCount, optional);
    // When reading, a missing element leaves the position that Build found.
    if (!reading || ar.HasElement("m_SpecialTalent")) {
        ar.BeginElement("m_SpecialTalent");
        SerializePosition(ar, m_SpecialTalent);
        ar.EndElement("m_SpecialTalent");
    }
    ar.SerializeInt("m_TreeIndex", m_TreeIndex, optional);
    // 2.
    bool ok = true;
    if (!reading) {
        ar.BeginElement("m_Talents");
        for (auto& entry : m_Talents) {
            // The map's key is const, and SerializePosition needs a writable pair.
            Position position = entry.first;
            ar.BeginElement("k");
            SerializePosition(ar, position);
            ar.EndElement("k");
            ar.BeginElement("v");
            bool hasValue = true;
            ar.SerializeBool("hasValue", hasValue);
            // Serialize stands before "&& ok" so that a failure does not stop later talents from
            // being written.
            ok = entry.second->Serialize(ar) && ok;
            ar.EndElement("v");
        }
        ar.EndElement("m_Talents");
        return ok;
    }
    if (!ar.HasElement("m_Talents"))
        return true;
    // The saved talents go into a temporary map, then into the talents of
    // the same position; positions that no longer exist are dropped.
    std::map<Position, CTalent*> saved;
    ar.BeginElement("m_Talents");
    // Lives outside the callback because a "k" child sets it and the "v" child after it uses it.
    Position key {0, 0};
    ar.ForEachChild([&](const CZQString& child) {
        const char first = child.GetString()[0];
        if (first == 'k') {
            key = {0, 0};
            SerializePosition(ar, key);
        } else if (first == 'v') {
            bool hasValue = true;
            ar.SerializeBool("hasValue", hasValue, CInOut::OPTIONAL);
            CTalent*& slot = saved[key];
            // A position saved twice keeps the later value; for a new slot this deletes null.
            delete slot;
            slot = nullptr;
            if (hasValue) {
                slot = new CTalent();
                ok = slot->Serialize(ar) && ok;
            }
        }
        return true;
    });
    ar.EndElement("m_Talents");
    for (auto& entry : m_Talents) {
        auto found = saved.find(entry.first);
        if (found == saved.end() || !found->second)
            continue;
        const CTalent& from = *found->second;
        CTalent& to = *entry.second;
        // Values are copied into the existing talent instead of swapping the object, so the
        // pointers in m_LevelIndex stay valid.
        to.m_Level = from.m_Level;
        to.m_LastUseTime = from.m_LastUseTime;
        to.m_NextLevelLocked = from.m_NextLevelLocked;
        to.m_Upgradable = from.m_Upgradable;
        to.m_LastActionID = from.m_LastActionID;
    }
    for (auto& entry : saved)
        delete entry.second;
    return ok;
}
