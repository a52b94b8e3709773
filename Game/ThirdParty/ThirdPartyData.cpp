/*
 * Decides which messages one party raises for an event and applies their consequences. An entry
 * point works out each player's role and reputation level, collects the definitions that match and
 * hands them to FireMessage, which counts the call, tests interval and chance, changes the state
 * and shows the message on the concerned player's machine. When one machine alone raises a message
 * among several, the state changes travel as a command and arrive in ApplyPostedFiring. Init must
 * come first: it sets the player ID that the lookups rest on and creates the optional parts, which
 * Serialize and Update touch when present. Update drives small talk, those parts and ship
 * production.
 */
#include "Game/ThirdParty/ThirdPartyData.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/ThirdParty/ThirdPartyShipTrade.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRelations.h"
#include "data/ProfileDataIdentity.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "engine/base/InOut.h"
#include "platform/CrtRandom.h"

#include <algorithm>
#include <cstdlib>

namespace
{

namespace Type = ThirdPartyMessageType;
namespace Reaction = ThirdPartyReaction;
namespace Executor = ThirdPartyExecutor;

constexpr int32 kMissionGameType = 4;
// A profile relation of this value exempts a player in ApplyReaction from the reset to level 0,
// from a war declaration and from reputation losses above 10.
constexpr int32 kProfileRelationAlly = 4;
// Applies to a TRADING_FINISHED message in which the owner of this data is the acting player;
// other messages keep their default idle time.
constexpr int32 kTradingIdleTime = 7000;
constexpr int32 kShipSpawnMode = 10;
constexpr int32 kShipDrawClass = 3;
// Floor for the level that picks the ship range and the reward draw, since the average resident
// level can lie below it.
constexpr int32 kLowestShipLevel = 7;
constexpr int32 kResourceHonour = 1;
constexpr int32 kAllianceStatistic = 16;
constexpr int32 kAllianceStatisticIndex = 6;

// These helpers also work without a game engine: the time reads 0, the local player -1 and the
// pointers null. Callers therefore test the result and not g_GameEngine.
int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }
int32 LocalPlayer() { return g_GameEngine ? g_GameEngine->m_CurPlayerID : -1; }
CPlayer* FindPlayer(int32 id) { return g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr; }
CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }
CThirdMessageList* MessageWindow() { return g_GameEngine ? g_GameEngine->GetThirdMessageList() : nullptr; }

bool IsWindowShown(const char* name)
{
    IMainControlLink* link = g_GameEngine ? g_GameEngine->GetMainControlLink() : nullptr;
    return link && link->IsWindowShown(name);
}

// The owner's profile relation towards the player's profile.
int32 ProfileRelation(const CPlayer& owner, int32 player)
{
    const CPlayer* other = FindPlayer(player);
    // Without an owner profile or a known player the relation is 0. That is not the ally value, so
    // the ally exemptions in ApplyReaction do not hold then.
    return owner.m_KIProfile && other ? owner.m_KIProfile->GetRelation(GetPlayerProfileGUID(*other)) : 0;
}

// The number that gates a definition's chance and draws its delay: the
// synchronised table's wherever the firing runs on every participant or one
// human plays alone (saved state must not follow the C library's clock-seeded
// generator); the C library's only for what one machine's GUI raises among
// several, where a draw from the table would put that machine out of step.
int32 ChanceNumber(bool posted)
{
    if (posted)
        return Platform::CrtRand();
    return g_GameEngine ? static_cast<int32>(g_GameEngine->NextRandom()) : 0;
}

// The state changes of what one machine alone raises reach every
// participant as a command, unless one human plays alone.
bool PostsFiring(bool local)
{
    // True implies that an engine exists, which is why FireMessage may use g_GameEngine unchecked
    // once it knows the firing is posted.
    return local && g_GameEngine && !g_GameEngine->AllowsDirectStateChanges();
}

// Gives the resident level a level-up message refers to. With -1 FireMessage leaves the message's
// level field at its default.
int32 ResidentLevelOf(int32 type)
{
    switch (type) {
    case Type::LEVEL_PEASANT_REACHED: return 7;
    case Type::LEVEL_CITIZEN_REACHED: return 8;
    case Type::LEVEL_PATRICIAN_REACHED: return 9;
    case Type::LEVEL_NOBLEMAN_REACHED: return 10;
    case Type::LEVEL_AMBASSADOR_REACHED: return 5;
    default: return -1;
    }
}

// Amount-choice quests have message lists of their own. A type without such a counterpart passes
// through unchanged, so its usual list serves both kinds of quest.
int32 QuestTypeForAmountChoice(int32 type)
{
    switch (type) {
    case Type::QUEST_FAILED: return Type::FUNCTION_FAILED;
    case Type::QUEST_FINISHED: return Type::FUNCTION_FINISHED;
    case Type::QUEST_INVITATION_CANCELLED: return Type::FUNCTION_QUEST_INVITATION_CANCELLED;
    case Type::QUEST_REMINDER: return Type::FUNCTION_QUEST_REMINDER;
    case Type::QUEST_STARTED: return Type::FUNCTION_QUEST_STARTED;
    case Type::QUEST_INVITATION_STARTED: return Type::FUNCTION_QUEST_INVITATION_STARTED;
    default: return type;
    }
}

// Both sides move to the treaty; the player code stamps the start, the war
// end and the ice age and tells the other parties.
void SetTreatyBothWays(CPlayer& a, CPlayer& b, int32 treaty)
{
    // Each player keeps a status of its own towards the other, so one call alone could leave the
    // two sides in different treaties.
    a.SetTreatyStatus(b.m_PlayerID, treaty);
    b.SetTreatyStatus(a.m_PlayerID, treaty);
}

} // namespace

int32 GetPlayerProfileGUID(const CPlayer& player)
{
    // The GUID of an attached profile wins; the player's own field counts only while none is
    // attached.
    return player.m_KIProfile ? player.m_KIProfile->m_ProfileGUID : player.m_ProfileGUID;
}

