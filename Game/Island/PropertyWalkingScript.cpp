// The walking property's script functions (group 15).

#include "Game/Island/PropertyWalking.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyWalkingInternal.h"
#include "Game/Island/TouringCompany.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"

using namespace WalkingDetail;

namespace
{
// Script values are raw 20.12 values widened with their sign.
int64 PopFixed(CScriptStack& stack) { return static_cast<int64>(PopScriptValue(stack)); }

// Pops a string id and looks its text up in the module. A missing module or an unknown id yields
// "", so callers can hand the result on without a null check.
const char* PopName(CKIModule* module, CScriptStack& stack)
{
    // The id is popped before the module is tested. Skipping the pop would shift each operand the
    // caller reads afterwards.
    const int32 id = PopScriptValue(stack);
    const char* name = module ? module->GetString(id) : nullptr;
    return name ? name : "";
}

// A point into the two variables the script handed over (low 32 bits of x and z).
void WritePoint(CKIModule* module, int32 xVar, int32 zVar, const CFixedVector2& point)
{
    // Without a module the point is dropped silently. The callers still report success, because
    // the point itself was found.
    if (!module)
        return;
    // Coordinates go back in the raw form in which they came: 1.5 is stored as 6144, not as 1. A
    // script value has 32 bits, so the upper half of the coordinate is cut off.
    module->WriteVariable(xVar, static_cast<int32>(point.m_x));
    module->WriteVariable(zVar, static_cast<int32>(point.m_z));
}

// The script list of that id of the player's AI; null when it has none.
std::vector<int32>* ScriptList(int32 player, int32 listId)
{
    // The engine is asked for on each call, so the pointer is meant for immediate use and not for
    // storing. Callers must handle null.
    CKIControlEngine* ai = CKIControlEngine::GetCurrent();
    return ai ? ai->GetScriptArray(player, listId) : nullptr;
}
} // namespace

