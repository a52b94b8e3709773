#pragma once
// What the game's object, player and world code calls when certain things
// happen, deciding who hears of it. They run inside the simulation: every
// decision reads game state, and the local player only decides whether a
// message is queued for this participant.

#include "platform/PlatformTypes.h"

class CGameEngine;
class CFixedVector3;

namespace GameEventHooks
{
// Treaty states and events the messages name.
enum : int32 { kCorsairNation = 4 };

// A treaty between a and b changed to state 1, 2 or 4: the local player,
// knowing both and being neither, hears of it.
void ShowTreatyChange(CGameEngine* engine, int32 a, int32 b, int32 state);
// A treaty request of event 2, 4 or 6 between a and b was applied.
void ShowTreatyEvent(CGameEngine* engine, int32 a, int32 b, int32 event);
// A player's highest level rose: level 7 of a player who knows the local
// player is told to the local player.
void ShowPlayerLevel(CGameEngine* engine, int32 player, int32 level);
// The ship shipHID of owner was sunk, last hit by the object attackerHID: the
// owner's sunk-ship count, the attacker's loot, the sinking's game messages,
// and the running quests' ship tasks hear of it.
void OnShipSunk(CGameEngine* engine, int32 shipHID, int32 attackerHID, int32 owner);
// Draws loot of the reward pool at the object for its owner, with a chance in
// per cent against the game engine's random table (one draw per call).
// Returns the HID of the drop, or 0 when nothing dropped.
int32 DropLoot(CGameEngine* engine, int32 poolGUID, int32 objectHID, int32 chance);
// The player explorer, who has seen the settler's island, meets the settler
// unless its profile's diplomacy keeps it from meeting others.
void MeetSettler(CGameEngine* engine, int32 explorer, int32 settler, const CFixedVector3& meetingPoint);
// A trading post of player was founded as buildingHID (the object model's
// first-settlement handling, OnFirstSettlement): the local player hears
// of it, the players on the island meet the founder and the third parties react.
void OnSettlementFounded(CGameEngine* engine, int32 player, int32 buildingHID);
// The ship shipHID took damage from attackerHID (the hit points' damage report,
// ReportDamage): a computer player's ship low on hit points shows its white flag.
void OnShipAttacked(CGameEngine* engine, int32 shipHID, int32 attackerHID);
// The object destroyedHID was destroyed by destroyerHID: a trading post drops
// its owner's loot, and a military object's fall is told to both sides.
void OnObjectDestroyedBy(CGameEngine* engine, int32 destroyedHID, int32 destroyerHID);
} // namespace GameEventHooks