CQuestInstance* FindListedQuestInstance(int32 questID)
{
    CWorldManager* world = World();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    // Quest ID 0 stands for "no quest" and is not looked up. The result is also null as long as
    // there is no world or quest manager.
    return quests && questID != 0 ? quests->GetQuestPoolList().FindQuestInstance(questID) : nullptr;
}

CThirdPartyData::~CThirdPartyData()
{
    // The three parts belong to this object. Those the profile did not call for are null, which
    // delete accepts.
    ClearMessages();
    delete m_Wares;
    delete m_Diplomacy;
    delete m_ShipTrade;
}

void CThirdPartyData::ClearMessages()
{
    // Init calls this before it looks up the profile, so that a missing profile or one without
    // messages leaves no definitions from an earlier Init behind.
    for (CThirdPartyMessageList& list : m_Lists)
        list.Clear();
}

// Returns true only when the profile exists and has messages. False does not mean that nothing
// happened: the IDs are stored and a ship spawner's timer may have been started.
bool CThirdPartyData::Init(int32 player, int32 profileGUID)
{
    ClearMessages();
    m_PlayerID = player;
    m_ProfileGUID = profileGUID;
    const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* profile = definitions ? definitions->FindByGUID(profileGUID) : nullptr;
    if (!profile)
        return false;
    if (const CProfileDataMessages* messages = profile->GetMessages()) {
        // A list's place in m_Lists is its trigger type, so the entry points can index the array
        // with the type directly.
        for (int32 type = 0; type < kTypeCount; ++type)
            m_Lists[type].Init(messages->GetMessages(type));
        ReloadAudioPools();
        if (profile->GetHonourTradeData()) {
            // The part is created once and kept when Init runs again; only its own Init is
            // repeated. The two parts below follow the same pattern.
            if (!m_Wares)
                m_Wares = new CThirdPartyWares();
            m_Wares->Init(player);
        }
        if (profile->GetDiplomacy()) {
            if (!m_Diplomacy)
                m_Diplomacy = new CThirdPartyDiplomacy();
            m_Diplomacy->m_PlayerID = player;
        }
        if (profile->GetShipTrade()) {
            if (!m_ShipTrade)
                m_ShipTrade = new CThirdPartyShipTrade();
            m_ShipTrade->Init(player);
        }
        return true;
    }
    // Reached only by profiles without messages. The first ship falls due one full interval from
    // now: at time 5000 with an interval of 60000 that is 65000.
    if (const CProfileDataShipSpawner* spawner = profile->GetShipSpawner())
        m_NextShipProductionTime = Now() + spawner->GetShipSpawnIntervall();
    return false;
}

void CThirdPartyData::ReloadAudioPools()
{
    // Works from the stored profile GUID and takes no argument, so it can be run again on its own
    // after Init. A profile that is not found is passed to the pools as null.
    const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* profile = definitions ? definitions->FindByGUID(m_ProfileGUID) : nullptr;
    for (int32 pool = 0; pool < kAudioPoolCount; ++pool)
        m_AudioPools[pool].Init(profile, pool);
}

bool CThirdPartyData::Serialize(CInOut& ar)
{
    // Each list that is written carries its trigger number. Reading therefore finds the right list
    // whatever the order of the elements, and empty lists can be left out.
    if (!ar.IsReading()) {
        for (int32 type = 0; type < kTypeCount; ++type) {
            if (m_Lists[type].IsEmpty())
                continue;
            ar.BeginElement("TriggerList");
            int32 trigger = type;
            ar.SerializeInt("Trigger", trigger);
            m_Lists[type].Serialize(ar);
            ar.EndElement("TriggerList");
        }
    } else {
        ar.ForEachChild([&](const CZQString& child) {
            if (child != "TriggerList")
                return true;
            int32 trigger = -1;
            // The range test keeps a trigger number that does not fit from indexing outside
            // m_Lists; such an element is skipped.
            if (ar.SerializeInt("Trigger", trigger) && trigger >= 0 && trigger < kTypeCount)
                m_Lists[trigger].Serialize(ar);
            return true;
        });
    }
    ar.SerializeIntDefault("m_NextShipProductionTime", m_NextShipProductionTime, 0);
    // Reading does not create the parts. Init must have run with the matching profile before, or
    // the saved data of a part that is absent is passed over.
    if (m_Wares)
        ar.SerializeObjectMember("m_ThirdPartyWares", *m_Wares, CInOut::OPTIONAL);
    if (m_Diplomacy)
        ar.SerializeObjectMember("m_ThirdPartyDiplomacy", *m_Diplomacy, CInOut::OPTIONAL);
    if (m_ShipTrade)
        ar.SerializeObjectMember("m_ThirdPartyShipTrade", *m_ShipTrade, CInOut::OPTIONAL);
    return true;
}

bool CThirdPartyData::FindTradeWare(int32 ware, STradeWare& entry) const
{
    // Cleared first, so that after a failed search the caller does not go on with values from an
    // earlier one.
    entry = STradeWare {};
    const CPlayer* owner = FindPlayer(m_PlayerID);
    const CProfileDataContainer* profile = owner ? owner->GetProfileData() : nullptr;
    const CProfileDataHonourTradeData* trade = profile ? profile->GetHonourTradeData() : nullptr;
    if (!m_Wares || !trade)
        return false;
    // Searches the levels upwards and stops at the first hit. If a ware is listed at levels 8 and
    // 9 but the party has an entry only for 9, level 8 is skipped and the offer of level 9 is
    // returned.
    for (int32 level = 7; level <= 10; ++level) {
        if (!m_Wares->Find(level))
            continue;
        for (const ProfileTradeProduct& product : trade->GetLevelTradeData(level).m_Products)
            if (product.m_Product == ware) {
                entry.m_Ware = ware;
                entry.m_Offer = product.m_SellProduct;
                return true;
            }
    }
    return false;
}

CThirdPartyProductActivation* CThirdPartyData::FindWare(int32 level) const
{
    // The level loops in this class rely on null for a party without a wares part, so they need no
    // test of their own.
    return m_Wares ? m_Wares->Find(level) : nullptr;
}

