/*
 * Holds a set of camera slots and turns the active one into camera commands on the layer's writer
 * queue. Setters change a slot's working pose and, where the renderer has to see it, mark it
 * changed; CommitCamera copies that pose into m_Committed, and Update blends from m_Previous to
 * m_Committed by game time and writes the result. The plain getters and the screen and frustum
 * calculations use the working pose of slot 0, not the blended one. Slot data is shared between
 * threads under m_Lock. A camera file supplies limits and lens values, and a change of the file
 * reloads slot 0.
 */
#include "al/ALCameraHandle.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "engine/base/Geometry3D.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32 kReadFlags = 0x8003;
// In radians, about 20.6 degrees.
constexpr float kDefaultFieldOfView = 0.36f;
// The farthest hit along a screen ray that IntersectScreenRay still accepts.
constexpr float kRayLength = 100000.0f;
constexpr float kPi = 3.14159265358979f;

void Copy3(float* out, const float* in)
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}

// Copies the bit pattern instead of converting the number: 1.0f gives 0x3F800000. memcpy is the
// way to do this without breaking the aliasing rules.
uint32 FloatBits(float value)
{
    uint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// t is not limited here; the callers clamp it to 0..1. Lerp(10, 20, 0.25) gives 12.5.
float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
} // namespace

// The inverse aspect is height over width, so 0.75 stands for a 4:3 picture. m_Changed starts true
// so that the first CommitCamera takes the slot, and a camera id of -1 means that none was
// assigned.
CALCameraHandle::SSlot::SSlot()
    : m_InverseAspect(0.75f), m_FrontClip(0.5f), m_BackClip(600.0f), m_BackClipToTerrainOffset(500.0f),
      m_Up {0.0f, 1.0f, 0.0f}, m_Roll(0.0f), m_MinDistance(10.0f), m_MaxDistance(1000.0f), m_TargetHeight(0.0f),
      m_Distance(100.0f), m_Pitch(0.2f), m_Target {0.0f, 0.0f, 0.0f}, m_Eye {100.0f, 100.0f, 100.0f}, m_Yaw(0.0f),
      m_FieldOfView(kDefaultFieldOfView), m_MinAngleNear(0.1f), m_MaxAngleNear(1.0f), m_MinAngleFar(0.9f),
      m_MaxAngleFar(1.0f), m_View(*GetIdentityMatrix()), m_InverseView(*GetIdentityMatrix()),
      m_Projection(*GetIdentityMatrix()), m_Changed(true), m_ResetInterpolation(false), m_Committed {},
      m_Previous {}, m_FlagWord(0), m_CameraId(-1)
{
}

// Settles the slots first, then registers a camera for each with the renderer, and only then
// watches the file, so a reload finds complete slots. A null file name counts as an empty one:
// nothing is read or watched.
CALCameraHandle::CALCameraHandle(CALImplementation* layer, const char* cameraFile)
    : m_Layer(layer), m_CameraFile(cameraFile ? cameraFile : "")
{
    // Without a readable file the slot's defaults still project.
    for (int32 slot = 0; slot < kSlotCount; ++slot)
        if (!ReadCameraFile(slot)) {
            RebuildView(m_Slots[slot]);
            RebuildProjection(m_Slots[slot]);
        }
    m_CurrentFieldOfView = m_Slots[0].m_FieldOfView;
    m_ActiveSlot = 0;
    for (SSlot& slot : m_Slots) {
        // Without a layer the id stays -1 and no command is written; the destructor skips such
        // slots.
        slot.m_CameraId = m_Layer ? m_Layer->GetIDManager().GetNewID() : -1;
        SCameraPlacement placement {};
        placement.m_Eye[0] = 100.0f;
        placement.m_Eye[1] = 100.0f;
        placement.m_Eye[2] = -100.0f;
        SCameraProjection projection {};
        projection.m_Words[1] = 0.75f;
        projection.m_Words[2] = 1.0f;
        projection.m_Words[3] = 1000.0f;
        if (m_Layer)
            ALCommands::WriteCamera(m_Layer->GetWriterQueue(), RC_CREATE_CAMERA, slot.m_CameraId, placement,
                                    projection);
        // Both states start equal to the camera just created, so an Update before the first
        // CommitCamera has nothing to blend and leaves the eye at this place.
        SState state {};
        Copy3(state.m_Eye, placement.m_Eye);
        state.m_FieldOfView = 0.75f;
        state.m_FrontClip = 1.0f;
        state.m_BackClip = 1000.0f;
        state.m_Time = GetGameTime();
        slot.m_Committed = state;
        slot.m_Previous = state;
    }
    // User value 0: the main thread's delivery reloads between frames.
    if (!m_CameraFile.empty())
        AddFile(m_CameraFile.c_str(), true, 0);
    m_FreeCamera = false;
}

