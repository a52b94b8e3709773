/*
 * Turns live game state, asset data and profile statistics into fragments of tagged text, such as
 * build requirements, quest descriptions, ship and damage lines, and award progress. Data is
 * looked up through the engine and balancing globals, and a missing link along the way generally
 * yields an empty part, zero or false instead of an error. Requirement parts are built separately
 * and joined at the end, so a caller's text changes only if there is something to say. Award
 * values run from a GUID to its conditions, then to the profile's statistic, then to a formatted
 * number. Quest text recurses through the text engine, and a per-thread depth counter bounds that
 * recursion.
 */
#include "menus/texttags/InfoTexts.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "data/AssetDefinitions.h"
#include "data/BalancingRecords.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRelations.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "data/PropertyGroupsUpgrade.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "engine/base/EnumNames.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "gui/text/TextFormat.h"
#include "menus/InGameListeners.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/WarehouseMenu.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TextTagProcessor.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"
#include "online/ProfileConditions.h"

#include <algorithm>
#include <set>
#include <strings.h>
#include <vector>

using TextTags::Text;

namespace
{
// The colours are printed as bare hexadecimal digits into the COLOR tag, so kGreen comes out as
// [COLOR FF64FF00].
constexpr uint32 kGreen = 0xFF64FF00u;
constexpr uint32 kYellow = 0xFFFFDC00u;
constexpr uint32 kRed = 0xFFFF0000u;
constexpr int32 kDamageIcon = 1226;
// GUID of the note put behind a needed object that is a prestige level.
constexpr int32 kPrestigeNote = 137676;
// Highest player id accepted as an owner or third party; it must stay in step with the bound of 29
// in FindPlayer.
constexpr int32 kLastOwnerId = 29;
// The "Relation" names' positions.
constexpr int32 kRelationLess = 0;
constexpr int32 kRelationLessOrEqual = 1;
constexpr int32 kRelationEqual = 2;
constexpr int32 kRelationGreaterOrEqual = 3;
constexpr int32 kRelationGreater = 4;

// Zero and negative GUIDs stop here without a lookup, so callers can pass on an unset reference
// and only have to test for null.
const CPropertyDataContainer* FindAsset(int32 guid)
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets != nullptr && guid > 0 ? assets->FindByGUID(guid) : nullptr;
}

// Null while no engine exists; callers test the result or hand it to helpers such as Owns that do.
CWorldManager* World()
{
    return g_GameEngine != nullptr ? g_GameEngine->GetWorldManager() : nullptr;
}

// A player 0..29 of the running game.
const CPlayer* FindPlayer(int32 id)
{
    return g_GameEngine != nullptr && id >= 0 && id <= 29 ? g_GameEngine->GetPlayer(id) : nullptr;
}

// Yields -1 without an engine, a value that both FindPlayer and Owns reject, so callers need no
// check of their own.
int32 LocalPlayerId()
{
    return g_GameEngine != nullptr ? g_GameEngine->m_CurPlayerID : -1;
}

// The colour prefix of a requirement: kind 2 when met, else kind 0.
CZQStringW Status(bool met)
{
    CZQStringW prefix;
    SelectUnitSuffixText(prefix, met, 2, 0);
    return prefix;
}

// True if the player has at least one object of this GUID in the world's count. Without a world or
// a valid player nothing counts as owned, so a requirement then shows as unmet.
bool Owns(const CWorldManager* world, int32 player, int32 guid)
{
    return world != nullptr && player >= 0 && world->GetGuidCount(player, guid) > 0;
}

