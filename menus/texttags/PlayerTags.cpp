// Player, economy and game-state tags: names, resources, residents, the
// current island's stocks, and values of the running game, the profile and
// the settings.

#include "Game/GameCreateParameters.h"
#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/HUDServices.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Components2/GOP/IslandRecord.h"
#include "app/IntelGamingSingleton.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "gui/input/KeyDef.h"
#include "gui/text/TextProcessor.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/Infobar.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"
#include "menus/texttags/TextTagProcessor.h"
#include "online/OnlineServices.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cctype>
#include <ctime>

using namespace TextTags;

namespace
{
// This player id stands for nobody: InsertPlayerName returns on it before looking for a player.
constexpr int32 kNoPlayer = 15;
// The object groups that stand for a resource deposit.
constexpr int32 kResourceGroupGUID = 600;
constexpr int32 kResourceGroupGUID2 = 609;
// The endless-game presets: "Easy", "Medium" and "Hard" come before the
// six presets of the presets card (index 0 there), "Custom" after them.
constexpr int32 kFirstPresetIndex = -3;
constexpr int32 kLastPresetIndex = 6;
// Shifts a preset index to a zero-based position in the balancing table, so -3 becomes entry 0,
// index 0 becomes entry 3 and 6 becomes entry 9. It has to change together with kFirstPresetIndex.
constexpr int32 kPresetEntryOffset = 3;

// Sums are built in 64 bits and narrowed here, because the number formatters are handed 32-bit
// values. An oversized sum sticks at the limit instead of wrapping: 3000000000 becomes 2147483647.
int32 ClampToInt32(int64 value)
{
    return static_cast<int32>(std::clamp<int64>(value, INT32_MIN, INT32_MAX));
}

// A player the game doesn't know inserts nothing, so the tag leaves an empty place in the text.
void InsertPlayerName(STagCall& call, int32 player)
{
    if (player == kNoPlayer)
        return;
    if (const CPlayer* p = call.Player(player))
        call.Insert(p->m_Name);
}

// The warehouse of the local player on the game engine's current island.
const CWarehouse* CurrentIslandWarehouse(const STagCall& call)
{
    // The id must lie in 0..29 before it is used to ask the island for a warehouse. This is wider
    // than the 0..7 that the resident and maintenance sums accept.
    if (call.m_World == nullptr || call.m_LocalPlayerId < 0 || call.m_LocalPlayerId >= 30)
        return nullptr;
    const CIsland* island = call.m_World->GetIsland(call.m_Engine->m_CurrentIslandID);
    // Null means there is no such island or the island returned no warehouse for the player. Both
    // amount helpers then insert nothing, which differs from a shown stock of 0.
    return island != nullptr ? island->GetWarehouse(call.m_LocalPlayerId) : nullptr;
}

// Stocks count in thousandths of the shown unit, and the division drops the rest: a stock of 12500
// is shown as 12, and 999 as 0.
void InsertCurrentAmount(STagCall& call, int32 ware)
{
    if (const CWarehouse* warehouse = CurrentIslandWarehouse(call))
        call.Insert(CGUIListenerHelper::FormatNumber(warehouse->GetStock(ware) / 1000));
}

void InsertReservedAmount(STagCall& call, int32 ware)
{
    const CWarehouse* warehouse = CurrentIslandWarehouse(call);
    if (warehouse == nullptr)
        return;
    const int32 reserved = warehouse->GetReservedStock(ware) / 1000;
    CZQStringW prefix;
    // Both amounts are cut to whole units before they are compared, so the choice agrees with the
    // numbers on screen. A stock of 12400 covers a reservation of 12900, since 12 >= 12. The
    // prefix is selected first because the number is appended behind it.
    SelectUnitSuffixText(prefix, warehouse->GetStock(ware) / 1000 >= reserved, 2, 0);
    prefix += CGUIListenerHelper::FormatNumber(reserved);
    call.Insert(prefix);
}

// Residents of one of the world manager's per-player counters; "0" for a
// local player above 7.
void InsertResidentCounter(STagCall& call, int32 level, int32 extraLevel = -1)
{
    // Without an engine nothing is inserted, while a local player outside 0..7, a negative id
    // included, still gets the count 0.
    if (call.m_Engine == nullptr)
        return;
    int32 count = 0;
    if (call.m_LocalPlayerId >= 0 && call.m_LocalPlayerId <= 7) {
        count = call.m_World->GetResidentCountOfLevel(call.m_LocalPlayerId, level);
        // The default of -1 means there is no second level. The beggars' tag passes one, to add
        // those in the hospices to those on the street.
        if (extraLevel >= 0)
            count += call.m_World->GetResidentCountOfLevel(call.m_LocalPlayerId, extraLevel);
    }
    call.Insert(Number(count));
}

// Shows a reserved amount with a prefix that depends on whether the player's resource covers it.
// Unlike the ware stocks, these values are compared and shown undivided: 500 owned covers 500
// reserved, 499 does not.
void InsertReservedResource(STagCall& call, int32 resource, int32 reserved)
{
    const CPlayer* player = call.LocalPlayer();
    if (player == nullptr)
        return;
    CZQStringW prefix;
    SelectUnitSuffixText(prefix, player->GetResource(resource) >= reserved, 2, 0);
    prefix += CGUIListenerHelper::FormatNumber(reserved);
    call.Insert(prefix);
}

// The local player's maintenance of one kind (0 buildings, 1 army, 2 ships)
// summed over the islands; false for a player without such sums (above 7).
bool SumMaintenance(const STagCall& call, int32 kind, int64& sum)
{
    // The sum is cleared before the checks, so the caller holds 0 and not an old value when the
    // result is false.
    sum = 0;
    if (call.m_World == nullptr || call.m_LocalPlayerId < 0 || call.m_LocalPlayerId > 7)
        return false;
    // A negative value of one island counts as 0 and can't lower the others: islands with 50, -20
    // and 30 give 80, not 60.
    for (const auto& entry : call.m_World->GetIslands())
        if (entry.second != nullptr)
            sum += std::max(entry.second->GetWholeMaintenance(kind, call.m_LocalPlayerId), 0);
    return true;
}

// The sum is positive, so it is negated to appear as an expense: 250 is formatted as -250. A
// player without such sums gets no text at all, while one whose maintenance is 0 gets a formatted
// 0.
void InsertMaintenance(STagCall& call, int32 kind)
{
    int64 sum = 0;
    if (SumMaintenance(call, kind, sum))
        call.Insert(FormatSignedAmount(ClampToInt32(-sum), 2, 0));
}

// The GUID an object is named by: a resource group (600, 609) by the
// resource of the deposit at its snap point, when it has one.
int32 NamingGUIDOf(CHandle& object, CWorldManager* world)
{
    // Objects outside the two resource groups are named by their own GUID, with no search for a
    // group member or a deposit.
    if (object.m_GUID != kResourceGroupGUID && object.m_GUID != kResourceGroupGUID2)
        return object.m_GUID;
    CHandle* member = ResolveGroupHandle(&object, world);
    // Without a member the group's own GUID stands in. When the lookup hands back the member's own
    // GUID, the return below also takes the group's GUID, not the member's.
    const int32 icon = member != nullptr ? GetSnapRecordIconGUID(*member) : object.m_GUID;
    // Without a record (or an icon for its kind) the member's own GUID comes back.
    return member != nullptr && icon != member->m_GUID ? icon : object.m_GUID;
}

// The object the GUID tags name: the tooltip's object for "infolayertooltip".
int32 GUIDOfArgument(const STagCall& call)
{
    // The sources are tried in a fixed order: the tooltip keyword, then for an empty argument the
    // context GUID and the selected object, and last the argument read as a number.
    const std::string args = call.TrimmedArgs();
    // The keyword is tested before the number is read. With no object under the tooltip the result
    // is 0, and the selected object doesn't step in.
    if (NamesTooltipObject(call)) {
        CHandle* hovered = TooltipObject(call);
        return hovered != nullptr ? NamingGUIDOf(*hovered, call.m_World) : 0;
    }
    if (args.empty()) {
        // A context GUID of 0 counts as set, so it hides the selected object and the name tag then
        // inserts nothing. A negative one lets the selected object answer.
        if (TagContext::GUID(call.m_Format) >= 0)
            return TagContext::GUID(call.m_Format);
        return call.m_Selected != nullptr ? NamingGUIDOf(*call.m_Selected, call.m_World) : 0;
    }
    // A GUID written in the tag is taken as it is, so the group GUIDs 600 and 609 are not replaced
    // by a deposit's icon here.
    return ReadInt(args);
}
// The deposit of the object under the tooltip ("infolayertooltip") or of the selected object.
const CPropertyResource* DepositOf(const STagCall& call)
{
    const CHandle* object = call.m_Selected;
    // The keyword replaces the selection even when the tooltip has no object, so the tag can't
    // show the selected deposit by mistake.
    if (NamesTooltipObject(call))
        object = TooltipObject(call);
    // Null covers both a missing object and one without a resource property. The three resource
    // tags share this helper and insert nothing then.
    return object != nullptr ? dynamic_cast<const CPropertyResource*>(object->GetProperty(PROPERTYTYPE_RESOURCE))
                             : nullptr;
}
} // namespace