CALCameraHandle::~CALCameraHandle()
{
    RemoveAll();
    for (SSlot& slot : m_Slots) {
        if (!m_Layer || slot.m_CameraId < 0)
            continue;
        // The delete command is queued before the id is released, so a later camera that receives
        // the same id is created after this one is gone.
        ALCommands::WriteIdCommand(m_Layer->GetWriterQueue(), RC_DELETE_CAMERA, slot.m_CameraId);
        m_Layer->GetIDManager().ReleaseID(slot.m_CameraId);
    }
}

int32 CALCameraHandle::GetGameTime() const
{
    return m_Layer ? m_Layer->GetGameTime() : 0;
}

// The period is used as a divisor, so a setting of 0 or below becomes 1.
int32 CALCameraHandle::GetPeriod() const
{
    const int32 period = m_Layer ? m_Layer->GetStartSettings().m_CameraInterpolationPeriod : 100;
    return period > 0 ? period : 1;
}

void CALCameraHandle::SerializeCameraInfo(CInOut& archive, SSlot& slot)
{
    constexpr int32 kOptional = CInOut::OPTIONAL;
    // Without the element the slot keeps its values, just as a missing child leaves its own field
    // alone.
    if (!archive.HasElement("m_CameraInfo") || !archive.BeginElement("m_CameraInfo"))
        return;
    {
        archive.SerializeFloat("m_FOV", slot.m_FieldOfView, kOptional);
        // The postcard and large presets belong to the handle, not to the slot, so they are set
        // directly, whichever slot is being read.
        archive.SerializeFloat("m_PostcardFOV", m_PostcardFieldOfView, kOptional);
        archive.SerializeFloat("m_PostcardBackClip", m_PostcardBackClip, kOptional);
        archive.SerializeFloat("m_LargeFOV", m_LargeFieldOfView, kOptional);
        archive.SerializeFloat("m_FrontClip", slot.m_FrontClip, kOptional);
        archive.SerializeFloat("m_BackClip", slot.m_BackClip, kOptional);
        archive.SerializeFloat("m_BackClipToTerrainOffset", slot.m_BackClipToTerrainOffset, kOptional);
        archive.SerializeFloat("m_Up.x", slot.m_Up[0], kOptional);
        archive.SerializeFloat("m_Up.y", slot.m_Up[1], kOptional);
        archive.SerializeFloat("m_Up.z", slot.m_Up[2], kOptional);
        archive.SerializeFloat("m_Roll", slot.m_Roll, kOptional);
        archive.SerializeFloat("m_MinDistance", slot.m_MinDistance, kOptional);
        archive.SerializeFloat("m_MaxDistance", slot.m_MaxDistance, kOptional);
        archive.SerializeFloat("m_MinAngleNear", slot.m_MinAngleNear, kOptional);
        archive.SerializeFloat("m_MaxAngleNear", slot.m_MaxAngleNear, kOptional);
        archive.SerializeFloat("m_MinAngleFar", slot.m_MinAngleFar, kOptional);
        archive.SerializeFloat("m_MaxAngleFar", slot.m_MaxAngleFar, kOptional);
    }
    archive.EndElement("m_CameraInfo");
}

