#pragma once
// Where an object of the game lies: the centre of its first hit box in the
// world and on the screen, for tests that point the mouse or a ray at it.

#include "BackBufferSupport.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "app/MainControl.h"
#include "Components2/GOP/GUIDVariation.h"
#include "al/ALImplementation.h"
#include "platform/D3DXMath.h"
#include "render/environment/CameraManager.h"

namespace QuorTest
{

// The centre of the object's first hit box in render floats (y up); false
// without hit box.
inline bool HitBoxCentre(const CBaseObject& object, D3DXVECTOR3& centre)
{
    const CGUIDVariation* variation = object.GetVariationRecord();
    if (!variation || variation->GetIntersectBoxes().empty())
        return false;
    float box[3];
    variation->GetIntersectBoxes().front().m_Position.ToFloat(box);
    const float scale = object.GetScale();
    const D3DXVECTOR3 local(box[0] * scale, box[1] * scale, box[2] * scale);
    const D3DXQUATERNION turn = object.GetOrientation();
    D3DXMATRIX toWorld;
    D3DXMatrixRotationQuaternion(&toWorld, &turn);
    D3DXVec3TransformNormal(&centre, &local, &toWorld);
    centre += object.GetRenderPosition();
    return true;
}

// The screen pixel of that centre; false without hit box or when it lies off
// the view or within the margin of its edges.
inline bool AimAtObject(const CALImplementation& layer, const CBaseObject& object, int32 width, int32 height,
                        int32 margin, int32& x, int32& y)
{
    D3DXVECTOR3 centre;
    float screen[2];
    if (!HitBoxCentre(object, centre) || !layer.WorldToScreen(&centre.x, screen))
        return false;
    x = static_cast<int32>(screen[0]);
    y = static_cast<int32>(screen[1]);
    return x >= margin && x < width - margin && y >= margin && y < height - margin;
}

// Moves the mouse over the object through the window's input and runs
// frames (framesUntil(count, done), the test's own driver) until the game
// engine hovers it; the pointer's pixel comes back in x and y. False when
// the object lies off the view or is not hovered within five frames.
template <class FramesUntil>
bool PointAtObject(CGameEngine& engine, const CBaseObject& object, int32 width, int32 height,
                   const FramesUntil& framesUntil, int32& x, int32& y)
{
    const CALImplementation* layer = engine.GetGameInterface();
    if (!layer || !AimAtObject(*layer, object, width, height, 20, x, y))
        return false;
    InjectWindowInput(Platform::EInputEvent::MouseMove, 0, x, y);
    return framesUntil(5, [&] { return engine.m_HoverHID == object.m_ID; });
}

// PointAtObject, aimed anew up to twelve times: the camera may still be
// settling on its target after a jump. When the object stays unhovered
// (another one before it hides it, as the Kontor hides the ship lying behind
// it under the low camera), the turn key is held and the pointer follows the
// object until the game hovers it in two frames running, for at most a
// whole turn; then it is pointed at anew with the view still.
template <class FramesUntil>
bool PointAtSettledObject(CGameEngine& engine, const CBaseObject& object, int32 width, int32 height,
                          const FramesUntil& framesUntil, int32& x, int32& y)
{
    bool aimed = false;
    for (int32 attempt = 0; attempt < 12 && !aimed; ++attempt)
        aimed = PointAtObject(engine, object, width, height, framesUntil, x, y);
    if (aimed)
        return true;
    const CALImplementation* layer = engine.GetGameInterface();
    if (!layer)
        return false;
    // The bundled key map's clockwise turn (Delete, USB HID usage 76); each
    // frame of the test's clock turns the view by the turning speed.
    constexpr uint32 kTurnKey = 76;
    constexpr float kWholeTurn = 6.2831853f;
    const int32 wholeTurnFrames =
        static_cast<int32>(kWholeTurn / (CGameEngine::kTurnPerMs * static_cast<float>(CMainControl::kTickLength))) + 1;
    int32 hoveredFrames = 0;
    InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kTurnKey);
    const bool shown = framesUntil(wholeTurnFrames, [&] {
        hoveredFrames = engine.m_HoverHID == object.m_ID ? hoveredFrames + 1 : 0;
        if (AimAtObject(*layer, object, width, height, 20, x, y))
            InjectWindowInput(Platform::EInputEvent::MouseMove, 0, x, y);
        return hoveredFrames >= 2;
    });
    InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kTurnKey);
    return shown && PointAtObject(engine, object, width, height, framesUntil, x, y);
}

// The screen row of the horizon under the layer's camera; 0 when it lies
// above the view or without a camera.
inline int32 HorizonRowOnScreen(const CALImplementation& layer, int32 width, int32 height)
{
    CRenderEngine* engine = const_cast<CALImplementation&>(layer).GetEngine();
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    int32 horizon = 0;
    if (!camera || !HorizonRow(*camera, width, height, horizon) || horizon < 0)
        return 0;
    return horizon;
}

// The upper third of the ground the view shows, between the horizon's row
// and the view's bottom (the whole view's upper third when the horizon lies
// above it): no menu covers it.
inline int32 UpperThirdOfTheGround(const CALImplementation& layer, int32 width, int32 height)
{
    const int32 horizon = HorizonRowOnScreen(layer, width, height);
    return horizon + (height - horizon) / 3;
}

// Holds the down arrow (the bundled key map's scrolling down, USB HID usage
// 81) for at most 300 frames until the object lies above the row that
// row() gives for the frame; its pixel comes back in x and y. The scroll's
// speed follows the camera's distance, which is short at the start.
template <class Row, class FramesUntil>
bool ScrollDownUntilAboveRow(const CALImplementation& layer, const CBaseObject& object, int32 width, int32 height,
                             const Row& row, const FramesUntil& framesUntil, int32& x, int32& y)
{
    constexpr uint32 kArrowDown = 81;
    InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kArrowDown);
    const bool above =
        framesUntil(300, [&] { return AimAtObject(layer, object, width, height, 20, x, y) && y < row(); });
    InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kArrowDown);
    return above;
}

// Scrolls until the object lies in the upper third of the ground in view,
// where no menu covers it.
template <class FramesUntil>
bool ScrollDownUntilInUpperThird(const CALImplementation& layer, const CBaseObject& object, int32 width,
                                 int32 height, const FramesUntil& framesUntil, int32& x, int32& y)
{
    return ScrollDownUntilAboveRow(
        layer, object, width, height, [&] { return UpperThirdOfTheGround(layer, width, height); }, framesUntil, x, y);
}

// The first of the player's residences of that GUID on the island; null without one.
inline CHandle* FindResidence(CIsland& island, CWorldManager* world, int32 player, int32 guid)
{
    CHandle* found = nullptr;
    island.ForEachObject(CIsland::CATEGORY_RESIDENCE, player, [&](int32 hid) {
        CHandle* object = GetHandleByHID(hid, world);
        if (!found && object && object->m_GUID == guid)
            found = object;
    });
    return found;
}

// Scrolls until the object lies above the row halfway between the horizon
// and `top` (a menu's top edge), so that ground round it shows between the
// two.
template <class FramesUntil>
bool ScrollDownUntilAboveMenu(const CALImplementation& layer, const CBaseObject& object, int32 width, int32 height,
                              int32 top, const FramesUntil& framesUntil, int32& x, int32& y)
{
    return ScrollDownUntilAboveRow(
        layer, object, width, height, [&] { return (HorizonRowOnScreen(layer, width, height) + top) / 2; },
        framesUntil, x, y);
}

} // namespace QuorTest
