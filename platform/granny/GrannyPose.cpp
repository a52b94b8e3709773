// Model instances, poses and animation controls: the controls of an instance
// are sampled at its clock, blended by weight per bone and composed along
// the skeleton into world and composite matrices.

#include "platform/D3DXMath.h"
#include "platform/granny/GrannyInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using GrannyInternal::CTracked;

namespace
{

// A cubic Bezier weight over [Start, End] in model-clock seconds.
struct SEaseCurve
{
    // Both ends are absolute clock times, not offsets from the start of the control that holds the
    // curve.
    float Start = 0.0f;
    float End = 0.0f;
    // All four values at one make the curve a constant 1, so an ease that is switched on before
    // its curve is set leaves the weight unchanged.
    float Values[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    // Outside the span the curve holds its end values. With Start 2, End 4 and values 0, 0, 1, 1,
    // clock 3 gives u = 0.5 and a weight of 0.375 + 0.125 = 0.5.
    float At(float clock) const
    {
        // A curve of zero length is a step: below Start it gives the first value, at Start already
        // the last. These two early returns also keep the division below from ever seeing End
        // equal to Start.
        if (clock <= Start)
            return clock < Start || End > Start ? Values[0] : Values[3];
        if (clock >= End)
            return Values[3];
        const float u = (clock - Start) / (End - Start);
        const float v = 1.0f - u;
        return v * v * v * Values[0] + 3.0f * u * v * v * Values[1] + 3.0f * u * u * v * Values[2] +
               u * u * u * Values[3];
    }
};

} // namespace

struct granny_model_instance
{
    CTracked Tracked{sizeof(granny_model_instance)};
    // Borrowed, not owned: the model and its skeleton have to outlive the instance, since sampling
    // reads both through this pointer.
    const granny_model* Model = nullptr;
    float Clock = 0.0f;
    // In the order they were played: the blend's first orientation comes
    // from the first active one.
    std::vector<granny_control*> Controls;
};

struct granny_control
{
    CTracked Tracked;
    // Null once the instance has been freed; the control then weighs nothing and is no longer in
    // any list.
    granny_model_instance* Instance = nullptr;
    const granny_animation* Animation = nullptr;
    float Start = 0.0f;
    float Speed = 1.0f;
    // Zero means endless looping; a positive count stops the animation on its last frame after
    // that many rounds.
    int32 LoopCount = 1;
    bool EaseIn = false;
    bool EaseOut = false;
    SEaseCurve InCurve;
    SEaseCurve OutCurve;
    // Infinity stands for "not completed", so the comparison in ControlWeight needs no separate
    // flag.
    float CompleteAt = std::numeric_limits<float>::infinity();
    // Per bone of the instance's skeleton: its track, null when none.
    std::vector<const granny_track*> BoneTracks;
};

struct granny_local_pose
{
    CTracked Tracked;
    std::vector<granny_transform> Transforms;
};

struct granny_world_pose
{
    CTracked Tracked;
    int32 BoneCount = 0;
    std::vector<float> World;
    // Four leading floats hold the bone count, which the deformer reads to
    // stay inside the array; the matrices follow.
    std::vector<float> Composite;
};

namespace
{

constexpr size_t COMPOSITE_HEADER = 4;

// Both arrays get their final size here and are not resized later, so pointers handed out by the
// accessors hold until the pose is freed. The matrices start as zeros, not identities, and mean
// nothing before the first sampling. For 10 bones World has 160 floats and Composite 4 + 160 =
// 164.
granny_world_pose* NewWorldPose(int32 boneCount, bool composite)
{
    if (boneCount < 0)
        return nullptr;
    auto* pose = new granny_world_pose();
    pose->BoneCount = boneCount;
    pose->World.assign(size_t(boneCount) * 16, 0.0f);
    // An empty Composite is the mark of a pose without composites; the accessors and the sampler
    // test for that. A pose of zero bones made with composites still has the four header floats
    // and so doesn't count as empty.
    if (composite) {
        pose->Composite.assign(COMPOSITE_HEADER + size_t(boneCount) * 16, 0.0f);
        pose->Composite[0] = float(boneCount);
    }
    pose->Tracked.SetSize(sizeof(granny_world_pose) + (pose->World.size() + pose->Composite.size()) * sizeof(float));
    return pose;
}

// Local time of a control at the instance's clock, folded into the
// animation by its loop count.
float AnimationTime(const granny_control& control, float clock)
{
    // The duration is a divisor for fmod below, so a still animation is answered first with time
    // zero.
    const float duration = control.Animation->Duration;
    if (duration <= 0.0f)
        return 0.0f;
    const float t = (clock - control.Start) * control.Speed;
    // A counted animation is clamped at both ends: with duration 2 and three loops, t = 5 folds to
    // 1, while t = 6 or later holds at 2 instead of jumping back to 0. Before its start, or when
    // played with negative speed, it holds at 0.
    if (control.LoopCount > 0) {
        if (t >= duration * float(control.LoopCount))
            return duration;
        if (t <= 0.0f)
            return 0.0f;
    }
    float wrapped = std::fmod(t, duration);
    // fmod keeps the sign of t, so an endless animation sampled before its start needs the shift:
    // duration 2 and t = -0.5 give -0.5, then 1.5.
    if (wrapped < 0.0f)
        wrapped += duration;
    return wrapped;
}

// The keys around t: key i - 1 to key i at the fraction (key i alone for
// fraction 1 or i = 0). Times outside the keys take the first or last key.
template <class TKey>
int32 KeySpan(const TKey* keys, int32 count, float t, float& fraction)
{
    fraction = 1.0f;
    if (t <= keys[0].Time)
        return 0;
    if (t >= keys[count - 1].Time)
        return count - 1;
    // The search finds the first key later than t. The two returns above guarantee that it exists
    // and isn't key 0, so key i - 1 can be read. Key times 0, 1, 3 and t = 1.5 give i = 2 and
    // fraction 0.5 / 2 = 0.25.
    const TKey* next = std::upper_bound(keys, keys + count, t, [](float v, const TKey& k) { return v < k.Time; });
    const int32 i = int32(next - keys);
    const float span = keys[i].Time - keys[i - 1].Time;
    fraction = span > 0.0f ? (t - keys[i - 1].Time) / span : 1.0f;
    return i;
}

void Normalise(float* q)
{
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A zero quaternion, as left when opposing orientations cancel out, stays zero instead of
    // turning into NaNs.
    if (length > 0.0f)
        for (int32 i = 0; i < 4; ++i)
            q[i] /= length;
}

float Dot4(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// Starts from the rest transform and overwrites just the channels that have keys, each searched on
// its own because their key times may differ.
granny_transform SampleTrack(const granny_track& track, const granny_transform& rest, float t)
{
    granny_transform out = rest;
    float f = 0.0f;
    if (track.PositionKeyCount > 0) {
        const int32 i = KeySpan(track.PositionKeys, track.PositionKeyCount, t, f);
        const float* b = track.PositionKeys[i].Value;
        // Without a neighbour to blend with, a and b are the same key, which also keeps index i -
        // 1 from being read when i is 0.
        const float* a = i > 0 && f < 1.0f ? track.PositionKeys[i - 1].Value : b;
        const float w = a == b ? 1.0f : f;
        for (int32 c = 0; c < 3; ++c)
            out.Position[c] = a[c] + (b[c] - a[c]) * w;
    }
    if (track.OrientationKeyCount > 0) {
        const int32 i = KeySpan(track.OrientationKeys, track.OrientationKeyCount, t, f);
        const float* b = track.OrientationKeys[i].Value;
        const float* a = i > 0 && f < 1.0f ? track.OrientationKeys[i - 1].Value : b;
        const float w = a == b ? 1.0f : f;
        // q and -q are the same rotation, so a negative dot product means the two keys lie on
        // opposite sides; flipping b makes the blend take the shorter way round.
        const float sign = Dot4(a, b) < 0.0f ? -1.0f : 1.0f;
        for (int32 c = 0; c < 4; ++c)
            out.Orientation[c] = a[c] * (1.0f - w) + sign * b[c] * w;
        // The linear mix of two unit quaternions is shorter than one, and the rotation matrix is
        // built from a unit quaternion.
        Normalise(out.Orientation);
    }
    if (track.ScaleKeyCount > 0) {
        const int32 i = KeySpan(track.ScaleKeys, track.ScaleKeyCount, t, f);
        const float b = track.ScaleKeys[i].Value;
        const float a = i > 0 && f < 1.0f ? track.ScaleKeys[i - 1].Value : b;
        out.Scale = a + (b - a) * f;
    }
    return out;
}

// Completion is checked here and not in the ease multiplier, so
// GrannyGetControlEaseCurveMultiplier can still report a positive value for a control that no
// longer takes part in the blend.
float ControlWeight(const granny_control& control, float clock)
{
    if (clock >= control.CompleteAt)
        return 0.0f;
    return GrannyGetControlEaseCurveMultiplier(&control);
}

} // namespace

namespace GrannyInternal
{

D3DXMATRIX TransformMatrix(const granny_transform& transform)
{
    D3DXMATRIX scale;
    D3DXMATRIX rotation;
    D3DXMatrixScaling(&scale, transform.Scale, transform.Scale, transform.Scale);
    const D3DXQUATERNION q(transform.Orientation);
    D3DXMatrixRotationQuaternion(&rotation, &q);
    D3DXMATRIX local = scale * rotation;
    // Translation is written after the product, straight into the fourth row, so the bone's own
    // scale and rotation don't affect it.
    local._41 = transform.Position[0];
    local._42 = transform.Position[1];
    local._43 = transform.Position[2];
    return local;
}

} // namespace GrannyInternal

granny_model_instance* GrannyInstantiateModel(const granny_model* model)
{
    // Later code dereferences the skeleton of an instance's model without a check, so a model
    // without one is refused here.
    if (!model || !model->Skeleton)
        return nullptr;
    auto* instance = new granny_model_instance();
    instance->Model = model;
    return instance;
}

void GrannyFreeModelInstance(granny_model_instance* instance)
{
    if (!instance)
        return;
    // Controls stay until GrannyFreeControl; they only lose their instance.
    for (granny_control* control : instance->Controls)
        control->Instance = nullptr;
    // Every control was detached first; otherwise a later GrannyFreeControl would reach into the
    // deleted instance's list.
    delete instance;
}

const granny_skeleton* GrannyGetSourceSkeleton(const granny_model_instance* instance)
{
    return instance ? instance->Model->Skeleton : nullptr;
}

// Transforms begin at their defaults (no offset, no rotation, scale 1), not at any skeleton's rest
// pose.
granny_local_pose* GrannyNewLocalPose(int32 boneCount)
{
    if (boneCount < 0)
        return nullptr;
    auto* pose = new granny_local_pose();
    pose->Transforms.resize(size_t(boneCount));
    pose->Tracked.SetSize(sizeof(granny_local_pose) + pose->Transforms.size() * sizeof(granny_transform));
    return pose;
}

void GrannyFreeLocalPose(granny_local_pose* pose)
{
    delete pose;
}

int32 GrannyGetLocalPoseBoneCount(const granny_local_pose* pose)
{
    return pose ? int32(pose->Transforms.size()) : 0;
}

const granny_transform* GrannyGetLocalPoseTransform(const granny_local_pose* pose, int32 bone)
{
    if (!pose || bone < 0 || size_t(bone) >= pose->Transforms.size())
        return nullptr;
    return &pose->Transforms[size_t(bone)];
}

granny_world_pose* GrannyNewWorldPose(int32 boneCount)
{
    return NewWorldPose(boneCount, true);
}

granny_world_pose* GrannyNewWorldPoseNoComposite(int32 boneCount)
{
    return NewWorldPose(boneCount, false);
}

void GrannyFreeWorldPose(granny_world_pose* pose)
{
    delete pose;
}

int32 GrannyGetWorldPoseBoneCount(const granny_world_pose* pose)
{
    return pose ? pose->BoneCount : 0;
}

const float* GrannyGetWorldPose4x4(const granny_world_pose* pose, int32 bone)
{
    if (!pose || bone < 0 || bone >= pose->BoneCount)
        return nullptr;
    return pose->World.data() + size_t(bone) * 16;
}

const float* GrannyGetWorldPoseComposite4x4(const granny_world_pose* pose, int32 bone)
{
    if (!pose || pose->Composite.empty() || bone < 0 || bone >= pose->BoneCount)
        return nullptr;
    // Skips the header: the matrix of bone 2 starts at float 4 + 32 = 36.
    return pose->Composite.data() + COMPOSITE_HEADER + size_t(bone) * 16;
}

const float* GrannyGetWorldPoseComposite4x4Array(const granny_world_pose* pose)
{
    if (!pose || pose->Composite.empty())
        return nullptr;
    // Points past the header, so the bone count sits at index -4 as seen from the returned array.
    return pose->Composite.data() + COMPOSITE_HEADER;
}

// Bones are matched to tracks by name once, here, so sampling needs no string compares. The
// control keeps pointers into the animation, which therefore has to outlive it. The caller frees
// the control with GrannyFreeControl.
granny_control* GrannyPlayControlledAnimation(float startSeconds, const granny_animation* animation,
                                              granny_model_instance* instance)
{
    if (!animation || !instance)
        return nullptr;
    const granny_skeleton& skeleton = *instance->Model->Skeleton;
    auto* control = new granny_control();
    control->Instance = instance;
    control->Animation = animation;
    control->Start = startSeconds;
    control->InCurve.Start = control->InCurve.End = startSeconds;
    control->BoneTracks.assign(size_t(skeleton.BoneCount), nullptr);
    for (int32 b = 0; b < skeleton.BoneCount; ++b) {
        for (int32 t = 0; t < animation->TrackCount; ++t) {
            const granny_track& track = animation->Tracks[t];
            if (track.BoneName && skeleton.Bones[b].Name && std::strcmp(track.BoneName, skeleton.Bones[b].Name) == 0) {
                control->BoneTracks[size_t(b)] = &track;
                // The first track with the bone's name wins; later duplicates are ignored.
                break;
            }
        }
    }
    control->Tracked.SetSize(sizeof(granny_control) + control->BoneTracks.size() * sizeof(void*));
    instance->Controls.push_back(control);
    return control;
}

void GrannySetControlLoopCount(granny_control* control, int32 loopCount)
{
    if (control)
        control->LoopCount = loopCount < 0 ? 0 : loopCount;
}

void GrannySetControlSpeed(granny_control* control, float speed)
{
    // Local time is always computed from Start, so a new speed applies to the time already played
    // as well: 4 seconds after the start, going from speed 1 to 2 jumps from 4 to 8.
    if (control)
        control->Speed = speed;
}

void GrannySetControlEaseIn(granny_control* control, bool on)
{
    if (control)
        control->EaseIn = on;
}

void GrannySetControlEaseOut(granny_control* control, bool on)
{
    if (control)
        control->EaseOut = on;
}

void GrannySetControlEaseInCurve(granny_control* control, float startSeconds, float endSeconds, float v0,
                                 float v1, float v2, float v3)
{
    // Setting the curve doesn't switch it on; that takes GrannySetControlEaseIn.
    if (control)
        control->InCurve = {startSeconds, endSeconds, {v0, v1, v2, v3}};
}

void GrannySetControlEaseOutCurve(granny_control* control, float startSeconds, float endSeconds, float v0,
                                  float v1, float v2, float v3)
{
    if (control)
        control->OutCurve = {startSeconds, endSeconds, {v0, v1, v2, v3}};
}

float GrannyGetControlEaseCurveMultiplier(const granny_control* control)
{
    if (!control || !control->Instance)
        return 0.0f;
    const float clock = control->Instance->Clock;
    // The eases multiply, so overlapping curves at 0.5 each give 0.25.
    float weight = 1.0f;
    if (control->EaseIn)
        weight *= control->InCurve.At(clock);
    if (control->EaseOut)
        weight *= control->OutCurve.At(clock);
    return weight;
}

void GrannyCompleteControlAt(granny_control* control, float seconds)
{
    // A completed control stays in the instance's list, weighing nothing, until it is freed.
    if (control)
        control->CompleteAt = seconds;
}

void GrannyFreeControl(granny_control* control)
{
    if (!control)
        return;
    if (control->Instance) {
        auto& controls = control->Instance->Controls;
        // Has to come before the delete, as the sampler walks this list. Removal keeps the order
        // of the remaining controls, on which the blend depends.
        controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
    }
    delete control;
}

void GrannySetModelClock(granny_model_instance* instance, float seconds)
{
    // Nothing is posed here. Sampling works from the absolute clock, so it may also be moved
    // backwards.
    if (instance)
        instance->Clock = seconds;
}

void GrannySampleModelAnimationsAccelerated(granny_model_instance* instance, int32 boneCount,
                                            const float* offset4x4, granny_local_pose* localPose,
                                            granny_world_pose* worldPose)
{
    if (!instance)
        return;
    const granny_skeleton& skeleton = *instance->Model->Skeleton;
    // The smallest of all counts wins: 25 asked for, 30 in the skeleton and 20 in a pose give 20.
    // Entries of a larger pose beyond that keep their old contents.
    int32 bones = std::min(boneCount, skeleton.BoneCount);
    if (localPose)
        bones = std::min(bones, int32(localPose->Transforms.size()));
    if (worldPose)
        bones = std::min(bones, worldPose->BoneCount);
    if (bones <= 0)
        return;

    struct SActive
    {
        const granny_control* Control;
        float Time;
        float Weight;
    };
    std::vector<SActive> active;
    float total = 0.0f;
    for (const granny_control* control : instance->Controls) {
        const float weight = ControlWeight(*control, instance->Clock);
        // Finished, fully eased out and negatively weighted controls drop out here, so the total
        // is a sum of positive weights.
        if (weight > 0.0f) {
            active.push_back({control, AnimationTime(*control, instance->Clock), weight});
            total += weight;
        }
    }
    // Weights above one in sum share it; below one, the rest pose takes the remainder.
    const float scale = total > 1.0f ? 1.0f / total : 1.0f;
    // Two controls at 0.75 sum to 1.5 and are scaled to 0.5 each with no rest share; a single one
    // at 0.4 keeps its weight and the rest pose gets 0.6.
    const float restWeight = total < 1.0f ? 1.0f - total : 0.0f;

    D3DXMATRIX offset;
    if (offset4x4)
        offset = D3DXMATRIX(offset4x4);
    else
        D3DXMatrixIdentity(&offset);
    // Kept apart from worldPose because children need their parent's matrix even when the caller
    // wants local transforms alone.
    std::vector<D3DXMATRIX> world(static_cast<size_t>(bones));
    for (int32 b = 0; b < bones; ++b) {
        const granny_bone& bone = skeleton.Bones[b];
        granny_transform blended = bone.LocalTransform;
        if (!active.empty()) {
            granny_transform sum;
            sum.Position[0] = sum.Position[1] = sum.Position[2] = 0.0f;
            // A new transform has w = 1 and scale 1; both are cleared so that the sum starts from
            // nothing.
            sum.Orientation[3] = 0.0f;
            sum.Scale = 0.0f;
            const float* first = nullptr;
            auto add = [&](const granny_transform& t, float w) {
                if (!first)
                    first = t.Orientation;
                // Each orientation is flipped to the side of the first one before it is added, or
                // two nearly equal rotations with opposite signs would cancel out.
                const float sign = Dot4(first, t.Orientation) < 0.0f ? -w : w;
                for (int32 c = 0; c < 3; ++c)
                    sum.Position[c] += t.Position[c] * w;
                for (int32 c = 0; c < 4; ++c)
                    sum.Orientation[c] += t.Orientation[c] * sign;
                sum.Scale += t.Scale * w;
            };
            // Sized up front and kept for the whole bone, since "first" points into one of its
            // elements.
            std::vector<granny_transform> samples(active.size());
            for (size_t i = 0; i < active.size(); ++i) {
                const granny_track* track = active[i].Control->BoneTracks[size_t(b)];
                // A control without a track for this bone still adds its weight, using the rest
                // transform, so it pulls the bone towards rest.
                samples[i] = track ? SampleTrack(*track, bone.LocalTransform, active[i].Time) : bone.LocalTransform;
                add(samples[i], active[i].Weight * scale);
            }
            if (restWeight > 0.0f)
                add(bone.LocalTransform, restWeight);
            Normalise(sum.Orientation);
            blended = sum;
        }
        if (localPose)
            localPose->Transforms[size_t(b)] = blended;
        const D3DXMATRIX& parent = bone.ParentIndex >= 0 ? world[size_t(bone.ParentIndex)] : offset;
        // Row vectors apply the left matrix first: local, then parent. The parent's matrix is
        // ready because a parent's index is below its child's, which also keeps it inside the
        // clamped range.
        world[size_t(b)] = GrannyInternal::TransformMatrix(blended) * parent;
        if (worldPose) {
            std::memcpy(worldPose->World.data() + size_t(b) * 16, &world[size_t(b)]._11, 16 * sizeof(float));
            if (!worldPose->Composite.empty()) {
                // Takes a vertex from its rest position into the bone's space and from there to
                // the posed place. A bone standing exactly at its rest world matrix gives the
                // identity.
                const D3DXMATRIX composite = D3DXMATRIX(bone.InverseWorld4x4) * world[size_t(b)];
                std::memcpy(worldPose->Composite.data() + COMPOSITE_HEADER + size_t(b) * 16, &composite._11,
                            16 * sizeof(float));
            }
        }
    }
}