// Answers false when there is no file name, the file does not open or its text breaks off inside
// an element; the slot is then unchanged. On success the new limits are applied to the slot's
// present pose as well.
bool CALCameraHandle::ReadCameraFile(int32 slotIndex)
{
    CEngineFile file;
    if (m_CameraFile.empty() || !file.OpenA(m_CameraFile.c_str(), kReadFlags))
        return false;
    // The file is read into a copy, so the lock is not held during file access and other threads
    // do not see a half-read slot.
    SSlot staged;
    {
        CScopedLock lock(m_Lock);
        staged = m_Slots[slotIndex];
    }
    {
        CInOut archive;
        if (!archive.Open(&file, true, true, false) || archive.EndsInsideElement())
            return false;
        SerializeCameraInfo(archive, staged);
    }
    // The field of view is a divisor in ClampDistanceAndPitch and in the projection, so 0 is
    // replaced.
    if (staged.m_FieldOfView == 0.0f)
        staged.m_FieldOfView = kDefaultFieldOfView;
    // The angles are written in degrees; a missing child's value is scaled too.
    staged.m_MinAngleNear *= kDegreesToRadians;
    staged.m_MaxAngleNear *= kDegreesToRadians;
    staged.m_MinAngleFar *= kDegreesToRadians;
    staged.m_MaxAngleFar *= kDegreesToRadians;
    if (slotIndex == 0)
        m_CurrentBackClip = staged.m_BackClip;
    RebuildProjection(staged);
    {
        CScopedLock lock(m_Lock);
        SSlot& slot = m_Slots[slotIndex];
        // These three are no file settings. They are taken from the live slot because a commit may
        // have happened since the copy was made, and writing the copy back whole would undo it.
        const SState committed = slot.m_Committed;
        const SState previous = slot.m_Previous;
        const int32 cameraId = slot.m_CameraId;
        slot = staged;
        slot.m_Committed = committed;
        slot.m_Previous = previous;
        slot.m_CameraId = cameraId;
    }
    // Copies, because SetTarget takes the lock itself and writes the clamped pitch and distance
    // back through its references.
    float target[3];
    float pitch = 0.0f;
    float distance = 0.0f;
    float yaw = 0.0f;
    {
        CScopedLock lock(m_Lock);
        Copy3(target, m_Slots[slotIndex].m_Target);
        pitch = m_Slots[slotIndex].m_Pitch;
        distance = m_Slots[slotIndex].m_Distance;
        yaw = m_Slots[slotIndex].m_Yaw;
    }
    // Places the eye again under the new limits, which also rebuilds the view and marks the slot
    // as changed.
    SetTarget(target, yaw, pitch, distance, true, slotIndex);
    return true;
}

void CALCameraHandle::OnFileChanged(const CZQString& /*fileName*/, int32 /*userValue*/)
{
    // Only slot 0 follows the file at run time. If the read fails, the preset below simply takes
    // the slot's present field of view.
    ReadCameraFile(0);
    m_CurrentFieldOfView = GetSlot(0).m_FieldOfView;
}

// Needed after a change of eye, target or up. The inverse is renewed together with the view
// because GetScreenRay takes the ray's origin and axes from it. The caller guards the slot.
void CALCameraHandle::RebuildView(SSlot& slot)
{
    const D3DXVECTOR3 eye(slot.m_Eye[0], slot.m_Eye[1], slot.m_Eye[2]);
    const D3DXVECTOR3 target(slot.m_Target[0], slot.m_Target[1], slot.m_Target[2]);
    const D3DXVECTOR3 up(slot.m_Up[0], slot.m_Up[1], slot.m_Up[2]);
    BuildLookAtMatrix(&slot.m_View, &eye, &target, &up, slot.m_Roll);
    MatrixInverseOrIdentity(&slot.m_InverseView, &slot.m_View);
}

// Has to follow a change of clip distances, field of view or aspect; ProjectToScreen and
// ComputeFrustum use the stored matrix.
void CALCameraHandle::RebuildProjection(SSlot& slot)
{
    BuildPerspectiveMatrix(&slot.m_Projection, slot.m_FrontClip, slot.m_BackClip, slot.m_FieldOfView,
                           slot.m_InverseAspect);
}

// Limits the distance first, then the pitch to a range that depends on that distance. With limits
// 10 and 1000 and a field of view of 0.5 the distance may run from 20 to 2000. At 960, h is 940 /
// 1880 = 0.5 and s is 0.75; minimum angles of 0.1 near and 0.9 far then give a lower bound of 0.7,
// so a pitch of 0.2 is raised to 0.7. The field of view must not be 0.
void CALCameraHandle::ClampDistanceAndPitch(const SSlot& slot, float& pitch, float& distance) const
{
    const float fov = slot.m_FieldOfView;
    // Dividing by the field of view lets a narrow lens stand farther away, which keeps the target
    // at roughly the same size on the screen.
    const float dmin = slot.m_MinDistance / fov;
    const float dmax = slot.m_MaxDistance / fov;
    // std::clamp requires its low bound not to exceed the high one, so the two are sorted in case
    // the limits come reversed.
    distance = std::clamp(distance, std::min(dmin, dmax), std::max(dmin, dmax));
    // Taking 100 off the span makes the far angles apply 100 units before the greatest distance:
    // in the range 20 to 2000, h reaches 1 at 1900. A span of exactly 100 would divide by zero and
    // uses the near angles instead.
    const float denominator = dmax - dmin - 100.0f;
    float h = denominator != 0.0f ? (distance - dmin) / denominator : 0.0f;
    h = std::clamp(h, 0.0f, 1.0f);
    // Eases out: the bounds move quickly at short distances and level off towards the far end.
    const float s = 1.0f - (1.0f - h) * (1.0f - h);
    const float upper = slot.m_MaxAngleNear + (slot.m_MaxAngleFar - slot.m_MaxAngleNear) * s;
    const float lower = slot.m_MinAngleNear + (slot.m_MinAngleFar - slot.m_MinAngleNear) * s;
    // The lower bound is applied last, so it wins if the two bounds cross.
    pitch = std::max(lower, std::min(pitch, upper));
}