bool CThirdPartyData::FindOfferedItem(int32 guid, SOfferedItem& entry) const
{
    entry = SOfferedItem {};
    // Item 0 is refused up front, so a 0 among the current items cannot be taken for an offer.
    if (guid == 0)
        return false;
    const CPlayer* owner = FindPlayer(m_PlayerID);
    const CProfileDataContainer* profile = owner ? owner->GetProfileData() : nullptr;
    const CProfileDataHonourTradeData* trade = profile ? profile->GetHonourTradeData() : nullptr;
    for (int32 level = 7; level <= 10; ++level) {
        const CThirdPartyProductActivation* activation = FindWare(level);
        if (!activation)
            continue;
        const std::vector<int32>& items = activation->m_CurrentItems;
        const auto found = std::find(items.begin(), items.end(), guid);
        if (found == items.end())
            continue;
        entry.m_ItemGUID = guid;
        entry.m_Level = level;
        // The position in the level's current items is also the index into the profile's item
        // slots: the third item has slot 2 and takes its pools from GetItemSlots()[2].
        entry.m_Slot = static_cast<int32>(found - items.begin());
        // An item beyond the configured slots, or a party without trade data, still counts as
        // found. Only the pool fields keep their defaults then.
        if (trade && entry.m_Slot < static_cast<int32>(trade->GetItemSlots().size())) {
            const ProfileItemSlot& slot = trade->GetItemSlots()[static_cast<size_t>(entry.m_Slot)];
            entry.m_ItemPool = slot.m_ItemPool;
            entry.m_EmperorItemPool = slot.m_EmperorItemPool;
            entry.m_SultanItemPool = slot.m_SultanItemPool;
            entry.m_OrientItemPool = slot.m_OrientItemPool;
        }
        return true;
    }
    return false;
}

bool CThirdPartyData::OffersProfile(int32 profileGUID) const
{
    // The GUID goes through the same search as an item; the details are dropped, as only the hit
    // matters.
    SOfferedItem entry;
    return FindOfferedItem(profileGUID, entry);
}

void CThirdPartyData::CollectWareEntries(std::vector<CThirdPartyProductActivation*>& out) const
{
    // Covers levels 0 to 10, wider than the 7 to 10 of the two searches above. Entries are
    // appended, so a caller who wants only these must pass an empty vector.
    for (int32 level = 0; level <= 10; ++level)
        if (CThirdPartyProductActivation* activation = FindWare(level))
            out.push_back(activation);
}

bool CThirdPartyData::IsKnown(int32 player, int32 type) const
{
    const CPlayer* owner = FindPlayer(m_PlayerID);
    // The range test must come before m_FoundPlayer is indexed below.
    if (!owner || player < 0 || player >= kPlayerCount || !FindPlayer(player))
        return false;
    // A party speaks only to players it has met, with two exceptions: first contact, which may be
    // raised before the meeting is recorded, and a human owner, whose data reacts for every
    // existing player.
    return owner->m_FoundPlayer[player] != 0 || type == Type::FIRST_CONTACT || owner->m_Type == PLAYERTYPE_HUMAN;
}

// Says who acted, as seen from the owner and the concerned player. With owner 5 and player 0: 5
// acting on 0 is Self, 0 acting on 5 is Player, 5 acting on 2 is None and 2 acting on 3 is Third.
// An other of -1 names no target and fits both Self and Player.
int32 CThirdPartyData::GetExecutorRole(int32 acting, int32 other, int32 player) const
{
    const int32 owner = m_PlayerID;
    if (acting == owner && (other == player || other == -1))
        return Executor::Self;
    if (acting == player && player != owner && (other == owner || other == -1))
        return Executor::Player;
    if (acting == owner)
        return Executor::None;
    return Executor::Third;
}

// Yields the level that definitions are matched against, or -1 if either player is missing. It
// comes from one of three sources: the other player's unlocked levels, a computer owner's
// reputation, or a human owner's treaties.
int32 CThirdPartyData::GetReputationLevel(int32 type, int32 player) const
{
    const CPlayer* owner = FindPlayer(m_PlayerID);
    const CPlayer* other = FindPlayer(player);
    if (!owner || !other)
        return -1;
    // The count becomes the index of the highest unlocked level: 3 unlocked levels give 2.
    if (owner->m_NationID == 1 || type == Type::ORIENTSTATUS_REACHED)
        return other->GetUnlockedLevelInfo().m_Count - 1;
    if (owner->m_Type != PLAYERTYPE_HUMAN)
        return owner->GetReputationLevel(player);
    // For a human owner the treaties stand in for the reputation. They are tested from the
    // strongest down, because the last test asks for a treaty of any kind and would report an ally
    // as 1.
    if (owner->HasAllianceWith(player))
        return 3;
    if (owner->HasTradeTreatyWith(player))
        return 2;
    return owner->HasTreatyWith(player) ? 1 : 0;
}

