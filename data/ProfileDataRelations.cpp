/*
 * Fills four groups of a computer character's profile from an archive. Each Serialize starts with
 * its CopyFromDefaults, which takes over the same group of the defaults container or goes back to
 * reset values, and the elements found in the archive then overwrite that start. Records that have
 * a template get it from GetProfileTemplates, so the templates must be in place before a group is
 * serialized. All four Serialize methods return true, even when elements are absent.
 */
#include "data/ProfileDataRelations.h"

#include <algorithm>
#include <iterator>
#include <utility>

using namespace ProfileDataRead;
using DefinitionRead::Int;

void CProfileDataRelationships::CopyFromDefaults()
{
    // A group found in the defaults container replaces this one whole, relation lists and special
    // profiles alike.
    if (const CProfileDataRelationships* defaults = FindDefaultsGroup<CProfileDataRelationships>()) {
        *this = *defaults;
        return;
    }
    // The relation lists have a template: they keep their state until Serialize fills them.
    CProfileDataRelationships fresh(GetContainer());
    // The lists move into the fresh object and come back with the assignment below. The special
    // profiles are not carried over and so end up empty.
    for (int32 kind = 0; kind < kRelationshipCount; ++kind) {
        fresh.m_Relations[kind] = std::move(m_Relations[kind]);
    }
    *this = std::move(fresh);
}

bool CProfileDataRelationships::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    const ProfileTemplates& templates = GetProfileTemplates();
    // Without a defaults container there is nothing to inherit, so each kind starts from the
    // template list and has it even when the Relations element is missing.
    if (HasNoDefaultsContainer()) {
        std::fill(std::begin(m_Relations), std::end(m_Relations), templates.m_DefaultRelationGUIDs);
    }
    if (ar.BeginElement("Relations")) {
        const SEnumNameTable& kinds = RelationshipTable();
        for (int32 kind = 0; kind < kinds.m_Count; ++kind) {
            // Once Relations is present, each kind starts again from the template list and not
            // from the inherited one. If the defaults gave kind 2 the list {5, 7} and the element
            // has no entry for kind 2, the result is the template list, not {5, 7}.
            m_Relations[kind] = templates.m_DefaultRelationGUIDs;
            if (ar.BeginElement(kinds.m_Names[kind])) {
                RelationList(ar, m_Relations[kind]);
                ar.EndElement(kinds.m_Names[kind]);
            }
        }
        ar.EndElement("Relations");
    }
    DefinitionRead::List(ar, "SpecialProfiles", m_SpecialProfiles, templates.m_SpecialProfile,
        [](CInOut& inner, ProfileSpecialProfile& profile) { Keys(inner, profile); });
    return true;
}

void CProfileDataReputation::CopyFromDefaults()
{
    if (const CProfileDataReputation* defaults = FindDefaultsGroup<CProfileDataReputation>()) {
        *this = *defaults;
        return;
    }
    // The regressions have a template: they keep their state until Serialize fills them.
    CProfileDataReputation fresh(GetContainer());
    // Of the values, just the regressions survive; the limits, the start reputation and the treaty
    // values go back to 0 through the member initialisers.
    std::copy(std::begin(m_Regressions), std::end(m_Regressions), fresh.m_Regressions);
    *this = fresh;
}

bool CProfileDataReputation::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    ValueArray(ar, "ReputationLimits", m_ReputationLimits, ReputationLevelTable());
    Int(ar, "StartReputation", m_StartReputation);
    RecordArray(ar, "Regressions", m_Regressions, ReputationLevelTable(), GetProfileTemplates().m_Regression,
        HasNoDefaultsContainer(), [](CInOut& inner, int32& regression) {
            DefinitionRead::Enum(inner, "Regression", regression, RegressionTable());
        });
    ValueArray(ar, "StartReputationPerTreaty", m_StartReputationPerTreaty, TreatyStatusTable());
    return true;
}

// No value is carried over here: without a defaults group the numbers return to 0 and the priority
// list is emptied.
void CProfileDataHonourUsage::CopyFromDefaults()
{
    if (const CProfileDataHonourUsage* defaults = FindDefaultsGroup<CProfileDataHonourUsage>()) {
        *this = *defaults;
        return;
    }
    *this = CProfileDataHonourUsage(GetContainer());
}

bool CProfileDataHonourUsage::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "HonourPercentage", m_HonourPercentage);
    ValueArray(ar, "HonourPerLevel", m_HonourPerLevel, PopulationLevelTable());
    ValueArray(ar, "AchievementWeightsPerNation", m_AchievementWeightsPerNation, FactionTable());
    Int(ar, "BuyAchievementIntervall", m_BuyAchievementIntervall);
    DefinitionRead::List(ar, "AchievementPriorities", m_AchievementPriorities,
        GetProfileTemplates().m_AchievementPriority,
        [](CInOut& inner, ProfileAchievementPriority& priority) { Keys(inner, priority); });
    return true;
}

void CProfileDataHonourTradeData::CopyFromDefaults()
{
    if (const CProfileDataHonourTradeData* defaults = FindDefaultsGroup<CProfileDataHonourTradeData>()) {
        *this = *defaults;
        return;
    }
    // The level records have a template: they keep their state until Serialize fills them.
    CProfileDataHonourTradeData fresh(GetContainer());
    // The fresh object brings empty feature and slot lists and 0 start items, so just the level
    // records outlive the reset.
    for (int32 level = 0; level < kPopulationLevelCount; ++level) {
        fresh.m_LevelTradeData[level] = std::move(m_LevelTradeData[level]);
    }
    *this = std::move(fresh);
}

bool CProfileDataHonourTradeData::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    const ProfileTemplates& templates = GetProfileTemplates();
    RecordArray(ar, "LevelTradeData", m_LevelTradeData, PopulationLevelTable(), templates.m_LevelTradeData,
        HasNoDefaultsContainer(), [](CInOut& inner, ProfileLevelTradeData& data) { Keys(inner, data); });
    DefinitionRead::List(ar, "FeatureLevel", m_FeatureLevel, templates.m_FeatureLevel,
        [](CInOut& inner, ProfileFeatureLevel& level) { Keys(inner, level); });
    Int(ar, "ItemsAtStart", m_ItemsAtStart);
    DefinitionRead::List(ar, "ItemSlots", m_ItemSlots, templates.m_ItemSlot,
        [](CInOut& inner, ProfileItemSlot& slot) { Keys(inner, slot); });
    return true;
}
