/*
 * Keeps one player's side of the game: resources, treaties, reputation, met players, counters,
 * statistics and running cataclysms. Relations lie in arrays indexed by the other player's ID, so
 * each side stores its own view, and methods such as SetFoundPlayer reach the other side through
 * OtherPlayer. SetProfile and SetType decide whether the player has an AI profile or a human's own
 * third party data, and much of the diplomacy depends on which it is. Update drives the periodic
 * work. Serialize reads type and profile before the values that depend on them. The alliance masks
 * are shared by the whole process.
 */
#include "Game/Player.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/Cataclysm.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/HUDServices.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/SaveShapes.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDataGroups.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/QuestDataQuest.h"
#include "engine/base/InOut.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "online/OnlineServices.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Process-wide: one word per player id 0..31.
uint32 s_AllianceMasks[32] = {};

// Nations the player code tests.
constexpr int32 kNationPlayers = 0;
constexpr int32 kNationOrient = 1;
// CountEnemies leaves this nation out, and a computer player of it sends no first-contact message
// to the local player.
constexpr int32 kNationAtWarWithAll = 5;
constexpr int32 kNationKnownToAll = 15;
constexpr int32 kNationEmperor = 16;
constexpr int32 kNationSultan = 17;
// Game types whose deactivated players keep their objects.
constexpr int32 kKeepObjectsGameType1 = 1;
constexpr int32 kKeepObjectsGameType2 = 2;
// Player actions sent to the third parties.
constexpr int32 kActionPlagueEnded = 46;
constexpr int32 kActionTitleBought = 199;
constexpr int32 kActionPartyUsed = 206;
// Game messages of the world manager.
constexpr int32 kMessagePlayersMet = 25;
constexpr int32 kMessageReputationRose = 54;
constexpr int32 kMessageFirstContact = 303522;
constexpr int32 kMessageOwnPlagueEnded = 301005;
constexpr int32 kMessagePlagueEnded = 301006;
// Statistic value types the player reports.
constexpr int32 kStatisticTreaty = 16;
constexpr int32 kStatisticTributePaid = 20;
constexpr int32 kStatisticTributeReceived = 21;
constexpr int32 kExploreRadius = 10;
// These masks carry one bit per treaty status, which TreatyInMask tests. Without a special entry
// in the profile, just the alliance treaty (not the pact) makes a friend and just war makes a
// rival.
constexpr int32 kDefaultFriendlyMask = 1 << TREATY_ALLIANCETREATY;
constexpr int32 kDefaultHostileMask = 1 << TREATY_WAR;

// Guards the per-player arrays, so an ID such as -1 for nobody ends in a default value instead of
// an access outside the array.
bool IsPlayerIndex(int32 id) { return id >= 0 && id < CPlayer::kPlayerCount; }

bool IsAllianceStatus(int32 status) { return status == TREATY_ALLIANCETREATY || status == TREATY_ALLIANCEPACT; }

// The level a treaty belongs to.
int32 TreatyLevel(int32 treaty)
{
    // A pact shares the level of its treaty; war and other values give 0. SetTreatyStatus compares
    // the result with GetReputationLevel, so both have to use the same scale of 0 to 3.
    if (treaty == TREATY_PEACETREATY || treaty == TREATY_PEACEPACT)
        return 1;
    if (treaty == TREATY_TRADETREATY || treaty == TREATY_TRADEPACT)
        return 2;
    if (IsAllianceStatus(treaty))
        return 3;
    return 0;
}

const CProfileDataContainer* FindProfile(int32 guid)
{
    CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    return profiles ? profiles->FindByGUID(guid) : nullptr;
}

CZQStringW TextOf(int32 guid)
{
    CGUICore* gui = CGUICore::GetInstance();
    CTextEngine* texts = gui ? gui->GetTextEngine() : nullptr;
    return texts ? texts->GetText(static_cast<uint32>(guid)) : CZQStringW();
}

// Entry 17 plays the quest-solved sound, any other value the third-party-connected sound.
// NoteQuestSolved passes 17, SetUsingPlayer 18.
void PlayUISound(int32 entry)
{
    if (!g_Balancing || !CSoundManager::HasInstance())
        return;
    const SBalancingUISounds* sounds = g_Balancing->GetUISounds();
    const int32 id = entry == 17 ? sounds->m_SolveQuest : sounds->m_ThirdPartyConnected;
    CSoundManager::GetInstance()->PlayUISound(id);
}

// The profile statistics of the local player, or null.
CGameStats* ProfileStats()
{
    // The result points into the current profile's own record, so what is written through it
    // outlasts this game's statistics object.
    CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    CPlayerProfile* profile = profiles ? profiles->FindProfile(profiles->GetCurrentProfileID()) : nullptr;
    return profile ? &profile->m_GameStats : nullptr;
}

// The mission kind of a quest, 0 without quest data.
int32 MissionOf(const CQuestInstance* quest)
{
    // Missing quests and missions out of range share slot 0, so the result can index the mission
    // arrays without a further test.
    const int32 mission = quest ? quest->GetMission() : 0;
    return mission >= 0 && mission < CPlayer::kMissionCount ? mission : 0;
}
} // namespace

// --- Construction ------------------------------------------------------------------

CPlayer::CPlayer(CGameEngine* gameEngine, int32 playerID) : m_PlayerID(playerID), m_GameEngine(gameEngine)
{
    m_Name = CZQStringW("Player");
    for (int32 i = 0; i < kPlayerCount; ++i) {
        // A new player holds a trade treaty with everyone, and a reputation of 5000, which
        // GetReputation reports as 50 because the array stores hundredths.
        m_TreatyStatus[i] = TREATY_TRADETREATY;
        m_Reputation[i] = 5000;
        m_FoundPlayer[i] = s_AllPlayersKnown ? 1 : 0;
        // -1 stands for no offer, since 0 could be a treaty value.
        m_OfferTreaty[i] = -1;
        m_OfferID[i] = -1;
    }
    for (int32 i = 0; i < kResourceCount; ++i)
        SetResource(i, 0);
    m_selectionGroupManager = new CSelectionGroupManager(m_GameEngine);
    // The behaviour object holds its own copy of the ID; Serialize has to renew it after loading
    // for the same reason.
    m_DiplomacyBehaviour.m_PlayerID = playerID;
}

CPlayer::~CPlayer()
{
    delete m_KIProfile;
    m_KIProfile = nullptr;
    delete m_OwnThirdPartyData;
    m_OwnThirdPartyData = nullptr;
    m_GlobalGUIDUpgrades.clear();
    delete m_selectionGroupManager;
    m_selectionGroupManager = nullptr;
    // The vector owns its cataclysms through plain pointers, so clearing it without deleting them
    // would leak.
    for (CCataclysmObjects* cataclysm : m_CurrentCataclysms)
        delete cataclysm;
    m_CurrentCataclysms.clear();
}

// Resets just the end status and the player and time of the last attack; resources, treaties and
// the other members stay.
void CPlayer::ReInit()
{
    m_GameEndStatus = 0;
    m_LastAttackingPlayer = -1;
    m_LastAttackTime = 0;
}

int32 CPlayer::Now() const { return m_GameEngine ? m_GameEngine->GetGameTime() : 0; }

// A true result also proves that m_GameEngine is set. SetTreatyStatus and WriteDebugInfo use the
// engine after this test without checking it again.
bool CPlayer::IsLocalPlayer() const { return m_GameEngine && m_GameEngine->m_CurPlayerID == m_PlayerID; }

CPlayer* CPlayer::OtherPlayer(int32 id) const { return m_GameEngine ? m_GameEngine->GetPlayer(id) : nullptr; }

CWorldManager* CPlayer::World() const { return m_GameEngine ? m_GameEngine->GetWorldManager() : nullptr; }

int32 CPlayer::GetStatisticDifficulty() const { return m_GameEngine ? m_GameEngine->GetEffectiveDifficulty() : 0; }

void CPlayer::SendPlayerAction(int32 action, int32 from, int32 to) const
{
    // Without a game, world or third party manager the action is dropped, so callers need no test
    // of their own.
    CWorldManager* world = World();
    CThirdPartyManager* parties = world ? world->GetThirdPartyManager() : nullptr;
    if (parties)
        parties->SendPlayerAction(action, from, to);
}

// --- Identity and profile ------------------------------------------------------------

void CPlayer::SetActive(bool active)
{
    // Repeating the current state does nothing, so the data is not initialised again and the
    // objects are not removed twice.
    if (active == m_IsPlayerActive)
        return;
    if (active) {
        m_IsPlayerActive = true;
        EnsureOwnThirdPartyData();
        m_DiplomacySuccessBonus = 0;
        // The talent trees are built at the player's first update (nation 0).
        return;
    }
    m_IsPlayerActive = false;
    const CFixedVector3 nowhere;
    // Makes the others forget this player. For a mutual meeting the call on the other player also
    // clears the flag on this side.
    for (int32 i = 0; i < kPlayerCount; ++i) {
        CPlayer* other = OtherPlayer(i);
        if (other && other != this)
            other->SetFoundPlayer(m_PlayerID, nowhere, false);
    }
    // Catches what the loop leaves: if this player knew someone who did not know it, the call
    // above returned early and the flag here is still set.
    std::fill(std::begin(m_FoundPlayer), std::end(m_FoundPlayer), 0);
    if (!m_GameEngine)
        return;
    m_GameEngine->RemovePlayerMessages(m_PlayerID);
    // For these two game types the return also skips the replacement of the script engine, not
    // just the removal of objects.
    if (m_GameEngine->m_GameType == kKeepObjectsGameType1 || m_GameEngine->m_GameType == kKeepObjectsGameType2)
        return;
    if (CWorldManager* world = World())
        world->RemovePlayerObjects(m_PlayerID);
    if (CKIControlEngine* ai = m_GameEngine->GetKIControlEngine())
        ai->ReplaceScriptEngine(m_PlayerID);
}