// Expands one tag by its id and hands the text over through call.Insert. An id handled here
// returns kTagTrue even when data is missing and nothing was inserted; kTagNotMine is kept for ids
// that neither switch knows. New cases must keep this difference, since the result tells whose tag
// it is and not whether it had text.
ETagResult TextTags::ExpandPlayerTag(STagCall& call)
{
    const CTextFormat& format = call.m_Format;
    switch (call.m_Id) {
    case TAG_PROGRESS: {
        CZQStringW text;
        // Flag 0x20 of the format adds the percent sign: a value of 40 reads "40%" with it and
        // "40" without it. The doubled sign in the format string prints a single one.
        text.Format((format.m_Flags & 0x20) != 0 ? u"%d%%" : u"%d", TagContext::Value(format));
        call.Insert(text);
        return kTagTrue;
    }
    // This tag inserts no text but changes the processor's colour. An unknown player sets white,
    // so the colour of an earlier player doesn't carry on.
    case TAG_SETPLAYERCOLOR: {
        const CPlayer* player = call.Player(ReadInt(call.m_Args));
        if (call.m_Processor != nullptr)
            call.m_Processor->SetColor(player != nullptr ? player->m_Color : 0xFFFFFFFFu);
        return kTagTrue;
    }
    case TAG_GUIDCOUNTER: {
        if (call.m_Engine == nullptr)
            return kTagTrue;
        int32 player = 0;
        int32 guid = 0;
        // Both numbers, the player and then the GUID, must be read. With one of them missing or
        // not a number, nothing is inserted.
        if (std::sscanf(call.m_Args.c_str(), "%d %d", &player, &guid) == 2)
            call.Insert(Number(call.m_World->GetGuidCount(player, guid)));
        return kTagTrue;
    }
    case TAG_PLAYERNAME: {
        const std::string args = call.TrimmedArgs();
        int32 player = ReadInt(args);
        // A written argument wins. Otherwise the context's player is used, where id 0 is valid
        // because the test is for more than -1, and the local player comes last.
        if (args.empty())
            player = TagContext::Player(format) > -1 ? TagContext::Player(format) : call.m_LocalPlayerId;
        InsertPlayerName(call, player);
        return kTagTrue;
    }
    case TAG_PLAYERNAME2:
        InsertPlayerName(call, TagContext::SecondPlayer(format));
        return kTagTrue;
    case TAG_BINDING: {
        // The localised name of the key the program's key table binds to the function.
        const std::string function = call.TrimmedArgs();
        CKeyDef key;
        // An empty name is not looked up, and a function without a key in the table inserts
        // nothing.
        if (!function.empty() && CKeyDef::GetActionKeyDef(function.c_str(), key))
            call.Insert(key.GetDisplayName());
        return kTagTrue;
    }
    case TAG_PLAYERDESCRIPTION:
        // A human's own text, a computer player's that of its profile.
        if (const CPlayer* player = call.Player(ReadInt(call.TrimmedArgs())))
            call.Insert(player->GetDescriptionText());
        return kTagTrue;
    case TAG_GUIDNAME: {
        const int32 guid = GUIDOfArgument(call);
        // The helper returns 0 when it finds no object, and a text id must be positive, so such a
        // tag stays empty.
        if (guid > 0)
            call.Insert(Text(guid));
        return kTagTrue;
    }
    case TAG_GUIDNAME2:
        if (TagContext::SecondGUID(format) > 0)
            call.Insert(Text(TagContext::SecondGUID(format)));
        return kTagTrue;
    // Shows the highest resident level that has people, with its count. A selected object that
    // lies on an island limits the search to that island; otherwise the whole world is asked.
    case TAG_HIGHEST_CIV_INHABITANTS: {
        if (call.m_World == nullptr)
            return kTagTrue;
        const int32 player = TagContext::Player(format) > -1 ? TagContext::Player(format) : call.m_LocalPlayerId;
        int32 level = 0;
        // When no level has residents, level 0 and count 1 remain, and the tag shows "1" with text
        // 7310 instead of nothing.
        int32 count = 1;
        const CIsland* island = call.m_Selected != nullptr ? call.m_Selected->GetGameIsland() : nullptr;
        if (island != nullptr) {
            // The search runs from level 5 down and stops at the first one with residents. With 80
            // people on level 3 and 200 on level 2 it gives level 3 and 80.
            for (int32 n = 5; n >= 1; --n) {
                const int32 residents = island->GetResidents(player, n);
                if (residents > 0) {
                    level = n;
                    count = residents;
                    break;
                }
            }
        } else {
            level = call.m_World->GetHighestResidentLevel(player);
            if (level > 0)
                count = call.m_World->GetResidentCountOfLevel(player, level);
        }
        CZQStringW text;
        // The texts for levels 2 to 5 follow one another from 7311 to 7314, so level 3 takes 7309
        // + 3 = 7312. Levels 0 and 1 share 7310.
        text.Format(u"%d %s", count, Text(level >= 2 ? 7309 + level : 7310).GetString());
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_NUM_INHABITANTS:
        if (call.m_Engine != nullptr)
            call.Insert(CGUIListenerHelper::FormatNumber(call.m_World->GetResidentCountOfLevel(call.m_LocalPlayerId, -1)));
        return kTagTrue;
    case TAG_WEALTH: {
        const CPlayer* player = call.LocalPlayer();
        if (player == nullptr)
            return kTagTrue;
        const int32 gold = ClampToInt32(player->GetResource(0));
        CZQStringW text;
        // There are three ranges: a negative amount gets a prefix, one above 999999 is shortened
        // to millions, and the rest is written in full. 999999 is still written out, and 1000000
        // is the first amount shortened.
        if (gold < 0) {
            GetUnitSuffixText(text, call.TrimmedArgs().empty() ? 1 : 0);
            // The number is appended, because the line before has already put the prefix into the
            // text. The other two branches assign instead.
            text += CGUIListenerHelper::FormatNumber(gold);
        } else if (gold > 999999) {
            text = CGUIListenerHelper::FormatMillions(gold);
        } else {
            text = CGUIListenerHelper::FormatNumber(gold);
        }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_HANDLE_NAME: {
        const CHandle* object = call.m_Selected;
        // A context id of 0 or more replaces the selected object for good. If no object has that
        // id the tag stays empty and doesn't fall back to the selection.
        if (TagContext::HIDOrQuest(format) >= 0 && call.m_World != nullptr)
            object = GetHandleByHID(TagContext::HIDOrQuest(format), call.m_World);
        if (object != nullptr)
            call.Insert(object->GetHandleName());
        return kTagTrue;
    }
    // The argument is two text ids: the first for a finished bar, the second for one that has not
    // begun. With "501 500", a value of 0 shows text 500, 45 shows "45%" and 100 shows text 501.
    case TAG_PROGRESSBARVALUE: {
        const size_t blank = call.m_Args.find(' ');
        if (blank == std::string::npos)
            return kTagTrue;
        const int32 a = ReadInt(call.m_Args.substr(0, blank));
        const int32 b = ReadInt(call.m_Args.substr(blank + 1));
        const int32 v = TagContext::Integer(format);
        // A text id of 0 switches that text off and the percentage is shown instead, so "0 500"
        // gives "100%" at the end.
        if (v < 1 && b != 0) {
            call.Insert(Text(b));
        } else if (v > 99 && a != 0) {
            call.Insert(Text(a));
        } else {
            CZQStringW text;
            text.Format(u"%d%%", v);
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_LAPTOPBATTERY:
        call.Insert(CZQStringW(CIntelGamingSingleton::Instance().GetBatteryText()));
        return kTagTrue;
    case TAG_LAPTOPWLAN:
        call.Insert(CZQStringW(CIntelGamingSingleton::Instance().GetWirelessText()));
        return kTagTrue;
    case TAG_CAMPAIGNINFO:
        call.Insert(Text(1111202));
        return kTagTrue;
    case TAG_HIGHLIGHTED_GAMEVERSION_NAME:
        // The version's name is found by adding its GUID to a fixed base: GUID 3 takes text
        // 110193.
        call.Insert(Text(TagContext::GUID(format) + 110190));
        return kTagTrue;
    case TAG_FILECHECKINFO:
        // The empty text is tested first, as the format would otherwise leave a pair of quotes in
        // brackets with nothing inside.
        if (call.m_Owner != nullptr && !call.m_Owner->GetFileCheckText().IsEmpty()) {
            CZQStringW text;
            text.Format(u"(\"%s\")", call.m_Owner->GetFileCheckText().GetString());
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_PROFILE_PLAYERNAME:
    case TAG_PLAYER_PROFILE_NAME:
        if (const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance())
            call.Insert(profiles->GetCurrentProfileName());
        return kTagTrue;
    case TAG_CURRENT_BALANCE: {
        // The balance is the world manager's income minus upkeep of all kinds.
        if (call.m_World == nullptr || call.m_LocalPlayerId < 0)
            return kTagTrue;
        const int32 balance = call.m_World->GetPlayerBalance(call.m_LocalPlayerId);
        // The argument's content doesn't matter here: whatever is written in the tag switches to
        // the second form of the amount.
        call.Insert(call.TrimmedArgs().empty() ? FormatSignedAmount(balance, 3, 1) : FormatSignedAmount(balance, 2, 0));
        return kTagTrue;
    }
    case TAG_NEW_DIFFICULTY_LEVEL: {
        // The difficulty the start parameters would have with the named
        // setting; only a change is named.
        CGameCreateParameters changed = g_GameCreateParameters;
        // The old difficulty has to be read before the setter below changes the copy, or the two
        // values would always be equal.
        const int32 before = changed.GetEffectiveDifficulty();
        // The setting is tried on the local copy, not on the game's start parameters. A name the
        // setter refuses ends the tag without text.
        if (!changed.SetIslandDifficultyByName(CZQString(call.TrimmedArgs().c_str())))
            return kTagTrue;
        const int32 after = changed.GetEffectiveDifficulty();
        // Difficulties 0, 1 and 2 take the texts 137759, 137760 and 137761. An unchanged
        // difficulty or one outside this range inserts nothing.
        if (after != before && after >= 0 && after <= 2)
            call.Insert(Text(137759 + after));
        return kTagTrue;
    }
    case TAG_MONEY_INCOME:
    case TAG_BEGGAR_MAINTENANCE: {
        // The beggars' value of the local player's islands, and the income
        // without it.
        if (call.m_World == nullptr || call.m_LocalPlayerId < 0)
            return kTagTrue;
        int64 beggars = 0;
        for (const auto& entry : call.m_World->GetIslands())
            beggars += entry.second->GetIncome(POPULATION_BEGGAR_ON_STREET, call.m_LocalPlayerId);
        // Both tags need the beggars' sum. With an income of 500 and a beggars' value of -40, the
        // maintenance tag shows -40 and the income tag 500 - (-40) = 540, so the two together give
        // the full income again. The subtraction is done in 64 bits and clamped afterwards.
        const int64 value =
            call.m_Id == TAG_MONEY_INCOME ? int64 {call.m_World->GetPlayerIncome(call.m_LocalPlayerId)} - beggars : beggars;
        call.Insert(FormatSignedAmount(ClampToInt32(value), 2, 0));
        return kTagTrue;
    }
    case TAG_BUILDING_MAINTENANCE:
        InsertMaintenance(call, 0);
        return kTagTrue;
    case TAG_ARMY_MAINTENANCE:
        InsertMaintenance(call, 1);
        return kTagTrue;
    case TAG_SHIP_MAINTENANCE:
        InsertMaintenance(call, 2);
        return kTagTrue;
    case TAG_NUM_PEASANTS:
        InsertResidentCounter(call, POPULATION_PEASANT);
        return kTagTrue;
    case TAG_NUM_CITIZENS:
        InsertResidentCounter(call, POPULATION_CITIZEN);
        return kTagTrue;
    case TAG_NUM_PATRICIANS:
        InsertResidentCounter(call, POPULATION_PATRICIAN);
        return kTagTrue;
    case TAG_NUM_NOBLEMEN:
        InsertResidentCounter(call, POPULATION_NOBLEMAN);
        return kTagTrue;
    case TAG_NUM_BEGGARS:
        InsertResidentCounter(call, POPULATION_BEGGAR_ON_STREET, POPULATION_BEGGAR_IN_HOSPICE);
        return kTagTrue;
    case TAG_NUM_BEGGARS_IN_HOSPICES: {
        if (call.m_Engine == nullptr)
            return kTagTrue;
        int64 hospice = 0;
        int64 street = 0;
        if (call.m_LocalPlayerId >= 0 && call.m_LocalPlayerId <= 7) {
            hospice = call.m_World->GetResidentCountOfLevel(call.m_LocalPlayerId, POPULATION_BEGGAR_IN_HOSPICE);
            street = call.m_World->GetResidentCountOfLevel(call.m_LocalPlayerId, POPULATION_BEGGAR_ON_STREET);
        }
        CZQStringW text;
        // The second number is the total and includes the first: 30 in hospices and 70 on the
        // street read "30/100". A local player outside 0..7 gets "0/0".
        text.Format(u"%d/%d", ClampToInt32(hospice), ClampToInt32(hospice + street));
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_NUM_AMBASSADORS:
        InsertResidentCounter(call, POPULATION_AMBASSADOR);
        return kTagTrue;
    case TAG_NUM_NOMADS:
        InsertResidentCounter(call, POPULATION_NOMAD);
        return kTagTrue;
    case TAG_CURRENT_WOOD_AMOUNT:
        // The numbers 1 to 5 are ware ids. The reserved-amount tags further down use the same
        // ones, so a change here has to be made there too.
        InsertCurrentAmount(call, 1);
        return kTagTrue;
    case TAG_CURRENT_TOOL_AMOUNT:
        InsertCurrentAmount(call, 2);
        return kTagTrue;
    case TAG_CURRENT_STONE_AMOUNT:
        InsertCurrentAmount(call, 3);
        return kTagTrue;
    case TAG_CURRENT_GLASS_AMOUNT:
        InsertCurrentAmount(call, 4);
        return kTagTrue;
    case TAG_CURRENT_MOSAIC_AMOUNT:
        InsertCurrentAmount(call, 5);
        return kTagTrue;
    case TAG_CURRENT_INFOBAR_WARE_AMOUNT:
    case TAG_CURRENT_INFOBAR_WARE_RESERVED: {
        // The ware the info bar shows at the slot on the current island.
        const CInfobarListener* bar = call.m_Engine != nullptr ? call.m_Engine->GetInfobar() : nullptr;
        // The argument is a slot of the info bar, not a ware. Without a bar the ware is 0, which
        // the next test treats like an empty slot.
        const int32 ware = bar != nullptr ? bar->GetSlotWare(call.m_Engine->m_CurrentIslandID, ReadInt(call.TrimmedArgs())) : 0;
        if (ware <= 0)
            return kTagTrue;
        // A reservation is shown without the activation test that the stock has to pass below.
        if (call.m_Id == TAG_CURRENT_INFOBAR_WARE_RESERVED) {
            InsertReservedAmount(call, ware);
        } else {
            // A ware not yet active shows no stock, as its slot stays empty.
            const CActivationManager* activation = CActivationManager::GetInstance();
            if (activation != nullptr && activation->IsProductActive(ware))
                InsertCurrentAmount(call, ware);
        }
        return kTagTrue;
    }
    case TAG_RESERVED_WOOD_AMOUNT:
        InsertReservedAmount(call, 1);
        return kTagTrue;
    case TAG_RESERVED_TOOLS_AMOUNT:
        InsertReservedAmount(call, 2);
        return kTagTrue;
    case TAG_RESERVED_STONE_AMOUNT:
        InsertReservedAmount(call, 3);
        return kTagTrue;
    case TAG_RESERVED_GLASS_AMOUNT:
        InsertReservedAmount(call, 4);
        return kTagTrue;
    case TAG_RESERVED_MOSAIC_AMOUNT:
        InsertReservedAmount(call, 5);
        return kTagTrue;
    case TAG_CURRENT_CITY_NAME:
        if (call.m_World != nullptr && call.m_LocalPlayerId >= 0)
            if (const CIsland* island = call.m_World->GetIsland(call.m_Engine->m_CurrentIslandID))
                call.Insert(island->GetCityName(call.m_LocalPlayerId));
        return kTagTrue;
    case TAG_CURRENT_HONOUR: {
        const CPlayer* player = call.LocalPlayer();
        if (player == nullptr)
            return kTagTrue;
        const int32 honour = ClampToInt32(player->GetResource(1));
        CZQStringW text;
        // Same three steps as for the gold, but the short form already begins at 1000, and the
        // argument "long" turns it off: 1500 is then written in full.
        if (honour < 0) {
            GetUnitSuffixText(text, 1);
            text += CGUIListenerHelper::FormatNumber(honour);
        } else if (honour >= 1000 && !EqualsNoCase(call.TrimmedArgs(), "long")) {
            text = CGUIListenerHelper::FormatThousands(honour);
        } else {
            text = CGUIListenerHelper::FormatNumber(honour);
        }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_RESERVED_MONEY:
        // A negative reservation is raised to 0 before it is compared and shown.
        if (const CPlayer* player = call.LocalPlayer())
            InsertReservedResource(call, 0, std::max(player->m_ReservedMoney, 0));
        return kTagTrue;
    case TAG_RESERVED_HONOUR:
        if (const CPlayer* player = call.LocalPlayer())
            InsertReservedResource(call, 1, std::max(player->m_ReservedHonor, 0));
        return kTagTrue;
    case TAG_HONOUR_BY_PEASANTS:
    case TAG_HONOUR_BY_CITIZENS:
        // The world manager's honour by residents is always 0.
        if (call.m_World != nullptr)
            call.Insert("0");
        return kTagTrue;
    case TAG_TRADEROUTE_NAME: {
        // "1" names a route of the second player, anything else one of the context player.
        const int32 owner = call.TrimmedArgs() == "1" ? TagContext::SecondPlayer(format) : TagContext::Player(format);
        // Both the player and the route must be found, or no name is inserted.
        if (const CPlayer* player = call.Player(owner))
            if (const CTradeRoute* route = player->m_tradeRouteManager.FindRoute(TagContext::RouteId(format)))
                call.Insert(route->m_Name);
        return kTagTrue;
    }
    case TAG_ORIENT_HONOUR_TITLE: {
        const CPlayer* player = call.LocalPlayer();
        if (player == nullptr || g_Balancing == nullptr)
            return kTagTrue;
        // Holds the last unlocked title and the number unlocked, from which the tag's three forms
        // follow: no argument, "next" and a level number.
        const SUnlockedLevelInfo info = player->GetUnlockedLevelInfo();
        const std::string args = call.TrimmedArgs();
        if (args.empty()) {
            if (info.m_LastGUID > 0)
                call.Insert(Text(info.m_LastGUID));
            return kTagTrue;
        }
        // With two titles unlocked, "next" asks for level 3.
        const int32 level = EqualsNoCase(args, "next") ? info.m_Count + 1 : ReadInt(args);
        const std::vector<int32>& titles = *g_Balancing->GetOrientTitles();
        // Levels count from 1 and index the list directly, so entry 0 can't be reached. After the
        // last title "next" runs past the end and inserts nothing.
        if (level > 0 && level < static_cast<int32>(titles.size()))
            call.Insert(Text(titles[static_cast<size_t>(level)]));
        return kTagTrue;
    }
    case TAG_ORIENT_PRESTIGE_COST: {
        const CPlayer* player = call.LocalPlayer();
        if (player == nullptr || g_Balancing == nullptr || g_pGUIBalancing == nullptr)
            return kTagTrue;
        const int32 icon = g_pGUIBalancing->GetFrequentlyUsedIcons().m_PrestigeCostIcon;
        const SUnlockedLevelInfo info = player->GetUnlockedLevelInfo();
        const std::string args = call.TrimmedArgs();
        CZQStringW text;
        if (args.empty()) {
            // Without an argument the tag shows what the player has against the price of the next
            // title, for example "120 / 300" behind the icon.
            text.Format(u"[AUTOSIZE_ICONGUID %d] %d / %d", icon, ClampToInt32(player->GetResource(2)), info.m_NextPrice);
            call.Insert(text);
            return kTagTrue;
        }
        const int32 level = ReadInt(args);
        const std::vector<int32>& titles = *g_Balancing->GetOrientTitles();
        // A level outside the title list is dropped before the list is indexed.
        if (level <= 0 || level >= static_cast<int32>(titles.size()))
            return kTagTrue;
        // A title without a build cost has no price to show.
        const int32 cost = player->GetTitlePrice(titles[static_cast<size_t>(level)]);
        if (cost < 0)
            return kTagTrue;
        CZQStringW prefix;
        // The prefix depends on whether the level is already unlocked, not on whether the player
        // can pay: with two titles unlocked, levels 1 and 2 pass the test and level 3 does not.
        SelectUnitSuffixText(prefix, info.m_Count >= level, 2, 0);
        text.Format(u"[AUTOSIZE_ICONGUID %d]%s %d", icon, prefix.GetString(), cost);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_GOLD_COINS_BY_PEASANTS:
    case TAG_GOLD_COINS_BY_CITIZENS:
    case TAG_GOLD_COINS_BY_PATRICIANS: {
        if (call.m_World == nullptr || call.m_LocalPlayerId < 0)
            return kTagTrue;
        // The three tags ask for the income levels 7, 8 and 9. The last one needs no test of its
        // own, because the case labels let no other id in.
        const int32 level = call.m_Id == TAG_GOLD_COINS_BY_PEASANTS   ? 7
                            : call.m_Id == TAG_GOLD_COINS_BY_CITIZENS ? 8
                                                                      : 9;
        int64 sum = 0;
        for (const auto& entry : call.m_World->GetIslands())
            sum += entry.second->GetIncome(level, call.m_LocalPlayerId);
        // The islands are added up in 64 bits and clamped once at the end, so a large part sum
        // can't overflow on the way.
        call.Insert(Number(ClampToInt32(sum)));
        return kTagTrue;
    }
    case TAG_MULTIPLAYER_LEVELNAME:
        call.Insert(g_GameCreateParameters.GetRandomMapString());
        return kTagTrue;
    case TAG_RESOURCES:
        // The amount is cut to whole units like the ware stocks: 2999 is shown as 2.
        if (const CPropertyResource* deposit = DepositOf(call))
            call.Insert(Number(deposit->GetAmount() / 1000));
        return kTagTrue;
    case TAG_RESOURCENAME: {
        const CPropertyResource* deposit = DepositOf(call);
        // The value -1 for a missing deposit lets the range test below catch it together with an
        // invalid kind.
        const int32 kind = deposit != nullptr ? deposit->GetResourceKind() : -1;
        if (kind < 0 || kind >= kResourceTypeCount || g_Balancing == nullptr || g_pGUIBalancing == nullptr)
            return kTagTrue;
        // The name takes two steps: the deposit's kind gives a product, and the text of that
        // product's icon GUID is the name. The product is checked as well, since a kind may have
        // none in range.
        const int32 product = *g_Balancing->GetResourceProduct(kind);
        if (product >= 0 && product < kProductCount)
            call.Insert(Text(g_pGUIBalancing->GetProductIconGUID(product)));
        return kTagTrue;
    }
    case TAG_RESOURCETYPE: {
        const CPropertyResource* deposit = DepositOf(call);
        const int32 kind = deposit != nullptr ? deposit->GetResourceKind() : -1;
        if (kind < 0 || kind >= kResourceTypeCount || g_pGUIBalancing == nullptr)
            return kTagTrue;
        CZQStringW text;
        // Inserts icon markup and not a name; the icon comes straight from the kind, with no
        // product in between.
        text.Format(u"[AUTOSIZE_ICONGUID %d 0]", g_pGUIBalancing->GetResourceIconGUID(kind));
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_CONTEXT_INTEGER:
        call.Insert(Number(TagContext::Integer(format)));
        return kTagTrue;
    case TAG_CONTEXT_STRING:
        call.Insert(TagContext::String(format));
        return kTagTrue;
    case TAG_VOLUME: {
        static constexpr const char* kChannels[5] = {"MUSIC", "SFX", "SPEECH", "ATMO", "MSG"};
        const std::string args = call.TrimmedArgs();
        // The value 5 lies just past the five named channels. It stays when the argument is empty
        // or matches none of them, and is then the channel asked for.
        int32 channel = 5;
        for (int32 i = 0; i < 5; ++i)
            if (EqualsNoCase(args, kChannels[i]))
                channel = i;
        if (!CSoundManager::HasInstance())
            return kTagTrue;
        // Scales 0..999 to 0..100, with the rest cut off: 999 gives 100, 500 gives 50 and 995
        // gives 99. The product is taken in 64 bits so that it can't overflow, and the clamp holds
        // values outside the range.
        const int32 volume =
            std::clamp(static_cast<int32>(static_cast<int64>(CSoundManager::GetInstance()->GetVolume(channel)) * 100 / 999), 0, 100);
        CZQStringW text;
        // The number is padded to three characters, so "  5" and "100" are equally long.
        text.Format(u"%3d", volume);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_CURRENT_TIME: {
        // The wall clock is a display value here; the game state never reads it.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        CZQStringW text;
        // The minutes are padded and the hours are not: five past nine reads "9:05".
        text.Format(u"%d:%02d", local.tm_hour, local.tm_min);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_PLAYERCOUNTER: {
        // An unknown statistic name counts nothing.
        const int32 counter = StatisticFromName(call.TrimmedArgs().c_str(), kStatisticCount);
        // A value of kStatisticCount marks a name that wasn't recognised, so it must not reach the
        // player's counters.
        if (counter < kStatisticCount)
            if (const CPlayer* player = call.LocalPlayer())
                call.Insert(Number(player->GetPlayerCounter(counter)));
        return kTagTrue;
    }
    case TAG_SCREENSHOT_PATH:
        if (call.m_Owner != nullptr) {
            CZQStringW folder = call.m_Owner->GetScreenshotFolder();
            // The backslashes are replaced in the local string before it is inserted, so a folder
            // is shown with forward slashes.
            for (int32 i = 0; i < folder.GetLength(); ++i)
                if (folder.GetAt(i) == u'\\')
                    folder.SetAt(i, u'/');
            call.Insert(folder);
        }
        return kTagTrue;
    case TAG_RESOURCES_FERTILE: {
        // The fertilities of the current island's record, by name; the empty
        // slots name nothing.
        const CIslandRecord* record =
            call.m_World != nullptr ? call.m_World->CGOPManager::GetIsland(call.m_Engine->m_CurrentIslandID, false)
                                    : nullptr;
        if (record == nullptr || g_pGUIBalancing == nullptr)
            return kTagTrue;
        CZQStringW text;
        // Entries that are out of range, are the placeholder or have no icon GUID are skipped, and
        // the others keep the record's order.
        for (const CIslandFertility& entry : record->m_FertilityV2) {
            if (entry.m_Fertility < 0 || entry.m_Fertility >= kGUIFertilityCount ||
                entry.m_Fertility == kPlaceholderFertility)
                continue;
            const int32 guid = g_pGUIBalancing->GetFertilityIconGUID(entry.m_Fertility);
            if (guid <= 0)
                continue;
            // The comma is added once an entry has passed the tests and text already stands before
            // it, so skipped slots leave no stray separators.
            if (!text.IsEmpty())
                text += u", ";
            text += Text(guid);
        }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_SELECTED_PRESET: {
        // A preset game keeps the preset it was set up from as its variation,
        // the one the quests' "SelectedPreset" condition reads; other games
        // have none.
        const CGameCreateParameters& params = g_GameCreateParameters;
        if (params.m_GameType != CGameCreateParameters::kGameTypePreset || g_pBalancing == nullptr)
            return kTagTrue;
        const int32 index = params.m_GameTypeVariation;
        // The index is checked before it is shifted, which keeps the table position within 0..9.
        if (index < kFirstPresetIndex || index > kLastPresetIndex)
            return kTagTrue;
        // Variation -2, "Medium", reads entry 1, and 6, "Custom", reads entry 9. An entry without
        // a positive name id inserts nothing.
        const int32 name = g_pBalancing->GetEndlessGamePreset(index + kPresetEntryOffset)->m_Name;
        if (name > 0)
            call.Insert(Text(name));
        return kTagTrue;
    }
    case TAG_GAMEVERSION:
        if (call.m_Owner != nullptr)
            call.Insert(call.m_Owner->GetVersionText());
        return kTagTrue;
    default:
        break;
    }
    // Rows that insert nothing by design: the task status, the countdown
    // and the key id are silent, and the city-name id has no row.
    switch (call.m_Id) {
    // These ids return kTagTrue so that they count as handled and expand to nothing; falling
    // through to the default would report them as unknown to this family.
    case TAG_TASKSTATUS:
    case TAG_COUNTDOWN:
    case TAG_KEYID:
    case TAG_CITY_NAME:
        return kTagTrue;
    // The family's other rows read state that nothing keeps yet: they
    // insert nothing.
    case TAG_PLAYER_STATS:
    case TAG_GAME_ID_COUNT:
        // TODO: the statistic key's syntax (split into two names) and the
        // values are left open (searched "PLAYER_STATS", "GAME_ID_COUNT",
        // "SUM_PLAYING_TIME"), and the profile statistics keep no key names.
        return kTagTrue;
    case TAG_SCENARIONAME:
        // TODO: the game engine's scenario-name text GUID: searched
        // "scenario-name" and "SCENARIONAME"; no rule says where it comes
        // from (map, campaign or start parameters), so none is kept.
        return kTagTrue;
    default:
        // Reached by ids that have a case in neither switch.
        return kTagNotMine;
    }
}