// Carries out one reaction of the owner towards the player. The meaning of value depends on the
// reaction, and several reactions ignore it.
void CThirdPartyData::ApplyReaction(int32 reaction, int32 player, int32 value)
{
    CPlayer* owner = FindPlayer(m_PlayerID);
    if (!owner)
        return;
    CPlayer* other = FindPlayer(player);
    switch (reaction) {
    case Reaction::IncreaseReputation:
        // Definitions give reputation in whole points, while ChangeReputation takes hundredths: a
        // value of 5 becomes 500.
        owner->ChangeReputation(player, value * 100);
        break;
    case Reaction::DecreaseReputation:
        // For an ally a loss above 10 is dropped altogether and not cut down to 10: a value of 10
        // costs 1000, a value of 11 costs nothing.
        if (!(value > 10 && ProfileRelation(*owner, player) == kProfileRelationAlly))
            owner->ChangeReputation(player, -value * 100);
        break;
    case Reaction::SetReputation_01:
        if (ProfileRelation(*owner, player) != kProfileRelationAlly)
            owner->SetReputationToLevel(player, 0);
        break;
    case Reaction::SetReputation_02:
    case Reaction::SetReputation_03:
    case Reaction::SetReputation_04:
        // The level is the distance from SetReputation_01, so these enumerators must stay
        // consecutive: SetReputation_03 gives level 2.
        owner->SetReputationToLevel(player, reaction - Reaction::SetReputation_01);
        break;
    case Reaction::DeclareWar:
        // War can come only out of a peace treaty. Towards an ally by profile, or with any other
        // treaty status, nothing happens.
        if (CWorldManager* world = World(); world && other && ProfileRelation(*owner, player) != kProfileRelationAlly &&
            owner->GetTreatyStatus(player) == TREATY_PEACETREATY)
            world->DissolveTreaty(owner->m_PlayerID, player, TREATY_PEACETREATY, 0, true);
        break;
    case Reaction::CallForHelp:
        // The deadline is kept with the player asked for help, under the owner's ID. At time 1000
        // with a help time of 60000 it becomes 61000.
        if (other && owner->HasTreatyWith(player) && g_Balancing)
            other->m_CallForHelpEndTime[m_PlayerID] =
                Now() + g_Balancing->GetDiplomacy()->m_HelpToFightAgainstEnemyTime;
        break;
    case Reaction::SetTradeTreaty:
        if (other)
            SetTreatyBothWays(*owner, *other, TREATY_TRADETREATY);
        break;
    case Reaction::SetAlliance:
        if (other) {
            // The sides are handled one by one because their statuses may differ. A side that is
            // already allied is skipped, so its end time and statistic stay as they are.
            for (CPlayer* side : {owner, other}) {
                CPlayer* towards = side == owner ? other : owner;
                // Must be read before SetTreatyStatus overwrites it; the reputation test below
                // needs the former status.
                const int32 old = side->GetTreatyStatus(towards->m_PlayerID);
                if (old == TREATY_ALLIANCETREATY)
                    continue;
                side->SetTreatyStatus(towards->m_PlayerID, TREATY_ALLIANCETREATY);
                side->m_TreatyEndTime[towards->m_PlayerID] = Now();
                // Lifts the reputation to the alliance level but does not lower one that is
                // already at 3 or above.
                if (old < TREATY_ALLIANCETREATY && side->GetReputationLevel(towards->m_PlayerID) < 3)
                    side->SetReputationToLevel(towards->m_PlayerID, 3);
                side->AddStatistic(kAllianceStatistic, kAllianceStatisticIndex, 1);
            }
        }
        break;
    case Reaction::EnableShipTrade:
    case Reaction::DisableShipTrade:
        if (m_ShipTrade)
            m_ShipTrade->m_Enabled = reaction == Reaction::EnableShipTrade;
        break;
    default:
        break;
    }
}

// Applies what a firing changes apart from the call count. Both paths end here: FireMessage
// directly, and ApplyPostedFiring when the command runs.
void CThirdPartyData::ApplyFiredState(CThirdPartyMessage& definition, int32 player, bool declareWarNow)
{
    const ProfileMessage& entry = definition.m_Entry;
    // A declaration of war is split in two. The reputation drops to level 0 here; the treaty is
    // dissolved at the end or by the caller.
    if (entry.m_Reaction == Reaction::DeclareWar)
        ApplyReaction(Reaction::SetReputation_01, player, 0);
    else
        ApplyReaction(entry.m_Reaction, player, entry.m_ReactionValue);
    if (entry.m_HonourBonus != 0)
        if (CPlayer* concerned = FindPlayer(player))
            concerned->AddResource(kResourceHonour, entry.m_HonourBonus);
    // The pause belongs to the definition and not to the player, so after firing for one player it
    // is silent for all of them until the time is reached.
    if (entry.m_Timeout != 0)
        definition.m_NextShowTime = Now() + entry.m_Timeout;
    // FireMessage passes false and declares the war itself once the message is in the window. The
    // posted path shows no message here, so it passes true.
    if (declareWarNow && entry.m_Reaction == Reaction::DeclareWar)
        ApplyReaction(Reaction::DeclareWar, player, entry.m_ReactionValue);
}

void CThirdPartyData::ApplyPostedFiring(int32 type, int32 index, int32 player, bool fired)
{
    // The definition arrives as a type and a position in that type's list. This works only if
    // every participant has loaded the same definitions in the same order.
    CThirdPartyMessageList* list = GetList(type);
    CThirdPartyMessage* definition = list ? list->GetAt(index) : nullptr;
    if (!definition || player < 0 || player >= kPlayerCount || !FindPlayer(m_PlayerID))
        return;
    // The command comes from a peer: the call limit holds here as well.
    const int32 most = definition->m_Entry.m_MaxCallCount;
    if (most != 0 && definition->m_CallCount[player] >= most)
        return;
    // Counted even when the definition did not fire, because the start and repeat intervals count
    // calls and not firings.
    ++definition->m_CallCount[player];
    if (fired)
        ApplyFiredState(*definition, player, true);
}