// Runs one script function chosen by its id. Operands come off the stack last argument first, so
// the pop order in each case is part of the script interface and must not change. True means that
// the id belongs to this property, even when the move itself failed. The outcome of a function
// goes through the result. An unknown id returns false and leaves the stack untouched.
bool CPropertyWalking::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack,
                                    int32 /*argumentCount*/, int32* result)
{
    // Callers may pass no result. The dummy then takes the writes, so the cases can assign without
    // testing for null.
    int32 dummyResult = -1;
    int32& out = result ? *result : dummyResult;
    // A successful move makes the script wait for its end.
    auto wait = [&](bool ok, bool when = true) {
        // With the second argument false the move is started without holding the script and the
        // moving flag is not set here. The return value is still the success of the move, so a
        // move that is not waited for can report 1.
        if (ok && when) {
            if (module)
                module->WaitForGoto();
            // Set even without a module, since the unit has been set in motion either way.
            m_IsMoving = true;
        }
        return ok;
    };
    // A failure writes nothing. Cases that need a definite 0 clear the result first; in the others
    // a failed call leaves whatever value the caller had stored there.
    auto setOnSuccess = [&](bool ok) {
        if (ok)
            out = 1;
    };
    // Unlike the helper above, this one overwrites the result on failure too.
    auto setBoth = [&](bool ok) { out = ok ? 1 : 0; };
    // Can be null, so the cases that use it test it first.
    const CPropertyDataWalking* data = GetData();

    switch (functionId) {
    case 0xF00CD4: {
        const int64 delta = PopFixed(stack);
        out = 0;
        // The turn is relative: a unit facing 90 degrees with an operand of 45 turns to 135.
        // Without a unit the base is 0, so the operand acts as an absolute direction.
        const int64 direction = m_pUnit ? FixedNormalizeAngle(m_pUnit->GetDirection()) : 0;
        setOnSuccess(wait(TurnToDirection(direction + delta)));
        return true;
    }
    case 0xF02AEA: {
        const int64 z = PopFixed(stack);
        const int64 x = PopFixed(stack);
        setOnSuccess(wait(MoveTo(x, z)));
        return true;
    }
    case 0xF04828: {
        // The wait operand is the last argument, hence popped first. Only the exact value 1 makes
        // the script wait; other nonzero values count as no.
        const int32 w = PopScriptValue(stack);
        const char* path = PopName(module, stack);
        const int32 object = PopScriptValue(stack);
        const int32 finalHID = PopScriptValue(stack);
        const int32 startHID = PopScriptValue(stack);
        SPathRequestRecord request;
        request.m_StartHID = startHID;
        request.m_FinalHID = finalHID;
        request.m_bReturnTicket = true;
        setOnSuccess(wait(MoveToObjectPath(request, object, path), w == 1));
        return true;
    }
    case 0xF07CB2:
    case 0xF56E5C:
    case 0xFE4515: {
        const int32 w = PopScriptValue(stack);
        const char* path = PopName(module, stack);
        const int32 hid = PopScriptValue(stack);
        // Three ids share one operand layout and differ in two flags. 0xF07CB2 walks the path in
        // reverse, 0xFE4515 starts from the present place, and 0xF56E5C sets neither flag.
        const bool reverse = functionId == 0xF07CB2;
        const bool fromHere = functionId == 0xFE4515;
        setOnSuccess(wait(FollowObjectPath(hid, path, reverse, fromHere), w == 1));
        return true;
    }
    case 0xF08C1A: {
        // The two variables are the script's; their ids are passed.
        const int32 zVar = PopScriptValue(stack);
        const int32 xVar = PopScriptValue(stack);
        const int32 hid = PopScriptValue(stack);
        CFixedVector2 point;
        // When no point is found, both script variables keep their old contents.
        if (FindApproachPoint(hid, point)) {
            WritePoint(module, xVar, zVar, point);
            out = 1;
        }
        return true;
    }
    case 0xF0A62A: {
        const int32 hid = PopScriptValue(stack);
        out = 0;
        setOnSuccess(PlaceOnObjectArea(hid));
        return true;
    }
    case 0xF1D509: {
        const int32 w = PopScriptValue(stack);
        const int64 direction = PopFixed(stack);
        const int64 z = PopFixed(stack);
        const int64 x = PopFixed(stack);
        setOnSuccess(wait(MovePlanned(x, z, direction), w == 1));
        return true;
    }
    case 0xF1E049:
    case 0xFB622A: {
        const int32 hid = PopScriptValue(stack);
        out = 0;
        // Both ids start the same turn. 0xFB622A lets the script run on while the unit is marked
        // as moving; 0xF1E049 holds the script until the turn ends.
        const bool ok = TurnToObject(hid);
        if (functionId == 0xF1E049)
            wait(ok);
        else if (ok)
            m_IsMoving = true;
        setOnSuccess(ok);
        return true;
    }
    case 0xF1F91E: {
        const int64 z = PopFixed(stack);
        const int64 x = PopFixed(stack);
        setBoth(PrepareMoveTo(x, z));
        return true;
    }
    case 0xF2066E: {
        const int32 listId = PopScriptValue(stack);
        // Members are appended behind the existing entries. The list is neither cleared nor
        // searched for duplicates, so two calls add the same members twice.
        if (m_pTouringCompany)
            if (std::vector<int32>* list = ScriptList(m_Owner->m_PlayerID, listId))
                list->insert(list->end(), m_pTouringCompany->m_Members.begin(), m_pTouringCompany->m_Members.end());
        return true;
    }
    case 0xF2B5C0: {
        const int32 planned = PopScriptValue(stack);
        const int64 angle = PopFixed(stack);
        const int64 distance = PopFixed(stack);
        const int32 hid = PopScriptValue(stack);
        out = 0;
        // The script passes distance before angle, while this method takes angle before distance.
        // Both are int64, so the compiler would not notice a swap.
        setOnSuccess(wait(MoveRelativeToObject(hid, angle, distance, true, planned != 0)));
        return true;
    }
    case 0xF2DB2D: {
        const int32 waypoint = PopScriptValue(stack);
        setOnSuccess(wait(MoveToTradeRouteWaypoint(waypoint)));
        return true;
    }
    case 0xF2DF1B: {
        const int64 angle = PopFixed(stack);
        out = 0;
        setOnSuccess(wait(TurnToDirection(FixedNormalizeAngle(angle))));
        return true;
    }
    case 0xF31F56:
        // Takes no operands and leaves the result alone, so a script cannot tell from the result
        // whether the request was started.
        wait(ExecuteRequest());
        return true;
    case 0xF34331:
        // True for every positive status, which is wider than 0xF8B7A2, where only DOCK_DOCKED
        // counts.
        out = m_DockStatus > 0 ? 1 : 0;
        return true;
    case 0xF3A603: {
        const int32 turnNow = PopScriptValue(stack);
        const int32 backwards = PopScriptValue(stack);
        m_WalkBackwards = backwards != 0;
        // With this operand at 0 only the flag changes and the mesh keeps its present rotation.
        if (turnNow != 0) {
            // Half a turn from the present direction: an owner facing 90 degrees goes to 270, one
            // facing 270 wraps round to 90. The mesh gets a further 270 degrees when walking
            // backwards and 90 otherwise, so the two settings lie half a turn apart.
            const int64 direction = FixedNormalizeAngle(m_Owner->m_Direction + kFixedDegrees180);
            m_Owner->UpdateMeshTransform(direction, 0, 0, m_WalkBackwards ? 3 * kFixedDegrees90 : kFixedDegrees90,
                                         true);
            // Must follow the mesh update so that the rotation captured is the new one.
            CaptureBaseRotation();
        }
        return true;
    }
    case 0xF3E329:
        out = m_iDockedHID;
        return true;
    case 0xF4DC68:
        // Without a company nothing is suspended, so the answer is 1.
        out = !m_pTouringCompany || !m_pTouringCompany->m_SuspendSteering ? 1 : 0;
        return true;
    case 0xF4E291: {
        const int32 farmHID = PopScriptValue(stack);
        out = 0;
        CHandle* farm = GetHandleByHID(farmHID);
        auto* property = farm ? static_cast<CPropertyFarm*>(farm->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
        CFixedVector2 target;
        if (property && property->GetRandomFarmfieldPosition(target)) {
            // The planned way is tried first. If preparing or starting it fails, the unit heads
            // straight for the field position, and only a failure of both leaves the result at 0.
            const bool ok = PrepareMoveToPoint(target) && MoveTo(target.m_x, target.m_z);
            setOnSuccess(wait(ok ? true : DirectMove(target.m_x, target.m_z)));
        }
        return true;
    }
    case 0xF4EA97: {
        const int32 b = PopScriptValue(stack);
        const int32 a = PopScriptValue(stack);
        const char* name = PopName(module, stack);
        const int32 hid = PopScriptValue(stack);
        out = 0;
        CHandle* object = GetHandleByHID(hid);
        CFixedVector3 position;
        int64 angle = 0;
        // The formatted name is a temporary that lives until the end of this condition, so its
        // pointer must not be kept for later.
        if (object && object->GetDummyWorldPosition(FormatDummyName(name, a, b).GetString(), position, angle)) {
            SPathRequestRecord request;
            request.m_FinalPos = Ground(position);
            request.m_FinalDir = angle;
            setBoth(PrepareRequest(request));
        }
        return true;
    }
    case 0xF52A11: {
        const int32 hid = PopScriptValue(stack);
        out = 0;
        // Any present docking is given up before the new one is tried. It is not restored here if
        // docking at the new object fails.
        Undock();
        setOnSuccess(wait(DockAt(hid)));
        return true;
    }
    case 0xF5395F:
    case 0xFA3903: {
        const int32 zVar = PopScriptValue(stack);
        const int32 xVar = PopScriptValue(stack);
        // Starting value for 0xFA3903, which reads no variables and uses them only as output.
        CFixedVector2 point = GetUnitPosition2D();
        // The first form moves the point the script holds.
        if (functionId == 0xF5395F) {
            int32 x = 0;
            int32 z = 0;
            if (!module || !module->ReadVariable(xVar, x) || !module->ReadVariable(zVar, z))
                return true;
            point = CFixedVector2(x, z);
        }
        // The point is adjusted in place and then written back. On failure the script's variables
        // stay as they were.
        if (m_pUnit && m_pUnit->SnapToPassable(point)) {
            WritePoint(module, xVar, zVar, point);
            out = 1;
        }
        return true;
    }
    case 0xF53D72:
        Undock();
        return true;
    case 0xF58616: {
        const int32 hid = PopScriptValue(stack);
        // The company is created on first use with this owner as leader. It stays in place even if
        // the member below is refused.
        if (!m_pTouringCompany)
            m_pTouringCompany = std::make_unique<CTouringCompany>(GetOwnerHID());
        CHandle* member = GetHandleByHID(hid);
        // Only another walking object can join; the leader itself is turned away. The member
        // learns its leader only after the company has accepted it, so both sides agree.
        if (CPropertyWalking* walking = WalkingOf(member); walking && walking != this)
            if (m_pTouringCompany->AddMember(hid))
                walking->m_TouringLeaderHID = GetOwnerHID();
        return true;
    }
    case 0xF59DFD: {
        const int32 guid = PopScriptValue(stack);
        const int32 listId = PopScriptValue(stack);
        const int32 target = PopScriptValue(stack);
        std::vector<CHandle*> group;
        // Ids that no longer resolve or do not walk are skipped. With no list the group is empty
        // and the call below is still made.
        if (const std::vector<int32>* list = ScriptList(m_Owner->m_PlayerID, listId))
            for (int32 hid : *list)
                if (CHandle* member = GetHandleByHID(hid); member && WalkingOf(member))
                    group.push_back(member);
        // No wait here: the script runs on while the group gathers.
        setOnSuccess(GatherAtObject(target, group, guid));
        return true;
    }
    case 0xF61813: {
        const int64 z = PopFixed(stack);
        const int64 x = PopFixed(stack);
        const int32 hid = PopScriptValue(stack);
        setOnSuccess(wait(EnterObject(hid, x, z, kNone)));
        return true;
    }
    case 0xF6645F:
        setOnSuccess(wait(StepToFreeCell()));
        return true;
    case 0xF66A58: {
        const int64 distance = PopFixed(stack);
        const int32 hid = PopScriptValue(stack);
        out = 0;
        setOnSuccess(wait(MoveNextToObject(distance, hid, true)));
        return true;
    }
    case 0xF74FF1:
        // Asking for a pattern creates the company if needed, whereas the member count in 0xF8B032
        // answers 0 without creating one.
        if (!m_pTouringCompany)
            m_pTouringCompany = std::make_unique<CTouringCompany>(GetOwnerHID());
        out = m_pTouringCompany->GetNextFreePatternGUID();
        return true;
    case 0xF7A4DD: {
        const int32 useAngle = PopScriptValue(stack);
        const int64 stop = PopFixed(stack);
        const int32 w = PopScriptValue(stack);
        int32 b = PopScriptValue(stack);
        int32 a = PopScriptValue(stack);
        const char* name = PopName(module, stack);
        const int32 hid = PopScriptValue(stack);
        out = 0;
        CHandle* object = GetHandleByHID(hid);
        // Passing -1 for both numbers asks for a random dummy among those with this name. With a
        // count of 4 and a random value of 10, a becomes 2 and b stays -1. If none are found, both
        // stay -1 and the name is formatted with them.
        if (object && a == -1 && b == -1) {
            const int32 count = object->CountDummies(name, -1);
            CGameEngine* engine = Engine();
            if (count > 0 && engine) {
                a = static_cast<int32>(engine->NextRandom() % static_cast<uint32>(count));
            }
        }
        setOnSuccess(wait(DirectMoveToDummy(hid, FormatDummyName(name, a, b).GetString(), stop, useAngle != 0), w == 1));
        return true;
    }
    case 0xF7D955: {
        const int32 facing = PopScriptValue(stack);
        const int64 extra = PopFixed(stack);
        const int32 hid = PopScriptValue(stack);
        setOnSuccess(wait(MoveToObjectOutline(hid, extra, facing != 0)));
        return true;
    }
    case 0xF85827:
        ResetSpeed();
        return true;
    case 0xF8B032:
        out = m_pTouringCompany ? static_cast<int32>(m_pTouringCompany->m_Members.size()) : 0;
        return true;
    case 0xF8B7A2:
        out = m_DockStatus == DOCK_DOCKED ? 1 : 0;
        return true;
    case 0xF8E703: {
        const int32 hid = PopScriptValue(stack);
        out = 0;
        // The start place and direction come from the stored request, not from the script, so the
        // outcome depends on what was last put there.
        setOnSuccess(wait(MoveBesideObject(m_PPRequest.m_StartPos, m_PPRequest.m_StartDir, hid)));
        return true;
    }
    case 0xF8F155:
    case 0xFA8A3B: {
        // Only 0xF8F155 has a wait operand on the stack. The other id must not pop one, and it
        // always waits.
        const int32 w = functionId == 0xF8F155 ? PopScriptValue(stack) : 1;
        const int32 b = PopScriptValue(stack);
        const int32 a = PopScriptValue(stack);
        const char* name = PopName(module, stack);
        const int32 hid = PopScriptValue(stack);
        out = 0;
        const CZQString dummy = FormatDummyName(name, a, b);
        const bool ok = functionId == 0xF8F155 ? MovePlannedToDummy(hid, dummy.GetString())
                                               : MoveToDummy(hid, dummy.GetString());
        setOnSuccess(wait(ok, w == 1));
        return true;
    }
    case 0xF8FCC4:
    case 0xFC5303: {
        // Only 0xF8FCC4 carries a direction. The other id passes kNone in its place and leaves the
        // stack to the remaining operands.
        const int64 direction = functionId == 0xF8FCC4 ? PopFixed(stack) : kNone;
        const int64 z = PopFixed(stack);
        const int64 x = PopFixed(stack);
        const int32 hid = PopScriptValue(stack);
        setOnSuccess(wait(LeaveObject(hid, x, z, direction)));
        return true;
    }
    case 0xF90980:
        out = static_cast<int32>(m_SpeedFactor);
        return true;
    case 0xF9C3AC: {
        const int32 hid = PopScriptValue(stack);
        out = IsDockedAt(hid) ? 1 : 0;
        return true;
    }
    case 0xF9C4E0:
    case 0xFD5470: {
        const int32 w = PopScriptValue(stack);
        const int64 z = PopFixed(stack);
        const int64 x = PopFixed(stack);
        const bool ok = functionId == 0xF9C4E0 ? MovePlanned(x, z, kNone) : MovePlannedFromHere(x, z, kNone);
        setOnSuccess(wait(ok, w == 1));
        return true;
    }
    case 0xFA0F6C: {
        const int32 w = PopScriptValue(stack);
        const int32 hid = PopScriptValue(stack);
        setOnSuccess(wait(DirectMoveToObject(hid), w == 1));
        return true;
    }
    case 0xFA334C: {
        const int32 steer = PopScriptValue(stack);
        if (m_pTouringCompany) {
            // The operand is inverted: 0 suspends steering, anything else resumes it. In both
            // cases the leader's present speed becomes the company's default and is flagged as
            // changed.
            m_pTouringCompany->m_SuspendSteering = steer == 0;
            m_pTouringCompany->m_DefaultWalkingSpeed = m_SpeedFactor;
            m_pTouringCompany->m_LeaderSpeedChanged = true;
        }
        return true;
    }
    case 0xFA674B: {
        const int32 hid = PopScriptValue(stack);
        setBoth(PrepareMoveToStreetNodeAt(hid));
        return true;
    }
    case 0xFA7FCE: {
        const int64 z = PopFixed(stack);
        const int64 x = PopFixed(stack);
        out = 0;
        setOnSuccess(wait(TurnToPosition(x, z)));
        return true;
    }
    case 0xFA9943:
        wait(ExecuteRequestFromHere());
        return true;
    case 0xFAA4F8: {
        const int64 z = PopFixed(stack);
        const int64 x = PopFixed(stack);
        setOnSuccess(wait(DirectMove(x, z)));
        return true;
    }
    case 0xFB544B:
        wait(RestartWay());
        return true;
    case 0xFBA92B:
    case 0xFDD829: {
        // The street operand exists only for 0xFBA92B. For 0xFDD829 the walking types alone
        // decide.
        const int32 street = functionId == 0xFBA92B ? PopScriptValue(stack) : 0;
        const int32 b = PopScriptValue(stack);
        const int32 a = PopScriptValue(stack);
        // Without data no way is prepared. 0xFDD829 still reports 1, while 0xFBA92B leaves the
        // result untouched.
        if (!data) {
            if (functionId == 0xFDD829)
                out = 1;
            return true;
        }
        // A unit restricted to streets uses them even when the script did not ask for it.
        const bool byStreet = street != 0 || data->HasWalkingType(WALKINGTYPE_ONLYSTREET);
        const bool ok = byStreet ? PrepareStreetMoveBetween(a, b) : PrepareMoveBetweenObjects(a, b);
        setBoth(ok);
        // 0xFDD829 puts the owner at the start object when no way was found. The result remains 0,
        // so the script can still see the failure.
        if (!ok && functionId == 0xFDD829)
            if (CHandle* start = GetHandleByHID(a))
                m_Owner->SetPosition(start->m_Position, true, false, false);
        return true;
    }
    case 0xFBD8B3: {
        const int32 value = PopScriptValue(stack);
        // The value is sent as a message for the next game tick, so its effect is not visible when
        // this call returns.
        if (CGOPManager* manager = Manager())
            manager->AddNextGametickMessage({0x00100007, 2, GetOwnerHID(), value});
        return true;
    }
    case 0xFC44DE: {
        const int64 z = PopFixed(stack);
        const int64 x = PopFixed(stack);
        const int32 hid = PopScriptValue(stack);
        SPathRequestRecord request;
        request.m_bReturnTicket = true;
        // If the object offers no approach for this point, the function ends here and no request
        // is prepared.
        if (!FindObjectApproach(hid, CFixedVector2(x, z), request)) {
            out = 0;
            return true;
        }
        setBoth(PrepareRequest(request));
        return true;
    }
    case 0xFC71DB: {
        const int32 percent = PopScriptValue(stack);
        // Limits the percentage to 1 to 200: 0 becomes 1 and 350 becomes 200. It is stored before
        // the parameters are applied so that they can use the new value.
        m_TurnVelocityPercent = std::clamp(percent, 1, 200);
        ApplyMovementParameters(false);
        return true;
    }
    case 0xFCAC3E:
        m_IgnoreObjectPlacement = PopScriptValue(stack) != 0;
        return true;
    case 0xFD6C14:
    case 0xFFBE03: {
        const int64 speed = PopFixed(stack);
        SetSpeed(speed, functionId == 0xFFBE03);
        return true;
    }
    case 0xFE683E: {
        const int32 ticket = PopScriptValue(stack);
        const int32 hid = PopScriptValue(stack);
        setBoth(PrepareMoveToObject(hid, ticket != 0));
        return true;
    }
    case 0xFEBED2:
        wait(ResumeWayFromNearest());
        return true;
    case 0xFEF76B: {
        const int64 direction = PopFixed(stack);
        const int64 z = PopFixed(stack);
        const int64 x = PopFixed(stack);
        setOnSuccess(wait(MoveToFacing(x, z, direction)));
        return true;
    }
    case 0xFEFFF7: {
        const int32 index = PopScriptValue(stack);
        if (!m_pTouringCompany)
            m_pTouringCompany = std::make_unique<CTouringCompany>(GetOwnerHID());
        // An index out of range, or missing data, changes neither pattern nor speed, though the
        // company created above remains.
        if (data && index >= 0 && index < static_cast<int32>(data->GetTouringCompanyPatterns().size())) {
            m_pTouringCompany->SetPattern(index);
            m_pTouringCompany->m_DefaultWalkingSpeed = m_SpeedFactor;
            m_pTouringCompany->m_LeaderSpeedChanged = true;
        }
        return true;
    }
    case 0xFF7866:
        out = static_cast<int32>(GetUpgradedWalkingSpeed());
        return true;
    case 0xFF9D2E: {
        const int32 b = PopScriptValue(stack);
        const int32 a = PopScriptValue(stack);
        const char* name = PopName(module, stack);
        const int32 hid = PopScriptValue(stack);
        // This name belongs to the owner's own dummy. It was the first argument and therefore
        // comes off the stack last.
        const char* own = PopName(module, stack);
        out = 0;
        CHandle* object = GetHandleByHID(hid);
        const CGUIDVariation* variation = m_Owner->GetVariationRecord();
        CFixedVector3 target;
        int64 targetAngle = 0;
        CFixedVector3 local;
        int64 localAngle = 0;
        // Both dummies must exist. The owner's is given relative to the owner, the object's in
        // world coordinates.
        if (object && variation && variation->GetDummy(own, local, localAngle) &&
            object->GetDummyWorldPosition(FormatDummyName(name, a, b).GetString(), target, targetAngle)) {
            // The owner's facing is derived from the two dummy angles less a quarter turn: a
            // target angle of 270 and a local angle of 90 give 90 degrees.
            const int64 direction = FixedNormalizeAngle(targetAngle - localAngle - kFixedDegrees90);
            // The owner has to stand away from the target by the opposite of its dummy's offset,
            // so that the dummy and not the owner's centre meets it. The offset is local, so it is
            // first rotated for the final direction and only then added to the world position.
            // Height plays no part in the move, which uses x and z alone.
            CFixedVector3 offset(-local.m_x, -local.m_y, -local.m_z);
            RotateOffsetForGUID(offset, CFixedVector3(), direction, m_Owner->m_GUID);
            setOnSuccess(wait(MoveToFacing(target.m_x + offset.m_x, target.m_z + offset.m_z, direction)));
        }
        return true;
    }
    default:
        return false;
    }
}