// Builds the line for the population level that must have been reached. It comes back empty if
// there is no such requirement, if the balancing data is absent, or if the requirement is met and
// only missing ones are wanted.
CZQStringW ResidentPart(const CPropertyDataBuildCost& cost, const CWorldManager* world, bool onlyMissing)
{
    CZQStringW part;
    // The intermediate level is a finer step than the population level: its balancing record
    // supplies both the population level that gives the resident name and the number of residents.
    // Both indices are range checked before use.
    const int32 intermediate = cost.GetNeedsIntermediateLevel();
    // Level 0 ("NoIntermediate") asks for nothing.
    if (g_Balancing == nullptr || g_pGUIBalancing == nullptr || intermediate <= 0 ||
        intermediate >= kIntermediateLevelCount)
        return part;
    const SBalancingIntermediatelevel* record = g_Balancing->GetIntermediatelevel(intermediate);
    if (record == nullptr || record->m_Level < 0 || record->m_Level >= kGUIPopulationLevelCount)
        return part;
    const int32 plural = g_pGUIBalancing->GetResidentName(record->m_Level).m_Plural;
    const CPlayer* local = FindPlayer(LocalPlayerId());
    // A world in which all levels count as reached meets the requirement even if there is no local
    // player.
    const bool met = (world != nullptr && world->AreAllIntermediateLevelsReached()) ||
                     (local != nullptr && local->IsIntermediateLevelReached(intermediate));
    if (plural <= 0 || (met && onlyMissing))
        return part;
    // The plural text's GUID serves as the icon GUID too.
    if (record->m_ResidentCount > 1)
        part.Format(u"[CR][AUTOSIZE_ICONGUID %d] %s%d %s[DEFAULTCOLOR]", plural, Status(met).GetString(),
                    record->m_ResidentCount, Text(plural).GetString());
    else
        part.Format(u"[CR][AUTOSIZE_ICONGUID %d] %s%s[DEFAULTCOLOR]", plural, Status(met).GetString(),
                    Text(plural).GetString());
    return part;
}

// Builds the line for the one object the player must already own. A needed GUID of 0 means no such
// requirement.
CZQStringW NeededObjectPart(const CPropertyDataBuildCost& cost, const CWorldManager* world, bool onlyMissing)
{
    CZQStringW part;
    const int32 needed = cost.GetNeedsGUID();
    if (needed == 0)
        return part;
    const bool met = Owns(world, LocalPlayerId(), needed);
    if (met && onlyMissing)
        return part;
    CZQStringW note;
    const CPropertyDataContainer* neededAsset = FindAsset(needed);
    const CPropertyDataAchievement* achievement = neededAsset != nullptr ? neededAsset->GetAchievement() : nullptr;
    if (achievement != nullptr && achievement->IsPrestigeLevel())
        note.Format(u" %s", Text(kPrestigeNote).GetString());
    part.Format(u"[CR]%s%s[DEFAULTCOLOR]%s", Status(met).GetString(), Text(needed).GetString(), note.GetString());
    return part;
}

// The honour-trade level that unlocks the GUID at a third party.
CZQStringW HonourLevelPart(int32 guid, const CWorldManager* world, bool onlyMissing)
{
    CZQStringW part;
    if (world == nullptr)
        return part;
    const int32 local = LocalPlayerId();
    // Third parties start at id 8. Inactive players and those whose profile has no honour-trade
    // data are passed over.
    for (int32 id = 8; id <= kLastOwnerId; ++id) {
        const CPlayer* party = FindPlayer(id);
        if (party == nullptr || !party->m_IsPlayerActive)
            continue;
        const CProfileDataContainer* profile = party->GetProfileData();
        const CProfileDataHonourTradeData* trade = profile != nullptr ? profile->GetHonourTradeData() : nullptr;
        if (trade == nullptr)
            continue;
        // Number of owned steps found in the preceding feature level. It starts at 0 for each
        // party, so the first level is compared with 0.
        int32 previousCount = 0;
        for (const ProfileFeatureLevel& level : trade->GetFeatureLevel()) {
            const int32 compared = previousCount;
            int32 count = 0;
            for (const ProfileFeatureRef& feature : level.m_Features) {
                // Asset data whose upgrades form a cycle ends the walk at the GUID met again.
                std::set<int32> met;
                // Follows one chain of upgrades. The header has no increment because the body
                // moves step on; a chain that ends in GUID 0 stops when FindAsset returns null.
                for (int32 step = feature.m_Achievement; met.insert(step).second;) {
                    const CPropertyDataContainer* asset = FindAsset(step);
                    const CPropertyDataUpgradable* upgradable = asset != nullptr ? asset->GetUpgradable() : nullptr;
                    if (upgradable == nullptr)
                        break;
                    // The match is tested before ownership so that a GUID the player does not have
                    // yet is still found. With a chain A, B, C and only A owned, B is found here,
                    // but C is not, since the walk stops at B.
                    if (step == guid) {
                        const int32 needed = level.m_NeededLevelPoints;
                        // Progress is measured by what is owned from the level before, not from
                        // this one. If that level gave 2 owned steps and this one needs 3, the
                        // requirement is unmet and the line shows 3 in the unmet colour.
                        const bool reached = compared >= needed;
                        if (needed > 0 && (!reached || !onlyMissing))
                            part.Format(u"[CR][AUTOSIZE_ICONGUID %d 0] %s%d %s", level.m_NeededLevelIcon,
                                        Status(reached).GetString(), needed, Text(level.m_NeededLevelText).GetString());
                        // The first match decides, even if the part stays empty because the level
                        // is reached and only missing ones are wanted. Later levels and parties
                        // are not searched.
                        return part;
                    }
                    // An upgrade counts only if the steps before it are owned, so the first gap
                    // ends this chain and the next feature is tried.
                    if (!Owns(world, local, step))
                        break;
                    ++count;
                    step = upgradable->GetUpgradeGUID();
                }
            }
            // Replaces the count instead of adding to it: each level is compared with its direct
            // predecessor alone.
            previousCount = count;
        }
    }
    return part;
}

