/*
 * Fills a computer character's two negotiation groups from a data element. Each Serialize first
 * puts its group into a starting state through CopyFromDefaults, either a copy of the matching
 * group in the defaults container or an empty object, and then lays the keys it finds over that
 * state. The larger group also holds four arrays of records whose starting values can come from
 * the shared templates, so both of its methods treat those arrays apart from the plain values.
 */
#include "data/ProfileDataDiplomacy.h"

#include <algorithm>
#include <iterator>

using namespace ProfileDataRead;
using DefinitionRead::Enum;
using DefinitionRead::Fixed;
using DefinitionRead::Flag;
using DefinitionRead::Int;

namespace {

// The weights are a grid that is never reset: kinds and factors the file
// leaves out keep what the defaults gave.
void ReadCompetenceWeights(CInOut& ar, int32 (&weights)[kCompetenceTypeCount][kCompetenceCategoryCount])
{
    // With no such element the grid stays as it is. EndElement pairs only with a BeginElement that
    // succeeded, so both early exits in this function skip it.
    if (!ar.BeginElement("CompetenceWeights")) {
        return;
    }
    const SEnumNameTable& kinds = CompetenceTypeTable();
    const SEnumNameTable& factors = CompetenceCategoryTable();
    // The loops run to the counts of the name tables while the grid is sized by constants, so the
    // tables must not hold more names than kCompetenceTypeCount and kCompetenceCategoryCount. A
    // name's position is its index: kind 1 with factor 3 lands in weights[1][3].
    for (int32 kind = 0; kind < kinds.m_Count; ++kind) {
        if (!ar.BeginElement(kinds.m_Names[kind])) {
            continue;
        }
        for (int32 factor = 0; factor < factors.m_Count; ++factor) {
            Int(ar, factors.m_Names[factor], weights[kind][factor]);
        }
        ar.EndElement(kinds.m_Names[kind]);
    }
    ar.EndElement("CompetenceWeights");
}

} // namespace

// A defaults group, when there is one, replaces the whole state including the record arrays.
// Otherwise a fresh object is built on the same container, given this object's record arrays, and
// assigned back, which clears everything else.
void CProfileDataDiplomacy::CopyFromDefaults()
{
    if (const CProfileDataDiplomacy* defaults = FindDefaultsGroup<CProfileDataDiplomacy>()) {
        *this = *defaults;
        return;
    }
    // The four record arrays have templates: they keep their state until Serialize fills them.
    CProfileDataDiplomacy fresh(GetContainer());
    // The copies run from this object into the fresh one, because the assignment below replaces
    // all members at once and would reset the arrays too. A further record array with a template
    // needs its own copy here.
    std::copy(std::begin(m_CompetenceUsageRanges), std::end(m_CompetenceUsageRanges), fresh.m_CompetenceUsageRanges);
    std::copy(std::begin(m_LongTreatyRegressions), std::end(m_LongTreatyRegressions), fresh.m_LongTreatyRegressions);
    std::copy(std::begin(m_DiplomacyBehaviour), std::end(m_DiplomacyBehaviour), fresh.m_DiplomacyBehaviour);
    std::copy(std::begin(m_TributeValues), std::end(m_TributeValues), fresh.m_TributeValues);
    *this = fresh;
}

