/*
 * Carries out a group of action kinds in one class, picked by m_ActionType. Start checks the
 * feature and splits them in two: for object kinds the actor is an object id, kept in m_HID, and
 * for the rest it is a player id. Kinds that last return RUNNING and are ended through Stop, which
 * looks the feature's data up again; one-shot kinds return DONE or FAILED. m_PlayerID changes
 * meaning with the kind: the acting player, the treaty partner or the id of a started AI module.
 */
#include "Game/Actions/GameActionSimple.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionHelpers.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/SaveShapes.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

using namespace GameActions;

namespace
{
constexpr int32 kPeaceTreaty = 2;
constexpr int32 kActionUsedSeed = 15;
constexpr int32 kFactionOrient = 1;
constexpr int32 kFactionOccident = 2;
// The numbers cross over: target 9 asks for faction 2 and target 10 for faction 1.
constexpr int32 kTargetOccident = 9;
constexpr int32 kTargetOrient = 10;
constexpr int32 kWhiteFlagBit = 4;
constexpr int32 kLetterOfMarqueBit = 8;
constexpr int32 kWhiteFlagMarker = 38;
constexpr int32 kLetterOfMarqueMarker = 39;
// A second name for the item container flag; here it marks a building as not yet completed.
constexpr int32 kConstructionPlanFlag = CHandle::HANDLEFLAG_ITEM_CONTAINER;
constexpr int32 kPetEndCode = 100;
constexpr int32 kLastMapPlayer = 7;

constexpr int32 kSeedAddedMessage = 300500;
constexpr int32 kSeedGoneMessage = 300501;
constexpr int32 kTreatyForcedMessage = 300505;
constexpr int32 kTreatyForcedOnUsMessage = 300506;
constexpr int32 kForcedTreatyEndMessage = 300507;
constexpr int32 kLetterOfMarqueEndMessage = 300513;
constexpr int32 kWhiteFlagEndMessage = 300515;

// Decides how Start reads its actor and whether Stop looks for a holder. A kind added to
// StartObjectKind must be listed here too, or it ends up in StartPlayerKind and fails.
bool IsObjectKind(int32 type)
{
    switch (type) {
    case GAMEACTION_FOREIGNFLAG:
    case GAMEACTION_WHITEFLAG:
    case GAMEACTION_LETTEROFMARQUE:
    case GAMEACTION_FERTILITY:
    case GAMEACTION_FORCETREATY:
    case GAMEACTION_PET:
    case GAMEACTION_CONSTRUCTIONPLAN:
    case GAMEACTION_SEACHART:
        return true;
    default:
        return false;
    }
}

int32 FertilityIcon(int32 fertility)
{
    // Keeps an out-of-range fertility away from the icon lookup. The fallback 0 equals the default
    // m_GUID of a message, which then goes out without an icon.
    return g_pGUIBalancing && fertility >= 0 && fertility < kGUIFertilityCount
               ? g_pGUIBalancing->GetFertilityIconGUID(fertility)
               : 0;
}

bool HasShipAndItems(const CHandle* object)
{
    return object && object->HasProperty(PROPERTYTYPE_SHIP) && object->HasProperty(PROPERTYTYPE_ITEMCONTAINER);
}
} // namespace

// Data value 3 means player 2, since 1 to 8 stand for players 0 to 7. The result -1 names no
// player, so a caller that passes it to Player gets null.
int32 CGameActionSimple::ResolveTargetPlayer(int32 targetPlayer)
{
    if (targetPlayer >= 1 && targetPlayer <= 8)
        return targetPlayer - 1;
    CGameEngine* engine = Engine();
    if (!engine)
        return -1;
    if (targetPlayer == kTargetOccident)
        return engine->FindPlayerByValue(kFactionOccident);
    if (targetPlayer == kTargetOrient)
        return engine->FindPlayerByValue(kFactionOrient);
    return -1;
}

