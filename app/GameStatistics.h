#pragma once
// Game statistics events: at defined points of play an event name and a
// query text of "key=value" pairs joined by "&" are composed and handed to
// a sink. The program's sink keeps nothing and changes no state; the points,
// names and texts are fixed here so that a sink can be added without
// touching the callers.

#include "platform/PlatformTypes.h"

#include <string>

class IGameStatisticsSink
{
public:
    virtual ~IGameStatisticsSink() = default;
    virtual void OnEvent(const std::string& name, const std::string& query) = 0;
};

namespace GameStatistics
{

// Where the events go; null restores the sink that keeps nothing.
void SetSink(IGameStatisticsSink* sink);

// "Campaign" for game type 4, "Preset" for 5, "Custom" for every other.
const char* LevelType(int32 gameType);

void SendGameStart();
void SendGameStop();
void SendLevelStart(bool loadedFromSavegame);
void SendLevelStop(bool complete, int32 value1, int32 value2);
// questId -1: the main quest was lost.
void SendPlayerDeath(int32 questId);
void SendObjectiveStart(int32 questId, int32 difficultyPlusOne);
void SendObjectiveStop(int32 questId, int32 difficultyPlusOne, int32 milliseconds);
void SendAwardUnlock(int32 textId, int32 points);

} // namespace GameStatistics