// Works on the slot alone and expects the caller to hold the lock. Distance, pitch and yaw are not
// stored here; SetTarget does that for the poses it keeps.
void CALCameraHandle::PlaceEye(SSlot& slot, const float target[3], float yaw, float pitch, float distance)
{
    slot.m_Target[0] = target[0];
    slot.m_Target[1] = target[1];
    slot.m_Target[2] = target[2];
    // The distance turned up by the pitch and round the vertical by the yaw
    // (row vectors): the eye lies above the target for a positive pitch and
    // atan2 of its offset's z and x is the yaw again.
    D3DXMATRIX pitchTurn;
    D3DXMATRIX yawTurn;
    D3DXMatrixRotationZ(&pitchTurn, pitch);
    D3DXMatrixRotationY(&yawTurn, -yaw);
    D3DXMATRIX turn;
    D3DXMatrixMultiply(&turn, &pitchTurn, &yawTurn);
    // The arm starts on the x axis. With a distance of 100, a pitch of 0.2 and a yaw of 0 it ends
    // at about (98.0, 19.9, 0). The pitch has to come first in the product, since it turns about z
    // while the arm still lies along x.
    const D3DXVECTOR3 arm(distance, 0.0f, 0.0f);
    D3DXVECTOR3 offset;
    D3DXVec3TransformNormal(&offset, &arm, &turn);
    slot.m_Eye[0] = slot.m_Target[0] + offset.x;
    slot.m_Eye[1] = slot.m_Target[1] + offset.y;
    slot.m_Eye[2] = slot.m_Target[2] + offset.z;
    RebuildView(slot);
}

// Moves the eye of slot 0 for the local calculations only: no limits, no target height, no stored
// angles and no change mark, so by itself it gives CommitCamera nothing to take. Restore puts a
// saved eye and target back in the same way.
void CALCameraHandle::PlaceAround(const float target[3], float yaw, float pitch, float distance)
{
    CScopedLock lock(m_Lock);
    PlaceEye(m_Slots[0], target, yaw, pitch, distance);
}

void CALCameraHandle::Restore(const float eye[3], const float target[3])
{
    CScopedLock lock(m_Lock);
    SSlot& slot = m_Slots[0];
    Copy3(slot.m_Eye, eye);
    Copy3(slot.m_Target, target);
    RebuildView(slot);
}

// pitch and distance are in and out: with clamping on, the caller gets the values really used. A
// free camera ignores the limits even when clamp is true.
void CALCameraHandle::SetTarget(const float target[3], float yaw, float& pitch, float& distance, bool clamp,
                                int32 slotIndex)
{
    CScopedLock lock(m_Lock);
    SSlot& slot = m_Slots[ClampSlot(slotIndex)];
    if (clamp && !m_FreeCamera)
        ClampDistanceAndPitch(slot, pitch, distance);
    // The target's own height is replaced by the slot's, so a target of (5, 12, 7) with a target
    // height of 0 is looked at as (5, 0, 7).
    const float held[3] = {target[0], slot.m_TargetHeight, target[2]};
    PlaceEye(slot, held, yaw, pitch, distance);
    slot.m_Distance = distance;
    slot.m_Pitch = pitch;
    slot.m_Yaw = yaw;
    slot.m_Changed = true;
}

// The reverse of PlaceEye: the pose is given and the distance and angles are worked out from it.
// An offset of (3, 5, 4) gives a distance of about 7.07, a yaw of atan2(4, 3) = 0.927, a
// horizontal part of 5 and a pitch of 0.785. Neither the limits nor the target height are applied,
// so the pose is kept exactly as given.
void CALCameraHandle::SetEyeAndTarget(const float eye[3], const float target[3], int32 slotIndex)
{
    CScopedLock lock(m_Lock);
    SSlot& slot = m_Slots[ClampSlot(slotIndex)];
    Copy3(slot.m_Eye, eye);
    Copy3(slot.m_Target, target);
    const float dx = eye[0] - target[0];
    const float dy = eye[1] - target[1];
    const float dz = eye[2] - target[2];
    slot.m_Distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    slot.m_Yaw = std::atan2(dz, dx);
    // Undoing the yaw leaves the horizontal distance on x.
    const float horizontal = dx * std::cos(slot.m_Yaw) + dz * std::sin(slot.m_Yaw);
    slot.m_Pitch = std::atan2(dy, horizontal);
    RebuildView(slot);
    slot.m_Changed = true;
}