int32 CGameActionSimple::Start(int32 actor, int32 target)
{
    const CFeatureDataContainer* feature = Feature(m_FeatureGUID);
    // Both start methods rely on this test and use the feature without checking it again.
    if (!feature || !feature->GetGameAction())
        return GAMEACTIONRESULT_FAILED;
    return IsObjectKind(m_ActionType) ? StartObjectKind(actor, target) : StartPlayerKind(actor, target);
}

int32 CGameActionSimple::StartPlayerKind(int32 actor, int32 target)
{
    const CFeatureDataContainer* feature = Feature(m_FeatureGUID);
    // Kept for Stop, which takes the eloquence bonus back from this player.
    m_PlayerID = actor;
    CPlayer* player = Player(actor);
    if (!player)
        return GAMEACTIONRESULT_FAILED;
    const CFeatureDataDiplomacyBalancing* diplomacy = feature->GetDiplomacyBalancing();
    switch (m_ActionType) {
    case GAMEACTION_INGRATIATE:
    case GAMEACTION_INTIMIDATE:
    case GAMEACTION_DENIGRATE: {
        if (!diplomacy)
            return GAMEACTIONRESULT_FAILED;
        const int32 chance = diplomacy->GetProbabilityOfSuccess();
        const int32 success = diplomacy->GetOnSuccessReputationModifier();
        const int32 failure = diplomacy->GetOnFailureReputationModifier();
        bool done = false;
        if (m_ActionType == GAMEACTION_INGRATIATE)
            done = player->Ingratiate(target, chance, success, failure);
        else if (m_ActionType == GAMEACTION_INTIMIDATE)
            done = player->Intimidate(target, chance, success, failure);
        else
            done = player->Denigrate(target, chance, success, failure);
        // These three have their whole effect in the player call, so nothing is left running for
        // Stop to undo.
        return done ? GAMEACTIONRESULT_DONE : GAMEACTIONRESULT_FAILED;
    }
    case GAMEACTION_ELOQUENCE:
        if (!diplomacy)
            return GAMEACTIONRESULT_FAILED;
        // Added rather than set, so several such actions add up: from 10, a feature worth 15 gives
        // 25, and Stop subtracts the 15 again.
        player->m_DiplomacySuccessBonus += diplomacy->GetProbabilityOfSuccess();
        return GAMEACTIONRESULT_RUNNING;
    case GAMEACTION_ENFORCEPEACE:
        // Lives on only through the talent's effect duration.
        if (target != actor && feature->GetActiveTalent())
            if (CPlayer* other = Player(target)) {
                player->SetTreatyStatus(target, kPeaceTreaty);
                other->SetTreatyStatus(actor, kPeaceTreaty, false, feature->GetActiveTalent()->GetDuration());
            }
        // Returned after a treaty was made as well, so for this kind FAILED does not mean that
        // nothing happened.
        return GAMEACTIONRESULT_FAILED;
    default:
        return GAMEACTIONRESULT_FAILED;
    }
}

