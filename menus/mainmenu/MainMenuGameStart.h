#pragma once
// The main menu's road into a game. The menu never loads a level: it fills
// the game's create parameters, and the lobby step and the main control
// start the level from them on every participant.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CGUIWndButton;
template <class T>
class GUIPointerArray;

// Fills the campaign fields of the global create parameters and names the
// mission's level "data/Levels/Campaign/Mission_NN.www" (NN the mission index
// + 1, at least two digits); the other fields stay. The difficulty (0 easy,
// 1 medium, 2 hard) also sets the demolition refund: half on medium, none on
// hard, full otherwise.
void PrepareCampaignMission(int32 mission, int32 difficulty);
// The level of a campaign mission.
CZQStringW CampaignMissionLevel(int32 mission);

// Whether the savegame's parameters read ("game2.xml", else "game.xml") and,
// for a user-map game, its map files are unchanged.
bool IsSavegameUsable(const CZQStringW& path);
// The full path of the newest usable savegame of the folder (a later listed
// one of equal time wins), empty when there is none.
CZQStringW FindNewestUsableSavegame(const CZQStringW& folder);

// The index of the first toggled button, -1 when none is.
int32 GetToggledButtonIndex(const GUIPointerArray<CGUIWndButton>& buttons);
