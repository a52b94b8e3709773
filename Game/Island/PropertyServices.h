#pragma once
// The services the building's properties reach through the world manager:
// the game engine, its game time and the render side's static objects. Each
// answers null (or time 0) when the world or the layer is absent, as in
// headless tests.

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"

namespace PropertyServices
{

inline CGameEngine* Engine()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameEngine() : nullptr;
}

inline int32 Now()
{
    CGameEngine* engine = Engine();
    return engine ? engine->GetGameTime() : 0;
}

inline CALObjectPoolManager* StaticObjects()
{
    return CALImplementation::GetObjectPoolManager(CGOPManager::GetInstanceGameInterface());
}

} // namespace PropertyServices