// The value types counted in milliseconds and in kilograms.
bool IsTimeValueType(int32 type)
{
    // Types are matched by their condition names, so the list does not depend on the numeric
    // values behind them.
    for (const char* name :
         {"Playtime", "PlaytimeInPerspective", "ContinuousPlaytime", "Gametime", "GametimeAccelerated", "GametimeSlowed"})
        if (type == QuestConditionFromName(name, -1))
            return true;
    return false;
}

bool IsWeightValueType(int32 type)
{
    for (const char* name : {"ProvisionManufactured", "TotalProvisionsManufactured", "TotalProductsManufactured",
                             "ProductManufactured", "AllWares", "AllWaresOnIsland"})
        if (type == QuestConditionFromName(name, -1))
            return true;
    return false;
}
} // namespace

// Valid positions are 0 to 25; anything else, or missing balancing data, gives 0.
int32 GetItemTooltipTextPart(int32 k)
{
    if (g_pGUIBalancing == nullptr || k < 0 || k >= 26)
        return 0;
    return g_pGUIBalancing->GetItemTooltipConfig().m_TextParts[static_cast<size_t>(k)];
}

// Joins the resident, needed-object and honour parts in that order. If all three are empty, text
// keeps what it held, so callers should start from an empty string to detect that nothing is
// required.
void BuildRequirementsText(int32 guid, CZQStringW& text, bool onlyMissing)
{
    const CPropertyDataContainer* asset = FindAsset(guid);
    const CPropertyDataBuildCost* cost = asset != nullptr ? asset->GetBuildCost() : nullptr;
    if (cost == nullptr)
        return;
    const CWorldManager* world = World();
    const CZQStringW needed = NeededObjectPart(*cost, world, onlyMissing);
    const CZQStringW residents = ResidentPart(*cost, world, onlyMissing);
    // Honour levels unlock only assets with an achievement part, so the walk over the third
    // parties is spared for everything else.
    const CZQStringW honour = asset->GetAchievement() != nullptr ? HonourLevelPart(guid, world, onlyMissing) : CZQStringW();
    if (residents.IsEmpty() && needed.IsEmpty() && honour.IsEmpty())
        return;
    text.Format(u"%s%s%s[CR]", residents.GetString(), needed.GetString(), honour.GetString());
}

// Reads the slot from the warehouse menu's listener. Without that listener it returns false and
// leaves the output parameters as they were.
bool GetPassiveTradeSlotInfo(int32& ware, int32& stock, int32& quantity, int32& price, bool& tradeTypeOne)
{
    const CWarehousemenuListener* menu = GetWarehouseMenuListener(g_GameEngine);
    if (menu == nullptr)
        return false;
    return menu->GetPassiveTradeSlot(ware, stock, quantity, price, tradeTypeOne);
}

