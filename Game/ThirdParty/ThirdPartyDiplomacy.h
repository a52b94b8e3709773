#pragma once
// The diplomatic mind of a computer-controlled party: per player slot 0..7
// its timers and flags, the periodic update (competences, reputation and
// relation drift, treaties, tributes, credit, troops, support, warships,
// ship purchases) and its answers to treaty offers and tribute orders.
//
// Every profile value is looked up on every use; only the cached draws of
// the decision gate are kept. Every chance comes from the game engine's
// random table, so all participants take the same decisions.

#include "engine/base/Access.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CInOut;
class CPlayer;
class CProfileDataContainer;
class CProfileDataDiplomacy;

class CThirdPartyDiplomacy : public CAccess
{
public:
    static constexpr int32 kSlotCount = 8;
    static constexpr int32 kCompetenceKindCount = 21;
    static constexpr int32 kDecisionCount = 18;

    // The decisions (entry names of the usage ranges).
    enum EDecision : int32 {
        PEACEPACT = 0,
        TRADEPACT = 1,
        ALLIANCEPACT = 2,
        PAYTRIBUTE = 3,
        MILITARYSTRONGER = 4,
        MILITARYWEAKER = 5,
        DECLAREWAR = 6,
        ORDERTRIBUTE = 7,
        OFFERPEACE = 8,
        OFFERCREDIT = 9,
        BEGFORPEACE = 10,
        ORDERMILITARYSUPPORT = 11,
        ISCRAZY = 12,
        ISSUPERIOR = 13,
        EXECUTEASSISTANCE = 14,
        DEMANDFORASSISTANCE = 15,
        FORCETREATY = 16,
        OFFERPEACEPACT = 17,
    };

    struct SStoredCheck {
        bool m_CheckPassed = true;
        int32 m_NextCalculateTime = 0;
    };
    struct SPlayerData {
        int32 m_NextOrderTributeTime = 0;
        int32 m_NextOfferTreatyTime = 0;
        int32 m_LastReputation = -1;
        int32 m_Competence[kCompetenceKindCount] = {};
        int32 m_NextCheckTroopsTime = 0;
        int32 m_NextCheckActionsTime = 0;
        int32 m_NextCheckCreditTime = 0;
        bool m_HasUsedTributeValueBad = false;
        bool m_HasUsedTributeValueGood = false;
        int32 m_NextIsCrazyTime = 0;
        int32 m_NextOfferPeacePactTime = 0;
        int32 m_NextDissolveTreatyTime = 0;
        int32 m_NextBegForPeaceTime = 0;
        bool m_HasOfferedPeacePact = false;
        SStoredCheck m_CompetenceStorage[kDecisionCount];
        bool Serialize(CInOut& ar);
    };

    bool Serialize(CInOut& ar) override;

    // --- State and update cycle ---------------------------------------------------
    void Update();
    void OnReputationChanged(int32 player);
    void OnTreatyChanged(int32 player, int32 oldTreaty, int32 newTreaty);
    bool CheckDecision(int32 decision, int32 player);
    int32 GetOverallCompetence(int32 player, int32 type) const;
    int32 CompareCompetence(int32 player, int32 kind, bool& valid) const;
    int32 GetCompetenceValue(int32 kind, int32 player) const;
    static int32 TreatyForReputationLevel(int32 level);
    // x × (75 + R mod 50) / 100 with one draw.
    static int32 Spread(int32 x);

    void ResetActionTime(int32 player);
    void ResetOrderTributeTime(int32 player);
    void ResetCreditTime(int32 player);
    void ResetIsCrazyTime(int32 player);

    // --- Decisions ---------------------------------------------------------------
    int32 GetTributeAmount(int32 player, bool spread) const;
    int32 GetCreditAmount() const;
    int32 GetBegForPeaceAmount() const;
    int32 GetPeacePactAmount(int32 player) const;
    int32 GetDesiredTreaty(int32 player);
    void UpdateTreaties();
    bool OfferPeacePact(int32 player);
    // The party answers through the world manager (accept, decline, a counter
    // offer, a tribute demand or a peace pact in its place).
    void AnswerTreatyOffer(int32 offerer, int32 treaty, int32 amount);
    // Whether the party pays; a refusal sends player action 63. The world
    // manager moves the gold and clears the order.
    bool AnswerTributeOrder(int32 orderer, int32 amount);
    void OrderTributes();
    void OfferCredits();
    void CheckTroops();
    void CompareMilitary();
    void CheckAssistance();
    bool MayOrderMilitarySupport();
    void CheckMilitarySupport();
    void CheckWarships();
    void BuyShips();
    void WriteDebugInfo(std::vector<CZQString>& lines);

    int32 m_PlayerID = -1;
    SPlayerData m_PlayerData[kSlotCount];
    int32 m_NextCompetenceCalculateTime = 0;
    int32 m_NextMilitaryCompareTime = 0;
    int32 m_NextChangeReputationTime = 0;
    int32 m_NextCheckMilitarySupportTime = 0;
    // Not saved: the first pass after a load only schedules.
    int32 m_NextCheckAssistanceTime = 0;
    int32 m_NextCheckWarshipsTime = 0;
    int32 m_NextCheckRelationsTime = 0;
    int32 m_NextBuyShipTime = 0;

private:
    CPlayer* Party() const;
    const CProfileDataContainer* Profile() const;
    const CProfileDataDiplomacy* Group() const;
    // Met, active, existing, not the party, in 0..7.
    bool IsMetAndActive(int32 player) const;
    void ReputationDrift(bool relations);
    void ApplyTreatyRegression(CPlayer& party, int32 player, const CProfileDataDiplomacy& group);
    void LevelDrift(CPlayer& party, int32 player);
    void RelationPull(CPlayer& party, int32 player);
    void SendPlayerAction(int32 action, int32 to, int32 amount = 0) const;
};