// Runs one definition for one concerned player and returns the ID of the message shown, or -1. A
// result of -1 does not mean that nothing changed: the call may have been counted and the reaction
// applied for a player on another machine.
int32 CThirdPartyData::FireMessage(CThirdPartyMessage* d, int32 type, int32 player, int32 acting, int32 other,
                                   int32 third, const std::vector<int32>& yes, const std::vector<int32>& no,
                                   int32 amount, const std::vector<int32>& extra, int32 islandID, int32 hid,
                                   int32 questID)
{
    // 1. - 3.
    CPlayer* owner = FindPlayer(m_PlayerID);
    if (!owner || player < 0 || player >= kPlayerCount)
        return -1;
    // Leaves before the count, so events during such a scene do not use up calls. The same holds
    // for the pause tested next.
    if (g_GameEngine && g_GameEngine->m_GameType == kMissionGameType && IsWindowShown("CINEMASCOPE"))
        return -1;
    if (!d || Now() < d->m_NextShowTime)
        return -1;
    const ProfileMessage& entry = d->m_Entry;
    const bool local = m_RaisingSmallTalk || Type::IsRaisedByLocalGUI(type);
    const bool posted = PostsFiring(local);
    // 4. On the posted path the count grows when the command runs, on every participant.
    if (entry.m_MaxCallCount != 0 && d->m_CallCount[player] >= entry.m_MaxCallCount)
        return -1;
    // The number this call would have. On the posted path it serves only the tests below; the
    // stored count is left to the command.
    const int32 count = d->m_CallCount[player] + 1;
    if (!posted)
        d->m_CallCount[player] = count;
    // 5. - 6.
    bool fires = entry.m_StartIntervall == 0 && entry.m_Intervall == 0;
    // With a start of 3 and an interval of 2 the calls 3, 5, 7 fire. With an interval of 0 every
    // call from the third on does; that case is tested first and so avoids a modulo by zero.
    if (!fires)
        fires = count >= entry.m_StartIntervall &&
                (entry.m_Intervall == 0 || (count - entry.m_StartIntervall) % entry.m_Intervall == 0);
    // A percentage of 100 draws no number, and neither does a call the interval has already ruled
    // out. With 30 the remainders 0 to 29 fire. Adding or moving a draw shifts the synchronised
    // table for everything after it.
    if (fires && entry.m_Percentage != 100)
        fires = std::abs(ChanceNumber(posted)) % 100 < entry.m_Percentage;
    // Posted before the exit below, since a call that does not fire must still be counted by the
    // participants.
    if (posted) {
        CThirdPartyMessageList* list = GetList(type);
        const int32 index = list ? list->IndexOf(d) : -1;
        if (IMainControlLink* link = g_GameEngine->GetMainControlLink(); link && index >= 0)
            link->PostGameCommand({CThirdPartyManager::kCmdApplyFiring, 6, LocalPlayer(), m_PlayerID, type, index,
                                   player, fires ? 1 : 0});
    }
    if (!fires)
        return -1;
    // 7. - 9.
    if (!posted)
        ApplyFiredState(*d, player, false);
    // The delay is drawn on every participant, shown or not, so that the
    // table stays in step.
    const int32 range = entry.m_MaxDelay != 0 ? entry.m_MaxDelay - entry.m_MinDelay : entry.m_MinDelay;
    // With a minimum of 1000 and a maximum of 3000 the delay lies between 1000 and 2999. Without a
    // maximum the minimum is also the range, giving 1000 to 1999. If the range is 0, no number is
    // drawn.
    const int32 delay = entry.m_MinDelay + (range != 0 ? std::abs(ChanceNumber(posted)) % std::abs(range) : 0);
    // 10.
    int32 shown = -1;
    CThirdMessageList* window = MessageWindow();
    const int32 localPlayer = LocalPlayer();
    // Only the concerned player's own machine shows the message, and a human's own data changes
    // state without showing one. Priority 0 gives way as soon as any other message is in the
    // window.
    if (window && player == localPlayer && m_PlayerID != localPlayer &&
        (entry.m_Priority != 0 || window->GetMessageCount() == 0)) {
        m_LastShownType = type;
        const int32 speech = d->ChooseSpeech(m_PlayerID);
        // Has to happen before the new message is added, which carries the same quest ID.
        if (questID != 0)
            window->CloseQuestMessages(questID, false);
        CThirdMessage message;
        message.m_ActivePlayerID = acting;
        message.m_PassivePlayerID = other;
        message.m_ThirdPlayerID = third;
        message.m_LastTribute = amount;
        message.m_IslandID = islandID;
        message.m_HID = hid;
        message.m_QuestID = questID;
        message.m_ThirdPartyTrigger = type;
        message.m_Prio = entry.m_Priority;
        // A finished quest that began with an invitation gets at least priority 2. This raises
        // only the message's own field; the flag passed to AddMessage still follows the
        // definition's priority.
        if (type == Type::QUEST_FINISHED)
            if (const CQuestInstance* quest = FindListedQuestInstance(questID);
                quest && quest->GetQuestGroup() && quest->GetQuestGroup()->GetInvitationNeeded())
                message.m_Prio = std::max(message.m_Prio, 2);
        message.m_portraitForeground = entry.m_PortraitForeground;
        message.m_portraitBackground = entry.m_PortraitBackground;
        // The bonus takes the definition's value with its sign, without the factor of 100 used
        // when the reputation is changed.
        if (entry.m_Reaction == Reaction::IncreaseReputation)
            message.m_ReputationBonus = entry.m_ReactionValue;
        else if (entry.m_Reaction == Reaction::DecreaseReputation)
            message.m_ReputationBonus = -entry.m_ReactionValue;
        message.m_DelayTime = delay;
        if (entry.m_HonourBonus != 0)
            message.m_HonourBonus = entry.m_HonourBonus;
        if (entry.m_Text != 0)
            message.m_Text = entry.m_Text;
        if (const int32 level = ResidentLevelOf(type); level >= 0)
            message.m_LastResidentLevel = level;
        if (!extra.empty())
            message.m_InfoAction = extra;
        // A talking profile replaces the owner as the speaker, so either the profile or the player
        // ID is set, not both.
        if (entry.m_TalkingProfile != 0)
            message.m_ProfileGUID = entry.m_TalkingProfile;
        else
            message.m_PlayerID = m_PlayerID;
        if (entry.m_Caption != 0)
            message.m_CaptionGUID = entry.m_Caption;
        message.m_SpeachGUID = speech;
        message.m_SpeachPriority = 1;
        message.m_RemoveOnDeselect = entry.m_RemoveOnDeselect ? 1 : 0;
        if (entry.m_Mood != 0) {
            message.m_Mood = entry.m_Mood;
        } else {
            // Without a fixed mood the owner's reputation decides: level 0 or below gives 1,
            // levels 1 and 2 give 2, and 3 or more gives 3.
            const int32 level = owner->GetReputationLevel(localPlayer);
            message.m_Mood = level <= 0 ? 1 : (level >= 3 ? 3 : 2);
        }
        message.SetYesAction(yes);
        message.SetNoAction(no);
        if (type == Type::TRADING_FINISHED && acting == m_PlayerID) {
            message.m_IdleTime = kTradingIdleTime;
            message.ComposeText(g_GameEngine, message.m_staticMsgText);
        }
        shown = window->AddMessage(message, entry.m_Priority >= 2);
    }
    // 11.
    if (!posted && entry.m_Reaction == Reaction::DeclareWar)
        ApplyReaction(Reaction::DeclareWar, player, entry.m_ReactionValue);
    return shown;
}

