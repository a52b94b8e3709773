#pragma once
// The names of every enumeration that the definition files, savegames and
// debug texts write by name.
//
// Why it is built this way:
// - The names are part of the file formats. Each enumeration therefore has
//   exactly one list of names, in EnumNameList.inl, and its values are the
//   positions in that list (0 first). The parser, the value-to-name direction,
//   the count and the table that tuning groups walk for their element names
//   are all derived from that one list, so they cannot drift apart.
// - Parsing is FindNameIndex: the whole text against each name in index order,
//   without regard to case (ASCII letters and the Latin-1 capitals Ä, Ö, Ü
//   only, never the locale), no trimming, first match wins, otherwise the
//   caller's default. Readers pass the member's current value (so a missing or
//   unknown name keeps what the template or the defaults gave), the count
//   (meaning none) or 0.
// - Other subsystems know some tables under names of their own. Those names are
//   thin aliases of the same table, listed at the end of this header; a name
//   that two subsystems give to different tables is not provided at all, so a
//   caller has to pick the table by its own name: there is no TreatyFromName,
//   since the treaty states (TreatyStatus, 8 names) and the set-up treaties
//   (InitialTreaty, 4 names) are both called so.
//
// For every enumeration E of EnumNameList.inl this header declares:
//   int32 EFromName(const char* text, int32 defaultIndex);
//   const char* EToName(int32 value);          // "" for a value outside the table
//   const SEnumNameTable& ETable();
//   constexpr int32 kECount;

#include "platform/PlatformTypes.h"

#include <span>

// One enumeration's constant table of names; the position is the value.
struct SEnumNameTable {
    const char* m_EnumName;
    const char* const* m_Names;
    int32 m_Count;

    // The value of the first name equal to text without regard to case, else defaultIndex.
    int32 FromName(const char* text, int32 defaultIndex) const;
    // The name of a value; the empty text for a value outside the table (such as
    // the count, which readers use to mean none), so writers never read past it.
    const char* ToName(int32 value) const;
};

#define QUOR_ENUM_NAMES(Enum, N, ...)                              \
    int32 Enum##FromName(const char* text, int32 defaultIndex);    \
    const char* Enum##ToName(int32 value);                         \
    const SEnumNameTable& Enum##Table();                           \
    inline constexpr int32 k##Enum##Count = N;
#include "engine/base/EnumNameList.inl"
#undef QUOR_ENUM_NAMES

// Every table of EnumNameList.inl, in the list's order.
std::span<const SEnumNameTable* const> GetEnumNameTables();

// Reads a set written as names separated by ";": clears wordCount 32-bit
// words, then sets bit i (bit i % 32 of word i / 32) for every part equal to
// name i. Parts that name nothing (empty ones, ones with blanks) are skipped;
// a bit beyond the given words is dropped.
void NameSetFromText(const char* text, const SEnumNameTable& table, uint32* words, int32 wordCount);
// The one-word form, for tables of at most 32 names.
uint32 NameSetFromText(const char* text, const SEnumNameTable& table);