// Appends the quest's own text to whatever text already holds, then the texts of chosen
// sub-quests, each on a new line. False means the quest or its definition was not found; true can
// still come with unchanged text, if the quest has no info text and no sub-quest adds any.
bool BuildQuestInfoText(CZQStringW& text, int32 questId, bool running, bool all)
{
    const CWorldManager* world = World();
    const CQuestManager* quests = world != nullptr ? world->GetQuestManager() : nullptr;
    const CQuestInstance* quest = quests != nullptr ? quests->FindQuestInstance(questId) : nullptr;
    const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
    const CQuestDataQuest* group = definition != nullptr ? definition->GetQuest() : nullptr;
    if (group == nullptr)
        return false;
    if (group->GetQuestInfoText() != 0) {
        // A separate string receives the result because text is itself an argument of the format;
        // the same holds for the join in the loop below.
        CZQStringW joined;
        joined.Format(u"%s%s", text.GetString(), Text(group->GetQuestInfoText()).GetString());
        text = joined;
    }
    // Each sub-quest is a plain expansion of its own, whose insert marks
    // start afresh: a quest that lists itself (or an ancestor) is stopped by
    // this depth instead.
    static thread_local int32 depth = 0;
    // The quest's own text is already appended at this point, so the deepest level still shows its
    // line and merely drops its sub-quests.
    if (depth >= CTextTagProcessor::kMaxNesting)
        return true;
    // Counts down in the destructor, so the depth is restored however the function is left.
    struct SDepth
    {
        SDepth() { ++depth; }
        ~SDepth() { --depth; }
    } level;
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    for (int32 subId : quest->m_SubQuests) {
        const CQuestInstance* sub = quests->FindQuestInstance(subId);
        // With all set, each known sub-quest is taken; with running set, just those in progress;
        // with neither, only the quest's own text remains. The flags are not handed down, since
        // the tag expanded below carries no parameters.
        if (sub == nullptr || !(all || (running && sub->IsRunning())) || texts == nullptr)
            continue;
        // The sub-quest's own tag, so its sub-quests follow in the same way;
        // the processor's nesting limit ends a quest that lists itself.
        CTextFormat format;
        TagContext::SetHIDOrQuest(format, subId);
        CZQStringW expansion;
        if (texts->ExpandTags(u"[QUEST_INFOTEXT]", format, expansion)) {
            CZQStringW joined;
            joined.Format(u"%s[CR]%s", text.GetString(), expansion.GetString());
            text = joined;
        }
    }
    return true;
}

void InsertQuestInfoText(STagCall& call, int32 questId, bool running, bool all)
{
    CZQStringW text;
    if (BuildQuestInfoText(text, questId, running, all))
        call.Insert(text);
}

// Writes one icon per slot of a transport, followed by a line break. Objects without the transport
// property add nothing, not even the break.
void AppendCargoSlotIcons(CZQStringW& text, int32 hid)
{
    const CHandle* object = GetHandleByHID(hid, World());
    const auto* transport =
        object != nullptr ? dynamic_cast<const CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    if (transport == nullptr)
        return;
    const int32 empty = g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetFrequentlyUsedIcons().m_LoadingChamberIcon : 0;
    const int32 count = transport->GetSlotCount();
    for (int32 i = 0; i < count; ++i) {
        const TransportSlot& slot = transport->GetSlot(i);
        // A product type within the product range is an index that still has to be mapped to its
        // icon GUID. A slot with no amount shows the empty-chamber icon whatever type it holds.
        int32 icon = slot.m_productType;
        if (slot.m_amount <= 0)
            icon = empty;
        else if (icon >= 0 && icon < kProductCount && g_pGUIBalancing != nullptr)
            icon = g_pGUIBalancing->GetProductIconGUID(icon);
        CZQStringW part;
        part.Format(u"[AUTOSIZE_ICONGUID %d] ", icon);
        text += part;
    }
    text += u"[CR]";
}