// Fires every definition found, even after one has shown a message; firstResult decides only which
// ID is reported.
int32 CThirdPartyData::FireCollected(int32 type, const std::vector<CThirdPartyMessage*>& found, int32 player,
                                     int32 acting, int32 other, int32 third, const std::vector<int32>& yes,
                                     const std::vector<int32>& no, int32 amount, const std::vector<int32>& extra,
                                     int32 islandID, int32 hid, int32 questID, bool firstResult)
{
    int32 result = -1;
    for (CThirdPartyMessage* definition : found) {
        const int32 shown =
            FireMessage(definition, type, player, acting, other, third, yes, no, amount, extra, islandID, hid, questID);
        // If the firings return -1, 7 and 9, the result is 7 with firstResult and 9 without it.
        if (shown != -1 && (!firstResult || result == -1))
            result = shown;
    }
    return result;
}

// Entry point for what one player does to another. It may turn the type into ICE_AGE or redirect
// small talk to a third player before the lists are searched.
int32 CThirdPartyData::HandlePlayerAction(int32 type, int32 acting, int32 other, int32 third,
                                          const std::vector<int32>& yes, const std::vector<int32>& no, int32 amount,
                                          const std::vector<int32>& extra, int32 islandID, int32 hid)
{
    // 1.
    if (!FindPlayer(m_PlayerID) || type < 0 || type >= kTypeCount)
        return -1;
    const int32 local = LocalPlayer();
    // 2.
    if (acting == local && other == m_PlayerID &&
        (type == Type::ACTIVATE_KONTOR || type == Type::DIPLOMACY_MENU_SELECTED || type == Type::TRADING_MENU_ACTIVATED)) {
        // Update reads both values: the action picks the kind of small talk, and the time must
        // have passed before any is raised. They are stored before the type can change to ICE_AGE,
        // so the real action is kept.
        m_LastLocalAction = type;
        m_LastLocalActionTime = Now();
    }
    // 3.
    if (type == Type::ACTIVATE_KONTOR || type == Type::DIPLOMACY_MENU_SELECTED)
        if (const CPlayer* target = FindPlayer(other); target && target->IsInIceAge(acting))
            type = Type::ICE_AGE;
    // 4.
    if (type == Type::DIPLOMACY_TALK || type == Type::KONTOR_TALK || type == Type::TRADING_TALK) {
        const CThirdMessageList* window = MessageWindow();
        const int32 selected = window ? window->m_SelectedPlayerID : -1;
        const CPlayer* localPlayer = FindPlayer(local);
        const CPlayer* subject = FindPlayer(selected);
        // Small talk turns into talk about a third player when the open diplomacy menu has one
        // selected who is active and already met. The test of subject comes before the selected ID
        // is used as an index.
        if (IsWindowShown("DIPLOMACYMENU") && localPlayer && localPlayer->m_FoundPlayer[m_PlayerID] && subject &&
            selected != m_PlayerID && selected != acting && selected != other && subject->IsActive() &&
            localPlayer->m_FoundPlayer[selected] && subject->GetProfileData()) {
            CThirdPartyMessage* about = m_Lists[Type::TALK_ABOUT_CHARACTER].FindFirst(
                GetExecutorRole(acting, other, local), GetReputationLevel(Type::TALK_ABOUT_CHARACTER, local),
                GetPlayerProfileGUID(*subject), 0);
            // If no definition covers this character, control falls through to step 5 and the
            // ordinary small talk is raised.
            if (about) {
                if (CWorldManager* world = World(); world && world->GetThirdPartyManager())
                    world->GetThirdPartyManager()->ResetSmallTalkTime();
                // Concerns the local player alone, who is also the acting one; the selected player
                // goes in as the third.
                return FireMessage(about, Type::TALK_ABOUT_CHARACTER, local, local, other, selected, yes, no, amount,
                                   extra, islandID, hid, 0);
            }
        } else if (selected != m_PlayerID) {
            // Ordinary small talk needs this party to be the selected one, otherwise it stays
            // silent.
            return -1;
        }
    }
    // 5.
    int32 result = -1;
    // The same action is judged once per player, as role and reputation level differ between them.
    // This keeps counts and reactions going for players on other machines as well.
    for (int32 player = 0; player < kPlayerCount; ++player) {
        if (!IsKnown(player, type) || !m_Lists[type].m_Active)
            continue;
        std::vector<CThirdPartyMessage*> found;
        if (!m_Lists[type].Collect(GetExecutorRole(acting, other, player), GetReputationLevel(type, player), 0, 0, 0, 0,
                                   0, found))
            continue;
        const int32 shown =
            FireCollected(type, found, player, acting, other, third, yes, no, amount, extra, islandID, hid, 0, true);
        // FireMessage shows messages for the local player only, so at most one pass of the loop
        // can yield an ID.
        if (result == -1)
            result = shown;
    }
    return result;
}

