#pragma once
// The main menu's road into a campaign mission. The menu never loads a level:
// it fills the game's create parameters, and the lobby step and the main
// control start the level from them on every participant.

#include "platform/PlatformTypes.h"

// Fills the campaign fields of the global create parameters and names the
// mission's level "data/Levels/Campaign/Mission_NN.www" (NN the mission index
// + 1, at least two digits); the other fields stay. The difficulty (0 easy,
// 1 medium, 2 hard) also sets the demolition refund: half on medium, none on
// hard, full otherwise.
void PrepareCampaignMission(int32 mission, int32 difficulty);