// For the local player's own ship the line tells what the ship is doing; for a foreign one it
// shows the owner's symbol, colour and name.
void AppendShipOwnerLine(CZQStringW& text, int32 hid)
{
    CWorldManager* world = World();
    const CHandle* object = GetHandleByHID(hid, world);
    if (object == nullptr || object->m_PlayerID < 0 || object->m_PlayerID > kLastOwnerId)
        return;
    const CPlayer* owner = FindPlayer(object->m_PlayerID);
    if (owner == nullptr)
        return;
    int32 icon = 0;
    int32 third = -1;
    CZQStringW line;
    if (owner->m_PlayerID == LocalPlayerId()) {
        const auto* ship = dynamic_cast<const CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP));
        if (ship != nullptr && g_pGUIBalancing != nullptr) {
            const int32 state = ship->GetShipState();
            // The state is clamped to 0 to 8 for the icon lookup only; the comparisons below use
            // the raw state.
            const ShipStateIconEntry& entry = g_pGUIBalancing->GetShipStateIcon(std::clamp(state, 0, 8));
            icon = entry.m_IconGUID;
            if (entry.m_TextGUID != 0)
                line = Text(entry.m_TextGUID);
            // On a trade route or escort, the name of the route or of the escorted lead replaces
            // the general state text.
            if (state == CPropertyShip::SHIPSTATE_TRADEROUTE)
                line = ship->GetTradeRouteName();
            else if (state == CPropertyShip::SHIPSTATE_ESCORT)
                line = ship->GetEscortLeadName();
        }
    } else {
        icon = owner->m_symbolGUID;
        third = static_cast<int32>(owner->m_Color);
        line = owner->m_Name;
    }
    CZQStringW part;
    part.Format(u"[AUTOSIZE_ICONGUID %d 0 %d] %s[CR]", icon, third, line.GetString());
    text += part;
}

// Adds nothing for an object at full hitpoints. Note that the parameters are in the opposite order
// to AppendHitpointsText, which writes the numbers after the icon.
void AppendDamageLine(int32 hid, CZQStringW& text)
{
    const CHandle* object = GetHandleByHID(hid, World());
    if (object == nullptr || object->GetHitpoints() >= object->GetMaxHitpoints())
        return;
    CZQStringW icon;
    icon.Format(u"[AUTOSIZE_ICONGUID %d] ", kDamageIcon);
    text += icon;
    AppendHitpointsText(text, hid);
}

void AppendHitpointsText(CZQStringW& text, int32 hid)
{
    const CHandle* object = GetHandleByHID(hid, World());
    if (object == nullptr)
        return;
    const int32 current = object->GetHitpoints();
    const int32 maximum = object->GetMaxHitpoints();
    // The share as the float the colour bands are given in; no maximum counts as none left.
    const float share = maximum != 0 ? static_cast<float>(current) / static_cast<float>(maximum) : 0.0f;
    // Both bounds are inclusive: 50 of 100 is green, 45 of 100 yellow, 10 of 100 still yellow and
    // 5 of 100 red. Only the current value takes the band's colour; the maximum is printed in
    // green.
    const uint32 colour = share >= 0.5f ? kGreen : share >= 0.1f ? kYellow : kRed;
    CZQStringW part;
    part.Format(u"[COLOR %X]%d [DEFAULTCOLOR]/ [COLOR %X]%d", colour, current, kGreen, maximum);
    text += part;
}

// Each tier of a medal has its own name GUID, so the match yields both the medal and the tier.
// level is written only on a match, and the returned pointer refers to the balancing data, so
// callers must not delete it.
const SBalancingMedal* FindMedalLevelByGUID(int32 guid, int32& level)
{
    if (g_Balancing == nullptr || g_Balancing->GetMedals() == nullptr)
        return nullptr;
    for (const SBalancingMedal& medal : *g_Balancing->GetMedals())
        for (int32 i = 0; i < kMedalTierCount; ++i)
            if (medal.m_Levels[i].m_Name == guid) {
                level = i;
                return &medal;
            }
    return nullptr;
}

const SBalancingTitle* FindTitleByGUID(int32 guid)
{
    if (g_Balancing == nullptr || g_Balancing->GetTitles() == nullptr)
        return nullptr;
    for (const SBalancingTitle& title : *g_Balancing->GetTitles())
        if (title.m_Name == guid)
            return &title;
    return nullptr;
}

