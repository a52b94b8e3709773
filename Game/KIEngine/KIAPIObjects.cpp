// The native family of the game objects (group 8): creation, removal,
// state, appearance and movement, then the reading functions: object data,
// positions, dummies, distances and angles, and the area searches that fill
// a script list.

#include "Game/KIEngine/KIAPINatives.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyBallisticObject.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyInfluence.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/GrowingManager.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertySelection.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "csl/CSLModule.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUpgrade.h"
#include "engine/base/FixedPoint.h"

#include <algorithm>
#include <vector>

using namespace KINative;

namespace
{

// Taken off a walker's direction in PlaceAtDummy, in the same fixed-point unit as the directions
// themselves.
constexpr int64 kDegrees90 = 90 * kFixedOne;
// The timed object event {253, 3: HID, 4, 0}.
constexpr int32 kObjectEvent = 253;
// The fourth value of the message that the delayed object events post, right after the object's
// HID.
constexpr int32 kDelayedEventKind = 4;
// The island's building category of the piers, which ships reserve.
constexpr int32 kPierCategory = 19;

// Both 0 and -1 stand for "no object" in a script, so neither reaches the lookup. The result can
// be null, and callers test it or hand it to a helper that does.
CHandle* ObjectOf(CKIModule* module, int32 hid)
{
    return hid == -1 || hid == 0 ? nullptr : GetHandleByHID(hid, WorldOf(module));
}

// Accepts null, so the result of ObjectOf or ModuleObject can be passed straight in and the caller
// needs just one test, on the property.
CPropertyWalking* WalkingOf(CHandle* object)
{
    return object ? static_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

// Three values x, y, z, the last on top.
CFixedVector3 PopPosition(CScriptStack& stack)
{
    // Three separate statements fix the order of the pops. Written as constructor arguments they
    // could be evaluated in another order, and x and z could change places.
    const int32 z = PopScriptValue(stack);
    const int32 y = PopScriptValue(stack);
    const int32 x = PopScriptValue(stack);
    return CFixedVector3(x, y, z);
}

// Accepts null like WalkingOf, so a missing object and an object without a mesh look the same to
// the caller.
CPropertyMesh* MeshOf(CHandle* object)
{
    return object ? static_cast<CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
}

// The script's variation when the GUID has it, else a draw of the game's
// table for two or more variations, else 0.
int32 ChooseVariation(CKIModule* module, int32 guid, int32 variation)
{
    // With three variations, a script value of 2 is kept, while 5 or -1 leads to a draw. Callers
    // pass -1 when the script names no variation.
    const int32 count = GetVariationCount(guid);
    if (variation >= 0 && variation < count)
        return variation;
    CGameEngine* game = GameOf(module);
    // The remainder keeps the draw below the count: a random 7 with three variations gives 1. With
    // one variation or none no number is drawn, so the game's random sequence does not advance.
    if (count >= 2 && game)
        return static_cast<int32>(game->NextRandom() % static_cast<uint32>(count));
    return 0;
}

// Hides an object for the game and for the eye: status, visibility and selection all go. Activate
// brings back the status and the visibility, but not the selection.
void Deactivate(CKIModule* module, CHandle* object)
{
    if (!object)
        return;
    // The selection targets are refreshed just on a real change of status, and after it, so that
    // the refresh sees the new status.
    if (object->GetStatus() != CHandle::STATUS_HIDDEN) {
        object->SetStatus(CHandle::STATUS_HIDDEN);
        if (object->CanBeSelected())
            if (CWorldManager* world = WorldOf(module))
                world->UpdateSelectionTargets();
    }
    // Done even when the status was hidden already, because other natives set status and
    // visibility separately: FN_POST_OBJECT_EVENT_AND_DEACTIVATE changes the status alone, and
    // FN_SET_OBJECT_VISIBLE the visibility alone.
    object->SetVisible(false);
    object->SetSelected(false, false);
}

// Works from STATUS_HIDDEN alone. An object with another status, such as one waiting for its
// removal, is left as it is and not turned back to normal.
void Activate(CKIModule* module, CHandle* object)
{
    if (!object || object->GetStatus() != CHandle::STATUS_HIDDEN)
        return;
    // The status comes first, since UpdateSelectionTargets below has to find the object active
    // again.
    object->SetStatus(CHandle::STATUS_NORMAL);
    object->SetVisible(true);
    if (object->CanBeSelected())
        if (CWorldManager* world = WorldOf(module))
            world->UpdateSelectionTargets();
}

// An owner outside the players' range is refused, as an unknown GUID.
bool CanCreate(int32 guid, int32 player)
{
    // Players run from 0 to kPlayerCount - 1. Create and the ballistic launch both ask here before
    // they call the world.
    return GetAssetByGUID(guid) && player >= 0 && player < CGameEngine::kPlayerCount;
}

// The new object's HID, or 0 when the object manager refused it.
int32 Create(CKIModule* module, int32 player, int32 guid, int32 variation, const CFixedVector3& position,
             int64 direction, bool inactive)
{
    // The checks come before ChooseVariation, so a refused creation uses up no random number.
    CWorldManager* world = WorldOf(module);
    if (!world || !CanCreate(guid, player))
        return 0;
    const int32 chosen = ChooseVariation(module, guid, variation);
    const int32 hid = world->CreateObjectHID(__FILE__, __LINE__, "CKIAPI::Create", player, &position, direction, guid,
                                             chosen, 0);
    // The HID is resolved once more, so a number that leads to no object is reported as 0 as well
    // and the script never gets a HID it cannot use.
    CHandle* object = hid > 0 ? GetHandleByHID(hid, world) : nullptr;
    if (!object)
        return 0;
    // The object is first created normally and then hidden through Deactivate, which also
    // refreshes the selection targets when the object is selectable.
    if (inactive)
        Deactivate(module, object);
    return hid;
}

// The dummy of the anchor, or the anchor's own place when it has none.
void DummyPlace(const CHandle* anchor, const std::string& text, int32 index, int32 sub, CFixedVector3& position,
                int64& direction)
{
    // The name to look up is built from the text and both numbers. FN_MOVE_OBJECT_TO_DUMMY, which
    // has no numbers on its stack, passes -1 for each.
    const CZQString name = DummyName(text, index, sub);
    // The anchor's own place is written first and replaced as a pair on success. The lookup fills
    // locals, so a failed one cannot leave a position from one source beside a direction from the
    // other.
    position = anchor->m_Position;
    direction = anchor->m_Direction;
    CFixedVector3 at;
    int64 angle = 0;
    if (anchor->GetDummyWorldPosition(name.GetString(), at, angle)) {
        position = at;
        direction = angle;
    }
}

// Moves the object onto the anchor's dummy; a walker faces 90 degrees less.
void PlaceAtDummy(CHandle* object, const CHandle* anchor, const std::string& text, int32 index, int32 sub)
{
    CFixedVector3 position;
    int64 direction = 0;
    DummyPlace(anchor, text, index, sub, position, direction);
    // The position is set before the mesh is turned, and the direction reaches the object through
    // UpdateMeshTransform, not through SetPosition.
    object->SetPosition(position, true);
    // A dummy that points to 90 degrees turns a walker to 0 and any other object to 90.
    if (object->HasProperty(PROPERTYTYPE_WALKING))
        direction -= kDegrees90;
    object->UpdateMeshTransform(direction, 0, 0, 0, false);
}

// Measured on the ground plane of x and z, height left out: two points 3 apart in x, 4 in z and 10
// in y are 5 apart.
int64 Distance2D(const CFixedVector3& a, const CFixedVector3& b)
{
    return CFixedVector2::Distance(CFixedVector2(a.m_x, a.m_z), CFixedVector2(b.m_x, b.m_z));
}

// The order of the arguments matters: the angle is that of the line leaving "from" towards "to",
// again without the height.
int64 AngleFromTo(const CFixedVector3& from, const CFixedVector3& to)
{
    return CFixedVector2(from.m_x, from.m_z).AngleTo(CFixedVector2(to.m_x, to.m_z));
}

// A missing object writes zeros, so the script's variables never keep an older position. A script
// cannot tell this from an object standing at the origin.
void WritePosition(CKIModule* module, const CHandle* object, int32 xRef, int32 yRef, int32 zRef)
{
    Write(module, xRef, object ? static_cast<int32>(object->m_Position.m_x) : 0);
    // A reference of 0 means that the caller has no variable for the height. The natives that
    // return just x and z pass it.
    if (yRef != 0)
        Write(module, yRef, object ? static_cast<int32>(object->m_Position.m_y) : 0);
    Write(module, zRef, object ? static_cast<int32>(object->m_Position.m_z) : 0);
}

} // namespace

// Returns whether the id belongs to this group, not whether the action worked: a missing object
// still gives true. Arguments come off in the reverse of the script's order, and a case pops all
// of its own before it can leave, so the stack ends at the same depth on success and failure. A
// case that does not set out leaves the caller's value in it.
bool CKIAPI::CallObjectFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    CWorldManager* world = WorldOf(module);
    CGameEngine* game = GameOf(module);
    switch (functionId) {
    case FN_CREATE_OBJECT: {
        // The script's order is guid, player, x, y, z, direction. The creation natives below take
        // the player before the guid, so their pops cannot be copied from here.
        const int64 direction = PopScriptValue(stack);
        const CFixedVector3 position = PopPosition(stack);
        const int32 player = PopScriptValue(stack);
        const int32 guid = PopScriptValue(stack);
        // The -1 is no variation of any GUID, so ChooseVariation picks one.
        out = Create(module, player, guid, -1, position, direction, false);
        return true;
    }
    case FN_CREATE_OBJECT_ON_GROUND:
    case FN_CREATE_INACTIVE_OBJECT_ON_GROUND: {
        const int64 direction = PopScriptValue(stack);
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        const int32 guid = PopScriptValue(stack);
        // Popped last because it is the script's first argument here: player, guid, x, z,
        // direction.
        const int32 player = PopScriptValue(stack);
        out = 0;
        if (!world)
            return true;
        // The height is asked for with y still 0 and then filled in, so the script needs to know
        // just x and z.
        CFixedVector3 position(x, 0, z);
        position.m_y = world->GetTerrainHeight(position, false, true);
        out = Create(module, player, guid, -1, position, direction, functionId == FN_CREATE_INACTIVE_OBJECT_ON_GROUND);
        return true;
    }
    case FN_CREATE_OBJECT_AT_DUMMY:
    case FN_CREATE_INACTIVE_OBJECT_AT_DUMMY:
    case FN_CREATE_INACTIVE_VARIATION_AT_DUMMY: {
        const int32 sub = PopScriptValue(stack);
        const int32 index = PopScriptValue(stack);
        const std::string text = Text(module, PopScriptValue(stack));
        CHandle* anchor = ObjectOf(module, PopScriptValue(stack));
        // Just this one native has a variation on the stack. An unconditional pop would take the
        // guid for the variation in the other two and shift what follows.
        const int32 variation = functionId == FN_CREATE_INACTIVE_VARIATION_AT_DUMMY ? PopScriptValue(stack) : -1;
        const int32 guid = PopScriptValue(stack);
        const int32 player = PopScriptValue(stack);
        out = 0;
        // A missing anchor ends the creation with 0, whereas an anchor without the named dummy
        // still works, because DummyPlace falls back to the anchor's own place.
        if (!anchor)
            return true;
        CFixedVector3 position;
        int64 direction = 0;
        DummyPlace(anchor, text, index, sub, position, direction);
        out = Create(module, player, guid, variation, position, direction, functionId != FN_CREATE_OBJECT_AT_DUMMY);
        return true;
    }
    case FN_LAUNCH_BALLISTIC_OBJECT: {
        // The three values pushed last come off as c, b, a, and Launch below takes them in the
        // order b, c, a.
        const int32 c = PopScriptValue(stack);
        const int32 b = PopScriptValue(stack);
        const int32 a = PopScriptValue(stack);
        const CFixedVector3 target = PopPosition(stack);
        const int64 direction = PopScriptValue(stack);
        const CFixedVector3 start = PopPosition(stack);
        const int32 player = PopScriptValue(stack);
        const int32 guid = PopScriptValue(stack);
        // Create returns a HID, but the launch needs the object itself, so the world is called
        // directly. That is why CanCreate is repeated here, and ChooseVariation plays no part.
        CBaseObject* object = world && CanCreate(guid, player)
                                  ? world->CreateObject(player, guid, 0, &start, direction, 0)
                                  : nullptr;
        if (!object)
            return true;
        auto* ballistic = static_cast<CPropertyBallisticObject*>(object->GetProperty(PROPERTYTYPE_BALLISTICOBJECT));
        // The object exists by now. Without the ballistic property it cannot be launched, and it
        // would stay behind at the start point if its removal were not requested.
        if (!ballistic) {
            object->RequestRemoval();
            return true;
        }
        object->SetVisible(false);
        ballistic->Launch(start, target, b, c, a);
        out = object->m_ID;
        return true;
    }
    case FN_SPAWN_FOLLOW_UP_OBJECT:
        // Both arguments are taken off although neither is used, so that the stack stays in step
        // with the call.
        PopScriptValue(stack);
        PopScriptValue(stack);
        out = 0;
        // TODO: searched SpawnFollowUpObject and "follow-up object": no group or key of the asset
        // data names one, so none is made (0).
        return true;
    case FN_REMOVE_OBJECT: {
        const int32 plain = PopScriptValue(stack);
        const int32 hid = PopScriptValue(stack);
        // FindObject is used instead of ObjectOf because engine objects, which are no CHandle, can
        // be removed as well. The HIDs 0 and -1 are refused here as they are there.
        CBaseObject* object = world && hid != 0 && hid != -1 ? world->FindObject(hid) : nullptr;
        if (!object)
            return true;
        // The cast holds just for game objects. For an engine object handle stays null, which
        // sends it to the plain removal below.
        auto* handle = object->IsEngineObject() ? nullptr : static_cast<CHandle*>(object);
        if (plain != 0 || !handle)
            object->RequestRemoval();
        else
            handle->PlayDestroyEffects(true);
        // Runs after both ways of removal, and uses the HID popped from the stack instead of
        // reading it from the object again.
        if (CEventManager* events = game ? game->GetEventManager() : nullptr)
            events->RemoveObjectEvents(hid);
        return true;
    }
    case FN_POST_DELAYED_OBJECT_EVENT:
    case FN_POST_OBJECT_EVENT_AND_DEACTIVATE: {
        // Just the first native carries a delay. The other has a fixed 2000 and one argument
        // fewer, so popping a delay for it would take the HID.
        const int32 delay = functionId == FN_POST_DELAYED_OBJECT_EVENT ? PopScriptValue(stack) : 2000;
        const int32 hid = PopScriptValue(stack);
        CHandle* object = ObjectOf(module, hid);
        CEventManager* events = game ? game->GetEventManager() : nullptr;
        if (!object || !events)
            return true;
        // For the object with HID 17 the message is {253, 3, 17, 4, 0}.
        const int32 message[] = {kObjectEvent, 3, hid, kDelayedEventKind, 0};
        // The event time is absolute: at game time 5000 a delay of 2000 asks for 7000.
        events->AddTimeEvent(message, game->GetGameTime() + delay, 0);
        // This sets the status and nothing else, while Deactivate also clears visibility and
        // selection. A later Activate still works, since it looks at the status.
        if (functionId == FN_POST_OBJECT_EVENT_AND_DEACTIVATE && object->GetStatus() != CHandle::STATUS_HIDDEN)
            object->SetStatus(CHandle::STATUS_HIDDEN);
        return true;
    }
    case FN_SET_OBJECT_ACTIVE: {
        const int32 active = PopScriptValue(stack);
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        if (active != 0)
            Activate(module, object);
        else
            Deactivate(module, object);
        return true;
    }
    // The natives for the module's own object take no HID from the stack. ModuleObject supplies
    // the object, and null is handled inside Activate and Deactivate.
    case FN_ACTIVATE_MODULE_OBJECT: Activate(module, ModuleObject(module)); return true;
    case FN_DEACTIVATE_MODULE_OBJECT: Deactivate(module, ModuleObject(module)); return true;
    case FN_IS_MODULE_OBJECT_ACTIVE: {
        CHandle* object = ModuleObject(module);
        // Active means any status but hidden, so an object waiting for its removal still counts as
        // active. A missing object counts as inactive.
        out = object && object->GetStatus() != CHandle::STATUS_HIDDEN ? 1 : 0;
        return true;
    }
    case FN_OBJECT_EXISTS: {
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        // A hidden object still exists, while one waiting for its removal no longer does, although
        // its handle can still be found.
        out = object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? 1 : 0;
        return true;
    }
    case FN_SET_MODULE_OBJECT_EFFECTS:
    case FN_CLEAR_MODULE_OBJECT_EFFECTS: {
        // The mask may hold several bits. With effects 5, setting mask 2 gives 7, and clearing
        // mask 4 gives 1.
        const int32 mask = PopScriptValue(stack);
        if (CHandle* object = ModuleObject(module)) {
            if (functionId == FN_SET_MODULE_OBJECT_EFFECTS)
                object->m_HandleEffects |= mask;
            else
                object->m_HandleEffects &= ~mask;
        }
        return true;
    }
    case FN_TEST_MODULE_OBJECT_EFFECTS: {
        const int32 mask = PopScriptValue(stack);
        // A mask of exactly 2 is not read from the stored bits but asks the object whether other
        // players block it. Any other mask, even 3, tests m_HandleEffects and gives 1 when at
        // least one of its bits is set.
        if (CHandle* object = ModuleObject(module))
            out = mask == 2 ? (object->IsBlockedByOtherPlayers() ? 1 : 0) : ((object->m_HandleEffects & mask) != 0 ? 1 : 0);
        return true;
    }
    case FN_SET_OBJECT_FLAG: {
        const int32 on = PopScriptValue(stack);
        const int32 bit = PopScriptValue(stack);
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        // Only the nine flags exist; another bit changes nothing.
        if (object && bit >= 0 && bit < CHandle::kFlagBitCount) {
            // The argument is a bit number, not a mask: bit 3 sets or clears the value 8. The
            // range check also keeps the shift within the width of the integer.
            if (on != 0)
                object->m_HandleFlags |= 1 << bit;
            else
                object->m_HandleFlags &= ~(1 << bit);
        }
        return true;
    }
    case FN_SET_MODULE_OBJECT_SELECTION_FLAG: {
        // Just the value 1 makes the object selectable. A 2 switches it off, unlike the other
        // switches here, where anything but 0 means on.
        const int32 value = PopScriptValue(stack);
        CHandle* object = ModuleObject(module);
        if (auto* selection = object ? static_cast<CPropertySelection*>(object->GetProperty(PROPERTYTYPE_SELECTION))
                                     : nullptr)
            selection->SetSelectable(value == 1);
        return true;
    }
    case FN_CHANGE_OBJECT_HITPOINTS: {
        const int32 attacker = PopScriptValue(stack);
        const int32 amount = PopScriptValue(stack);
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        // The 1 is written just when the object has hitpoints. Otherwise out keeps what the caller
        // put there.
        if (CPropertyHitpoints* hitpoints = object ? object->GetHitpointsProperty() : nullptr) {
            // The script's amount is handed over in thousandths: 5 becomes 5000 with 1000 beside
            // it, while the share native below passes its own pair of amount and divisor.
            hitpoints->ChangeHitpoints(amount * 1000, 1000, attacker, true);
            out = 1;
        }
        return true;
    }
    case FN_CHANGE_OBJECT_HITPOINTS_SHARE: {
        const int32 divisor = PopScriptValue(stack);
        const int32 amount = PopScriptValue(stack);
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        out = 0;
        if (!object)
            return true;
        CPropertyHitpoints* hitpoints = object->GetHitpointsProperty();
        if (hitpoints)
            hitpoints->ChangeHitpoints(amount, divisor, 0, true);
        // Read after the change, so it tells whether something is still lacking: 0 once the share
        // is full, 1 while it is not. An object without hitpoints gives 1, a missing object 0.
        out = !hitpoints || hitpoints->GetShare() != CPropertyHitpoints::kFullShare ? 1 : 0;
        return true;
    }
    case FN_DAMAGE_OBJECT_TO_THRESHOLD: {
        const int32 attacker = PopScriptValue(stack);
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        // No amount is passed. How far the hitpoints fall is left to Ignite, and the script gets
        // no result from this case.
        if (CPropertyHitpoints* hitpoints = object ? object->GetHitpointsProperty() : nullptr)
            hitpoints->Ignite(attacker, true);
        return true;
    }
    case FN_KILL_OBJECT: {
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        CPropertyHitpoints* hitpoints = object ? object->GetHitpointsProperty() : nullptr;
        // The object must have hitpoints, be living and not be invulnerable, or nothing happens.
        // Its exact present value is subtracted, so 30 hitpoints get a change of -30, and the
        // destroy effects follow after that.
        if (hitpoints && IsLivingObject(object) && !hitpoints->m_Invulnerable) {
            hitpoints->ChangeHitpoints(-object->GetHitpoints(), 1, 0, true);
            object->PlayDestroyEffects(true);
        }
        return true;
    }
    case FN_IS_OBJECT_ALIVE: {
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        // Just the present hitpoints decide. A missing object counts as dead, and a hidden one
        // with hitpoints left counts as alive.
        out = object && object->GetHitpoints() > 0 ? 1 : 0;
        return true;
    }
    case FN_START_OBJECT_GROWTH:
    case FN_START_OBJECT_GROWTH_WITH: {
        // Popped for the second native alone. The first has just the HID on its stack and uses 0
        // instead.
        const int32 last = functionId == FN_START_OBJECT_GROWTH_WITH ? PopScriptValue(stack) : 0;
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        // Both the object and the world must be there before the manager is fetched, and the call
        // below reads m_ID from the object.
        if (CGrowingManager* growing = object && world ? world->GetGrowingManager() : nullptr)
            growing->StartGrowing(object->m_ID, 40, 3276, 819, 0, last);
        return true;
    }
    case FN_SET_OBJECT_VISIBLE:
    case FN_SET_MODULE_OBJECT_VISIBLE: {
        const int32 visible = PopScriptValue(stack);
        // The HID is popped in just one branch, because the module form of the native does not
        // push one.
        CHandle* object = functionId == FN_SET_OBJECT_VISIBLE ? ObjectOf(module, PopScriptValue(stack))
                                                              : ModuleObject(module);
        if (object)
            object->SetVisible(visible != 0);
        return true;
    }
    case FN_IS_MODULE_OBJECT_VISIBLE: {
        CHandle* object = ModuleObject(module);
        out = object && object->IsVisible() ? 1 : 0;
        return true;
    }
    case FN_SET_MODULE_OBJECT_VARIATION: {
        const int32 index = PopScriptValue(stack);
        CHandle* object = ModuleObject(module);
        out = 0;
        if (object) {
            // An index the GUID does not have is replaced, not refused: for an object with several
            // variations, -1 asks for a random one. The result is 1 whenever the object exists,
            // whichever variation was chosen.
            object->SetVariation(ChooseVariation(module, object->m_GUID, index), false);
            out = 1;
        }
        return true;
    }
    case FN_SET_OBJECT_RENDER_FLAG: {
        const int32 on = PopScriptValue(stack);
        const int32 flag = PopScriptValue(stack);
        if (CPropertyMesh* mesh = MeshOf(ObjectOf(module, PopScriptValue(stack))))
            mesh->SetRenderFlag(flag, on != 0);
        return true;
    }
    case FN_SET_MODULE_OBJECT_MESH_VALUE: {
        const int32 value = PopScriptValue(stack);
        // The script's value is fixed-point with 4096 for 1.0, so 2048 arrives as 0.5.
        if (CHandle* object = ModuleObject(module))
            object->SetRenderValue(static_cast<float>(value) / 4096.0f);
        return true;
    }
    case FN_PLAY_OBJECT_ANIMATION:
    case FN_PLAY_MODULE_OBJECT_ANIMATION:
    case FN_PLAY_MODULE_OBJECT_ANIMATION_LOOP:
    case FN_PLAY_MODULE_OBJECT_ANIMATION_AT_SPEED: {
        // The default of 4096 becomes 1.0 in the division below, which is normal speed. A script
        // value of 6144 plays at 1.5.
        const int32 speed = functionId == FN_PLAY_MODULE_OBJECT_ANIMATION_AT_SPEED ? PopScriptValue(stack) : 4096;
        const int32 sequence = PopScriptValue(stack);
        CHandle* object = functionId == FN_PLAY_OBJECT_ANIMATION ? ObjectOf(module, PopScriptValue(stack))
                                                                 : ModuleObject(module);
        if (object)
            object->SetMeshSequence(sequence, static_cast<float>(speed) / 4096.0f,
                                    functionId == FN_PLAY_MODULE_OBJECT_ANIMATION_LOOP ? 1 : 0);
        return true;
    }
    case FN_PLAY_MODULE_OBJECT_ANIMATION_ONCE: {
        const int32 sequence = PopScriptValue(stack);
        // This goes to the mesh property itself, not through SetMeshSequence as the animation
        // natives above do, so an object without a mesh is passed over.
        if (CPropertyMesh* mesh = MeshOf(ModuleObject(module)))
            mesh->PlaySequence(sequence, false, 1.0f, false);
        return true;
    }
    case FN_PLAY_ANIMATION_AND_WAIT: {
        const int32 follow = PopScriptValue(stack);
        const int32 sequence = PopScriptValue(stack);
        CHandle* object = ModuleObject(module);
        CEventManager* events = game ? game->GetEventManager() : nullptr;
        // The event manager is just tested here: without one the case leaves before it starts an
        // animation or puts the module to sleep.
        if (!object || !events)
            return true;
        // The first sequence is set on the object, then the follow sequence is requested on the
        // mesh. The waiting time below comes from the follow sequence alone, not from the sum of
        // both.
        object->SetMeshSequence(sequence, 1.0f, 0);
        if (CPropertyMesh* mesh = MeshOf(object))
            mesh->PlaySequence(follow, false, 1.0f, false);
        // Asleep for the follow sequence's length, as Sleep puts a module.
        CScriptStack sleep{object->GetSequenceValue(follow)};
        // The sleep native gets a stack of its own that holds just the length, so it cannot take
        // values from the script's stack. It also receives out, so a result it sets is the result
        // of this case.
        CallModuleFunction(module, FN_MODULE_SLEEP, sleep, out);
        return true;
    }
    case FN_GET_ANIMATION_LENGTH:
    case FN_GET_MODULE_OBJECT_ANIMATION_LENGTH: {
        const int32 sequence = PopScriptValue(stack);
        CHandle* object = functionId == FN_GET_ANIMATION_LENGTH ? ObjectOf(module, PopScriptValue(stack))
                                                                : ModuleObject(module);
        // The length is read in the unit of GetSequenceValue, the same one that
        // FN_PLAY_ANIMATION_AND_WAIT hands to the sleep native.
        out = object ? object->GetSequenceValue(sequence) : 0;
        return true;
    }
    case FN_GET_MODULE_OBJECT_ANIMATION_TIME_LEFT: {
        CHandle* object = ModuleObject(module);
        CPropertyMesh* mesh = MeshOf(object);
        out = 0;
        if (!mesh || !game)
            return true;
        // The object needs no test of its own, since MeshOf returns null for a null object.
        const int32 length = object->GetSequenceValue(mesh->GetCurSequenceID());
        // The remainder finds the place within the current pass, so a repeated sequence works too.
        // With length 1000 and 2300 passed, 300 of this pass are gone and the result is 1000 - 300
        // - 100 = 600. At 950 it would be -50, so max makes it 0. The test of the length also
        // prevents a division by zero.
        if (length > 0)
            out = std::max(0, length - (game->GetGameTime() - mesh->GetCurSequenceStartTime()) % length - 100);
        return true;
    }
    case FN_SET_MODULE_OBJECT_WALK_SEQUENCE:
    case FN_SET_OBJECT_WALK_SEQUENCE: {
        const int32 sequence = PopScriptValue(stack);
        CHandle* object = functionId == FN_SET_OBJECT_WALK_SEQUENCE ? ObjectOf(module, PopScriptValue(stack))
                                                                    : ModuleObject(module);
        if (CPropertyWalking* walking = WalkingOf(object))
            walking->SetWalkSequence(sequence);
        return true;
    }
    case FN_MOVE_OBJECT_TO: {
        const int32 wait = PopScriptValue(stack);
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        CPropertyWalking* walking = WalkingOf(ObjectOf(module, PopScriptValue(stack)));
        out = 0;
        // A refused walk gives 0 and leaves before the wait below. Otherwise the module would wait
        // for the end of a walk that never began.
        if (!walking || !walking->MoveTo(x, z))
            return true;
        out = 1;
        // Waiting is optional: with wait 0 the script goes on at once, and the 1 just says that
        // the walk was accepted.
        if (wait != 0 && module) {
            module->WaitForGoto();
            // The walk's end wakes the object's waiting modules.
            walking->m_IsMoving = true;
        }
        return true;
    }
    case FN_STOP_OBJECT_WALKING: {
        CPropertyWalking* walking = WalkingOf(ObjectOf(module, PopScriptValue(stack)));
        // An object that cannot walk gives 0, the same as a Stop that reports false.
        out = walking && walking->Stop() ? 1 : 0;
        return true;
    }
    case FN_SET_MODULE_OBJECT_POSITION: {
        const CFixedVector3 position = PopPosition(stack);
        // The height is taken from the script as it is. The two natives below look up the terrain
        // instead.
        if (CHandle* object = ModuleObject(module))
            object->SetPosition(position, true, true, false);
        return true;
    }
    case FN_PLACE_MODULE_OBJECT_ON_GROUND:
    case FN_PLACE_MODULE_OBJECT_ON_GROUND_FLAGGED: {
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        CHandle* object = ModuleObject(module);
        // Without a world there is no terrain height, so the object stays where it is and is not
        // put at height 0.
        if (!object || !world)
            return true;
        CFixedVector3 position(x, 0, z);
        position.m_y = world->GetTerrainHeight(position, false, true);
        // Both natives put the object at the same place. They differ just in the second argument
        // of SetPosition, which is true for the flagged one.
        object->SetPosition(position, functionId == FN_PLACE_MODULE_OBJECT_ON_GROUND_FLAGGED, false, false);
        return true;
    }
    case FN_MOVE_MODULE_OBJECT_TO_DUMMY: {
        // The anchor is on top here, above sub, index and text. In the creation natives at a dummy
        // it lies below them, so the two orders must not be mixed up.
        CHandle* anchor = ObjectOf(module, PopScriptValue(stack));
        const int32 sub = PopScriptValue(stack);
        const int32 index = PopScriptValue(stack);
        const std::string text = Text(module, PopScriptValue(stack));
        CHandle* object = ModuleObject(module);
        if (anchor && object)
            PlaceAtDummy(object, anchor, text, index, sub);
        return true;
    }
    case FN_MOVE_OBJECT_TO_DUMMY: {
        // The object is on top and the anchor beneath it. Swapping the two pops would move the
        // anchor to the object.
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        CHandle* anchor = ObjectOf(module, PopScriptValue(stack));
        const std::string text = Text(module, PopScriptValue(stack));
        if (anchor && object)
            PlaceAtDummy(object, anchor, text, -1, -1);
        return true;
    }
    // An unknown id has popped nothing, so the caller can still offer the same stack to another
    // group.
    default: return false;
    }
}