// Raises the message for a quest event towards a single player. Hidden quests and IDs that are not
// listed stay silent.
int32 CThirdPartyData::HandleQuestAction(int32 player, int32 type, int32 questOwner, int32 questID,
                                         const std::vector<int32>& yes, const std::vector<int32>& no)
{
    const CQuestInstance* quest = FindListedQuestInstance(questID);
    if (!quest || quest->m_HideQuest || !FindPlayer(m_PlayerID))
        return -1;
    bool hasStandard = false;
    const CQuestDataContainer* definition = quest->GetDefinition();
    const int32 guid = definition ? definition->GetStandardGUID(hasStandard) : 0;
    const int32 questGUID = hasStandard ? guid : 0;
    // The type has to change before the list is fetched, since the FUNCTION_ types have lists of
    // their own.
    if (quest->IsAmountChoiceQuest())
        type = QuestTypeForAmountChoice(type);
    CThirdPartyMessageList* list = GetList(type);
    if (!list || !list->m_Active)
        return -1;
    const int32 level = GetReputationLevel(type, player);
    std::vector<CThirdPartyMessage*> found;
    int32 acting = questOwner;
    int32 other = player;
    list->Collect(GetExecutorRole(acting, other, player), level, questGUID, 0, 0, 0, 0, found);
    // The first search treats the quest owner as acting; if it finds nothing, the roles are
    // swapped. With party 5 as quest owner and player 0 the role goes from Self to Player. Quests
    // without a standard GUID get no second search.
    if (found.empty() && questGUID != 0) {
        acting = player;
        other = questOwner;
        list->Collect(GetExecutorRole(acting, other, player), level, questGUID, 0, 0, 0, 0, found);
    }
    // Here the last ID counts: the quest ID makes FireMessage call CloseQuestMessages before each
    // new message of this quest.
    return FireCollected(type, found, player, acting, other, -1, yes, no, 0, {}, -1, 0, questID, false);
}

// Works like step 5 of HandlePlayerAction, but the treaty and the profile GUID also take part in
// the match, and the type is used as given.
int32 CThirdPartyData::HandleTreatyAction(int32 type, int32 acting, int32 other, int32 treaty, int32 third,
                                          int32 amount, const std::vector<int32>& yes, const std::vector<int32>& no,
                                          int32 profileGUID)
{
    CThirdPartyMessageList* list = GetList(type);
    if (!list || !list->m_Active || !FindPlayer(m_PlayerID))
        return -1;
    int32 result = -1;
    for (int32 player = 0; player < kPlayerCount; ++player) {
        if (!IsKnown(player, type))
            continue;
        std::vector<CThirdPartyMessage*> found;
        if (!list->Collect(GetExecutorRole(acting, other, player), GetReputationLevel(type, player), 0, profileGUID,
                           treaty, 0, 0, found))
            continue;
        const int32 shown =
            FireCollected(type, found, player, acting, other, third, yes, no, amount, {}, -1, 0, 0, true);
        if (result == -1)
            result = shown;
    }
    return result;
}

int32 CThirdPartyData::OnCityStatusReached(int32 acting, int32 other, int32 level, int32 islandID)
{
    CThirdPartyMessageList& list = m_Lists[Type::CITYSTATUS_REACHED];
    if (!list.m_Active || !FindPlayer(m_PlayerID))
        return -1;
    int32 result = -1;
    CThirdMessageList* window = MessageWindow();
    for (int32 player = 0; player < kPlayerCount; ++player) {
        if (!IsKnown(player, Type::CITYSTATUS_REACHED))
            continue;
        std::vector<CThirdPartyMessage*> found;
        if (!list.Collect(GetExecutorRole(acting, other, player),
                          GetReputationLevel(Type::CITYSTATUS_REACHED, player), 0, 0, 0, 0, level, found))
            continue;
        // The definitions are fired here and not through FireCollected, because each message shown
        // needs its city status set by its own ID and FireCollected reports just one.
        for (CThirdPartyMessage* definition : found) {
            const int32 shown = FireMessage(definition, Type::CITYSTATUS_REACHED, player, acting, other, -1, {}, {}, 0,
                                            {}, islandID, 0, 0);
            if (shown != -1 && result == -1)
                result = shown;
            if (shown != -1 && window)
                window->SetCityStatus(shown, level);
        }
    }
    return result;
}

// Matches the definitions against the GUID of the object built, so the object must still be found
// under its HID.
int32 CThirdPartyData::OnObjectBuilt(int32 builder, int32 hid, int32 islandID)
{
    CThirdPartyMessageList& list = m_Lists[Type::OBJECT_BUILD];
    CWorldManager* world = World();
    const CHandle* object = world && hid != 0 ? GetHandleByHID(hid, world) : nullptr;
    if (!list.m_Active || !FindPlayer(m_PlayerID) || !IsLivingObject(object))
        return -1;
    int32 result = -1;
    for (int32 player = 0; player < kPlayerCount; ++player) {
        if (!IsKnown(player, Type::OBJECT_BUILD))
            continue;
        std::vector<CThirdPartyMessage*> found;
        if (!list.Collect(GetExecutorRole(builder, -1, player), GetReputationLevel(Type::OBJECT_BUILD, player), 0, 0,
                          0, object->m_GUID, 0, found))
            continue;
        // The match treats the builder as acting with no target, while the message names the owner
        // as active and the builder as passive. If player 0 builds, party 5 looks under the role
        // Player but speaks as the active one.
        const int32 shown = FireCollected(Type::OBJECT_BUILD, found, player, m_PlayerID, builder, -1, {}, {}, 0, {},
                                          islandID, hid, 0, true);
        if (result == -1)
            result = shown;
    }
    return result;
}

int32 CThirdPartyData::FireScenarioMessage(int32 player, int32 value)
{
    CThirdPartyMessageList* list = GetList(Type::SCENARIO);
    if (!list || !list->m_Active || !FindPlayer(m_PlayerID) || !FindPlayer(player))
        return -1;
    // The player stands on both sides, so the role is Self if this data is the player's own and
    // Third otherwise.
    CThirdPartyMessage* definition = list->FindFirst(GetExecutorRole(player, player, player),
                                                     GetReputationLevel(Type::SCENARIO, player), 0, value);
    if (!definition)
        return -1;
    // The given player decides which definition is found, but it fires for the local player, whose
    // call count and reaction are concerned.
    return FireMessage(definition, Type::SCENARIO, LocalPlayer(), player, player, -1, {}, {}, 0, {}, -1, 0, 0);
}

