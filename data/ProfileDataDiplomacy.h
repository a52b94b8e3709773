/*
 * Stores the negotiation settings as plain members that Serialize writes and the const getters
 * hand out unchanged. Single numbers and flags stand beside arrays indexed by treaty state,
 * competence action, diplomacy action, reputation level or population level, and beside sets of
 * treaty states or support preconditions. CopyFromDefaults builds a new object to clear a group,
 * so the member initialisers below also decide what a group without defaults contains. The indexed
 * getters expect a valid index and do not check it.
 */
#pragma once
// How a computer character negotiates: treaties, tributes, credits, military
// support, competence and strength judgements and reputation drift, and the
// two values of secret diplomacy. Treaties are the eight treaty states.

#include "data/ProfileDataContainer.h"

// The arrays are members and not pointers, so copying the group from its defaults copies their
// elements too, and later changes to one group's numbers do not show in the other.
class CProfileDataDiplomacy : public CProfileData {
public:
    // Names this class's own slot in the container's table, number 4. It has to stay in step with
    // EGroup, and no two groups may share an id.
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_DIPLOMACY;
    explicit CProfileDataDiplomacy(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    // Serialize calls this itself before reading, so a caller that goes on to Serialize need not
    // call it first. Used alone, it discards the plain values read so far.
    void CopyFromDefaults() override;

    bool GetDiscoverPlayers() const { return m_DiscoverPlayers; }
    // An index into the TreatyStatus names. Zero is the first of those states, so an unset value
    // cannot be told apart from that state.
    int32 GetStartTreaty() const { return m_StartTreaty; }
    int32 GetExplorationCooldown() const { return m_ExplorationCooldown; }
    // Competence kind 0 to 1, competence factor 0 to 20.
    int32 GetCompetenceWeight(int32 kind, int32 factor) const { return m_CompetenceWeights[kind][factor]; }
    // Competence action 0 to 17.
    const ProfileCompetenceRange& GetCompetenceUsageRange(int32 action) const
    {
        return m_CompetenceUsageRanges[action];
    }
    int32 GetMilitaryCompareIntervall() const { return m_MilitaryCompareIntervall; }
    int32 GetCheckTroopsIntervall() const { return m_CheckTroopsIntervall; }
    int32 GetOrderTributeIntervall() const { return m_OrderTributeIntervall; }
    int32 GetOfferCreditIntervall() const { return m_OfferCreditIntervall; }
    // Returned by value, like the other sets, so the caller works on its own copy.
    ProfileTreatySet GetTreatyForIsCrazy() const { return m_TreatyForIsCrazy; }
    // Gives the stored interval number, not a yes or no answer.
    int32 IsCrazyIntervall() const { return m_IsCrazyIntervall; }
    int32 GetCheckMilitarySupportIntervall() const { return m_CheckMilitarySupportIntervall; }
    int32 GetMaxShipLimitPercentageToOrderSupport() const { return m_MaxShipLimitPercentageToOrderSupport; }
    ProfileSupportPreconditionSet GetOrderMilitarySupportPreconditions() const
    {
        return m_OrderMilitarySupportPreconditions;
    }
    int32 GetIceAgeDuration() const { return m_IceAgeDuration; }
    ProfileTreatySet GetTreatyToOrderTribute() const { return m_TreatyToOrderTribute; }
    ProfileTreatySet GetTreatyToOfferCredit() const { return m_TreatyToOfferCredit; }
    // The treaty is a TreatyStatus index, 0 to 7, the same numbering that GetStartTreaty returns.
    int32 GetTreatyRegression(int32 treaty) const { return m_TreatyRegressions[treaty]; }
    // Returns a reference into this group, valid only while the group lives; a later Serialize can
    // change the record behind it. Copy the record if it has to outlast either.
    const ProfileTreatyRegression& GetLongTreatyRegression(int32 treaty) const
    {
        return m_LongTreatyRegressions[treaty];
    }
    int32 GetReputationChangeIntervall() const { return m_ReputationChangeIntervall; }
    // Diplomacy behaviour 0 to 5 (DiplomacyAction names).
    const ProfileBehaviourChance& GetDiplomacyBehaviour(int32 behaviour) const
    {
        return m_DiplomacyBehaviour[behaviour];
    }
    // Reputation level 0 to 3.
    const ProfileTributeValues& GetTributeValues(int32 level) const { return m_TributeValues[level]; }
    int32 GetTributeContractsIntervall() const { return m_TributeContractsIntervall; }
    int32 GetTributeAmountPercentage() const { return m_TributeAmountPercentage; }
    int32 GetMinMoneyToOrderTribute() const { return m_MinMoneyToOrderTribute; }
    int32 GetCreditAmountPercentage() const { return m_CreditAmountPercentage; }
    int32 GetBegForPeaceAmountPercentage() const { return m_BegForPeaceAmountPercentage; }
    int32 GetBegForPeaceCooldown() const { return m_BegForPeaceCooldown; }
    int32 GetCorsairTreatyPercentage() const { return m_CorsairTreatyPercentage; }
    int32 GetCorsairTreatyMaxCost() const { return m_CorsairTreatyMaxCost; }
    int32 GetCheckAssistanceIntervall() const { return m_CheckAssistanceIntervall; }
    ProfileTreatySet GetTreatyToExecuteAssistance() const { return m_TreatyToExecuteAssistance; }
    ProfileTreatySet GetTreatyToDemandForAssistance() const { return m_TreatyToDemandForAssistance; }
    bool GetExecuteAssistanceVersusFriend() const { return m_ExecuteAssistanceVersusFriend; }
    int32 GetWarshipCheckIntervall() const { return m_WarshipCheckIntervall; }
    // The one 64-bit value of the group and the only one read through Fixed, so storing it in an
    // int32 could cut it off.
    int64 GetWarshipCheckRadius() const { return m_WarshipCheckRadius; }
    int32 GetWarshipCheckStrength() const { return m_WarshipCheckStrength; }
    // The level is a PopulationLevel index below kPopulationLevelCount. The minimum, maximum and
    // credit limit getters use the same numbering, so one level picks matching entries from all
    // four arrays.
    int32 GetTributePercentageToPlayer(int32 level) const { return m_TributePercentageToPlayer[level]; }
    int32 GetMinTributePerLevel(int32 level) const { return m_MinTributePerLevel[level]; }
    int32 GetMaxTributePerLevel(int32 level) const { return m_MaxTributePerLevel[level]; }
    int32 GetDeclareWarMinPlayTime() const { return m_DeclareWarMinPlayTime; }
    int32 GetChangeTreatyShift() const { return m_ChangeTreatyShift; }
    int32 GetRelationChangeIntervall() const { return m_RelationChangeIntervall; }
    int32 GetOfferPeacePactAmount() const { return m_OfferPeacePactAmount; }
    int32 GetPeacePactAmountPerReputation() const { return m_PeacePactAmountPerReputation; }
    int32 GetOfferPeacePactCooldown() const { return m_OfferPeacePactCooldown; }
    int32 GetMinPeaceTreatyDuration() const { return m_MinPeaceTreatyDuration; }
    int32 GetMaxMoneyToOfferCredit(int32 level) const { return m_MaxMoneyToOfferCredit[level]; }
    int32 GetTreatyLockTime() const { return m_TreatyLockTime; }

private:
    bool m_DiscoverPlayers = false;
    int32 m_StartTreaty = 0;
    int32 m_ExplorationCooldown = 0;
    // Two kinds by 21 factors, 42 weights. The empty braces matter: without them a fresh object
    // would hold undefined numbers wherever neither the defaults nor the file supplies a weight.
    int32 m_CompetenceWeights[kCompetenceTypeCount][kCompetenceCategoryCount] = {};
    // One record for each of the 18 competence actions. This is the first of the four arrays that
    // CopyFromDefaults carries over by hand when there is no defaults group.
    ProfileCompetenceRange m_CompetenceUsageRanges[kCompetenceActionCount];
    int32 m_MilitaryCompareIntervall = 0;
    int32 m_CheckTroopsIntervall = 0;
    int32 m_OrderTributeIntervall = 0;
    int32 m_OfferCreditIntervall = 0;
    // Holds which treaty states apply, with no number attached to each, unlike
    // m_TreatyRegressions, which keeps a value for every state.
    ProfileTreatySet m_TreatyForIsCrazy;
    int32 m_IsCrazyIntervall = 0;
    int32 m_CheckMilitarySupportIntervall = 0;
    int32 m_MaxShipLimitPercentageToOrderSupport = 0;
    ProfileSupportPreconditionSet m_OrderMilitarySupportPreconditions;
    int32 m_IceAgeDuration = 0;
    ProfileTreatySet m_TreatyToOrderTribute;
    ProfileTreatySet m_TreatyToOfferCredit;
    int32 m_TreatyRegressions[kTreatyStatusCount] = {};
    // Runs parallel to m_TreatyRegressions: the same index means the same treaty state in both, so
    // a change to the order of the TreatyStatus table moves both together.
    ProfileTreatyRegression m_LongTreatyRegressions[kTreatyStatusCount];
    int32 m_ReputationChangeIntervall = 0;
    ProfileBehaviourChance m_DiplomacyBehaviour[kDiplomacyActionCount];
    // Indexed by reputation level and not by population level, unlike the tribute arrays further
    // down; the two kinds of level are not interchangeable.
    ProfileTributeValues m_TributeValues[kReputationLevelCount];
    int32 m_TributeContractsIntervall = 0;
    int32 m_TributeAmountPercentage = 0;
    int32 m_MinMoneyToOrderTribute = 0;
    int32 m_CreditAmountPercentage = 0;
    int32 m_BegForPeaceAmountPercentage = 0;
    int32 m_BegForPeaceCooldown = 0;
    int32 m_CorsairTreatyPercentage = 0;
    int32 m_CorsairTreatyMaxCost = 0;
    int32 m_CheckAssistanceIntervall = 0;
    ProfileTreatySet m_TreatyToExecuteAssistance;
    ProfileTreatySet m_TreatyToDemandForAssistance;
    bool m_ExecuteAssistanceVersusFriend = false;
    int32 m_WarshipCheckIntervall = 0;
    int64 m_WarshipCheckRadius = 0;
    int32 m_WarshipCheckStrength = 0;
    // This array and the three others sized by kPopulationLevelCount are filled by name from
    // PopulationLevelTable, so that table and the constant have to agree.
    int32 m_TributePercentageToPlayer[kPopulationLevelCount] = {};
    int32 m_MinTributePerLevel[kPopulationLevelCount] = {};
    int32 m_MaxTributePerLevel[kPopulationLevelCount] = {};
    int32 m_DeclareWarMinPlayTime = 0;
    int32 m_ChangeTreatyShift = 0;
    int32 m_RelationChangeIntervall = 0;
    int32 m_OfferPeacePactAmount = 0;
    int32 m_PeacePactAmountPerReputation = 0;
    int32 m_OfferPeacePactCooldown = 0;
    int32 m_MinPeaceTreatyDuration = 0;
    int32 m_MaxMoneyToOfferCredit[kPopulationLevelCount] = {};
    int32 m_TreatyLockTime = 0;
};

// Loaded and kept; nothing in the game reads it yet.
class CProfileDataSecretDiplomacy : public CProfileData {
public:
    // Slot 15 of the container's table, separate from the main diplomacy group, so a profile can
    // have either group without the other.
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_SECRETDIPLOMACY;
    explicit CProfileDataSecretDiplomacy(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetSecretDiplomacyPercentage() const { return m_SecretDiplomacyPercentage; }
    int32 GetMaxTreatyForSecretDiplomacy() const { return m_MaxTreatyForSecretDiplomacy; }

private:
    int32 m_SecretDiplomacyPercentage = 0;
    // Also a TreatyStatus index. Its starting value 0 means the first state of that table and not
    // the absence of a limit.
    int32 m_MaxTreatyForSecretDiplomacy = 0;
};