void CALCameraHandle::SetUpEyeAndTarget(const float up[3], float roll, const float eye[3], const float target[3],
                                        int32 slotIndex)
{
    {
        CScopedLock lock(m_Lock);
        SSlot& slot = m_Slots[ClampSlot(slotIndex)];
        // Stored before the call below, because SetEyeAndTarget rebuilds the view from the slot's
        // up vector and roll.
        Copy3(slot.m_Up, up);
        slot.m_Roll = roll;
    }
    SetEyeAndTarget(eye, target, slotIndex);
}

void CALCameraHandle::SetFieldOfView(float radians, int32 slotIndex)
{
    // A field of view of 0 has no projection and would later be a divisor, so the old one stays.
    if (radians == 0.0f)
        return;
    CScopedLock lock(m_Lock);
    SSlot& slot = m_Slots[ClampSlot(slotIndex)];
    slot.m_FieldOfView = radians;
    RebuildProjection(slot);
    slot.m_Changed = true;
}

void CALCameraHandle::SetBackClip(float value, int32 slotIndex)
{
    CScopedLock lock(m_Lock);
    SSlot& slot = m_Slots[ClampSlot(slotIndex)];
    // Changes the slot only; m_CurrentBackClip keeps the file's value for GetBackClipPreset.
    slot.m_BackClip = value;
    RebuildProjection(slot);
    slot.m_Changed = true;
}

void CALCameraHandle::SetRoll(float radians, int32 slotIndex)
{
    CScopedLock lock(m_Lock);
    SSlot& slot = m_Slots[ClampSlot(slotIndex)];
    slot.m_Roll = radians;
    slot.m_Changed = true;
}

// Sets no change mark, unlike the other lens setters: the aspect is not part of a committed state,
// and Update reads it straight from the slot. A value of 0 is ignored because GetScreenRay divides
// by a scale made from it.
void CALCameraHandle::SetAspect(float inverseAspect, int32 slotIndex)
{
    CScopedLock lock(m_Lock);
    SSlot& slot = m_Slots[ClampSlot(slotIndex)];
    if (inverseAspect == 0.0f || inverseAspect == slot.m_InverseAspect)
        return;
    slot.m_InverseAspect = inverseAspect;
    RebuildProjection(slot);
}

void CALCameraHandle::SetTargetHeight(float height, int32 slotIndex)
{
    CScopedLock lock(m_Lock);
    // Takes effect with the next SetTarget; the present pose is not moved.
    m_Slots[ClampSlot(slotIndex)].m_TargetHeight = height;
}

void CALCameraHandle::SetFreeCamera(bool free)
{
    CScopedLock lock(m_Lock);
    m_FreeCamera = free;
}

void CALCameraHandle::ResetInterpolation(int32 slotIndex)
{
    CScopedLock lock(m_Lock);
    // Holds for one commit: the next CommitCamera that finds the slot changed uses the flag and
    // clears it.
    m_Slots[ClampSlot(slotIndex)].m_ResetInterpolation = true;
}

CALCameraHandle::SState CALCameraHandle::TakeState(const SSlot& slot, int32 time)
{
    SState state {};
    Copy3(state.m_Eye, slot.m_Eye);
    Copy3(state.m_Target, slot.m_Target);
    Copy3(state.m_Up, slot.m_Up);
    state.m_Roll = slot.m_Roll;
    state.m_FieldOfView = slot.m_FieldOfView;
    state.m_FrontClip = slot.m_FrontClip;
    state.m_BackClip = slot.m_BackClip;
    state.m_Yaw = slot.m_Yaw;
    state.m_Time = time;
    return state;
}

// Freezes the active slot's working pose as the goal of the next blend. The stamp is the time at
// which that blend is complete: with a period of 100, commits at 1000 and 1100 are stamped 1100
// and 1200, and an Update at 1150 stands halfway between them. An unchanged slot keeps both
// states, so the picture comes to rest on the committed one.
void CALCameraHandle::CommitCamera()
{
    const int32 stamp = GetGameTime() + GetPeriod();
    CScopedLock lock(m_Lock);
    SSlot& slot = m_Slots[m_ActiveSlot];
    if (!slot.m_Changed)
        return;
    slot.m_Previous = slot.m_Committed;
    slot.m_Committed = TakeState(slot, stamp);
    // Equal states leave nothing to blend, so the camera jumps to the new pose instead of gliding
    // there.
    if (slot.m_ResetInterpolation) {
        slot.m_Previous = slot.m_Committed;
        slot.m_ResetInterpolation = false;
    }
    slot.m_Changed = false;
}

