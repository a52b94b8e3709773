#pragma once
// The diplomacy of a computer-controlled party: its reactions to treaty and
// reputation changes and its decisions on offers, tributes and support.

#include "platform/PlatformTypes.h"

// TODO: least form: the diplomacy state, its update cycle, the reputation
// drift and the reactions come with the player's update; the two reactions
// the player calls do nothing yet.
class CThirdPartyDiplomacy
{
public:
    void OnTreatyChanged(int32 /*player*/, int32 /*oldTreaty*/, int32 /*newTreaty*/) {}
    void OnReputationChanged(int32 /*player*/) {}
};
