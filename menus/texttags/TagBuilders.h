#pragma once
// The line builders several tag families share (signed and coloured
// numbers, cost and reward lines) and the dispatch of a tag to its family.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <utility>

class CHandle;
class CPlayer;
class CPropertyTransport;
class CQuestInstance;
class CWarehouse;
struct STagCall;

enum ETagResult : int32
{
    // The id is not the family's.
    kTagNotMine = -1,
    kTagFalse = 0,
    kTagTrue = 1,
};

namespace TextTags
{
// The tag through its family; tags without text answer true.
ETagResult Dispatch(STagCall& call);

// The families: kTagNotMine for an id of another family.
ETagResult ExpandPlayerTag(STagCall& call);
ETagResult ExpandProfileTag(STagCall& call);
ETagResult ExpandItemTag(STagCall& call);
ETagResult ExpandGameEndTag(STagCall& call);
ETagResult ExpandQuestTag(STagCall& call);
ETagResult ExpandSelectionTag(STagCall& call);
ETagResult ExpandMilitaryTag(STagCall& call);
ETagResult ExpandDemandTag(STagCall& call);
ETagResult ExpandTradeTag(STagCall& call);

// A selected farm's raw-material line; false when the object is no farm.
bool ExpandFarmRawMaterial(STagCall& call);
// The demand category 0..12 that lists the GUID as its ware or building; 13 when none does.
int32 FindDemandCategoryIndex(int32 guid);

// Wide text of 8-bit text; the text of a GUID (empty without a text engine).
CZQStringW Widen(const std::string& text);
CZQStringW Text(int32 guid);
// "%d" of the value.
CZQStringW Number(int64 value);
// The argument equals the word, ASCII case ignored.
bool EqualsNoCase(const std::string& text, const char* word);
// "%d" read as the C library reads it: 0 for a text that is not a number.
int32 ReadInt(const std::string& text);
// The call's argument read as a number; the fallback without one or when it
// does not start with a number.
int32 IntArgument(const STagCall& call, int32 fallback);
// The argument "infolayertooltip" names the object under the info layer's tool tip.
bool NamesTooltipObject(const STagCall& call);
// The object under the info layer's tool tip; null without one or without a game.
CHandle* TooltipObject(const STagCall& call);
// The GUI balancing's name of a treaty status 0..7; empty without one.
CZQStringW TreatyStatusName(int32 status);
} // namespace TextTags

// "[CR]" + colour (affordable: kind 2, else 0) + icon tag + " " + amount +
// "[DEFAULTCOLOR]"; nothing for an amount of 0 or less.
void InsertCostLine(STagCall& call, int32 amount, const CZQStringW& iconTag, bool affordable);
// The line with "[AUTOSIZE_ICONGUID <icon> 0]"; nothing below 1.
void AppendIconCostLine(STagCall& call, int32 amount, int32 iconGUID, bool affordable);
// Gold (0) or honour (1) with its cost icon, affordable when the player's
// stock covers amount x percent / 100; other resources add nothing.
void AppendResourceCostLine(STagCall& call, int32 resource, const CPlayer* player, int32 amount, int32 percent);
// A ware's cost line (amount in kg, shown in tons) against the warehouse's
// stock, or without one the ship storage's.
void AppendWareCostLine(STagCall& call, const CPropertyTransport* shipStorage, const CWarehouse* warehouse,
                        int32 amountKg, int32 ware, int32 percent, bool alwaysAffordable);
// Appends an icon, the amount (" %dt " for a ware 0..67, " %d " for any other
// GUID) and the name to the text, optionally on a new line and in red.
void AppendRewardLine(int32 wareOrGUID, CZQStringW& text, int32 amount, bool newLine, bool red, bool withAmount);
// The quest's money of the reward choice, then one reward line per good.
void AppendQuestRewardText(const CQuestInstance* quest, CZQStringW& text, int32 rewardIndex);
// An item's upgrade value: "+" before a value above 0, "%" after a percentage.
CZQStringW FormatUpgradeValue(int32 value, bool percent);
// The part before the first blank and the number after it; without a blank
// the whole text and -1.
std::pair<std::string, int32> SplitNameAndNumber(const std::string& text);