int32 CGameActionSimple::StartObjectKind(int32 actor, int32 target)
{
    const CFeatureDataContainer* feature = Feature(m_FeatureGUID);
    m_HID = actor;
    CHandle* holder = LivingHandle(actor);
    if (!holder)
        return GAMEACTIONRESULT_FAILED;
    switch (m_ActionType) {
    case GAMEACTION_FOREIGNFLAG: {
        const CPlayer* flag = Player(ResolveTargetPlayer(feature->GetGameAction()->GetTargetPlayer()));
        if (!flag)
            return GAMEACTIONRESULT_FAILED;
        ApplyColor(holder, flag->m_Color);
        holder->ApplyEffect(Effect(m_FeatureGUID, 0));
        return GAMEACTIONRESULT_RUNNING;
    }
    case GAMEACTION_WHITEFLAG:
    case GAMEACTION_LETTEROFMARQUE: {
        if (!HasShipAndItems(holder))
            return GAMEACTIONRESULT_FAILED;
        const bool white = m_ActionType == GAMEACTION_WHITEFLAG;
        // Bit, effect and marker are set here and cleared in StopObjectKind under the same choice
        // of white; a change to one side needs the other.
        SetShipStateBit(holder, white ? kWhiteFlagBit : kLetterOfMarqueBit, true);
        // An absolute game time: at 50000 with a duration of 30000 it is 80000. StopObjectKind
        // builds the effect to remove from the same value.
        m_EffectEndTime = Now() + GetGameActionDuration(holder, m_FeatureGUID);
        holder->ApplyEffect(Effect(m_FeatureGUID, m_EffectEndTime));
        holder->RefreshAssetData();
        AddMarkerForAll(holder, white ? kWhiteFlagMarker : kLetterOfMarqueMarker);
        return GAMEACTIONRESULT_RUNNING;
    }
    case GAMEACTION_FERTILITY: {
        CIslandRecord* record = holder->GetIsland();
        const CFeatureDataSeed* seed = feature->GetSeed();
        if (!record || !seed)
            return GAMEACTIONRESULT_FAILED;
        // An island without a free slot takes nothing; the action still runs.
        record->AssignPlaceholderFertility(seed->GetGeneratedFertility());
        // Comes after the fertility has been assigned, so the farms are refreshed against the new
        // state.
        if (CIsland* island = holder->GetGameIsland())
            island->RefreshFarms();
        if (CPlayer* owner = holder->GetOwnerPlayer())
            owner->NoteActionUsed(kActionUsedSeed);
        // The language requires designated initialisers in the order in which SActionMessage
        // declares its fields.
        if (IsLocalOwner(holder))
            QueueMessage(kSeedAddedMessage, {.m_Player = holder->m_PlayerID,
                                             .m_Island = holder->GetIslandID(),
                                             .m_GUID = FertilityIcon(seed->GetGeneratedFertility())});
        return GAMEACTIONRESULT_RUNNING;
    }
    case GAMEACTION_FORCETREATY: {
        const int32 owner = holder->m_PlayerID;
        CPlayer* ours = Player(owner);
        CPlayer* theirs = Player(target);
        const CFeatureDataForceTreatyBalancing* treaty = feature->GetForceTreatyBalancing();
        // A treaty with oneself is refused, and so is one where either player is missing; nothing
        // has been changed up to here but m_HID.
        if (target == owner || !ours || !theirs || !treaty)
            return GAMEACTIONRESULT_FAILED;
        m_PlayerID = target;
        // Read before SetTreatyStatus, or it would hold the forced treaty instead of the one
        // before it.
        m_LastTreaty = ours->GetTreatyStatus(target);
        int32 duration = treaty->GetMinTreatyDuration();
        // The bonus follows the owner's city status on the holder's island. A minimum of 600000
        // and a bonus of 120000 give 720000 for both sides; without an island the minimum stands.
        if (const CIsland* island = holder->GetGameIsland())
            duration += treaty->GetTreatyDurationBonus(island->GetCityStatus(owner));
        ours->SetTreatyStatus(target, treaty->GetNewTreaty(), false, duration);
        theirs->SetTreatyStatus(owner, treaty->GetNewTreaty(), false, duration);
        const CGameEngine* engine = Engine();
        // The local player may be the forcing side, the forced side or neither, and m_Partner
        // names the other side in each message.
        if (engine && engine->m_CurPlayerID == owner)
            QueueMessage(kTreatyForcedMessage,
                         {.m_Island = holder->GetIslandID(), .m_GUID = m_FeatureGUID, .m_Partner = target});
        else if (engine && engine->m_CurPlayerID == target)
            QueueMessage(kTreatyForcedOnUsMessage,
                         {.m_Island = holder->GetIslandID(), .m_GUID = m_FeatureGUID, .m_Partner = owner});
        return GAMEACTIONRESULT_RUNNING;
    }
    case GAMEACTION_PET: {
        const CFeatureDataPet* pet = feature->GetPet();
        if (!pet)
            return GAMEACTIONRESULT_FAILED;
        CGameEngine* engine = Engine();
        CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
        const int32 parameters[] = {1, pet->GetPet()};
        // Holds the AI module's id here, not a player's, because StopObjectKind finds the module
        // by it. Without an AI engine it is -1 and the action still counts as running.
        m_PlayerID = ai ? ai->StartKIModuleWithParams(holder->m_PlayerID, pet->GetModuleName().GetString(),
                                                      parameters, holder->m_ID)
                        : -1;
        return GAMEACTIONRESULT_RUNNING;
    }
    case GAMEACTION_CONSTRUCTIONPLAN: {
        CHandle* building = LivingHandle(target);
        if (!building)
            return GAMEACTIONRESULT_FAILED;
        m_ConstructedHID = target;
        // StopObjectKind reads this flag to tell whether the building is still unfinished.
        building->m_HandleFlags |= kConstructionPlanFlag;
        return GAMEACTIONRESULT_RUNNING;
    }
    case GAMEACTION_SEACHART: {
        const int32 owner = holder->m_PlayerID;
        // Player ids can go up to 29, but the map is revealed only for 0 to 7; for other owners
        // the action is DONE without effect.
        if (CWorldManager* world = World(); world && owner >= 0 && owner <= kLastMapPlayer)
            world->RevealWorldForPlayer(owner, IsLocalOwner(holder));
        return GAMEACTIONRESULT_DONE;
    }
    default:
        return GAMEACTIONRESULT_FAILED;
    }
}