// --- other names of the same tables ------------------------------------------
inline int32 ActionIDFromName(const char* text, int32 defaultIndex) { return TargetActionFromName(text, defaultIndex); }
inline int32 ActionTypeFromName(const char* text, int32 defaultIndex) { return ObjectActionFromName(text, defaultIndex); }
inline int32 AudioMessageFromName(const char* text, int32 defaultIndex) { return AudioPoolFromName(text, defaultIndex); }
inline int32 AudioPriorityFromName(const char* text, int32 defaultIndex) { return MessagePriorityFromName(text, defaultIndex); }
inline int32 BankBookFromName(const char* text, int32 defaultIndex) { return BudgetCategoryFromName(text, defaultIndex); }
inline int32 BuildmenuLevelFromName(const char* text, int32 defaultIndex) { return BuildMenuLevelFromName(text, defaultIndex); }
inline int32 CompetenceFactorFromName(const char* text, int32 defaultIndex) { return CompetenceCategoryFromName(text, defaultIndex); }
inline int32 CompetenceKindFromName(const char* text, int32 defaultIndex) { return CompetenceTypeFromName(text, defaultIndex); }
inline int32 DifficultyFromName(const char* text, int32 defaultIndex) { return ProfileDifficultyFromName(text, defaultIndex); }
inline int32 DifficultyRangeFromName(const char* text, int32 defaultIndex) { return AchievementDifficultyFromName(text, defaultIndex); }
inline int32 DiplomacyBehaviourFromName(const char* text, int32 defaultIndex) { return DiplomacyActionFromName(text, defaultIndex); }
inline int32 DisasterSettingFromName(const char* text, int32 defaultIndex) { return CatastropheFromName(text, defaultIndex); }
inline int32 FertilitySettingFromName(const char* text, int32 defaultIndex) { return FertilityAmountFromName(text, defaultIndex); }
inline int32 GameActionPlayerFromName(const char* text, int32 defaultIndex) { return TargetPlayerFromName(text, defaultIndex); }
inline int32 GameActionTargetTypeFromName(const char* text, int32 defaultIndex) { return GameActionPartyFromName(text, defaultIndex); }
inline int32 InfluenceRadiusTypeFromName(const char* text, int32 defaultIndex) { return InfluenceTypeFromName(text, defaultIndex); }
inline int32 ItemKindFromName(const char* text, int32 defaultIndex) { return ItemTypeFromName(text, defaultIndex); }
inline int32 MessageExecutorFromName(const char* text, int32 defaultIndex) { return ExecutorFromName(text, defaultIndex); }
inline int32 MessageKindFromName(const char* text, int32 defaultIndex) { return TriggerEventFromName(text, defaultIndex); }
inline int32 MessageReactionFromName(const char* text, int32 defaultIndex) { return ReactionFromName(text, defaultIndex); }
inline int32 MissionFromName(const char* text, int32 defaultIndex) { return MissionTypeFromName(text, defaultIndex); }
inline int32 MouseIconFromName(const char* text, int32 defaultIndex) { return MouseCursorFromName(text, defaultIndex); }
inline int32 MusicFromName(const char* text, int32 defaultIndex) { return MusicListFromName(text, defaultIndex); }
inline int32 PositionTypeFromName(const char* text, int32 defaultIndex) { return ObjectPositionFromName(text, defaultIndex); }
inline int32 RelationFromName(const char* text, int32 defaultIndex) { return ComparisonFromName(text, defaultIndex); }
inline int32 RelationKindFromName(const char* text, int32 defaultIndex) { return RelationshipFromName(text, defaultIndex); }
inline int32 RewardAmountFromName(const char* text, int32 defaultIndex) { return AmountLevelFromName(text, defaultIndex); }
inline int32 RewardPriorityFromName(const char* text, int32 defaultIndex) { return QuestPriorityFromName(text, defaultIndex); }
inline int32 ShipTargetFromName(const char* text, int32 defaultIndex) { return ShipFightTargetFromName(text, defaultIndex); }
inline int32 SubCategoryFromName(const char* text, int32 defaultIndex) { return AchievementSubCategoryFromName(text, defaultIndex); }
inline int32 TargetFlagFromName(const char* text, int32 defaultIndex) { return TargetMatchFlagFromName(text, defaultIndex); }
inline int32 TextStatusFromName(const char* text, int32 defaultIndex) { return EditStatusFromName(text, defaultIndex); }
inline int32 TextVersionFromName(const char* text, int32 defaultIndex) { return DataVersionFromName(text, defaultIndex); }
inline int32 UnitTypeFromName(const char* text, int32 defaultIndex) { return FeedbackUnitTypeFromName(text, defaultIndex); }
inline int32 UpgradeTargetCategoryFromName(const char* text, int32 defaultIndex) { return UpgradeTargetFromName(text, defaultIndex); }
inline int32 VersionFromName(const char* text, int32 defaultIndex) { return DataVersionFromName(text, defaultIndex); }