// Everything needed is copied under the lock and the command is written after it is released.
// Without interpolate the committed state goes out as it is.
void CALCameraHandle::Update(bool interpolate)
{
    const int32 now = GetGameTime();
    const int32 period = GetPeriod();
    SState state {};
    int32 cameraId = -1;
    int32 flags = 0;
    float inverseAspect = 0.0f;
    {
        CScopedLock lock(m_Lock);
        const SSlot& slot = m_Slots[m_ActiveSlot];
        state = slot.m_Committed;
        if (interpolate) {
            // The previous state's stamp is the start of the blend. The clamp keeps t at 0 before
            // that time and at 1 once the period is over, so the camera does not overshoot.
            const float t = static_cast<float>(std::clamp(now - slot.m_Previous.m_Time, 0, period)) /
                            static_cast<float>(period);
            const SState& from = slot.m_Previous;
            for (int32 i = 0; i < 3; ++i) {
                state.m_Eye[i] = Lerp(from.m_Eye[i], state.m_Eye[i], t);
                state.m_Target[i] = Lerp(from.m_Target[i], state.m_Target[i], t);
                state.m_Up[i] = Lerp(from.m_Up[i], state.m_Up[i], t);
            }
            state.m_Roll = Lerp(from.m_Roll, state.m_Roll, t);
            state.m_FieldOfView = Lerp(from.m_FieldOfView, state.m_FieldOfView, t);
            state.m_FrontClip = Lerp(from.m_FrontClip, state.m_FrontClip, t);
            state.m_BackClip = Lerp(from.m_BackClip, state.m_BackClip, t);
        }
        cameraId = slot.m_CameraId;
        // The lowest bit tells the renderer that slot 1 is the active one.
        flags = slot.m_FlagWord | (m_ActiveSlot == 1 ? 1 : 0);
        inverseAspect = slot.m_InverseAspect;
    }
    SCameraPlacement placement {};
    Copy3(placement.m_Eye, state.m_Eye);
    Copy3(placement.m_LookAt, state.m_Target);
    D3DXVECTOR3 direction(state.m_Target[0] - state.m_Eye[0], state.m_Target[1] - state.m_Eye[1],
                          state.m_Target[2] - state.m_Eye[2]);
    D3DXVec3Normalize(&direction, &direction);
    // The command carries these floats as raw 32-bit words, in this order: up, roll, then the unit
    // vector from the eye to the target.
    const float words[7] = {state.m_Up[0], state.m_Up[1], state.m_Up[2], state.m_Roll,
                            direction.x,   direction.y,   direction.z};
    for (int32 i = 0; i < 7; ++i)
        placement.m_Words[i] = FloatBits(words[i]);
    SCameraProjection projection {};
    // The flags are an integer in an array of floats. The bits are copied because an assignment
    // would convert them: 1 would arrive as 0x3F800000.
    std::memcpy(&projection.m_Words[0], &flags, sizeof(flags));
    projection.m_Words[1] = state.m_FieldOfView;
    projection.m_Words[2] = state.m_FrontClip;
    projection.m_Words[3] = state.m_BackClip;
    projection.m_Words[4] = inverseAspect;
    if (m_Layer)
        ALCommands::WriteCamera(m_Layer->GetWriterQueue(), RC_UPDATE_CAMERA, cameraId, placement, projection);
}

// Makes the active slot's camera the renderer's current one; its pose is sent separately by
// Update.
void CALCameraHandle::Activate()
{
    int32 cameraId = -1;
    {
        CScopedLock lock(m_Lock);
        cameraId = m_Slots[m_ActiveSlot].m_CameraId;
    }
    if (m_Layer)
        ALCommands::WriteIdCommand(m_Layer->GetWriterQueue(), RC_SET_CURRENT_CAMERA, cameraId);
}

// Blends the yaw as Update blends the pose, but along the shorter way round. From 3.0 to -3.0 the
// difference of -6.0 becomes about 0.283, so halfway the yaw is about 3.14 and not 0. The result
// is not wrapped and may lie beyond pi.
float CALCameraHandle::GetCurrentYaw() const
{
    const int32 now = GetGameTime();
    const int32 period = GetPeriod();
    CScopedLock lock(m_Lock);
    const SSlot& slot = m_Slots[m_ActiveSlot];
    float turn = slot.m_Committed.m_Yaw - slot.m_Previous.m_Yaw;
    while (turn > kPi)
        turn -= 2.0f * kPi;
    while (turn <= -kPi)
        turn += 2.0f * kPi;
    // The turn runs over the period that began at the commit (the previous
    // commit's stamp); before it nothing has turned, after it all.
    const float t =
        static_cast<float>(std::clamp(now - slot.m_Previous.m_Time, 0, period)) / static_cast<float>(period);
    return slot.m_Previous.m_Yaw + turn * t;
}