bool CGameActionSimple::Stop()
{
    // Handled apart because a player kind has no holder in m_HID. The result is true even when the
    // player has gone.
    if (m_ActionType == GAMEACTION_ELOQUENCE) {
        const CFeatureDataContainer* feature = Feature(m_FeatureGUID);
        CPlayer* player = Player(m_PlayerID);
        const CFeatureDataDiplomacyBalancing* diplomacy = feature ? feature->GetDiplomacyBalancing() : nullptr;
        if (player && diplomacy)
            player->m_DiplomacySuccessBonus -= diplomacy->GetProbabilityOfSuccess();
        return true;
    }
    return IsObjectKind(m_ActionType) && StopObjectKind();
}

bool CGameActionSimple::StopObjectKind()
{
    CHandle* holder = LivingHandle(m_HID);
    const CFeatureDataContainer* feature = Feature(m_FeatureGUID);
    // Needs both the holder and the feature: if either is gone, none of the steps below runs and
    // the result is false.
    if (!IsLivingObject(holder) || !feature)
        return false;
    switch (m_ActionType) {
    case GAMEACTION_FOREIGNFLAG:
        // Takes the owner at this moment, so a holder that changed hands gets its present owner's
        // colour.
        if (const CPlayer* owner = holder->GetOwnerPlayer())
            ApplyColor(holder, owner->m_Color);
        holder->RemoveEffect(Effect(m_FeatureGUID, 0));
        return false;
    case GAMEACTION_WHITEFLAG:
    case GAMEACTION_LETTEROFMARQUE: {
        if (!HasShipAndItems(holder))
            return false;
        const bool white = m_ActionType == GAMEACTION_WHITEFLAG;
        SetShipStateBit(holder, white ? kWhiteFlagBit : kLetterOfMarqueBit, false);
        holder->RemoveEffect(Effect(m_FeatureGUID, m_EffectEndTime));
        holder->RefreshAssetData();
        holder->RemoveInfo(white ? kWhiteFlagMarker : kLetterOfMarqueMarker);
        if (IsLocalOwner(holder))
            QueueMessage(white ? kWhiteFlagEndMessage : kLetterOfMarqueEndMessage,
                         {.m_Player = holder->m_PlayerID, .m_Island = holder->GetIslandID(), .m_HID = holder->m_ID});
        return true;
    }
    case GAMEACTION_FERTILITY: {
        CIslandRecord* record = holder->GetIsland();
        const CFeatureDataSeed* seed = feature->GetSeed();
        if (!record || !seed)
            return false;
        // Puts the placeholder back in the slot, which leaves it free for another seed.
        record->ReplaceFertility(seed->GetGeneratedFertility(), kPlaceholderFertility, false);
        if (CIsland* island = holder->GetGameIsland())
            island->RefreshFarms();
        if (IsLocalOwner(holder))
            QueueMessage(kSeedGoneMessage, {.m_Player = holder->m_PlayerID,
                                            .m_Island = holder->GetIslandID(),
                                            .m_GUID = FertilityIcon(seed->GetGeneratedFertility())});
        return true;
    }
    case GAMEACTION_FORCETREATY: {
        const int32 owner = holder->m_PlayerID;
        // m_PlayerID is the forced player here, as StartObjectKind stored it.
        if (!Player(owner) || !Player(m_PlayerID) || !feature->GetForceTreatyBalancing())
            return false;
        // Only the messages: the treaties stay as they are.
        const CGameEngine* engine = Engine();
        if (engine && engine->m_CurPlayerID == owner)
            QueueMessage(kForcedTreatyEndMessage,
                         {.m_Island = holder->GetIslandID(), .m_GUID = m_FeatureGUID, .m_Partner = m_PlayerID});
        else if (engine && engine->m_CurPlayerID == m_PlayerID)
            QueueMessage(kForcedTreatyEndMessage,
                         {.m_Island = holder->GetIslandID(), .m_GUID = m_FeatureGUID, .m_Partner = owner});
        return true;
    }
    case GAMEACTION_PET: {
        CGameEngine* engine = Engine();
        CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
        // Looks the module up by id instead of keeping a pointer, so one that is no longer found
        // is passed over.
        if (CKIModule* module = ai ? ai->FindModule(m_PlayerID) : nullptr)
            module->Interrupt(kPetEndCode);
        return true;
    }
    case GAMEACTION_CONSTRUCTIONPLAN: {
        // A completed building has had the bit cleared and stays.
        CHandle* building = LivingHandle(m_ConstructedHID);
        if (building && (building->m_HandleFlags & kConstructionPlanFlag) != 0) {
            building->m_HandleFlags &= ~kConstructionPlanFlag;
            building->PlayDestroyEffects(true);
        }
        return true;
    }
    default:
        return false;
    }
}

