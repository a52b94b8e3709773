/*
 * Owns a player's talent trees and passes searches, upgrades, totals and saving on to each of
 * them. Init has to build the trees from the definitions before the other methods find any talent.
 * A tree's place in the vector is also its place in the savegame. Reading can build missing trees
 * itself, but only when an owner has been set beforehand.
 */
#include "Game/Talents/TalentManager.h"

#include "data/FeatureDefinitions.h"
#include "engine/base/InOut.h"

void CTalentManager::Init(CPlayer* owner) { Init(owner, CFeatureDefinitions::GetInstance()); }

void CTalentManager::Init(CPlayer* owner, const CFeatureDefinitions* definitions)
{
    // 1.
    m_Owner = owner;
    m_Definitions = definitions;
    // A named empty list gives the reference below something to bind to when there are no
    // definitions.
    const std::vector<CTalentTreeDefinition*> none;
    const std::vector<CTalentTreeDefinition*>& trees = definitions ? definitions->GetTalentTrees() : none;
    if (trees.empty())
        return;
    // The trees are emptied before the list is sized, so no tree is copied
    // with its talents.
    for (CTalentTree& tree : m_TalentTrees)
        tree.Reset();
    // Talents keep a pointer to their tree, so the vector takes its final size before any tree is
    // built. Growing it afterwards could move the trees and leave those pointers dangling.
    m_TalentTrees.resize(trees.size());
    // 2.
    for (size_t i = 0; i < trees.size(); ++i)
        m_TalentTrees[i].Build(trees[i], this, static_cast<int32>(i));
}

const CFeatureDataContainer* CTalentManager::FindFeature(int32 guid) const
{
    const CFeatureDefinitions* definitions = m_Definitions ? m_Definitions : CFeatureDefinitions::GetInstance();
    // Talents use GUID 0 for "no such level", so it must give null rather than reach the
    // definitions.
    return definitions && guid > 0 ? definitions->GetFeature(guid) : nullptr;
}

CTalent* CTalentManager::FindTalentByGUID(int32 levelGUID) const
{
    for (const CTalentTree& tree : m_TalentTrees)
        if (CTalent* talent = tree.FindTalentByGUID(levelGUID))
            return talent;
    return nullptr;
}

CTalent* CTalentManager::ResetCooldown(int32 levelGUID)
{
    CTalent* talent = FindTalentByGUID(levelGUID);
    // 0 is also the value of a talent that was never used. An unknown GUID changes nothing and
    // returns null.
    if (talent)
        talent->m_LastUseTime = 0;
    return talent;
}

int32 CTalentManager::GetTotalInvestedHonor() const
{
    int64 total = 0;
    for (const CTalentTree& tree : m_TalentTrees)
        total += tree.m_InvestedHonor;
    return static_cast<int32>(total);
}

void CTalentManager::UpgradeAll()
{
    // Each Upgrade gains one level, so a talent with three levels takes three calls and the fourth
    // returns false and ends the loop. Preconditions are not checked, and passive levels run their
    // actions on the way.
    for (CTalentTree& tree : m_TalentTrees) {
        // The map does not change while its talents level up.
        for (const auto& entry : tree.GetTalents())
            while (entry.second->Upgrade()) {
            }
    }
}

void CTalentManager::UpdateAvailability()
{
    for (CTalentTree& tree : m_TalentTrees)
        tree.UpdateAvailability();
}

bool CTalentManager::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    bool ok = true;
    if (!reading) {
        ar.BeginElement("m_TalentTrees");
        for (CTalentTree& tree : m_TalentTrees) {
            ar.BeginElement("i");
            // The call stands left of the && so that the remaining trees are still written after
            // one has failed.
            ok = tree.Serialize(ar) && ok;
            ar.EndElement("i");
        }
        ar.EndElement("m_TalentTrees");
    } else if (!ar.HasElement("m_TalentTrees")) {
        // A savegame without trees comes from a player without talents.
        m_TalentTrees.clear();
    } else {
        ar.BeginElement("m_TalentTrees");
        bool saved = false;
        // This first pass only finds out whether a tree was saved, because the vector must be
        // cleared or built before the second pass reads into it.
        ar.ForEachChild([&](const CZQString& child) {
            saved = saved || child.GetString()[0] == 'i';
            return !saved;
        });
        // A savegame without trees comes from a player without talents.
        if (!saved)
            m_TalentTrees.clear();
        else if (m_TalentTrees.empty() && m_Owner)
            Init(m_Owner);
        size_t index = 0;
        // Saved trees are matched to built ones by order alone. With three saved and two built,
        // indexes 0 and 1 are read and the third is passed over.
        ar.ForEachChild([&](const CZQString& child) {
            if (child.GetString()[0] != 'i')
                return true;
            // A saved tree beyond the trees built has no tree to go into.
            if (index < m_TalentTrees.size())
                ok = m_TalentTrees[index].Serialize(ar) && ok;
            ++index;
            return true;
        });
        ar.EndElement("m_TalentTrees");
    }
    // Handled outside the tree list, so it is also read when the savegame has no trees.
    ar.SerializeInt("m_SpecializationTree", m_SpecializationTree, reading ? CInOut::OPTIONAL : 0);
    return ok;
}
