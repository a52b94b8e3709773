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
    // TODO: least form: the answers to a player's treaty offer and tribute
    // order come with the diplomacy's decisions; no party holds a diplomacy
    // part yet (CThirdPartyData::GetDiplomacy answers null), so the world
    // manager never asks and these refuse.
    bool AnswerTreatyOffer(int32 /*player*/, int32 /*treaty*/, int32 /*amount*/) { return false; }
    bool AnswerTributeOrder(int32 /*player*/, int32 /*amount*/) { return false; }
};
