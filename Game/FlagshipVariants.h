#pragma once
// The golden and silver flagships a profile's achievements unlock: whether
// a profile has gained them, and the flagship's GUID made for a player.

#include "platform/PlatformTypes.h"

struct CPlayerProfile;

// Whether the profile (the current one when none is given) has gained the
// balancing's "GoldenShipAchievement"; false when that is 0.
bool HasGoldenShipAchievement(const CPlayerProfile* profile = nullptr);
// The same with "SilverShipAchievement".
bool HasSilverShipAchievement(const CPlayerProfile* profile = nullptr);
// The GUID to make for the player: the standard flagship ("FlagshipGUID")
// of the local player becomes the variant the current profile chose (option
// 9: 1 silver, 2 golden) once it has gained its achievement. Only in a
// session of one human: every machine runs the world, and a variant by each
// machine's own profile would make their worlds differ.
int32 ApplyFlagshipVariant(int32 guid, int32 player);