void CGameActionSimple::OnGameStarted(bool loaded)
{
    // Mesh colours are not saved.
    if (!loaded || m_ActionType != GAMEACTION_FOREIGNFLAG)
        return;
    // The flag's player is worked out anew from the feature, since neither it nor the colour is
    // stored.
    const CFeatureDataContainer* feature = Feature(m_FeatureGUID);
    CHandle* holder = LivingHandle(m_HID);
    if (!feature || !feature->GetGameAction() || !holder)
        return;
    if (const CPlayer* flag = Player(ResolveTargetPlayer(feature->GetGameAction()->GetTargetPlayer())))
        ApplyColor(holder, flag->m_Color);
}

bool CGameActionSimple::Serialize(CInOut& ar)
{
    bool ok = CGameActionBase::Serialize(ar);
    const bool reading = ar.IsReading();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    // Written in every save; on reading, a missing element leaves m_ActionType as it is.
    if (!reading || ar.HasElement("GameAction"))
        SaveShapes::SerializeEnumName(ar, "GameAction", GameActionTypeTable(), m_ActionType);
    ar.SerializeInt("m_PlayerID", m_PlayerID, optional);
    ar.SerializeInt("m_HID", m_HID, optional);
    if (!reading || ar.HasElement("m_LastTreaty"))
        SaveShapes::SerializeEnumName(ar, "m_LastTreaty", TreatyStatusTable(), m_LastTreaty);
    // The call stands before "&& ok" so that it runs even when the base class failed; the other
    // way round the member would be skipped.
    ok = ar.SerializeIntDefault("m_ConstructedHID", m_ConstructedHID, -1) && ok;
    ar.SerializeInt("m_EffectEndTime", m_EffectEndTime, optional);
    return ok;
}
