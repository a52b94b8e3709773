// Selecting a world object through the running game's own input: the camera
// over the object, the pointer on it, a click.

#pragma once

#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "tests/Game/StoredFormSupport.h"

namespace QuorTest
{
// The first object of the GUID that the player owns, by the world's order;
// null without one.
inline CBaseObject* FindPlayersObject(CWorldManager& world, int32 guid, int32 player)
{
    for (CBaseObject* object : AllObjects(world))
        if (object->m_GUID == guid && object->m_PlayerID == player)
            return object;
    return nullptr;
}

// The same for the local player.
inline CBaseObject* FindOwnObject(CGameEngine& engine, int32 guid)
{
    return FindPlayersObject(*engine.GetWorldManager(), guid, engine.m_CurPlayerID);
}

// False when the object cannot be brought under the pointer.
template <class Object, class FramesUntil>
bool ClickObjectOnScreen(CGameEngine& engine, Object& object, int32 width, int32 height,
                         const FramesUntil& framesUntil)
{
    int32 x = 0;
    int32 y = 0;
    CProgramFrames::HoldGame();
    engine.GetWorldManager()->ClearSelection();
    engine.SetCameraTargetToObject(object.m_ID);
    // The camera jumps there at once: the island may lie across the sea.
    CALImplementation* layer = engine.GetGameInterface();
    CALCameraHandle* camera = layer ? CALImplementation::GetCameraHandle(layer) : nullptr;
    SCameraPreset preset;
    if (!camera || !layer->GetCameraPreset(CZQString("normal"), preset))
        return false;
    const float target[3] = {engine.m_CameraTarget.m_X, engine.m_CameraTarget.m_Height, engine.m_CameraTarget.m_Z};
    camera->SetTarget(target, engine.m_CameraYaw, preset.m_Angle, preset.m_Distance, true, 0);
    camera->ResetInterpolation(0);
    framesUntil(60, [&] { return AimAtObject(*layer, object, width, height, 40, x, y); });
    if (!PointAtSettledObject(engine, object, width, height, framesUntil, x, y))
        return false;
    ClickWindowAt(x, y);
    return true;
}
} // namespace QuorTest