int32 CThirdPartyData::OnQuestFinishedByProfile(int32 acting, int32 profileGUID, int32 third)
{
    CThirdPartyMessageList& list = m_Lists[Type::QUEST_FINISHED_PROFILE];
    if (!list.m_Active || !FindPlayer(m_PlayerID))
        return -1;
    int32 result = -1;
    for (int32 player = 0; player < kPlayerCount; ++player) {
        if (!IsKnown(player, Type::QUEST_FINISHED_PROFILE))
            continue;
        std::vector<CThirdPartyMessage*> found;
        // With -1 as the target the role None cannot occur: an acting owner is Self, an acting
        // player is Player and anyone else is Third.
        if (!list.Collect(GetExecutorRole(acting, -1, player), GetReputationLevel(Type::QUEST_FINISHED_PROFILE, player),
                          0, profileGUID, 0, 0, 0, found))
            continue;
        const int32 shown = FireCollected(Type::QUEST_FINISHED_PROFILE, found, player, acting, -1, third, {}, {}, 0, {},
                                          -1, 0, 0, true);
        if (result == -1)
            result = shown;
    }
    return result;
}

// Runs in the order last action, small talk, parts, ships. Small talk depends on the action worked
// out just before it.
void CThirdPartyData::Update()
{
    const int32 local = LocalPlayer();
    // 1.
    if (IsWindowShown("DIPLOMACYMENU")) {
        // The open diplomacy menu outranks trading, and trading outranks a selected kontor. If
        // none of them applies, the previous action stays and still decides the kind of talk.
        m_LastLocalAction = Type::DIPLOMACY_MENU_SELECTED;
    } else if (g_GameEngine && g_GameEngine->m_TradeFlag) {
        m_LastLocalAction = Type::TRADING_MENU_ACTIVATED;
    } else if (CWorldManager* world = World()) {
        const CBaseObject* selected = world->GetFirstSelected();
        if (selected && world->IsKontorAsset(selected->m_GUID))
            m_LastLocalAction = Type::ACTIVATE_KONTOR;
    }
    // 2.
    int32 talk = Type::NONE;
    const CThirdMessageList* window = MessageWindow();
    CWorldManager* world = World();
    CThirdPartyManager* manager = world ? world->GetThirdPartyManager() : nullptr;
    // Talk is due only with an empty message window, a selected player and the manager's consent.
    if (window && window->GetMessageCount() == 0 && window->m_SelectedPlayerID != -1 && manager &&
        manager->IsSmallTalkDue()) {
        if (m_LastLocalAction == Type::ACTIVATE_KONTOR)
            talk = Type::KONTOR_TALK;
        else if (m_LastLocalAction == Type::DIPLOMACY_MENU_SELECTED)
            talk = Type::DIPLOMACY_TALK;
        else if (m_LastLocalAction == Type::TRADING_MENU_ACTIVATED)
            talk = Type::TRADING_TALK;
    }
    // 3. Small talk is the local player's alone: the C library decides.
    if (Now() > m_LastLocalActionTime && std::abs(Platform::CrtRand()) % 100 == 0) {
        // The flag makes FireMessage treat whatever is raised in this call as local, so among
        // several machines its state changes are posted. It must be cleared right after, or later
        // events would be posted too.
        m_RaisingSmallTalk = true;
        if (HandlePlayerAction(talk, local, m_PlayerID) != -1)
            m_LastLocalActionTime = Now();
        m_RaisingSmallTalk = false;
    }
    // 4. The parts run once per game second, also in a human's own data,
    // which updates every tick.
    if (Now() % 1000 == 0) {
        if (m_Wares)
            m_Wares->Update();
        if (m_Diplomacy)
            m_Diplomacy->Update();
        if (m_ShipTrade)
            m_ShipTrade->Update();
    }
    // 5.
    UpdateShipProduction();
}

// Spawns at most one ship per call for an owner whose profile has a ship spawner, and only while
// the owner has fewer free ships than its limit.
void CThirdPartyData::UpdateShipProduction()
{
    if (Now() < m_NextShipProductionTime)
        return;
    const CPlayer* owner = FindPlayer(m_PlayerID);
    const CProfileDataContainer* profile = owner ? owner->GetProfileData() : nullptr;
    const CProfileDataShipSpawner* spawner = profile ? profile->GetShipSpawner() : nullptr;
    CWorldManager* world = World();
    if (!spawner || !world)
        return;
    // The level stays between 7 and 10: an average of 5 counts as 7, one of 12 as 10.
    const int32 level = std::clamp(std::max(world->GetAverageResidentLevel(false), kLowestShipLevel), 0, 10);
    const ProfileShipRange& range = spawner->GetShipsPerLevel(level);
    int32 best = 0;
    for (int32 id = 0; id < 8; ++id)
        if (const CPlayer* player = FindPlayer(id); player && player->IsActive())
            best = std::max(best, player->CountFreeShips());
    // With a minimum of 2, a maximum of 6 and 50 percent, a best fleet of 10 gives 5, one of 20 is
    // cut to 6 and one of 2 is raised to 2. The maximum is applied last and so wins over the
    // minimum.
    const int32 limit = std::min(std::max(range.m_Min, best * spawner->GetShipPercentageToBestPlayer() / 100), range.m_Max);
    // Leaves without moving the timer, so the test is repeated on each update and a lost ship can
    // be replaced as soon as the count drops.
    if (owner->CountFreeShips() >= limit)
        return;
    // Set before the building and the draw are checked, so an attempt that yields no ship also
    // waits a full interval.
    m_NextShipProductionTime = Now() + spawner->GetShipSpawnIntervall();
    // Ships come out of the party's home object; without one that has a building property none is
    // spawned.
    CBaseObject* building = GetHandleByHID(world->GetHomeObject(m_PlayerID), world);
    CPropertyBuilding* property =
        building && !building->IsEngineObject()
            ? dynamic_cast<CPropertyBuilding*>(building->GetProperty(PROPERTYTYPE_BUILDING))
            : nullptr;
    CQuestManager* quests = world->GetQuestManager();
    if (!property || !quests)
        return;
    const TransActionItem ship =
        quests->GetRewardPoolManager().DrawReward(spawner->GetShipSpawnPool(), std::max(level, kLowestShipLevel),
                                                  kShipDrawClass, {});
    // An empty draw has GUID 0 and spawns nothing.
    if (ship.ItemGUID != 0)
        property->SpawnUnit(ship.ItemGUID, 0, m_PlayerID, kShipSpawnMode);
}
