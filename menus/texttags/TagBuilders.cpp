/*
 * Shared helpers for expanding text tags: string and number conversion, argument parsing, and
 * building cost and reward lines. Dispatch offers a tag call to one family of handlers after
 * another until one claims it. Cost lines pass through a chain: the resource and ware functions
 * work out affordability, AppendIconCostLine adds the icon tag, and InsertCostLine writes the
 * result into the call. Reward lines instead grow a string owned by the caller. Balancing data,
 * the GUI core, players and storages may each be null, and the code then falls back to empty text
 * or zero values.
 */
#include "menus/texttags/TagBuilders.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

#include <cstdlib>

namespace TextTags
{
CZQStringW Widen(const std::string& text)
{
    return CZQStringW(CZQString(text.c_str()));
}

// Returns an empty string when the text engine is unavailable or the id is negative; the sign
// check must precede the cast, which would turn -1 into 4294967295.
CZQStringW Text(int32 guid)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    if (texts == nullptr || guid < 0)
        return CZQStringW();
    return texts->GetText(static_cast<uint32>(guid));
}

CZQStringW Number(int64 value)
{
    CZQStringW text;
    text.Format(u"%lld", static_cast<long long>(value));
    return text;
}

// Folds only ASCII A to Z, so the result doesn't depend on the locale.
bool EqualsNoCase(const std::string& text, const char* word)
{
    size_t i = 0;
    for (; i < text.size() && word[i] != '\0'; ++i) {
        char a = text[i];
        char b = word[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    // Both strings must end together; otherwise a prefix would match, as "gold" would against
    // "golden".
    return i == text.size() && word[i] == '\0';
}

// Text without a leading number gives 0, and trailing characters are ignored: "12abc" gives 12,
// "3000000000" gives 2147483647.
int32 ReadInt(const std::string& text)
{
    // strtol saturates instead of overflowing; the result is then clamped to 32 bits.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > 0x7FFFFFFFLL)
        return 0x7FFFFFFF;
    if (value < -0x7FFFFFFFLL - 1)
        return static_cast<int32>(-0x7FFFFFFFLL - 1);
    return static_cast<int32>(value);
}

int32 IntArgument(const STagCall& call, int32 fallback)
{
    const std::string args = call.TrimmedArgs();
    const char* start = args.c_str();
    char* end = nullptr;
    std::strtoll(start, &end, 10);
    // The end pointer moves only if digits were read, which tells a real "0" from missing or
    // non-numeric text; only the latter yields the fallback.
    return end != start ? ReadInt(args) : fallback;
}

bool NamesTooltipObject(const STagCall& call)
{
    return EqualsNoCase(call.TrimmedArgs(), "infolayertooltip");
}

CHandle* TooltipObject(const STagCall& call)
{
    return call.m_World != nullptr
               ? GetHandleByHID(CGUIListenerHelper::GetInstance().GetHoveredObjectHID(), call.m_World)
               : nullptr;
}

CZQStringW TreatyStatusName(int32 status)
{
    // The range check has to come before the lookup, since status is used to select the balancing
    // entry.
    if (g_pGUIBalancing == nullptr || status < 0 || status >= kGUITreatyStateCount)
        return CZQStringW();
    const int32 name = g_pGUIBalancing->GetDiplomacyStatus(status).m_StatusName;
    return name > 0 ? Text(name) : CZQStringW();
}

ETagResult Dispatch(STagCall& call)
{
    for (auto* family : {&ExpandProfileTag, &ExpandPlayerTag, &ExpandSelectionTag, &ExpandMilitaryTag, &ExpandDemandTag,
                         &ExpandItemTag, &ExpandTradeTag, &ExpandGameEndTag, &ExpandQuestTag}) {
        const ETagResult result = family(call);
        // The first family to return anything other than kTagNotMine ends the search, so list
        // order matters if two families accept the same tag.
        if (result != kTagNotMine)
            return result;
    }
    // The tags without text, and those whose family has none for them yet.
    return kTagTrue;
}
} // namespace TextTags

void InsertCostLine(STagCall& call, int32 amount, const CZQStringW& iconTag, bool affordable)
{
    // Zero or negative costs produce no line at all, not even the line break.
    if (amount <= 0)
        return;
    CZQStringW prefix;
    SelectUnitSuffixText(prefix, affordable, 2, 0);
    CZQStringW line;
    line.Format(u"[CR]%s%s %i[DEFAULTCOLOR]", prefix.GetString(), iconTag.GetString(), amount);
    call.Insert(line);
}

void AppendIconCostLine(STagCall& call, int32 amount, int32 iconGUID, bool affordable)
{
    if (amount < 1)
        return;
    CZQStringW icon;
    icon.Format(u"[AUTOSIZE_ICONGUID %d 0]", iconGUID);
    InsertCostLine(call, amount, icon, affordable);
}

void AppendResourceCostLine(STagCall& call, int32 resource, const CPlayer* player, int32 amount, int32 percent)
{
    if (resource != 0 && resource != 1)
        return;
    const FrequentlyUsedIcons icons =
        g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetFrequentlyUsedIcons() : FrequentlyUsedIcons{};
    const int32 icon = resource == 0 ? icons.m_GoldCostIcon : icons.m_HonourCostIcon;
    // Stock is held in 1/1024 units, so the shift yields whole units, rounded down: 2560 becomes
    // 2. Without a player it counts as 0.
    const int64 stock = player != nullptr ? (player->m_Resource[resource] >> 10) : 0;
    // Percent scales only the affordability test, while the line still shows the plain amount: 50
    // at 150 percent needs 75 in stock but displays 50. Widening before the multiplication
    // prevents 32-bit overflow.
    const bool affordable = stock >= static_cast<int64>(amount) * percent / 100;
    AppendIconCostLine(call, amount, icon, affordable);
}

void AppendWareCostLine(STagCall& call, const CPropertyTransport* shipStorage, const CWarehouse* warehouse,
                        int32 amountKg, int32 ware, int32 percent, bool alwaysAffordable)
{
    int64 stock = 0;
    // A warehouse takes precedence; the ship's storage is consulted only when there is none.
    if (warehouse != nullptr) {
        stock = warehouse->GetStock(ware);
    } else if (shipStorage != nullptr) {
        const int32 slots = shipStorage->GetSlotCount();
        for (int32 i = 0; i < slots; ++i) {
            const TransportSlot& slot = shipStorage->GetSlot(i);
            if (slot.m_productType == ware)
                stock += static_cast<int64>(slot.m_amount) * 1000;
        }
    }
    const bool affordable = alwaysAffordable || stock >= static_cast<int64>(amountKg) * percent / 100;
    // The division drops the remainder: 2500 shows as 2, although the check above used 2500, and
    // amounts below 1000 give no line.
    AppendIconCostLine(call, amountKg / 1000, GetWareGUID(ware), affordable);
}

void AppendRewardLine(int32 wareOrGUID, CZQStringW& text, int32 amount, bool newLine, bool red, bool withAmount)
{
    // Values 0 to 67 are ware numbers and are mapped to a GUID; anything else is already taken as
    // a GUID, used for both icon and name.
    const bool isWare = wareOrGUID >= 0 && wareOrGUID <= 67;
    const int32 icon = isWare ? GetWareGUID(wareOrGUID) : wareOrGUID;
    CZQStringW line;
    if (withAmount)
        line.Format(isWare ? u"%s%s%s[AUTOSIZE_ICONGUID %d 0] %dt %s%s" : u"%s%s%s[AUTOSIZE_ICONGUID %d 0] %d %s%s",
                    text.GetString(), newLine ? u"[CR]" : u"", red ? u"[COLOR FFFF0000]" : u"", icon, amount,
                    TextTags::Text(icon).GetString(), red ? u"[DEFAULTCOLOR]" : u"");
    else
        line.Format(u"%s%s%s[AUTOSIZE_ICONGUID %d 0] %s%s", text.GetString(), newLine ? u"[CR]" : u"",
                    red ? u"[COLOR FFFF0000]" : u"", icon, TextTags::Text(icon).GetString(),
                    red ? u"[DEFAULTCOLOR]" : u"");
    // The old text is itself a format argument, so the result is built in a separate string and
    // assigned afterwards.
    text = line;
}

void AppendQuestRewardText(const CQuestInstance* quest, CZQStringW& text, int32 rewardIndex)
{
    if (quest == nullptr)
        return;
    const int32 money = quest->GetMoneyReward(rewardIndex);
    // Money is added before the index check below, so it can appear even if no product choice
    // exists for this index.
    if (money > 0) {
        const int32 icon = g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon : 0;
        CZQStringW line;
        line.Format(u"%s[CR][AUTOSIZE_ICONGUID %d 0]%d", text.GetString(), icon, money);
        text = line;
    }
    const CQuestRewardChoices& choices = quest->m_RewardChoices;
    // The index must lie within both the stored count and the fixed maximum before it reaches the
    // reward array.
    if (rewardIndex < 0 || rewardIndex >= choices.m_Choices || rewardIndex >= CQuestRewardChoices::kMaxChoices)
        return;
    for (const TransActionItem& item : choices.m_Rewards[rewardIndex].m_RewardProducts) {
        // A non-zero Product wins over ItemGUID; entries with both zero are skipped.
        const int32 what = item.Product != 0 ? item.Product : item.ItemGUID;
        if (what != 0)
            AppendRewardLine(what, text, item.Amount, true, false, true);
    }
}

// Splits at the first blank: "abc 12" gives "abc" and 12, "abc" alone gives -1, and "abc x" gives
// 0 because ReadInt finds no digits.
std::pair<std::string, int32> SplitNameAndNumber(const std::string& text)
{
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return {text, -1};
    return {text.substr(0, blank), TextTags::ReadInt(text.substr(blank + 1))};
}