// Overlays the profile's keys on the inherited values. If the defaults hold
// TributeAmountPercentage 10 and CreditAmountPercentage 30 and the profile gives only the first,
// as 25, the group ends with 25 and 30.
bool CProfileDataDiplomacy::Serialize(CInOut& ar)
{
    // Has to precede the first read, since it would overwrite whatever had been read before it.
    CopyFromDefaults();
    // Held by reference, so the arrays start from what the templates contain at this moment;
    // SerializeContainerDefaults must have filled them earlier.
    const ProfileTemplates& templates = GetProfileTemplates();
    // Asks about the container, whereas CopyFromDefaults looks for the group. A defaults container
    // that lacks this group therefore gives false here although nothing was copied.
    const bool noDefaults = HasNoDefaultsContainer();
    Flag(ar, "DiscoverPlayers", m_DiscoverPlayers);
    Enum(ar, "StartTreaty", m_StartTreaty, TreatyStatusTable());
    Int(ar, "ExplorationCooldown", m_ExplorationCooldown);
    ReadCompetenceWeights(ar, m_CompetenceWeights);
    // The parameter type of the lambda selects the Keys function for the record, so each record
    // array passes its own lambda.
    RecordArray(ar, "CompetenceUsageRanges", m_CompetenceUsageRanges, CompetenceActionTable(),
        templates.m_CompetenceUsageRange, noDefaults,
        [](CInOut& inner, ProfileCompetenceRange& range) { Keys(inner, range); });
    Int(ar, "MilitaryCompareIntervall", m_MilitaryCompareIntervall);
    Int(ar, "CheckTroopsIntervall", m_CheckTroopsIntervall);
    Int(ar, "OrderTributeIntervall", m_OrderTributeIntervall);
    Int(ar, "OfferCreditIntervall", m_OfferCreditIntervall);
    NameSet(ar, "TreatyForIsCrazy", m_TreatyForIsCrazy, TreatyStatusTable());
    Int(ar, "IsCrazyIntervall", m_IsCrazyIntervall);
    Int(ar, "CheckMilitarySupportIntervall", m_CheckMilitarySupportIntervall);
    Int(ar, "MaxShipLimitPercentageToOrderSupport", m_MaxShipLimitPercentageToOrderSupport);
    NameSet(ar, "OrderMilitarySupportPreconditions", m_OrderMilitarySupportPreconditions, SupportPreconditionTable());
    Int(ar, "IceAgeDuration", m_IceAgeDuration);
    NameSet(ar, "TreatyToOrderTribute", m_TreatyToOrderTribute, TreatyStatusTable());
    NameSet(ar, "TreatyToOfferCredit", m_TreatyToOfferCredit, TreatyStatusTable());
    // A value array is zeroed when its element is present. If the defaults give 5 for all eight
    // states and the profile names one state with 7, the result is one 7 and seven zeros, not a
    // mix of 7 and 5.
    ValueArray(ar, "TreatyRegressions", m_TreatyRegressions, TreatyStatusTable());
    RecordArray(ar, "LongTreatyRegressions", m_LongTreatyRegressions, TreatyStatusTable(),
        templates.m_LongTreatyRegression, noDefaults,
        [](CInOut& inner, ProfileTreatyRegression& regression) { Keys(inner, regression); });
    Int(ar, "ReputationChangeIntervall", m_ReputationChangeIntervall);
    RecordArray(ar, "DiplomacyBehaviour", m_DiplomacyBehaviour, DiplomacyActionTable(), templates.m_DiplomacyBehaviour,
        noDefaults, [](CInOut& inner, ProfileBehaviourChance& chance) { Keys(inner, chance); });
    RecordArray(ar, "TributeValues", m_TributeValues, ReputationLevelTable(), templates.m_TributeValues, noDefaults,
        [](CInOut& inner, ProfileTributeValues& values) { Keys(inner, values); });
    Int(ar, "TributeContractsIntervall", m_TributeContractsIntervall);
    Int(ar, "TributeAmountPercentage", m_TributeAmountPercentage);
    Int(ar, "MinMoneyToOrderTribute", m_MinMoneyToOrderTribute);
    Int(ar, "CreditAmountPercentage", m_CreditAmountPercentage);
    Int(ar, "BegForPeaceAmountPercentage", m_BegForPeaceAmountPercentage);
    Int(ar, "BegForPeaceCooldown", m_BegForPeaceCooldown);
    Int(ar, "CorsairTreatyPercentage", m_CorsairTreatyPercentage);
    Int(ar, "CorsairTreatyMaxCost", m_CorsairTreatyMaxCost);
    Int(ar, "CheckAssistanceIntervall", m_CheckAssistanceIntervall);
    NameSet(ar, "TreatyToExecuteAssistance", m_TreatyToExecuteAssistance, TreatyStatusTable());
    NameSet(ar, "TreatyToDemandForAssistance", m_TreatyToDemandForAssistance, TreatyStatusTable());
    Flag(ar, "ExecuteAssistanceVersusFriend", m_ExecuteAssistanceVersusFriend);
    Int(ar, "WarshipCheckIntervall", m_WarshipCheckIntervall);
    Fixed(ar, "WarshipCheckRadius", m_WarshipCheckRadius);
    Int(ar, "WarshipCheckStrength", m_WarshipCheckStrength);
    ValueArray(ar, "TributePercentageToPlayer", m_TributePercentageToPlayer, PopulationLevelTable());
    ValueArray(ar, "MinTributePerLevel", m_MinTributePerLevel, PopulationLevelTable());
    ValueArray(ar, "MaxTributePerLevel", m_MaxTributePerLevel, PopulationLevelTable());
    Int(ar, "DeclareWarMinPlayTime", m_DeclareWarMinPlayTime);
    Int(ar, "ChangeTreatyShift", m_ChangeTreatyShift);
    Int(ar, "RelationChangeIntervall", m_RelationChangeIntervall);
    Int(ar, "OfferPeacePactAmount", m_OfferPeacePactAmount);
    Int(ar, "PeacePactAmountPerReputation", m_PeacePactAmountPerReputation);
    Int(ar, "OfferPeacePactCooldown", m_OfferPeacePactCooldown);
    Int(ar, "MinPeaceTreatyDuration", m_MinPeaceTreatyDuration);
    ValueArray(ar, "MaxMoneyToOfferCredit", m_MaxMoneyToOfferCredit, PopulationLevelTable());
    Int(ar, "TreatyLockTime", m_TreatyLockTime);
    // The result does not depend on which keys were present.
    return true;
}

void CProfileDataSecretDiplomacy::CopyFromDefaults()
{
    if (const CProfileDataSecretDiplomacy* defaults = FindDefaultsGroup<CProfileDataSecretDiplomacy>()) {
        *this = *defaults;
        return;
    }
    *this = CProfileDataSecretDiplomacy(GetContainer());
}

// Same order as the larger group, but with no record arrays, so without a defaults group a second
// read starts from a fully empty object.
bool CProfileDataSecretDiplomacy::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "SecretDiplomacyPercentage", m_SecretDiplomacyPercentage);
    Enum(ar, "MaxTreatyForSecretDiplomacy", m_MaxTreatyForSecretDiplomacy, TreatyStatusTable());
    return true;
}