void CPlayer::SetType(int32 type)
{
    // The type is stored first because EnsureOwnThirdPartyData tests it and would do nothing under
    // the old one.
    m_Type = type;
    if (type == PLAYERTYPE_HUMAN) {
        EnsureOwnThirdPartyData();
    } else {
        delete m_OwnThirdPartyData;
        m_OwnThirdPartyData = nullptr;
    }
}

void CPlayer::EnsureOwnThirdPartyData()
{
    if (m_Type != PLAYERTYPE_HUMAN)
        return;
    // The object is reused but initialised on each call, so it follows a changed profile GUID.
    if (!m_OwnThirdPartyData)
        m_OwnThirdPartyData = new CThirdPartyData();
    m_OwnThirdPartyData->Init(m_PlayerID, m_ProfileGUID);
}

// Binds the player to a profile. The GUID is stored even when it names no profile; nation and type
// then stay as they were. An AI-controlled type gets its CKIProfile here, on which the reputation
// and ice age methods depend.
void CPlayer::SetProfile(int32 profileGUID)
{
    m_ProfileGUID = profileGUID;
    const CProfileDataContainer* profile = FindProfile(profileGUID);
    const CProfileDataStandard* standard = profile ? profile->GetStandard() : nullptr;
    if (standard) {
        m_NationID = standard->GetNation();
        // Must come before the type test below, since the profile may turn the player into an
        // AI-controlled one or into a human.
        SetType(standard->GetPlayerType());
        if (m_GameEngine && m_GameEngine->HasRenderLink() && !standard->GetSymbolTexture().IsEmpty())
            m_GameEngine->SetRenderCoatOfArms(m_PlayerID, standard->GetSymbolTexture());
    }
    if (m_Type >= PLAYERTYPE_COMPUTER && m_Type <= PLAYERTYPE_NEUTRAL) {
        if (!m_KIProfile)
            m_KIProfile = new CKIProfile();
        // Unforced, so binding the same profile again leaves relations and third party data alone;
        // the reputations below are reset in either case.
        m_KIProfile->SetProfile(m_PlayerID, profileGUID, false);
        const CProfileDataReputation* reputation = profile ? profile->GetReputation() : nullptr;
        // Profile data gives whole points and the array stores hundredths: a start reputation of
        // 40 becomes 4000. Without reputation data the players start at 0.
        const int32 start = reputation ? reputation->GetStartReputation() * 100 : 0;
        std::fill(std::begin(m_Reputation), std::end(m_Reputation), start);
    }
    if (m_KIProfile && standard) {
        // Without a GUI the text is empty, and SetName then keeps the existing name.
        SetName(TextOf(standard->GetGUID()));
        m_ProfileNameText = standard->GetGUID();
        SetSymbol(standard->GetSymbol());
        m_ProfileDescriptionText = standard->GetDescription();
    }
}