// Keeps the contract of CallObjectFunction: the return value says whether the id is known, and
// arguments are popped before a case leaves. Natives with more than one result take references
// from the stack and fill them through Write. One of them does more than read: the interrupt
// natives act on the modules attached to an object.
bool CKIAPI::CallObjectQueryFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    CWorldManager* world = WorldOf(module);
    switch (functionId) {
    case FN_GET_OBJECT_GUID:
    case FN_GET_OBJECT_VARIATION:
    case FN_GET_OBJECT_PLAYER:
    case FN_GET_OBJECT_DIRECTION:
    case FN_GET_OBJECT_BIRTH_TIME:
    case FN_GET_OBJECT_ISLAND_ID:
    case FN_GET_BUILDING_TYPE:
    case FN_GET_BUILDING_LEVEL:
    case FN_IS_OBJECT_INVULNERABLE:
    case FN_IS_OBJECT_MOVING:
    case FN_HAS_ATTACHED_MODULES:
    case FN_GET_OBJECT_GROUND_HEIGHT: {
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        if (!object) {
            // The numbers for which 0 can be a real answer, such as player 0, report a missing
            // object as -1. Times, heights and yes-or-no questions report 0. An id added to this
            // group gets -1 unless it is listed here.
            const bool zero = functionId == FN_GET_OBJECT_BIRTH_TIME || functionId == FN_IS_OBJECT_INVULNERABLE ||
                              functionId == FN_IS_OBJECT_MOVING || functionId == FN_HAS_ATTACHED_MODULES ||
                              functionId == FN_GET_OBJECT_GROUND_HEIGHT;
            out = zero ? 0 : -1;
            return true;
        }
        // The object is known to exist from here on. The ground height has no label of its own and
        // falls to the default, so a new id in the outer list needs its own case here or it would
        // return the terrain height.
        switch (functionId) {
        case FN_GET_OBJECT_GUID: out = object->m_GUID; break;
        case FN_GET_OBJECT_VARIATION: out = object->m_Variation; break;
        case FN_GET_OBJECT_PLAYER: out = object->m_PlayerID; break;
        case FN_GET_OBJECT_DIRECTION: out = static_cast<int32>(object->m_Direction); break;
        case FN_GET_OBJECT_BIRTH_TIME: out = object->m_BirthTime; break;
        case FN_GET_OBJECT_ISLAND_ID: out = object->GetIslandID(); break;
        case FN_GET_BUILDING_TYPE: {
            const CPropertyDataContainer* asset = object->GetPropertyData();
            // An object that is no building gives 0, which a script can tell from the -1 of a
            // missing object.
            out = asset && asset->GetBuilding() ? object->GetBuildingType() : 0;
            break;
        }
        case FN_GET_BUILDING_LEVEL: out = object->GetBuildingLevel(); break;
        case FN_IS_OBJECT_INVULNERABLE: {
            CPropertyHitpoints* hitpoints = object->GetHitpointsProperty();
            out = hitpoints && hitpoints->m_Invulnerable ? 1 : 0;
            break;
        }
        case FN_IS_OBJECT_MOVING: {
            CPropertyWalking* walking = WalkingOf(object);
            out = walking && walking->IsMoving() ? 1 : 0;
            break;
        }
        case FN_HAS_ATTACHED_MODULES: out = object->m_KIModules.empty() ? 0 : 1; break;
        default:
            // This is the terrain's height at the object's place, not the object's own y, so the
            // two differ for an object above the ground.
            out = world ? static_cast<int32>(world->GetTerrainHeight(object->m_Position, false, true)) : 0;
            break;
        }
        return true;
    }
    case FN_GET_UPGRADE_GUID:
    case FN_GET_INFLUENCE_RADIUS: {
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        // Null is passed along: no object means no asset, and no asset means no upgrade, so the
        // result stays 0.
        const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
        out = 0;
        if (functionId == FN_GET_UPGRADE_GUID) {
            if (const CPropertyDataUpgradable* upgradable = asset ? asset->GetUpgradable() : nullptr)
                out = upgradable->GetUpgradeGUID();
        } else if (auto* influence = object ? static_cast<CPropertyInfluence*>(object->GetProperty(PROPERTYTYPE_INFLUENCE))
                                            : nullptr) {
            // The casts through unsigned types keep the low 32 bits of the radius, so 2^32 + 5
            // would arrive as 5.
            out = static_cast<int32>(static_cast<uint32>(static_cast<uint64>(influence->GetInfluenceRadius())));
        }
        return true;
    }
    case FN_DOES_BUILDING_COVER_NEED: {
        const int32 need = PopScriptValue(stack);
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
        // The need is a bit number within the building's categories: need 3 tests the bit of value
        // 8. An object that is no public building covers none.
        const CPropertyDataPublicBuilding* building = asset ? asset->GetPublicBuilding() : nullptr;
        // A need outside the 13 names no flag.
        out = building && need >= 0 && need < 13 && (building->GetBuildingDemandCategories() >> need) & 1u ? 1 : 0;
        return true;
    }
    case FN_GET_RESERVED_HARBOUR: {
        // Kept in a variable because the lambda below compares it with the ship that a harbour
        // holds a place for.
        const int32 hid = PopScriptValue(stack);
        CHandle* walker = ObjectOf(module, hid);
        CPropertyWalking* walking = WalkingOf(walker);
        out = 0;
        if (!walking)
            return true;
        // True just when the harbour exists, has the blocking property and names this very walker.
        // A stale harbour HID therefore simply counts as not reserved.
        auto reservedBy = [&](int32 harbourHID) {
            CHandle* harbour = ObjectOf(module, harbourHID);
            const auto* blocking =
                harbour ? static_cast<CPropertyBlocking*>(harbour->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
            return blocking && blocking->GetReservedShip() == hid;
        };
        // The target of the present walk is tried first. When it holds the reservation, no objects
        // have to be collected, and it wins over any other pier reserved for the same ship.
        const int32 target = walking->GetRequest().m_FinalHID;
        if (target != SPathRequestRecord::kNoNode && reservedBy(target)) {
            out = target;
            return true;
        }
        std::vector<int32> harbours;
        // Otherwise the piers of the walker's own player are searched, and the first match in the
        // order of the list is returned. The walker cannot be null here, because its walking
        // property was found above.
        if (world)
            world->CollectObjects(walker->m_PlayerID, kPierCategory, harbours);
        for (const int32 harbour : harbours)
            if (reservedBy(harbour)) {
                out = harbour;
                break;
            }
        return true;
    }
    case FN_GET_HARBOUR_RESERVATION: {
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        const auto* blocking = object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
        // The reverse of the native above: it starts from the harbour and returns the ship that
        // holds the reservation, or 0 when the object has no blocking property.
        out = blocking ? blocking->GetReservedShip() : 0;
        return true;
    }
    case FN_GET_FARMFIELD: {
        const int32 index = PopScriptValue(stack);
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        const auto* farm = object ? dynamic_cast<const CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
        out = 0;
        // An index that passes this test also proves that the list is not empty, which front()
        // below relies on.
        if (!farm || index < 0 || index >= static_cast<int32>(farm->GetFarmfieldHIDs().size()))
            return true;
        const std::vector<int32>& fields = farm->GetFarmfieldHIDs();
        const int32 hid = fields[static_cast<size_t>(index)];
        CHandle* field = ObjectOf(module, hid);
        // A field that is hidden or gone is replaced by the first one: with fields 11, 12, 13 and
        // index 2, a hidden 13 gives 11. The first is returned without being tested itself.
        out = field && field->GetStatus() != CHandle::STATUS_HIDDEN ? hid : fields.front();
        return true;
    }
    case FN_ASSET_HAS_GROUP:
    case FN_OBJECT_HAS_GROUP: {
        const int32 group = PopScriptValue(stack);
        // One number with two meanings: a GUID for the asset native, a HID for the object native.
        const int32 key = PopScriptValue(stack);
        const CPropertyDataContainer* asset = nullptr;
        if (functionId == FN_ASSET_HAS_GROUP) {
            asset = GetAssetByGUID(key);
        } else if (CHandle* object = ObjectOf(module, key)) {
            asset = object->GetPropertyData();
        }
        out = asset && asset->HasGroup(group) ? 1 : 0;
        return true;
    }
    case FN_INTERRUPT_ATTACHED_MODULES:
    case FN_INTERRUPT_ATTACHED_MODULES_WITH: {
        const int32 code = functionId == FN_INTERRUPT_ATTACHED_MODULES_WITH ? PopScriptValue(stack) : 0;
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        CKIControlEngine* control = module ? module->GetControlEngine() : nullptr;
        if (!object || !control)
            return true;
        // Starts as true, so an object without attached modules reports 1.
        bool all = true;
        // The loop runs over a copy of the ids, so a module that changes the object's list while
        // it is interrupted cannot invalidate the iteration.
        const std::vector<int32> ids(object->m_KIModules.begin(), object->m_KIModules.end());
        for (int32 id : ids) {
            CKIModule* attached = control->FindModule(id);
            if (!attached) {
                // An id without a module makes the result 0, but the remaining modules are still
                // interrupted.
                all = false;
                continue;
            }
            // With code 101, modules whose script carries this tag are left running. They do not
            // count as failures, so the result can still be 1.
            if (code == 101 && attached->GetModule() &&
                attached->GetModule()->HasMetaTag(CCSLModule::META_NO_INTERRUPT_ON_GUID_CHANGE))
                continue;
            // Interrupt stands on the left of the && on purpose: the other way round, one failure
            // would keep the modules after it from being interrupted.
            all = attached->Interrupt(code) && all;
        }
        out = all ? 1 : 0;
        return true;
    }
    case FN_IS_MODULE_OBJECT_BOUND: {
        CHandle* object = ModuleObject(module);
        const auto* transport =
            object ? dynamic_cast<const CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
        // Filled by GetSlot. Wares from 68 upwards count as items, so 67 in the first slot does
        // not bind the object and the question passes on to its quests.
        int32 ware = 0;
        int32 amount = 0;
        // An item in the first slot binds it; so does a quest that names it.
        if (transport && transport->GetSlotCount() > 0 && transport->GetSlot(0, ware, amount) && ware >= 68)
            out = 1;
        else
            out = object && !object->m_Quests.empty() ? 1 : 0;
        return true;
    }
    case FN_GET_NEAREST_HARBOUR_TILE: {
        const int32 zOut = PopScriptValue(stack);
        const int32 xOut = PopScriptValue(stack);
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        const auto* blocking = object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
        CFixedVector2 centre;
        // The usable tile centre nearest to the point; the first of a tie.
        if (blocking && blocking->FindNearestMoleTile(CFixedVector2(x, z), centre)) {
            // The script's variables and the result are written just when a tile was found.
            // Otherwise they keep their earlier values.
            Write(module, xOut, static_cast<int32>(centre.m_x));
            Write(module, zOut, static_cast<int32>(centre.m_z));
            out = 1;
        }
        return true;
    }
    case FN_GET_TRIGGER_FLAG: {
        const int32 key = PopScriptValue(stack);
        const CGameEngine* game = GameOf(module);
        const CTriggerEngine* triggers = game ? game->GetTriggerEngine() : nullptr;
        // A missing game or trigger engine reads as a flag that is not set.
        out = triggers && triggers->GetIgnoreProducingState(key) ? 1 : 0;
        return true;
    }
    case FN_IS_TILE_FLAGGED_FOR_PLAYER: {
        // The world's per-tile player bits are the discovered tiles; outside
        // the grid and for players 8 and above every tile counts as flagged.
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        const CKIModuleEngine* engine = module ? module->GetEngine() : nullptr;
        // The shift turns fixed-point coordinates into tile numbers, 4096 to a tile: 8191 lies in
        // tile 1 and 8192 in tile 2. It rounds down, so -1 falls in tile -1, outside the grid, and
        // not in tile 0. The player is the one of the module's engine, not the owner of an object.
        if (world && engine)
            out = world->IsDiscovered(engine->GetPlayerID(), x >> 12, z >> 12) ? 1 : 0;
        return true;
    }
    case FN_GET_MODULE_OBJECT_POSITION:
    case FN_GET_MODULE_OBJECT_POSITION3D: {
        const int32 zRef = PopScriptValue(stack);
        // The 2D form has no y on the stack, and its 0 makes WritePosition leave the height out.
        const int32 yRef = functionId == FN_GET_MODULE_OBJECT_POSITION3D ? PopScriptValue(stack) : 0;
        const int32 xRef = PopScriptValue(stack);
        WritePosition(module, ModuleObject(module), xRef, yRef, zRef);
        return true;
    }
    case FN_GET_OBJECT_POSITION:
    case FN_GET_OBJECT_POSITION3D: {
        const int32 zRef = PopScriptValue(stack);
        const int32 yRef = functionId == FN_GET_OBJECT_POSITION3D ? PopScriptValue(stack) : 0;
        const int32 xRef = PopScriptValue(stack);
        // The HID lies lowest, as the script's first argument, so it is popped after the
        // references.
        WritePosition(module, ObjectOf(module, PopScriptValue(stack)), xRef, yRef, zRef);
        return true;
    }
    case FN_GET_DUMMY_START:
    case FN_GET_DUMMY_END: {
        const int32 zRef = PopScriptValue(stack);
        const int32 yRef = PopScriptValue(stack);
        const int32 xRef = PopScriptValue(stack);
        const std::string name = Text(module, PopScriptValue(stack));
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        CFixedVector3 at;
        int64 direction = 0;
        const bool found = object && (functionId == FN_GET_DUMMY_START
                                          ? object->GetSplineStartWorld(name.c_str(), at, direction)
                                          : object->GetSplineEndWorld(name.c_str(), at, direction));
        // On a miss the three variables stay as they were, unlike in the position natives, which
        // write zeros for a missing object.
        if (!found)
            return true;
        Write(module, xRef, static_cast<int32>(at.m_x));
        Write(module, yRef, static_cast<int32>(at.m_y));
        Write(module, zRef, static_cast<int32>(at.m_z));
        out = 1;
        return true;
    }
    case FN_GET_MODULE_OBJECT_DUMMY_POSITION: {
        const int32 zRef = PopScriptValue(stack);
        const int32 xRef = PopScriptValue(stack);
        const std::string name = Text(module, PopScriptValue(stack));
        CHandle* object = ModuleObject(module);
        CFixedVector3 at;
        int64 direction = 0;
        out = 0;
        // The text is used as the dummy's full name, without the numbers that DummyName adds
        // elsewhere. Height and direction are found too but not handed to the script.
        if (object && object->GetDummyWorldPosition(name.c_str(), at, direction)) {
            Write(module, xRef, static_cast<int32>(at.m_x));
            Write(module, zRef, static_cast<int32>(at.m_z));
            out = 1;
        }
        return true;
    }
    case FN_GET_DISTANCE: {
        // The script's order is x1, z1, x2, z2. The result does not change when the two points are
        // swapped.
        const int64 z2 = PopScriptValue(stack);
        const int64 x2 = PopScriptValue(stack);
        const int64 z1 = PopScriptValue(stack);
        const int64 x1 = PopScriptValue(stack);
        out = static_cast<int32>(CFixedVector2::Distance(CFixedVector2(x1, z1), CFixedVector2(x2, z2)));
        return true;
    }
    case FN_GET_DISTANCE_BETWEEN_OBJECTS: {
        // The order of the two objects does not matter, since the distance is the same both ways.
        CHandle* second = ObjectOf(module, PopScriptValue(stack));
        CHandle* first = ObjectOf(module, PopScriptValue(stack));
        // TODO: searched GetDistanceBetweenObjects and "related object": no definition says which
        // related object the game engine names for a game object (the nearer one would be measured
        // instead); only the object itself is measured.
        if (first && second)
            out = static_cast<int32>(Distance2D(first->m_Position, second->m_Position));
        return true;
    }
    case FN_GET_ANGLE_TO_OBJECT: {
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        CHandle* self = ModuleObject(module);
        // The angle is absolute and does not take into account where the module's object faces.
        // FN_GET_RELATIVE_ANGLE below does that.
        if (object && self)
            out = static_cast<int32>(AngleFromTo(self->m_Position, object->m_Position));
        return true;
    }
    case FN_GET_RELATIVE_ANGLE: {
        CHandle* viewer = ObjectOf(module, PopScriptValue(stack));
        CHandle* object = ObjectOf(module, PopScriptValue(stack));
        out = 0;
        // Two objects at the same x and z have no direction between them, so the result is 0, even
        // when one stands above the other.
        if (!viewer || !object || (viewer->m_Position.m_x == object->m_Position.m_x &&
                                   viewer->m_Position.m_z == object->m_Position.m_z))
            return true;
        // The viewer's own direction is subtracted from the absolute angle: a target at 100
        // degrees seen by a viewer facing 30 gives 70. A difference can leave the normal range,
        // for example 10 - 350, so it is normalised.
        out = static_cast<int32>(
            FixedNormalizeAngle(AngleFromTo(viewer->m_Position, object->m_Position) - viewer->m_Direction));
        return true;
    }
    case FN_FIND_OBJECTS_WITH_GROUP:
    case FN_FIND_OBJECTS_OF_TYPE:
    case FN_FIND_OBJECTS_NEAR: {
        // The list may be null, but this is tested just after the other arguments have been
        // popped.
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        // The game's filter takes game objects only; the search of anything
        // with a mesh takes the engine's objects too.
        CHandleMatchInfo gameFilter;
        CMatchInfo plainFilter;
        // A reference, not a copy: copying the game filter into a CMatchInfo would cut off what
        // makes it accept game objects alone.
        CMatchInfo& filter = functionId == FN_FIND_OBJECTS_NEAR ? plainFilter : gameFilter;
        // The search by mesh has neither a player nor a key on the stack, so these pops must stay
        // inside the branch.
        if (functionId != FN_FIND_OBJECTS_NEAR) {
            const int32 player = PopScriptValue(stack);
            const int32 key = PopScriptValue(stack);
            if (functionId == FN_FIND_OBJECTS_WITH_GROUP) {
                filter.m_MatchFlags |= MATCH_HAS_GROUP;
                filter.m_MatchGroupID = key;
            } else {
                filter.m_MatchFlags |= MATCH_GUID;
                filter.m_MatchGUID = key;
            }
            // A player outside the range, such as -1, sets no owner condition, so objects of all
            // owners match.
            if (player >= 0 && player < CGameEngine::kPlayerCount) {
                filter.m_MatchFlags |= MATCH_OWNER;
                filter.m_MatchIslandID = player;
            }
            filter.m_RegistryMask = MATCHREG_HANDLE;
        } else {
            filter.m_RegistryMask = MATCHREG_NATURE;
        }
        const int32 radius = PopScriptValue(stack);
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        if (!list || !world)
            return true;
        // The circle is added to the flags set above, so an object must meet those conditions as
        // well as lie within the radius.
        filter.m_MatchFlags |= MATCH_CIRCLE;
        filter.m_SearchCenter = CFixedVector3(x, 0, z);
        filter.m_SearchRadius = radius;
        std::vector<CBaseObject*> found;
        world->QueryObjects(filter, found);
        // Results are appended and the list is not cleared first: a second search with the same
        // list adds to it and can enter the same HID again.
        list->reserve(list->size() + found.size());
        // The mesh condition is not part of the filter but applied to the results, and just for
        // the search that takes engine objects too. The other two searches keep all they found.
        for (CBaseObject* object : found)
            if (functionId != FN_FIND_OBJECTS_NEAR || object->HasProperty(PROPERTYTYPE_MESH))
                list->push_back(object->m_ID);
        return true;
    }
    default: return false;
    }
}