// Returns a copy made under the lock, so the caller has a consistent slot that later setters do
// not change.
CALCameraHandle::SSlot CALCameraHandle::GetSlot(int32 slotIndex) const
{
    CScopedLock lock(m_Lock);
    return m_Slots[ClampSlot(slotIndex)];
}

// This getter and the ones after it without a slot index answer for slot 0, whichever slot is
// active, and give the pose last set rather than the blended one.
void CALCameraHandle::GetEye(float out[3]) const
{
    CScopedLock lock(m_Lock);
    Copy3(out, m_Slots[0].m_Eye);
}

void CALCameraHandle::GetTarget(float out[3]) const
{
    CScopedLock lock(m_Lock);
    Copy3(out, m_Slots[0].m_Target);
}

void CALCameraHandle::GetUp(float out[3]) const
{
    CScopedLock lock(m_Lock);
    Copy3(out, m_Slots[0].m_Up);
}

float CALCameraHandle::GetRoll() const
{
    CScopedLock lock(m_Lock);
    return m_Slots[0].m_Roll;
}

float CALCameraHandle::GetDistance() const
{
    CScopedLock lock(m_Lock);
    return m_Slots[0].m_Distance;
}

float CALCameraHandle::GetPitch() const
{
    CScopedLock lock(m_Lock);
    return m_Slots[0].m_Pitch;
}

// The yaw as last set; GetCurrentYaw gives the one that is blended over time.
float CALCameraHandle::GetSlotYaw() const
{
    CScopedLock lock(m_Lock);
    return m_Slots[0].m_Yaw;
}

float CALCameraHandle::GetAspect(int32 slotIndex) const
{
    CScopedLock lock(m_Lock);
    return m_Slots[ClampSlot(slotIndex)].m_InverseAspect;
}

// Kind 1 is the value kept from loading, while an unlisted kind gives slot 0's present field of
// view, which SetFieldOfView may have changed since.
float CALCameraHandle::GetFieldOfViewPreset(int32 kind) const
{
    CScopedLock lock(m_Lock);
    switch (kind) {
    case 1:
        return m_CurrentFieldOfView;
    case 2:
        return m_PostcardFieldOfView;
    case 3:
        return m_LargeFieldOfView;
    default:
        return m_Slots[0].m_FieldOfView;
    }
}

float CALCameraHandle::GetBackClipPreset(int32 kind) const
{
    CScopedLock lock(m_Lock);
    return kind == 1 ? m_PostcardBackClip : m_CurrentBackClip;
}

int32 CALCameraHandle::GetCameraId(int32 slotIndex) const
{
    CScopedLock lock(m_Lock);
    return m_Slots[ClampSlot(slotIndex)].m_CameraId;
}

// Gives pixels in x and y and the depth in z. In a window of 1024 by 768 a projected point at
// (0.5, 0.5) lands on pixel (768, 192): y is flipped because screen rows count downwards. Nothing
// is cut off, so a point outside the view gives coordinates outside the window.
void CALCameraHandle::ProjectToScreen(const float world[3], int32 width, int32 height, float out[3]) const
{
    D3DXMATRIX view;
    D3DXMATRIX projection;
    {
        CScopedLock lock(m_Lock);
        view = m_Slots[0].m_View;
        projection = m_Slots[0].m_Projection;
    }
    D3DXMATRIX combined;
    D3DXMatrixMultiply(&combined, &view, &projection);
    const D3DXVECTOR3 point(world[0], world[1], world[2]);
    D3DXVECTOR4 p;
    D3DXVec3Transform(&p, &point, &combined);
    // An integer division: a width of 801 gives 400. GetScreenRay halves in the same way, so both
    // agree on the centre.
    const float halfWidth = static_cast<float>(width / 2);
    const float halfHeight = static_cast<float>(height / 2);
    out[0] = (p.x / p.w + 1.0f) * halfWidth;
    out[1] = (1.0f - p.y / p.w) * halfHeight;
    out[2] = p.z / p.w;
}