// Runs in two rhythms. Talents and the player's own third party data are updated on each call; the
// rest runs when the game time is an exact multiple of 1000, so 3000 goes on and 2500 stops.
// Players from kMapPlayerCount upwards stop before the disasters.
void CPlayer::Update()
{
    // 1.
    if (m_NationID == kNationPlayers) {
        // The trees are built at the first update of an active player of
        // nation 0 (its nation may be set after its activation); a savegame
        // brings its own, so a running and a loaded game agree.
        if (m_TalentManager.GetTrees().empty())
            m_TalentManager.Init(this);
        m_TalentManager.UpdateAvailability();
    }
    // A player's own third party data (a human's) follows the GUI every tick.
    if (m_OwnThirdPartyData)
        m_OwnThirdPartyData->Update();
    // 2.
    if (!m_GameEngine || m_GameEngine->GetGameTime() % 1000 != 0)
        return;
    // 3.
    if (!m_OwnThirdPartyData && m_KIProfile && m_KIProfile->m_ThirdPartyData)
        m_KIProfile->m_ThirdPartyData->Update();
    if (CKIControlEngine* ai = m_GameEngine->GetKIControlEngine())
        if (CAIComputer* computer = ai->GetComputerPlayer(m_PlayerID))
            computer->Update();
    // 4.
    if (m_PlayerID >= kMapPlayerCount)
        return;
    // 5.
    if (m_FireEnabled && g_GameCreateParameters.IsDisasterEnabled(kDisasterFireBit))
        CheckHouseDamage();
    if (m_PlagueEnabled && g_GameCreateParameters.IsDisasterEnabled(kDisasterPlagueBit))
        CheckHouseInfection();
    // 6.
    for (size_t i = m_CurrentCataclysms.size(); i-- > 0;) {
        // Walking backwards keeps the erase below harmless: with three entries, erasing index 1
        // moves the old index 2 there, which has already been updated.
        CCataclysmObjects* cataclysm = m_CurrentCataclysms[i];
        // A result of 1 means the cataclysm is over and may be reported, deleted and removed.
        if (cataclysm->Update() != 1)
            continue;
        if (cataclysm->GetType() == CCataclysmObjects::CLASS_PLAGUE) {
            // Read before the object is deleted, as both the action and the message need the
            // island.
            const int32 island = cataclysm->GetIslandID();
            CWorldManager* world = World();
            if (CThirdPartyManager* parties = world ? world->GetThirdPartyManager() : nullptr)
                parties->SendPlayerAction(kActionPlagueEnded, m_PlayerID, -1, -1, {}, {}, 0, {}, island);
            QueueCataclysmMessage(IsLocalPlayer() ? kMessageOwnPlagueEnded : kMessagePlagueEnded, island, 0);
        }
        delete cataclysm;
        m_CurrentCataclysms.erase(m_CurrentCataclysms.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

CProfileDataContainer* CPlayer::GetProfileData() const
{
    CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    if (!profiles)
        return nullptr;
    // The AI profile goes first and uses the GUID it was bound with. A player without one gets a
    // profile only as a human, otherwise null, which callers have to expect.
    if (m_KIProfile)
        return profiles->FindByGUID(m_KIProfile->m_ProfileGUID);
    return m_Type == PLAYERTYPE_HUMAN ? profiles->FindByGUID(m_ProfileGUID) : nullptr;
}

CThirdPartyData* CPlayer::GetThirdPartyData() const
{
    // A human's own data hides that of an AI profile. The result is null for a player with
    // neither.
    if (m_OwnThirdPartyData)
        return m_OwnThirdPartyData;
    return m_KIProfile ? m_KIProfile->m_ThirdPartyData : nullptr;
}

void CPlayer::SetColor(uint32 argb)
{
    m_Color = argb;
    if (!m_GameEngine)
        return;
    // Splits the packed ARGB value into the red, green, blue, alpha order of the renderer, scaled
    // to 0..1: 0xFF804000 becomes about 0.5, 0.25, 0 and 1.
    const float rgba[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
    m_GameEngine->SetRenderPlayerColor(m_PlayerID, rgba);
}

void CPlayer::SetName(const CZQStringW& name)
{
    // An empty name may not replace an existing one, so a profile text that cannot be found leaves
    // the player named.
    if (name.IsEmpty() && !m_Name.IsEmpty())
        return;
    m_Name = name;
}

CZQStringW CPlayer::GetDescriptionText() const
{
    return m_Type == PLAYERTYPE_HUMAN ? m_Description : TextOf(m_ProfileDescriptionText);
}

void CPlayer::SetSymbol(int32 symbolGUID)
{
    m_symbolGUID = symbolGUID;
    // Cleared first, so a symbol missing from the emblem list ends with no texture instead of the
    // former one.
    m_symbolTextureFileName = CZQString();
    if (!g_Balancing)
        return;
    for (const SBalancingPlayerEmblem& emblem : *g_Balancing->GetPlayerEmblems()) {
        // Ends the search once a file name is found. An emblem that matches but has an empty file
        // name does not stop it, so a later duplicate can still supply one.
        if (!m_symbolTextureFileName.IsEmpty())
            break;
        if (emblem.m_IconGUID == symbolGUID)
            m_symbolTextureFileName = emblem.m_TextureFileName;
    }
}

void CPlayer::SetMorale(int32 minMorale, int32 maxMorale)
{
    m_minMorale = std::clamp(minMorale, 1, 5);
    m_maxMorale = std::clamp(maxMorale, 1, 5);
}

void CPlayer::NoteAttack(int32 attackerHID)
{
    m_LastAttackTime = Now();
    // Holds the attacker's object, not the object that was hit; the owner below is looked up from
    // the same HID.
    m_LastAttackedHID = attackerHID;
    CWorldManager* world = World();
    // The owner is stored at once, as the attacking object may be gone when someone asks later.
    m_LastAttackingPlayer = world ? world->GetObjectOwner(attackerHID) : -1;
}

void CPlayer::SetUsingPlayer(int32 player)
{
    if (player == m_UsingPlayer)
        return;
    m_UsingPlayer = player;
    // -1 means that nobody uses the party any more. Such a release is stored but sends no action.
    if (player != -1)
        SendPlayerAction(kActionPartyUsed, player, m_PlayerID);
    if (m_GameEngine && player == m_GameEngine->m_CurPlayerID)
        PlayUISound(18);
}

bool CPlayer::IsAttackable() const
{
    if (m_Type == PLAYERTYPE_HUMAN)
        return true;
    const CProfileDataContainer* profile = GetProfileData();
    const CProfileDataStandard* standard = profile ? profile->GetStandard() : nullptr;
    // A player without standard profile data counts as attackable; the profile has to forbid it
    // expressly.
    return !standard || standard->GetIsAttackable();
}

bool CPlayer::IsPlainNeutral() const
{
    // Neutral players of these three nations are treated as special and do not count as plain.
    return m_Type == PLAYERTYPE_NEUTRAL && m_NationID != kNationKnownToAll && m_NationID != kNationEmperor &&
           m_NationID != kNationSultan;
}

int32 CPlayer::GetWaresTraded(int32 player) const { return IsPlayerIndex(player) ? m_WaresTraded[player] : 0; }

int32 CPlayer::AddWaresTraded(int32 player, int32 amount)
{
    if (!IsPlayerIndex(player))
        return 0;
    m_WaresTraded[player] += amount;
    // Returns the new running total with that player, not the amount added.
    return m_WaresTraded[player];
}

// --- Alliance masks ------------------------------------------------------------------

void CPlayer::UpdateAllianceMask()
{
    if (m_PlayerID < 0 || m_PlayerID >= 32)
        return;
    // The player's own bit is set from the start. Player 2 allied with player 5 gets 4 + 32 = 36.
    // The mask is a copy of m_TreatyStatus, so whoever changes the statuses has to call this
    // again.
    uint32 mask = 1u << m_PlayerID;
    for (int32 i = 0; i < kPlayerCount; ++i)
        if (i != m_PlayerID && IsAllianceStatus(m_TreatyStatus[i]))
            mask |= 1u << i;
    s_AllianceMasks[m_PlayerID] = mask;
}

uint32 CPlayer::GetAllianceMask(int32 player) { return player >= 0 && player < 32 ? s_AllianceMasks[player] : 0; }

// --- Resources -------------------------------------------------------------------------

int64 CPlayer::GetResource(int32 index) const
{
    // Resources are stored in units of 1/1024 and the shift drops the fraction: raw 1536 reads as
    // 1. Index 0 is gold, 1 honour and 2 prestige, as GetPlayerCounter reads them.
    return index >= 0 && index < kResourceCount ? m_Resource[index] >> 10 : 0;
}

void CPlayer::SetResourceRaw(int32 index, int64 raw)
{
    if (index < 0 || index >= kResourceCount)
        return;
    // The same bound holds on both sides of zero, so AddResourceRaw can start from a value within
    // the limits.
    m_Resource[index] = std::clamp(raw, -kResourceLimit, kResourceLimit);
}

void CPlayer::SetResource(int32 index, int64 whole)
{
    if (index < 0 || index >= kResourceCount)
        return;
    // Multiplied as unsigned, because an overflow of signed numbers is undefined behaviour; the
    // clamp then works on the result.
    SetResourceRaw(index, static_cast<int64>(static_cast<uint64>(whole) * 1024));
    // Setting a positive amount of honour marks it as earned too, while setting 0, as the
    // constructor does, leaves the flag alone.
    if (index == 1 && whole > 0 && m_GameEngine)
        m_GameEngine->GetActivationManager()->m_isHonourEarned = true;
}

void CPlayer::AddResourceRaw(int32 index, int64 raw)
{
    if (index < 0 || index >= kResourceCount)
        return;
    // The old whole amount is taken before the member is overwritten, since BuyPrestigeTitles may
    // have to go back to it.
    const int64 old = m_Resource[index];
    const int64 oldWhole = old >> 10;
    // Added as unsigned, so an overflow wraps in a defined way. A wrapped sum shows by its sign:
    // two positive numbers giving zero or less can only mean overflow.
    const int64 sum = static_cast<int64>(static_cast<uint64>(old) + static_cast<uint64>(raw));
    // The wrapped sums first: a negative overflow wraps above +L and must
    // still saturate to the side of the addend.
    if (old > 0 && raw > 0 && sum <= 0)
        m_Resource[index] = kResourceLimit;
    else if (old <= 0 && raw < 0 && sum > 0)
        m_Resource[index] = -kResourceLimit;
    else
        m_Resource[index] = std::clamp(sum, -kResourceLimit, kResourceLimit);
    // Runs after the sum is stored, because the purchase reads m_Resource[2] afresh and writes the
    // remainder back.
    if (index == 2)
        BuyPrestigeTitles(oldWhole, raw);
}

void CPlayer::ShareHonourGain(int64 amount)
{
    // Also ends the recursion: the receivers get their share through AddResource, which calls this
    // method again for them, and as non-humans they stop here.
    if (m_Type != PLAYERTYPE_HUMAN)
        return;
    for (int32 i = 0; i < kPlayerCount; ++i) {
        CPlayer* other = OtherPlayer(i);
        // A human receiver would pass the honour on again: with a share
        // of 100 % two humans would hand it back and forth for ever.
        if (!other || other == this || other->m_Type == PLAYERTYPE_HUMAN)
            continue;
        // The giver loses nothing; each receiver gets its own percentage on top. A gain of 50 at
        // 30 % adds 15, while a gain of 3 adds 0 because the division drops the fraction.
        const CProfileDataContainer* profile = other->GetProfileData();
        const CProfileDataHonourUsage* usage = profile ? profile->GetHonourUsage() : nullptr;
        if (usage)
            other->AddResource(1, amount * usage->GetHonourPercentage() / 100);
    }
}

void CPlayer::AddResource(int32 index, int64 whole)
{
    if (index < 0 || index >= kResourceCount)
        return;
    AddResourceRaw(index, static_cast<int64>(static_cast<uint64>(whole) * 1024));
    // The extra steps below belong to honour alone. They also run just on this path: honour added
    // through AddResourceRaw is not shared and notes no action.
    if (index != 1)
        return;
    // Spending is noted by its sign, even if the balance was already at its limit.
    if (whole < 0)
        NoteActionUsed(PLAYERACTION_HONOURSPEND);
    if (whole <= 0)
        return;
    NoteActionUsed(PLAYERACTION_GOTHONOUR);
    ShareHonourGain(whole);
    if (m_GameEngine)
        m_GameEngine->GetActivationManager()->m_Changed = true;
    if (IsLocalPlayer()) {
        StartFirstTimeVisibleSequence("INFOBAR_HONOUR_ICON");
        StartFirstTimeVisibleSequence("DIPLOMACY_HONOUR_ICON");
    }
}

bool CPlayer::HoldsTitle(int32 guid) const
{
    // A title is held when the world counts its GUID for this player, so nobody holds a title
    // without a world.
    const CWorldManager* world = World();
    return IsPlayerIndex(m_PlayerID) && world && world->GetGuidCount(m_PlayerID, guid) != 0;
}

int32 CPlayer::GetTitlePrice(int32 guid) const
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    const CPropertyDataContainer* asset = assets ? assets->FindByGUID(guid) : nullptr;
    const CPropertyDataBuildCost* cost = asset ? asset->GetBuildCost() : nullptr;
    // -1 tells a title without cost data from one that is free; BuyPrestigeTitles skips it,
    // GetUnlockedLevelInfo shows it as 0.
    if (!cost)
        return -1;
    const auto upgrades = m_GlobalGUIDUpgrades.find(guid);
    // Upgrades that the player holds for this GUID can change the price, so two players may pay
    // differently for one title.
    const SFeatureList features =
        upgrades != m_GlobalGUIDUpgrades.end() && upgrades->second ? upgrades->second->GetFeatures() : SFeatureList();
    return cost->GetHonorCost(features);
}

void CPlayer::BuyPrestigeTitles(int64 oldWhole, int64 added)
{
    // Prestige cannot be reduced this way: the old whole amount is put back and just its fraction
    // is lost. A raw 5420 (5 whole) stays at 5120 however much is subtracted.
    if (added < 0) {
        m_Resource[2] = oldWhole * 1024;
        return;
    }
    if (!g_Balancing)
        return;
    // Works on a local balance in whole points, written back once at the end. With 360 points and
    // titles at 100 and 250, both are bought and 10 points remain.
    int64 c = m_Resource[2] >> 10;
    bool bought = false;
    const std::vector<int32>& titles = *g_Balancing->GetOrientTitles();
    for (size_t n = 0; n < titles.size(); ++n) {
        const int32 guid = titles[n];
        // Entry 0 is the starting title, which is never sold; GetUnlockedLevelInfo counts it as
        // held without a test.
        if (HoldsTitle(guid) || n == 0)
            continue;
        const int32 price = GetTitlePrice(guid);
        // A title that is too dear is passed over and the search goes on, so a cheaper one later
        // in the list can still be bought.
        if (price < 0 || c < price)
            continue;
        // This list is what the savegame keeps. Serialize restores the world's GUID counts from
        // it, so the two entries have to be made together.
        HonorAchievementGUIDs.push_back(guid);
        if (CWorldManager* world = World())
            world->ChangeGuidCount(m_PlayerID, guid, 1, false);
        c -= price;
        bought = true;
    }
    if (!bought)
        return;
    // One action covers the whole purchase, however many titles it brought.
    SendPlayerAction(kActionTitleBought, m_PlayerID, -1);
    // The fraction of a point is dropped here; without a purchase the return above keeps it.
    m_Resource[2] = c * 1024;
}

SUnlockedLevelInfo CPlayer::GetUnlockedLevelInfo() const
{
    SUnlockedLevelInfo info;
    if (!g_Balancing)
        return info;
    const std::vector<int32>& titles = *g_Balancing->GetOrientTitles();
    for (size_t n = 0; n < titles.size(); ++n) {
        // Counts the unbroken run from the start of the list. With entry 0, a held second and an
        // open third title at 300, the count is 2 and the next price 300; a title held after the
        // gap is not counted.
        if (n == 0 || HoldsTitle(titles[n])) {
            ++info.m_Count;
            info.m_LastGUID = titles[n];
            continue;
        }
        info.m_NextPrice = std::max(0, GetTitlePrice(titles[n]));
        break;
    }
    return info;
}

// --- Treaties ----------------------------------------------------------------------------

int32 CPlayer::GetTreatyStatus(int32 other) const { return IsPlayerIndex(other) ? m_TreatyStatus[other] : TREATY_WAR; }

bool CPlayer::IsPact(int32 other) const
{
    const int32 status = GetTreatyStatus(other);
    return status == TREATY_PEACEPACT || status == TREATY_TRADEPACT || status == TREATY_ALLIANCEPACT;
}

bool CPlayer::HasPactWith(int32 other) const { return IsPlayerIndex(other) && IsPact(other); }

// Changes this player's side of a treaty only; the other side needs its own call. Even an
// unchanged status renews the end time, and an index out of range still refreshes the view, the
// mask and the sieges.
void CPlayer::SetTreatyStatus(int32 other, int32 status, bool adjustReputation, int32 duration)
{
    if (IsPlayerIndex(other)) {
        const int32 old = m_TreatyStatus[other];
        const int32 now = Now();
        if (status != old) {
            m_CurrentTreatyStartTime[other] = now;
            const CPlayer* them = OtherPlayer(other);
            CWorldManager* world = World();
            // When both sides are set in turn, the first call finds the other side different and
            // reports the change. The second finds it equal and stays silent, so a treaty is
            // reported once.
            if (them && status != them->GetTreatyStatus(m_PlayerID) && world && world->GetThirdPartyManager())
                world->GetThirdPartyManager()->ReportTreatyChange(m_PlayerID, other, old, status);
            const CThirdPartyData* data = GetThirdPartyData();
            // m_TreatyStatus still holds the old value during this callback and the report above,
            // so receivers have to use the status passed to them.
            if (data && data->GetDiplomacy())
                data->GetDiplomacy()->OnTreatyChanged(other, old, status);
        }
        // Peace after a war opens the ice age for players with an AI profile. The comparison
        // relies on war being the lowest treaty value.
        if (old == TREATY_WAR && status > TREATY_WAR && m_KIProfile) {
            m_endOfLastWarTime = now;
            StartIceAge(other);
        }
        m_TreatyStatus[other] = status;
        // A pact without a duration gets the one from the balancing data. Other treaties keep 0.
        if ((status == TREATY_PEACEPACT || status == TREATY_TRADEPACT || status == TREATY_ALLIANCEPACT) && duration == 0 &&
            g_Balancing)
            duration = g_Balancing->GetDiplomacy()->m_DiplomacyPactDuration;
        // A duration of 0 makes the end time equal to now, so HasTreatyEnded is true at once for
        // such a treaty. A pact of 300 made at 1000 ends at 1300.
        m_TreatyEndTime[other] = now + duration;
        if (status == TREATY_WAR) {
            m_LastWarTime = now;
            if (adjustReputation)
                ResetReputation(other);
        } else if (adjustReputation) {
            // Reputation is moved just in the direction of the treaty change: a better treaty
            // raises a level that is too low, a worse one lowers a level that is too high. A level
            // that already fits stays.
            const int32 level = TreatyLevel(status);
            const int32 current = GetReputationLevel(other);
            if ((status > old && current < level) || (status < old && current > level))
                SetReputationToLevel(other, level);
        }
        if (status != old)
            AddStatistic(kStatisticTreaty, status, 1);
    }
    // The local player's screen is the one showing this data, and IsLocalPlayer has already made
    // sure that there is an engine.
    if (IsLocalPlayer())
        m_GameEngine->RefreshDiplomacyView();
    // Has to follow the change of m_TreatyStatus, from which the mask is built.
    UpdateAllianceMask();
    // Who counts as hostile may have changed on any island, so the sieges are worked out again
    // everywhere.
    if (CWorldManager* world = World())
        for (const auto& island : world->GetIslands())
            if (island.second)
                island.second->UpdateSieges();
}

// The end moment itself counts as ended. Testing the difference from now keeps the same meaning
// for end times that are already past.
bool CPlayer::HasTreatyEnded(int32 other) const { return IsPlayerIndex(other) && m_TreatyEndTime[other] - Now() <= 0; }

int32 CPlayer::GetTreatyDuration(int32 other) const
{
    return IsPlayerIndex(other) ? Now() - m_CurrentTreatyStartTime[other] : 0;
}

void CPlayer::StartIceAge(int32 other)
{
    if (!IsPlayerIndex(other) || !m_KIProfile)
        return;
    const CProfileDataContainer* profile = GetProfileData();
    const CProfileDataDiplomacy* diplomacy = profile ? profile->GetDiplomacy() : nullptr;
    // Stored as an absolute game time, so nothing has to count it down; IsInIceAge just compares
    // it with now. Without diplomacy data the old stop time stays.
    if (diplomacy)
        m_IceAgeStopTime[other] = Now() + diplomacy->GetIceAgeDuration();
}

bool CPlayer::IsInIceAge(int32 other) const { return IsPlayerIndex(other) && Now() < m_IceAgeStopTime[other]; }

void CPlayer::StartCallForHelp(int32 other)
{
    // Without balancing data the end equals now, so the call for help is never active.
    if (IsPlayerIndex(other))
        m_CallForHelpEndTime[other] =
            Now() + (g_Balancing ? g_Balancing->GetDiplomacy()->m_HelpToFightAgainstEnemyTime : 0);
}

bool CPlayer::IsCallForHelpActive(int32 other) const
{
    return IsPlayerIndex(other) && Now() < m_CallForHelpEndTime[other];
}

void CPlayer::SetTreatyOffer(int32 other, int32 treaty, int32 messageID)
{
    if (!IsPlayerIndex(other))
        return;
    m_OfferTreaty[other] = treaty;
    // The message ID is kept just for offers to the local player, whose message list uses it in
    // ClearTreatyOffer.
    if (m_GameEngine && other == m_GameEngine->m_CurPlayerID)
        m_OfferID[other] = messageID;
}

void CPlayer::SetTributeOrder(int32 other, int32 amount, int32 messageID)
{
    if (!IsPlayerIndex(other))
        return;
    if (m_GameEngine && other == m_GameEngine->m_CurPlayerID)
        m_OfferID[other] = messageID;
    m_TributeOrder[other] = amount;
    // Counts demands, not gold: withdrawing one with an amount of 0 leaves the count, and so does
    // ClearTreatyOffer.
    if (amount > 0)
        ++m_TributeOrderCount[other];
}

void CPlayer::ClearTreatyOffer(int32 other)
{
    if (!IsPlayerIndex(other))
        return;
    m_OfferTreaty[other] = -1;
    m_TributeOrder[other] = 0;
    // The message ID is not reset with the offer, because it is still needed here to find the
    // message.
    if (m_GameEngine && other == m_GameEngine->m_CurPlayerID && m_GameEngine->GetThirdMessageList())
        m_GameEngine->GetThirdMessageList()->ShowMessageByID(m_OfferID[other]);
}

int32 CPlayer::GetTreatyOffer(int32 other) const { return IsPlayerIndex(other) ? m_OfferTreaty[other] : -1; }

int32 CPlayer::GetTributeOrder(int32 other) const { return IsPlayerIndex(other) ? m_TributeOrder[other] : 0; }

void CPlayer::SetDemandedAssistance(int32 other, int32 enemy)
{
    if (IsPlayerIndex(other))
        m_DemandedAssistancePlayer[other] = enemy;
}

void CPlayer::NoteTributePaid(int32 amount, int32 other)
{
    if (!IsPlayerIndex(other))
        return;
    // Adds up the amounts in spite of its name: two payments of 500 give 1000. The payment is
    // entered in the statistics of both sides, but the gold itself is not moved here.
    m_TributePaidCount[other] += amount;
    AddStatistic(kStatisticTributePaid, 0, amount);
    if (CPlayer* them = OtherPlayer(other))
        them->AddStatistic(kStatisticTributeReceived, 0, amount);
}

bool CPlayer::IsDemandedAssistancePlayer(int32 other, int32 player) const
{
    return IsPlayerIndex(other) && m_DemandedAssistancePlayer[other] == player;
}

int32 CPlayer::GetRelation(int32 other) const
{
    if (!IsPlayerIndex(other))
        return 0;
    // A relation set in the game comes before the one from the profile. As 0 means not set, a
    // stored 0 falls through to the profile instead of forcing "Neutral".
    if (m_Relations[other] != 0)
        return m_Relations[other];
    if (!m_KIProfile)
        return 0;
    const CPlayer* them = OtherPlayer(other);
    // The profile's relation table is used towards computer players alone; humans and neutral
    // players get 0 here.
    if (them && them->m_Type == PLAYERTYPE_COMPUTER && them->m_KIProfile)
        return m_KIProfile->GetRelation(them->m_ProfileGUID);
    return 0;
}

namespace
{
// The friend (friendly) or rival mask of a profile's special profiles for another profile.
uint32 TreatyMask(const CProfileDataContainer* profile, int32 otherProfile, bool friendly)
{
    // Searches the special profiles for the other one; the first match supplies its friend or
    // rival mask, even if that is 0. Without a match the default masks apply.
    const CProfileDataRelationships* relations = profile ? profile->GetRelationships() : nullptr;
    if (relations)
        for (const ProfileSpecialProfile& entry : relations->GetSpecialProfiles())
            if (entry.m_Profile == otherProfile)
                return friendly ? entry.m_FriendState.m_Words[0] : entry.m_RivalState.m_Words[0];
    return friendly ? kDefaultFriendlyMask : kDefaultHostileMask;
}
} // namespace

bool CPlayer::IsFriendOf(int32 other) const { return TreatyInMask(other, true); }

bool CPlayer::IsEnemyOf(int32 other) const { return TreatyInMask(other, false); }

bool CPlayer::TreatyInMask(int32 other, bool friendly) const
{
    const CPlayer* them = OtherPlayer(other);
    // Friend and enemy exist just towards active players of nation 0, so a third party is neither
    // of the two.
    if (!them || !them->m_IsPlayerActive || them->m_NationID != kNationPlayers)
        return false;
    const int32 status = GetTreatyStatus(other);
    // Shifting comes before the bitwise and, so this reads bit number "status". With mask 10
    // (binary 1010), status 3 gives 1 and status 2 gives 0. The range test keeps the shift valid
    // for a mask of 8 statuses.
    return status >= 0 && status < 8 && (TreatyMask(GetProfileData(), them->m_ProfileGUID, friendly) >> status & 1) != 0;
}

int32 CPlayer::CountEnemies(bool occidentOnly) const
{
    int32 count = 0;
    for (int32 i = 0; i < kPlayerCount; ++i) {
        const CPlayer* them = OtherPlayer(i);
        // War is judged by this player's own entry; the other side's view is not asked.
        if (!them || them == this || !them->m_IsPlayerActive || m_TreatyStatus[i] != TREATY_WAR)
            continue;
        if (them->m_NationID == kNationAtWarWithAll || (occidentOnly && them->m_NationID != kNationPlayers))
            continue;
        ++count;
    }
    return count;
}

int32 CPlayer::CountAlliesInFirstEight() const
{
    int32 count = 0;
    for (int32 i = 0; i < 8; ++i) {
        const CPlayer* them = OtherPlayer(i);
        // Relies on the alliance treaty and pact being numbered above the trade pact; a new status
        // placed there would count as an alliance.
        if (them && them != this && them->m_IsPlayerActive && m_TreatyStatus[i] > TREATY_TRADEPACT)
            ++count;
    }
    return count;
}

bool CPlayer::HasForeignTroopsOnIsland(int32 other) const
{
    const CWorldManager* world = World();
    if (!world || !IsPlayerIndex(other) || !IsPlayerIndex(m_PlayerID))
        return false;
    for (const auto& entry : world->GetIslands()) {
        const CIsland* island = entry.second;
        if (!island)
            continue;
        // Either of the two building lists or residents make the island this player's own.
        // Residents are asked for the first eight players alone, hence the ID test before the
        // call.
        const bool settled = !island->GetBuildingList(4, m_PlayerID).empty() ||
                             !island->GetBuildingList(5, m_PlayerID).empty() ||
                             (m_PlayerID < 8 && island->GetResidentCount(m_PlayerID) > 0);
        // All three conditions must hold on the same island; troops of the other player on an
        // unsettled one do not count.
        if (settled && island->CountObjects(m_PlayerID) > 0 && island->GetCombatTroopCount(other) > 0)
            return true;
    }
    return false;
}

int32 CPlayer::GetTradePricePercent(int32 partner, int32 key, bool buying) const
{
    const CProfileDataContainer* profile = GetProfileData();
    const CProfileDataTrade* trade = profile ? profile->GetTrade() : nullptr;
    if (!trade)
        return 100;
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    // Keys below kProductCount are wares, the others are looked up as features. Only a feature
    // that is an item gets the item prices below.
    const CFeatureDataContainer* feature = key >= ::kProductCount && features ? features->GetFeature(key) : nullptr;
    int32 percent;
    if (feature && feature->GetItem())
        percent = buying ? trade->GetItemBuyPrice() : trade->GetItemSellPrice();
    else if (IsAllianceStatus(GetTreatyStatus(partner)))
        percent = buying ? trade->GetAllyBuyPrice() : trade->GetAllySellPrice();
    else
        percent = buying ? trade->GetBuyPrice() : trade->GetSellPrice();
    // The ware's own percentage multiplies the one chosen above: 120 % with a preferred price of
    // 80 gives 96. It applies to selling only, and -1 means that the profile sets none.
    if (!buying && key >= 0 && key < ::kProductCount && trade->GetPreferredWares().Has(key) &&
        trade->GetPreferredWareSellPrice() != -1)
        percent = percent * trade->GetPreferredWareSellPrice() / 100;
    // -1 is the profile's mark for no price given and becomes the plain 100 %.
    return percent == -1 ? 100 : percent;
}

// --- Reputation ------------------------------------------------------------------------------

int32 CPlayer::GetReputation(int32 other) const
{
    // Stored hundredths become whole points: 4250 reads as 42. -1 says that this player keeps no
    // reputation, as it has no AI profile.
    return m_KIProfile && IsPlayerIndex(other) ? m_Reputation[other] / 100 : -1;
}

int32 CPlayer::GetReputationLimit(const CProfileDataContainer* profile, int32 level)
{
    const CProfileDataReputation* reputation = profile ? profile->GetReputation() : nullptr;
    // Missing data gives a limit of 0. GetReputationLevel then finds even its highest limit met by
    // any reputation from 0 up.
    return reputation && level >= 0 && level <= 3 ? reputation->GetReputationLimit(level) : 0;
}

int32 CPlayer::GetReputationLevel(int32 other) const
{
    if (!m_KIProfile || !IsPlayerIndex(other))
        return -1;
    const CProfileDataContainer* profile = GetProfileData();
    const int32 reputation = m_Reputation[other] / 100;
    // Tests the highest limit first, so the first hit is the level. With limits of 25, 50 and 75,
    // a reputation of 60 fails at 75, passes at 50 (n = 1) and gives 2; below 25 the loop ends and
    // gives 0.
    for (int32 n = 2; n >= 0; --n)
        if (reputation >= GetReputationLimit(profile, n))
            return n + 1;
    return 0;
}

void CPlayer::NotifyReputationChanged(int32 other)
{
    const CThirdPartyData* data = GetThirdPartyData();
    if (data && data->GetDiplomacy())
        data->GetDiplomacy()->OnReputationChanged(other);
}

void CPlayer::ChangeReputation(int32 other, int32 delta)
{
    if (!IsPlayerIndex(other) || !m_ReputationEnabled)
        return;
    // The level is taken before and after the change, so messages go out when a limit is crossed
    // and not at each small step. Without an AI profile both are -1 and nothing is sent.
    const int32 before = GetReputationLevel(other);
    int32 r = m_Reputation[other] + delta;
    // Keeps the value from the minimum to one below the maximum: with a maximum of 10000 it ends
    // at 9999, which reads as 99. The upper bound is applied last and wins if the two conflict.
    r = std::max(r, m_ReputationMin);
    r = std::min(r, m_ReputationMax - 1);
    m_Reputation[other] = r;
    const int32 after = GetReputationLevel(other);
    if (CWorldManager* world = World(); world && after > before)
        world->SendGameMessage(kMessageReputationRose, other, m_PlayerID);
    if (after != before)
        NotifyReputationChanged(other);
}

void CPlayer::SetReputation(int32 value, int32 other)
{
    // Passes the difference on, so the bounds and messages of ChangeReputation apply here too. The
    // value is in hundredths and comes before the player in the parameter list.
    if (IsPlayerIndex(other))
        ChangeReputation(other, value - m_Reputation[other]);
}

void CPlayer::SetReputationToLevel(int32 other, int32 level)
{
    if (!m_KIProfile || !IsPlayerIndex(other) || level < 0 || level > 3 || !m_ReputationEnabled)
        return;
    const CProfileDataContainer* profile = GetProfileData();
    const int32 before = GetReputationLevel(other);
    // Moves the value just as far as needed. With limits of 25, 50 and 75, raising a reputation of
    // 40 to level 2 sets it to the limit of index 1, 50, stored as 5000. A value that already lies
    // between the two limits stays.
    const int32 r = m_Reputation[other] / 100;
    const int32 limit = GetReputationLimit(profile, level);
    if (r > limit)
        m_Reputation[other] = limit * 100;
    else if (level >= 1 && r <= GetReputationLimit(profile, level - 1))
        m_Reputation[other] = GetReputationLimit(profile, level - 1) * 100;
    if (CWorldManager* world = World(); world && before < level)
        world->SendGameMessage(kMessageReputationRose, other, m_PlayerID);
    // Sent even when the value did not move, unlike in ChangeReputation.
    NotifyReputationChanged(other);
}

void CPlayer::ResetReputation(int32 other)
{
    // Sets the value directly, without the level message and the notification that the other
    // methods send.
    if (m_KIProfile && IsPlayerIndex(other) && other != m_PlayerID && m_ReputationEnabled)
        m_Reputation[other] = 0;
}

// --- Met players -------------------------------------------------------------------------------

bool CPlayer::HasFoundPlayer(int32 other) const { return IsPlayerIndex(other) && m_FoundPlayer[other] != 0; }

void CPlayer::SetFoundPlayer(int32 other, const CFixedVector3& position, bool found)
{
    if (!IsPlayerIndex(other))
        return;
    if (!found) {
        // Ends the mutual call: the two players clear each other's flag, and the second visit
        // finds it already cleared.
        if (!m_FoundPlayer[other])
            return;
        m_FoundPlayer[other] = 0;
        if (CPlayer* them = OtherPlayer(other))
            them->SetFoundPlayer(m_PlayerID, position, false);
        return;
    }
    if (m_FoundPlayer[other])
        return;
    // Has to be set before the other player is called below. That player tests this flag to see
    // that it is second, and the call back would otherwise not end.
    m_FoundPlayer[other] = 1;
    CPlayer* them = OtherPlayer(other);
    if (!them)
        return;
    if (them->m_NationID == kNationOrient)
        NoteActionUsed(PLAYERACTION_ORIENTDISCOVERED);
    CWorldManager* world = World();
    // True for the second half of a meeting. The player who found the other ran first and took the
    // branch below; the one being found arrives here and gets the finder's home area explored,
    // unless that island is known already.
    if (them->HasFoundPlayer(m_PlayerID)) {
        CBaseObject* home = world ? world->FindObject(world->GetHomeObject(other)) : nullptr;
        if (home && world->GetExplorationStatus(home->GetIslandID(), m_PlayerID) < 1)
            world->ExploreArea(m_PlayerID, home->m_Position, kExploreRadius, IsLocalPlayer() && !s_AllPlayersKnown);
    } else {
        // If players are known from the start, the meetings at game time 0 belong to the set-up
        // and bring no message.
        if (world && !(s_AllPlayersKnown && Now() == 0))
            world->SendGameMessage(kMessagePlayersMet, m_PlayerID, other);
        // A computer player introduces itself to the local player; the message carries its home
        // object and the place of the meeting.
        if (m_Type == PLAYERTYPE_COMPUTER && m_GameEngine && other == m_GameEngine->m_CurPlayerID &&
            m_NationID != kNationAtWarWithAll && m_GameEngine->GetMessageQueue()) {
            const int32 firstObject = world ? world->GetHomeObject(m_PlayerID) : 0;
            const int32 islandID = world ? world->GetIslandIDOfObject(m_PlayerID) : -1;
            CGameMessage message;
            message.m_MsgId = kMessageFirstContact;
            message.m_playerID = m_PlayerID;
            message.m_playerID2 = other;
            message.m_EventPosition = position;
            message.m_HID = firstObject;
            message.m_islandID = islandID;
            m_GameEngine->GetMessageQueue()->AddMessage(message);
        }
        // Completes the meeting from the other side. The third parties are told afterwards, so
        // they find both flags set.
        them->SetFoundPlayer(m_PlayerID, position, true);
        if (CThirdPartyManager* parties = world ? world->GetThirdPartyManager() : nullptr) {
            parties->NotifyThirdPartiesOfMeeting(other);
            parties->NotifyThirdPartiesOfMeeting(m_PlayerID);
        }
        if (m_GameEngine)
            m_GameEngine->RefreshInformationView();
    }
}

bool CPlayer::HasMetNation(int32 nation) const
{
    for (int32 i = 0; i < kPlayerCount; ++i) {
        const CPlayer* them = OtherPlayer(i);
        // Needs this player's flag alone, and one met player of the nation is enough.
        if (them && them != this && m_FoundPlayer[i] && them->m_NationID == nation)
            return true;
    }
    return false;
}

// --- Counters, actions and statistics ------------------------------------------------------------

void CPlayer::NoteActionUsed(int32 action)
{
    const int32 now = Now();
    m_LastTimeActionUsed[action] = now;
    // try_emplace keeps an existing entry, so the first time stays while the line above overwrites
    // the last time.
    m_FirstTimeActionUsed.try_emplace(action, now);
}

int32 CPlayer::GetFirstActionTime(int32 action) const
{
    const auto found = m_FirstTimeActionUsed.find(action);
    // -1 stands for never, because 0 is a valid time for an action at the start of the game.
    return found == m_FirstTimeActionUsed.end() ? -1 : found->second;
}

// Creates the entry if needed, and a stored entry hides the computed value in GetPlayerCounter:
// adding 5 to the ship counter makes it read 5, even with 12 ships.
void CPlayer::AddPlayerCounter(int32 counter, int32 delta) { m_PlayerCounter[counter] += delta; }

int32 CPlayer::GetPlayerCounter(int32 counter) const
{
    // Stored counters come first; what is not stored is worked out from the current state in the
    // switch, so those values need no upkeep.
    const auto stored = m_PlayerCounter.find(counter);
    if (stored != m_PlayerCounter.end())
        return stored->second;
    CWorldManager* world = World();
    const bool mapPlayer = m_PlayerID >= 0 && m_PlayerID < 8;
    // Quests are tallied by the player who gave them, so the nation is first turned into its
    // player. If that nation is not in the game, the result is 0.
    auto solvedFor = [this](int32 nation) {
        const int32 giver = m_GameEngine ? m_GameEngine->FindPlayerByValue(nation) : -1;
        return IsPlayerIndex(giver) ? m_SolvedQuestsByPlayer[giver] : 0;
    };
    // Looks at the first eight IDs and at active players other than this one; the test passed in
    // adds the last condition.
    auto countPlayers = [this](auto&& test) {
        int32 count = 0;
        for (int32 i = 0; i < 8; ++i) {
            const CPlayer* them = OtherPlayer(i);
            if (them && them != this && them->m_IsPlayerActive && test(*them))
                ++count;
        }
        return count;
    };
    switch (counter) {
    case PLAYERCOUNTER_TRANSPORTROUTES:
        return m_tradeRouteManager.GetRouteCount();
    case PLAYERCOUNTER_GOLD:
        return static_cast<int32>(GetResource(0));
    case PLAYERCOUNTER_HONOUR:
        return static_cast<int32>(GetResource(1));
    case PLAYERCOUNTER_DISCOVEREDISLANDS:
        return world ? world->CountDiscoveredIslands(m_PlayerID) : 0;
    case PLAYERCOUNTER_OTHERLIVINGPLAYERS:
        return countPlayers([](const CPlayer& them) { return them.m_NationID == kNationPlayers; });
    case PLAYERCOUNTER_NONALLIEDPLAYERS:
        return countPlayers([this](const CPlayer& them) { return !them.HasAllianceWith(m_PlayerID); });
    case PLAYERCOUNTER_COLONIZEDISLANDS:
        return world ? world->CountWarehouseIslands(m_PlayerID) : 0;
    case PLAYERCOUNTER_SHIPS:
        return static_cast<int32>(m_Ships.size());
    case PLAYERCOUNTER_TROOPS:
        return static_cast<int32>(m_Troops.size());
    case PLAYERCOUNTER_BALANCE:
        return world ? world->GetPlayerBalance(m_PlayerID) : 0;
    case PLAYERCOUNTER_REWARDACHIEVEMENTS:
        // Asks through GetPlayerCounter again, so stored values for either part are respected.
        return GetPlayerCounter(PLAYERCOUNTER_MEDALS) + GetPlayerCounter(PLAYERCOUNTER_TITLES);
    case PLAYERCOUNTER_RESIDENTS:
        // Residents are kept for the first eight players, so the world is not asked about higher
        // IDs.
        return world && mapPlayer ? world->GetResidentCount(m_PlayerID) : 0;
    case PLAYERCOUNTER_AMBASSADORS:
        return world && mapPlayer ? world->GetResidentCountOfLevel(m_PlayerID, 5) : 0;
    case PLAYERCOUNTER_NOBLEMAN:
        return world && mapPlayer ? world->GetResidentCountOfLevel(m_PlayerID, 10) : 0;
    case PLAYERCOUNTER_SOLVEDEMPERORQUESTS:
        return solvedFor(kNationEmperor);
    case PLAYERCOUNTER_SOLVEDSULTANQUESTS:
        return solvedFor(kNationSultan);
    case PLAYERCOUNTER_SOLVEDMETROPOLISQUESTS:
        return GetPlayerCounter(PLAYERCOUNTER_SOLVEDSULTANQUESTS) + GetPlayerCounter(PLAYERCOUNTER_SOLVEDEMPERORQUESTS);
    case PLAYERCOUNTER_PRESTIGELEVEL:
        return GetUnlockedLevelInfo().m_Count;
    case PLAYERCOUNTER_PRESTIGE:
        return static_cast<int32>(GetResource(2));
    case PLAYERCOUNTER_WARSHIPS:
        return CountFreeShips();
    case PLAYERCOUNTER_ENEMIES:
        return CountEnemies(true);
    case PLAYERCOUNTER_GLOBALENEMYCOUNT:
        return CountEnemies(false);
    case PLAYERCOUNTER_MILITARYPOINTS:
        // Military claims are kept in units of 1/4096: 8192 reads as 2.
        return world ? static_cast<int32>(world->GetMilitaryClaimTotal(m_PlayerID) >> 12) : 0;
    case PLAYERCOUNTER_MILITARYPOINTSLEFT:
        // Subtracts before the shift, so the fractions count. A total of 6000 with 3000 used gives
        // 0, whereas shifting first would give 1 - 0 = 1.
        return world ? static_cast<int32>(
                           (world->GetMilitaryClaimTotal(m_PlayerID) - world->GetMilitaryClaimUsed(m_PlayerID)) >> 12)
                     : 0;
    case PLAYERCOUNTER_ALLFLAGSHIPS: {
        if (!world || !g_Balancing)
            return 0;
        const SBalancingSpecialGUIDs* guids = g_Balancing->GetSpecialGUIDs();
        return world->GetGuidCount(m_PlayerID, guids->m_FlagshipGUID) +
               world->GetGuidCount(m_PlayerID, guids->m_GoldenShipGUID) +
               world->GetGuidCount(m_PlayerID, guids->m_SilverShipGUID);
    }
    // A counter that exists only as a stored value reads 0 until something is added to it.
    default:
        return 0;
    }
}

void CPlayer::AddStatistic(int32 type, int32 subId, int64 value)
{
    const int32 difficulty = GetStatisticDifficulty();
    // Each value goes to this game's statistics; for the local player it also goes to the profile,
    // which spans games.
    GameStats.AddSum(difficulty, type, subId, value);
    if (!IsLocalPlayer())
        return;
    CGameStats* profile = ProfileStats();
    if (!profile)
        return;
    profile->AddSum(difficulty, type, subId, value);
    // The profile also keeps the best sum of a single game. Games reaching 300 and then 200 leave
    // a profile sum of 500 and a maximum of 300.
    int64 sum = 0;
    if (GameStats.GetSum(type, subId, difficulty, sum))
        profile->SetMax(difficulty, type, subId, sum);
}

void CPlayer::SetStatisticMin(int32 type, int32 subId, int64 value)
{
    // Filed under the current difficulty, so results of different difficulties do not mix.
    const int32 difficulty = GetStatisticDifficulty();
    GameStats.SetMin(difficulty, type, subId, value);
    if (CGameStats* profile = IsLocalPlayer() ? ProfileStats() : nullptr)
        profile->SetMin(difficulty, type, subId, value);
}

void CPlayer::SetStatisticMax(int32 type, int32 subId, int64 value)
{
    const int32 difficulty = GetStatisticDifficulty();
    GameStats.SetMax(difficulty, type, subId, value);
    if (CGameStats* profile = IsLocalPlayer() ? ProfileStats() : nullptr)
        profile->SetMax(difficulty, type, subId, value);
}

void CPlayer::CountStatistic(int32 subId, int32 type, int64 value)
{
    // Counts one occurrence and keeps the largest value seen: values 4 and 7 give a sum of 2 and a
    // maximum of 7. The parameters start with the sub-ID, unlike in AddStatistic.
    const int32 difficulty = GetStatisticDifficulty();
    GameStats.AddSum(difficulty, type, subId, 1);
    GameStats.SetMax(difficulty, type, subId, value);
    if (CGameStats* profile = IsLocalPlayer() ? ProfileStats() : nullptr) {
        profile->AddSum(difficulty, type, subId, 1);
        profile->SetMax(difficulty, type, subId, value);
    }
}

void CPlayer::NoteQuestStarted(const CQuestInstance* quest) { ++m_StartedQuestMissions[MissionOf(quest)]; }

void CPlayer::NoteQuestSolved(const CQuestInstance* quest)
{
    // Some quests stay out of the overall counter; the mission and giver tallies below count them
    // all the same.
    if (quest && quest->CountsInQuestTally())
        ++m_PlayerCounter[PLAYERCOUNTER_SOLVEDQUESTS];
    ++m_SolvedQuestMissions[MissionOf(quest)];
    const int32 giver = quest ? quest->m_PlayerID : -1;
    // This tally is what GetPlayerCounter reads for the emperor's and the sultan's quests.
    if (IsPlayerIndex(giver))
        ++m_SolvedQuestsByPlayer[giver];
    if (m_GameEngine && IsPlayerIndex(giver) && giver == m_GameEngine->m_CurPlayerID)
        PlayUISound(17);
}

// --- Savegame form ---------------------------------------------------------------------------------

void CPlayer::SerializeTreatyStatus(CInOut& ar)
{
    // Statuses are saved by name, so renumbering the treaties does not change the meaning of a
    // savegame, but renaming one does.
    if (!ar.IsReading()) {
        ar.BeginElement("m_TreatyStatus");
        for (int32& status : m_TreatyStatus) {
            ar.BeginElement("i");
            SaveShapes::SerializeEnumName(ar, "Treaty", TreatyStatusTable(), status);
            ar.EndElement("i");
        }
        ar.EndElement("m_TreatyStatus");
        return;
    }
    if (!ar.HasElement("m_TreatyStatus"))
        return;
    ar.BeginElement("m_TreatyStatus");
    // Entries are stored in the order read. A longer list is cut off at kPlayerCount instead of
    // writing past the array; a shorter one leaves the other players at their earlier status.
    int32 read = 0;
    SaveShapes::ForEachChild(ar, [&](const CZQString&) {
        if (read == kPlayerCount)
            return false;
        SaveShapes::SerializeEnumName(ar, "Treaty", TreatyStatusTable(), m_TreatyStatus[read++]);
        return true;
    });
    ar.EndElement("m_TreatyStatus");
}

void CPlayer::SerializeCataclysms(CInOut& ar)
{
    if (!ar.IsReading()) {
        ar.BeginElement("m_CurrentCataclysms");
        for (CCataclysmObjects* cataclysm : m_CurrentCataclysms) {
            ar.BeginElement("i");
            ar.BeginElement("CataclysmObject");
            int32 classType = cataclysm->GetType();
            // Stands before the object's own data, because the reader needs the type to create the
            // right object.
            ar.SerializeInt("ClassType", classType);
            cataclysm->Serialize(ar);
            ar.EndElement("CataclysmObject");
            ar.EndElement("i");
        }
        ar.EndElement("m_CurrentCataclysms");
        return;
    }
    if (!ar.HasElement("m_CurrentCataclysms"))
        return;
    // Objects from before the load are owned by this player and would leak if the vector were just
    // cleared.
    for (CCataclysmObjects* cataclysm : m_CurrentCataclysms)
        delete cataclysm;
    m_CurrentCataclysms.clear();
    ar.BeginElement("m_CurrentCataclysms");
    SaveShapes::ForEachChild(ar, [&](const CZQString& child) {
        // Other children are stepped over. BeginElement comes last in the test, so an element is
        // opened only when it will also be closed below.
        if (child.GetString()[0] != 'i' || !ar.BeginElement("CataclysmObject"))
            return true;
        int32 classType = 0;
        ar.SerializeInt("ClassType", classType);
        // An unknown type creates nothing; its data is skipped and the remaining entries are still
        // read.
        if (CCataclysmObjects* cataclysm = CCataclysmObjects::Create(classType)) {
            cataclysm->Serialize(ar);
            m_CurrentCataclysms.push_back(cataclysm);
        }
        ar.EndElement("CataclysmObject");
        return true;
    });
    ar.EndElement("m_CurrentCataclysms");
    // The owner is not part of the saved data and has to be given again after loading.
    for (CCataclysmObjects* cataclysm : m_CurrentCataclysms)
        cataclysm->SetOwner(this);
}

namespace
{
// An element of named members (flags or ints) read optionally.
template <class T, class TMember>
void SerializeNamedTable(CInOut& ar, const char* element, T* values, int32 count, const SEnumNameTable& names,
                         TMember&& member)
{
    // A savegame without the element leaves the values as they are. When writing, the element
    // always appears.
    if (ar.IsReading() && !ar.HasElement(element))
        return;
    ar.BeginElement(element);
    // Each value is stored under its name from the table, so the index order may change without
    // harm to savegames, but the names may not.
    for (int32 i = 0; i < count; ++i)
        member(names.ToName(i), values[i]);
    ar.EndElement(element);
}
} // namespace

// Reads and writes in one pass, with the same order for both. The order carries dependencies: type
// and profile GUID are read before the profile is rebuilt, that comes before the reputations and
// the third party data, and what is derived from the loaded values comes last.
bool CPlayer::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    // 1. Identity.
    ar.SerializeBool("m_IsPlayerActive", m_IsPlayerActive);
    ar.SerializeInt("m_PlayerID", m_PlayerID);
    ar.SerializeInt("m_Type", m_Type);
    ar.SerializeInt("m_NationID", m_NationID);
    ar.SerializeUIntMember("m_Color", m_Color);
    ar.SerializeInt("m_symbolGUID", m_symbolGUID);
    ar.SerializeString("m_symbolTextureFileName", m_symbolTextureFileName);
    ar.SerializeInt("m_Handicap", m_Handicap);
    ar.SerializeInt("m_Team", m_Team);
    ar.SerializeInt("m_GameEndStatus", m_GameEndStatus);
    ar.SerializeInt("m_ChatMask", m_ChatMask);
    ar.SerializeStringW("m_Name", m_Name);
    // 2.
    ar.SerializeNamedMember("m_selectionGroupManager", m_selectionGroupManager, CInOut::OPTIONAL);
    // A saved player without groups (or with a broken group list) still gets
    // a manager: the console and the menus use it without a test.
    if (!m_selectionGroupManager)
        m_selectionGroupManager = new CSelectionGroupManager(m_GameEngine);
    // 3.
    ar.SerializeFixedArrayMember("m_Resource", m_Resource, kResourceCount);
    // Passes the loaded numbers through the clamp, so the rest of the class can rely on the
    // limits. SetResourceRaw is used because it neither marks honour as earned nor buys titles.
    for (int32 i = 0; reading && i < kResourceCount; ++i)
        SetResourceRaw(i, m_Resource[i]);
    // 4.
    ar.SerializeArrayMember("m_Ships", m_Ships);
    ar.SerializeArrayMember("m_Troops", m_Troops);
    ar.SerializeArrayMember("m_Towers", m_Towers);
    ar.SerializeArrayMember("m_Forts", m_Forts);
    // 5.
    ar.SerializeInt("m_LastWarTime", m_LastWarTime);
    ar.SerializeInt("m_endOfLastWarTime", m_endOfLastWarTime);
    ar.SerializeInt("m_LastAttackingPlayer", m_LastAttackingPlayer);
    ar.SerializeInt("m_LastAttackedHID", m_LastAttackedHID);
    ar.SerializeBool("m_ThirdPartyTriggerEnabled", m_ThirdPartyTriggerEnabled);
    ar.SerializeInt("m_ReputationMin", m_ReputationMin);
    ar.SerializeInt("m_ReputationMax", m_ReputationMax);
    ar.SerializeInt("m_ProfileGUID", m_ProfileGUID);
    // 6.
    ar.SerializeFixedArrayMember("m_CurrentTreatyStartTime", m_CurrentTreatyStartTime, kPlayerCount);
    ar.SerializeIntDefault("m_UsingPlayer", m_UsingPlayer, -1);
    ar.SerializeNamedMember("m_DiplomacyBehaviour", m_DiplomacyBehaviour);
    SaveShapes::SerializeNamedKeyMap(ar, "m_FirstTimeActionUsed", m_FirstTimeActionUsed, "PlayerAction",
                                     PlayerActionTable());
    SaveShapes::SerializeNamedKeyMap(ar, "m_LastTimeActionUsed", m_LastTimeActionUsed, "PlayerAction",
                                     PlayerActionTable());
    ar.SerializeIntDefault("m_FleetStrength", m_FleetStrength, 0);
    ar.SerializeFixedArrayMember("m_SolvedQuestsByPlayer", m_SolvedQuestsByPlayer, kPlayerCount);
    // 7. Savegames without reputation bounds get the defaults.
    if (reading && m_ReputationMin == 0 && m_ReputationMax == 0)
        m_ReputationMax = 10000;
    // 8.
    if (!reading || ar.HasElement("PlayerRelations")) {
        ar.BeginElement("PlayerRelations");
        for (int32 i = 0; i < kPlayerCount; ++i) {
            CZQString name;
            // One element per player, named "Relation0", "Relation1" and so on.
            name.Format("Relation%d", i);
            ar.SerializeInt(name.GetString(), m_Relations[i]);
        }
        ar.EndElement("PlayerRelations");
    }
    // 9. The profile record is rebuilt from the profile GUID (which resets
    // the reputations read below); the written profile GUID is informative.
    const bool computerControlled = m_Type >= PLAYERTYPE_COMPUTER && m_Type <= PLAYERTYPE_NEUTRAL;
    if (reading) {
        if (computerControlled) {
            if (!m_KIProfile)
                m_KIProfile = new CKIProfile();
            // If the profile still exists, its nation, type, symbol and name replace the ones read
            // above, so changed profile data also reaches old savegames.
            SetProfile(m_ProfileGUID);
        } else if (m_Type == PLAYERTYPE_HUMAN) {
            // The object has to exist before its saved content is read further down, as that step
            // asks GetThirdPartyData for it.
            EnsureOwnThirdPartyData();
        }
    } else if (computerControlled && m_KIProfile) {
        int32 usedProfile = m_KIProfile->m_ProfileGUID;
        ar.SerializeInt("m_UsedPlayerProfile", usedProfile);
    }
    // 10.
    ar.SerializeFixedArrayMember("m_OfferTreaty", m_OfferTreaty, kPlayerCount);
    ar.SerializeFixedArrayMember("m_OfferID", m_OfferID, kPlayerCount);
    ar.SerializeFixedArrayMember("m_TributeOrder", m_TributeOrder, kPlayerCount);
    // 11.
    SerializeTreatyStatus(ar);
    // 12.
    ar.SerializeFixedArrayMember("m_Reputation", m_Reputation, kPlayerCount);
    ar.SerializeFixedArrayMember("m_FoundPlayer", m_FoundPlayer, kPlayerCount);
    ar.SerializeFixedArrayMember("m_DemandedAssistancePlayer", m_DemandedAssistancePlayer, kPlayerCount);
    ar.SerializeFixedArrayMember("m_TributePaidCount", m_TributePaidCount, kPlayerCount);
    ar.SerializeFixedArrayMember("m_TributeOrderCount", m_TributeOrderCount, kPlayerCount);
    ar.SerializeFixedArrayMember("m_IceAgeStopTime", m_IceAgeStopTime, kPlayerCount);
    ar.SerializeFixedArrayMember("m_CallForHelpEndTime", m_CallForHelpEndTime, kPlayerCount);
    ar.SerializeFixedArrayMember("m_DiplomacyDetected", m_DiplomacyDetected, kPlayerCount);
    ar.SerializeFixedArrayMember("m_WasKontorActivatedByPlayer", m_WasKontorActivatedByPlayer, kPlayerCount);
    // 13.
    ar.SerializeInt("m_minMorale", m_minMorale);
    ar.SerializeInt("m_maxMorale", m_maxMorale);
    ar.SerializeInt("m_LastAttackTime", m_LastAttackTime);
    ar.SerializeInt("m_LastAttackedHID", m_LastAttackedHID);
    ar.SerializeBool("m_ReputationEnabled", m_ReputationEnabled);
    ar.SerializeInt("m_KillCount", m_KillCount);
    ar.SerializeInt("m_KontorCount", m_KontorCount);
    ar.SerializeStringW("m_Description", m_Description);
    // 14.
    SerializeNamedTable(ar, "m_IntermediateLevels", m_IntermediateLevels, kIntermediateLevelCount,
                        IntermediateLevelTable(),
                        [&](const char* name, BYTE& flag) { ar.SerializeBool(name, flag); });
    // 15.
    ar.SerializeFixedArrayMember("m_WaresTraded", m_WaresTraded, kPlayerCount);
    // Emptied before reading, so upgrades from before the load do not mix with the saved ones.
    if (reading)
        m_GlobalGUIDUpgrades.clear();
    ar.SerializeNamedMember("m_GlobalGUIDUpgrades", m_GlobalGUIDUpgrades);
    ar.SerializeIntSetMember("m_UsedItems", m_UsedItems);
    ar.SerializeNamedMember("m_GlobalUpgrades", m_GlobalUpgrades);
    ar.SerializeNamedMember("m_tradeRouteManager", m_tradeRouteManager);
    // Saved trees of a player read without being activated first are built
    // for it from the current definitions.
    if (ar.IsReading())
        m_TalentManager.SetOwner(this);
    ar.SerializeNamedMember("m_TalentManager", m_TalentManager);
    // 16.
    ar.SerializeFixedArrayMember("m_TreatyEndTime", m_TreatyEndTime, kPlayerCount);
    ar.SerializeInt("m_DiplomacySuccessBonus", m_DiplomacySuccessBonus);
    ar.SerializeInt("m_CheckDamageIntervalTime", m_CheckDamageIntervalTime);
    ar.SerializeInt("m_CheckFireCataclysmLastTime", m_CheckFireCataclysmLastTime);
    ar.SerializeInt("m_CheckInfectionIntervallTime", m_CheckInfectionIntervallTime);
    ar.SerializeInt("m_CheckPlagueCataclysmLastTime", m_CheckPlagueCataclysmLastTime);
    ar.SerializeBool("m_PlagueEnabled", m_PlagueEnabled);
    ar.SerializeBool("m_FireEnabled", m_FireEnabled);
    // 17.
    auto intMember = [&](const char* name, int32& value) { ar.SerializeInt(name, value); };
    SerializeNamedTable(ar, "m_StartedQuestMissions", m_StartedQuestMissions, kMissionCount, MissionTypeTable(),
                        intMember);
    SerializeNamedTable(ar, "m_SolvedQuestMissions", m_SolvedQuestMissions, kMissionCount, MissionTypeTable(),
                        intMember);
    // 18.
    SerializeCataclysms(ar);
    // 19.
    ar.SerializeIntSetMember("m_UsedGUIDs", m_UsedGUIDs);
    ar.SerializeCityStatusMember("m_highestCityStatusEver", m_highestCityStatusEver);
    SaveShapes::SerializeNamedKeyMap(ar, "m_PlayerCounter", m_PlayerCounter, "PlayerCounter", StatisticTable());
    // 20.
    if (CThirdPartyData* data = GetThirdPartyData())
        ar.SerializeNamedMember("m_ThirdPartyData", *data, CInOut::OPTIONAL);
    // 21.
    GameStats.SerializeMember(ar);
    ar.SerializeArrayMember("HonorAchievementGUIDs", HonorAchievementGUIDs);
    ar.SerializeInt("m_lastTradeIslandID", m_lastTradeIslandID);
    // 22.
    if (reading) {
        // A title is held through the world's GUID count, which no savegame
        // holds: without it a loaded game would sell the held titles again.
        if (CWorldManager* world = World())
            for (const int32 guid : HonorAchievementGUIDs)
                world->ChangeGuidCount(m_PlayerID, guid, 1, false);
        // These values follow from what was just loaded. The ID copy, the shared alliance mask and
        // the renderer's colour would otherwise still be those from before the load.
        m_DiplomacyBehaviour.m_PlayerID = m_PlayerID;
        UpdateAllianceMask();
        SetColor(m_Color);
    }
    return true;
}

// --- Debug lines --------------------------------------------------------------------------------------

void CPlayer::WriteDebugInfo(std::vector<CZQString>& lines) const
{
    // Formats one line and appends it. The values go straight to a printf-style call, so they must
    // match the format; a CZQString has to be passed as its character pointer.
    auto line = [&lines](const char* format, auto... values) {
        CZQString text;
        text.Format(format, values...);
        lines.push_back(text);
    };
    lines.push_back(CZQString("-------------------"));
    line("- PlayerInfos: %d -", m_PlayerID);
    lines.push_back(CZQString("-------------------"));
    lines.push_back(CZQString("CataclysmInfo:"));
    lines.push_back(CZQString("--------------"));
    line("CurTime: %d", Now());
    line("CheckDamageIntervalTime: %d", m_CheckDamageIntervalTime);
    line("m_CheckFireCataclysmLastTime: %d", m_CheckFireCataclysmLastTime);
    line("m_CheckInfectionIntervallTime: %d", m_CheckInfectionIntervallTime);
    line("m_CheckPlagueCataclysmLastTime: %d", m_CheckPlagueCataclysmLastTime);
    for (const CCataclysmObjects* cataclysm : m_CurrentCataclysms) {
        lines.push_back(CZQString("running cataclysm:"));
        lines.push_back(CZQString("------------------"));
        cataclysm->Dump(lines);
    }
    lines.push_back(CZQString("------------------"));
    lines.push_back(CZQString("PlayerCounter:"));
    // Lists stored counters alone; those that GetPlayerCounter works out on request do not appear.
    for (const auto& entry : m_PlayerCounter)
        line("%s : %d \n", StatisticToName(entry.first), entry.second);
    lines.push_back(CZQString("------------------"));
    lines.push_back(CZQString("FirstActionTimes:"));
    for (const auto& entry : m_FirstTimeActionUsed) {
        // Game time counts thousandths of a second: 125000 gives 125 seconds and prints as 2:05.
        const int32 seconds = entry.second / 1000;
        line("%s : %d:%02d \n", PlayerActionToName(entry.first), seconds / 60, seconds % 60);
    }
    // The list of moods is written for the local player alone, and the test also makes sure that
    // m_GameEngine can be used below.
    if (!IsLocalPlayer())
        return;
    lines.push_back(CZQString("Profile Status:"));
    for (int32 i = 0; i < kPlayerCount; ++i) {
        const int32 mood = m_GameEngine->GetPlayerMood(m_PlayerID, i);
        // Mood 2 is left out, so the list names just the players that differ from it.
        if (mood != 2)
            line("Player(%d) : %s \n", i, MoodToName(mood));
    }
}
