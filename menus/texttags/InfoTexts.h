#pragma once
// The heavier texts that game tags expand to: requirement lines of a
// building, quest info texts with their sub-quests, a ship's cargo icons and
// owner line, hit points and damage, the current values of profile award
// conditions and a few look-ups the tags share.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

struct SBalancingAchievementCondition;
struct SBalancingMedal;
struct SBalancingTitle;
struct STagCall;

// Word k (0..25) of the GUI balancing's "ItemTooltipConfig" text parts; 0 outside.
int32 GetItemTooltipTextPart(int32 k);

// Replaces the text with the asset's requirement lines (resident level,
// needed object, honour-trade level); leaves it as it is when no line applies.
// With onlyMissing the requirements already met are left out.
void BuildRequirementsText(int32 guid, CZQStringW& text, bool onlyMissing);

// The passive-trade slot the warehouse menu is editing: ware, stock in tons,
// quantity, price threshold and whether its trade type is 1 (buy).
bool GetPassiveTradeSlotInfo(int32& ware, int32& stock, int32& quantity, int32& price, bool& tradeTypeOne);

// Appends the quest's info text and, for each sub-quest that exists and is
// running (or every one with all), its own info text on a new line; false
// without the quest instance or its quest definition.
bool BuildQuestInfoText(CZQStringW& text, int32 questId, bool running, bool all);
void InsertQuestInfoText(STagCall& call, int32 questId, bool running, bool all);

// One icon per cargo slot of the object (the loading chamber icon for an
// empty slot) and "[CR]".
void AppendCargoSlotIcons(CZQStringW& text, int32 hid);
// The ship's state icon and text for an own ship, the owner's symbol, colour
// and name for a foreign one.
void AppendShipOwnerLine(CZQStringW& text, int32 hid);
// The damage icon and the hit points, only while the object is damaged.
void AppendDamageLine(int32 hid, CZQStringW& text);
// The current hit points coloured by their share of the maximum, then the
// maximum in green.
void AppendHitpointsText(CZQStringW& text, int32 hid);

// The current value of condition i of the medal level or title named by the
// GUID, for the current profile, formatted by its value type; capped keeps it
// on the near side of the condition's target.
void InsertConditionCurrentValue(int32 condition, int32 guid, STagCall& call, bool capped);
// The same text without inserting it; false when nothing would be inserted.
bool FormatConditionCurrentValue(int32 condition, int32 guid, bool capped, CZQStringW& out);

// The conditions of the medal level or title named by the GUID; null for
// any other GUID.
const std::vector<SBalancingAchievementCondition>* GetAwardConditions(int32 guid);
// The condition's current value for the current profile (uncapped); 0
// without a profile.
int32 GetConditionCurrentValue(const SBalancingAchievementCondition& condition);
// Whether the value meets the condition's relation to its "Value".
bool IsConditionMet(const SBalancingAchievementCondition& condition, int32 value);

// The medal whose level 0, 1 or 2 carries the GUID as its "Name" (level
// written out), or null.
const SBalancingMedal* FindMedalLevelByGUID(int32 guid, int32& level);
// The title with that "Name", or null.
const SBalancingTitle* FindTitleByGUID(int32 guid);

// The difficulty points of the medium and hard island options (name compared
// without case), else 0.
int32 GetIslandDifficultyPoints(const char* name);