// Undoes the projection for one pixel and gives a ray from the eye with a unit direction in world
// space. It answers false, with the outputs untouched, when a side is below 2 pixels, since half
// of it is then 0.
bool CALCameraHandle::GetScreenRay(int32 x, int32 y, int32 width, int32 height, float origin[3],
                                   float direction[3]) const
{
    SSlot slot;
    {
        CScopedLock lock(m_Lock);
        slot = m_Slots[0];
    }
    const float halfWidth = static_cast<float>(width / 2);
    const float halfHeight = static_cast<float>(height / 2);
    if (halfWidth <= 0.0f || halfHeight <= 0.0f)
        return false;
    // The field of view is the vertical one; the horizontal scale follows from the aspect. With
    // scales of 5 and 3.75 the top right corner of the window gives the view direction (0.267,
    // 0.2, 1), whose sides stand 4 to 3, and the centre gives (0, 0, 1).
    const float yScale = 1.0f / std::tan(slot.m_FieldOfView / 2.0f);
    const float xScale = yScale * slot.m_InverseAspect;
    const D3DXVECTOR3 viewDirection((static_cast<float>(x) / halfWidth - 1.0f) / xScale,
                                    (1.0f - static_cast<float>(y) / halfHeight) / yScale, 1.0f);
    D3DXVECTOR3 along;
    // Transforms as a direction, so the translation in the matrix is left out.
    D3DXVec3TransformNormal(&along, &viewDirection, &slot.m_InverseView);
    D3DXVec3Normalize(&along, &along);
    // With row vectors the fourth row of the inverse view is the eye's position in the world.
    origin[0] = slot.m_InverseView._41;
    origin[1] = slot.m_InverseView._42;
    origin[2] = slot.m_InverseView._43;
    direction[0] = along.x;
    direction[1] = along.y;
    direction[2] = along.z;
    return true;
}

// Finds where the ray through a pixel meets a plane given by a point and a normal; out is written
// only on true. From a height of 50 above a ground plane with an upward normal, a direction whose
// y is -0.5 gives t = -50 / -0.5 = 100.
bool CALCameraHandle::IntersectScreenRay(int32 x, int32 y, int32 width, int32 height, const float planePoint[3],
                                         const float planeNormal[3], float out[3]) const
{
    float start[3];
    float along[3];
    if (!GetScreenRay(x, y, width, height, start, along))
        return false;
    const D3DXVECTOR3 origin(start[0], start[1], start[2]);
    const D3DXVECTOR3 direction(along[0], along[1], along[2]);
    const D3DXVECTOR3 normal(planeNormal[0], planeNormal[1], planeNormal[2]);
    const float facing = D3DXVec3Dot(&direction, &normal);
    // Accepts only a plane whose front faces the eye. This also rules out a ray parallel to the
    // plane, which would divide by zero below.
    if (facing >= 0.0f)
        return false;
    const D3DXVECTOR3 toPlane(planePoint[0] - origin.x, planePoint[1] - origin.y, planePoint[2] - origin.z);
    const float t = D3DXVec3Dot(&toPlane, &normal) / facing;
    // The direction has unit length, so t is a distance. A negative one means that the plane lies
    // behind the start of the ray.
    if (t < 0.0f || t > kRayLength)
        return false;
    out[0] = origin.x + direction.x * t;
    out[1] = origin.y + direction.y * t;
    out[2] = origin.z + direction.z * t;
    return true;
}

SCameraFrustum CALCameraHandle::ComputeFrustum()
{
    D3DXMATRIX view;
    D3DXMATRIX projection;
    {
        CScopedLock lock(m_Lock);
        SSlot& slot = m_Slots[0];
        // Renews the stored inverse as well, which is why this method is not const.
        MatrixInverseOrIdentity(&slot.m_InverseView, &slot.m_View);
        view = slot.m_View;
        projection = slot.m_Projection;
    }
    D3DXMATRIX c;
    D3DXMatrixMultiply(&c, &view, &projection);
    // A clip coordinate is the product of the point with one column of C, so x <= w turns into
    // column 3 minus column 0, the right plane. The side planes are therefore positive towards the
    // inside.
    auto column = [&c](int32 k, int32 row) { return c.m[row][k]; };
    // Near, far, left, right, top, bottom as sums of C's columns.
    const int32 first[6] = {2, 3, 3, 3, 3, 3};
    const int32 second[6] = {3, 2, 0, 0, 1, 1};
    const float sign[6] = {1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    SCameraFrustum frustum {};
    for (int32 plane = 0; plane < 6; ++plane) {
        float* p = frustum.m_Planes[plane];
        for (int32 row = 0; row < 4; ++row)
            p[row] = column(first[plane], row) + sign[plane] * column(second[plane], row);
        // Scales the plane to a unit normal so that its value at a point is a distance; the fourth
        // number has to be scaled too. (3, 0, 4, 10) becomes (0.6, 0, 0.8, 2). A plane without a
        // normal is left as it is to avoid dividing by zero.
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (length > 0.0f)
            for (int32 i = 0; i < 4; ++i)
                p[i] /= length;
    }
    return frustum;
}