// Looks among the medal tiers first and then among the titles. Null means the GUID names neither;
// the returned list belongs to the balancing data.
const std::vector<SBalancingAchievementCondition>* GetAwardConditions(int32 guid)
{
    int32 level = 0;
    if (const SBalancingMedal* medal = FindMedalLevelByGUID(guid, level))
        return &medal->m_Levels[level].m_Conditions;
    if (const SBalancingTitle* title = FindTitleByGUID(guid))
        return &title->m_Conditions;
    return nullptr;
}

// The raw statistic of the current profile, in the unit it is counted in. Without a profile it is
// 0.
int32 GetConditionCurrentValue(const SBalancingAchievementCondition& c)
{
    const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr)
        return 0;
    return GetProfileConditionValue(c.m_Context, c.m_ValueTypeParameter, profile->m_GameStats, c.m_ValueType,
                                    c.m_Difficulty);
}

// Compares in the raw unit, so value must come from GetConditionCurrentValue and not from a
// converted display number. An unknown relation counts as not met.
bool IsConditionMet(const SBalancingAchievementCondition& c, int32 value)
{
    switch (c.m_Relation) {
    case kRelationLess:
        return value < c.m_Value;
    case kRelationLessOrEqual:
        return value <= c.m_Value;
    case kRelationEqual:
        return value == c.m_Value;
    case kRelationGreaterOrEqual:
        return value >= c.m_Value;
    case kRelationGreater:
        return value > c.m_Value;
    default:
        return false;
    }
}

// The condition is an index into the award's list. On an unknown award or an index out of range,
// it returns false and leaves out alone.
bool FormatConditionCurrentValue(int32 condition, int32 guid, bool capped, CZQStringW& out)
{
    const std::vector<SBalancingAchievementCondition>* conditions = GetAwardConditions(guid);
    if (conditions == nullptr || condition < 0 || condition >= static_cast<int32>(conditions->size()))
        return false;
    const SBalancingAchievementCondition& c = (*conditions)[static_cast<size_t>(condition)];
    int32 value = GetConditionCurrentValue(c);
    // Capping stops the display at the target once it is passed. For "at least 100" a value of 140
    // shows 100, while 60 stays 60; for "at most 5" a value of 3 shows 5. An equality condition is
    // not capped.
    if (capped) {
        if (c.m_Relation == kRelationLess || c.m_Relation == kRelationLessOrEqual)
            value = std::max(value, c.m_Value);
        else if (c.m_Relation == kRelationGreaterOrEqual || c.m_Relation == kRelationGreater)
            value = std::min(value, c.m_Value);
    }
    // Capping comes first because the target is in the same raw unit as the value. The integer
    // division then drops the remainder: 90000 milliseconds give 90 seconds, and 2500 kilograms
    // give 2.
    if (IsTimeValueType(c.m_ValueType))
        out = CGUIListenerHelper::FormatDuration(value / 1000);
    else if (IsWeightValueType(c.m_ValueType))
        out = CGUIListenerHelper::FormatNumber(value / 1000);
    else
        out = CGUIListenerHelper::FormatNumber(value);
    return true;
}

// Inserts nothing if the award or the condition index is unknown.
void InsertConditionCurrentValue(int32 condition, int32 guid, STagCall& call, bool capped)
{
    CZQStringW text;
    if (FormatConditionCurrentValue(condition, guid, capped, text))
        call.Insert(text);
}

// Names are compared without regard to case. Only medium and hard read the table, at positions 1
// and 2; other names, a null name and missing balancing data give 0.
int32 GetIslandDifficultyPoints(const char* name)
{
    if (name == nullptr || g_Balancing == nullptr)
        return 0;
    const SBalancingDifficultyPoints* points = g_Balancing->GetDifficultyPoints();
    if (points == nullptr)
        return 0;
    if (strcasecmp(name, "islandDifficulty_medium") == 0)
        return points->m_IslandDifficulty[1];
    if (strcasecmp(name, "islandDifficulty_hard") == 0)
        return points->m_IslandDifficulty[2];
    return 0;
}
