#pragma once
// The record readers of the game set-up, achievement, appearance, sound and
// limit keys of the global tuning group. Each reads one record inside the
// current element; new list entries, rows and levels start from the
// class-level defaults of CPropertyDataBalancing.

#include "data/BalancingRecords.h"
#include "engine/base/InOut.h"

struct SBalancingClassDefaults;

namespace BalancingSetupRead {

void EndlessGamePreset(CInOut& ar, SBalancingEndlessGamePreset& preset);
void GameCreateParameters(CInOut& ar, SBalancingGameCreateParameters& block);
void DifficultyPoints(CInOut& ar, SBalancingDifficultyPoints& block);

void TotalAchievement(CInOut& ar, SBalancingTotalAchievement& record);
void GameAchievement(CInOut& ar, SBalancingGameAchievement& record);
void MetaAchievement(CInOut& ar, SBalancingMetaAchievement& record);
void Medal(CInOut& ar, SBalancingMedal& record);
void Title(CInOut& ar, SBalancingTitle& record);

void PlayerPortrait(CInOut& ar, SBalancingPlayerPortrait& entry);
void PlayerColor(CInOut& ar, SBalancingPlayerColor& entry);
void PlayerEmblem(CInOut& ar, SBalancingPlayerEmblem& entry);
void PlayerOrnament(CInOut& ar, SBalancingPlayerOrnament& entry);

void MusicLists(CInOut& ar, SBalancingMusicLists& block);
void EventAmbients(CInOut& ar, SBalancingEventAmbients& block);
void GlobalSounds(CInOut& ar, SBalancingGlobalSounds& block);
void InGameAudioFeedback(CInOut& ar, SBalancingInGameAudioFeedback& block);
void EffectConfig(CInOut& ar, SBalancingEffectConfig& row);

void Tournament(CInOut& ar, SBalancingTournament& block);
// One category element: its "GUIDs" list (items hold "Object").
void ItemTargetCategory(CInOut& ar, SBalancingItemTargetCategory& row);
// One level element: a present "MoraleBlocker" zeroes and reads the six limits.
void MaxMorale(CInOut& ar, SBalancingMaxMorale& row);

// The class-level elements of these keys inside the block "Balancing".
void ClassDefaults(CInOut& ar, SBalancingClassDefaults& d);

} // namespace BalancingSetupRead
