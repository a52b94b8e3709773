#pragma once
// The running game as the quest code reaches it: null or a neutral value
// while no game engine runs (definitions are checked without one).

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "platform/PlatformTypes.h"

class CPlayer;
class CQuestManager;

namespace QuestWorld
{

inline int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }
inline int32 LocalPlayer() { return g_GameEngine ? g_GameEngine->m_CurPlayerID : -1; }
inline CPlayer* FindPlayer(int32 id) { return g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr; }
inline CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }
inline CQuestManager* Manager()
{
    CWorldManager* world = World();
    return world ? world->GetQuestManager() : nullptr;
}

} // namespace QuestWorld
