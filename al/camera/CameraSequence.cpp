/*
 * Turns the keys of one flight into data that playback can interpolate: BuildCameraSequence
 * empties the old results, derives tangents from neighbouring keys, flattens the Bezier segments
 * into points and finally lays the timing knots. The stages hand data on through the keys
 * themselves, so they must run in that order: the tangents shape the segments, and the path
 * lengths written back into the keys become part of the knots. Keys are taken in array order and
 * the build does not sort them, so SortKeys has to come first where that order may not follow
 * Time.
 */
#include "al/camera/CameraSequence.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTangentFactor = 0.16666667f;
constexpr float kFlatnessLimit = 0.5f;
// Halvings of one segment at most: a leg of 2048 world units (beyond any
// map) is flat after twelve. Keys from a file or the editor channel may be
// huge or infinite, and their halves would never become flat.
constexpr int32 kMaxSubdivisionDepth = 12;

SCameraVector ToVector(const float p[3])
{
    return {p[0], p[1], p[2]};
}

SCameraVector Add(const SCameraVector& a, const SCameraVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

SCameraVector Half(const SCameraVector& a, const SCameraVector& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

float Distance(const SCameraVector& a, const SCameraVector& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool Equal(const SCameraVector& a, const SCameraVector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void AppendUnique(std::vector<SCameraVector>& output, const SCameraVector& p)
{
    // Neighbouring curve pieces share an end point, so the second copy is dropped here. The
    // comparison is exact and looks only at the last point, which leaves a path free to pass the
    // same place again later.
    if (output.empty() || !Equal(output.back(), p))
        output.push_back(p);
}

// The neighbour rule of the tangents, one scalar at a time.
void ScalarTangents(const float* previous, float value, const float* next, float& in, float& out)
{
    // Tangents are offsets from the key, a sixth of the difference between its neighbours, with in
    // as the mirror of out: neighbours 0 and 12 give in -2 and out 2. An end key uses its own
    // value in place of the missing neighbour, and a lone key gets 0.
    if (previous != nullptr && next != nullptr) {
        in = (*previous - *next) * kTangentFactor;
        out = (*next - *previous) * kTangentFactor;
    } else if (previous != nullptr) {
        in = (*previous - value) * kTangentFactor;
        out = (value - *previous) * kTangentFactor;
    } else if (next != nullptr) {
        in = (value - *next) * kTangentFactor;
        out = (*next - value) * kTangentFactor;
    } else {
        in = 0.0f;
        out = 0.0f;
    }
}

template <typename Key>
Key* KeyAt(CCSEQUENCE::KeyArray& keys, size_t index)
{
    // The cast is unchecked, so an array may only hold keys of the class its index stands for. A
    // null entry comes back as null, just like an index past the end.
    return index < keys.size() ? static_cast<Key*>(keys[index].get()) : nullptr;
}

template <typename Key, typename Visit>
void ForEachWithNeighbours(CCSEQUENCE::KeyArray& keys, Visit&& visit)
{
    for (size_t i = 0; i < keys.size(); ++i) {
        Key* key = KeyAt<Key>(keys, i);
        if (key == nullptr)
            continue;
        // A null entry counts as no neighbour, so keys beside a gap get the one-sided tangents of
        // an end key.
        visit(i > 0 ? KeyAt<Key>(keys, i - 1) : nullptr, *key, KeyAt<Key>(keys, i + 1));
    }
}

template <typename Key>
void PositionTangents(CCSEQUENCE::KeyArray& keys)
{
    ForEachWithNeighbours<Key>(keys, [](Key* previous, Key& key, Key* next) {
        for (int32 axis = 0; axis < 3; ++axis)
            ScalarTangents(previous ? &previous->Position[axis] : nullptr, key.Position[axis],
                           next ? &next->Position[axis] : nullptr, key.InTangent[axis], key.OutTangent[axis]);
    });
}

// A time offset truncated towards zero. Keys far out or endless give an
// endless or undefined offset, which stays at the key's own time instead of
// an undefined conversion.
uint32 TruncateTime(float along)
{
    if (!std::isfinite(along))
        return 0;
    // The upper bound rounds to 4294967296 as a float, one more than a uint32 holds. Going through
    // int64 keeps the conversion defined, and the narrowing then wraps that value to 0. An offset
    // of 1500.9 becomes 1500.
    const float bounded = std::clamp(along, -4294967295.0f, 4294967295.0f);
    return static_cast<uint32>(static_cast<int64>(bounded));
}

// Steps 1 to 6 of a segment over the points it appended from index first.
template <typename Point, typename Key, typename Extra>
void BuildSegment(const Key& key, const Key& next, std::vector<Point>& points, Extra&& extra)
{
    const SCameraVector p0 = ToVector(key.Position);
    const SCameraVector p3 = ToVector(next.Position);
    // Tangents are offsets, so adding each to its own key gives the inner control points: on one
    // axis, keys at 0 and 12 with tangents 2 and -2 give 0, 2, 10, 12.
    const SCameraVector p1 = Add(p0, ToVector(key.OutTangent));
    const SCameraVector p2 = Add(p3, ToVector(next.InTangent));
    std::vector<SCameraVector> flat;
    // flat starts empty, so the segment's first point is kept even where it repeats the last point
    // of the segment before. Joints thus appear twice in the path, and first and last below belong
    // to this segment alone.
    SubdivideBezier(p0, p1, p2, p3, flat);
    if (flat.empty())
        return;
    const size_t first = points.size();
    for (const SCameraVector& p : flat) {
        Point point;
        point.Position[0] = p.x;
        point.Position[1] = p.y;
        point.Position[2] = p.z;
        points.push_back(point);
    }
    const size_t last = points.size() - 1;
    for (size_t j = first; j <= last; ++j) {
        if (j == 0) {
            points[j].PathLength = 0.0f;
            continue;
        }
        // Lengths run on over the whole path: a later segment starts where the one before ended,
        // so its first point adds a distance of 0 and takes over the length reached so far.
        points[j].PathLength = Distance(ToVector(points[j].Position), ToVector(points[j - 1].Position)) +
                               points[j - 1].PathLength;
    }
    const float startLength = points[first].PathLength;
    const float span = points[last].PathLength - startLength;
    const uint32 duration = next.Time - key.Time;
    // If both keys share a position, flat holds one point and first equals last. The order of the
    // two assignments then matters: that point ends up with the time of next.
    points[first].Time = static_cast<int32>(key.Time);
    points[last].Time = static_cast<int32>(next.Time);
    for (size_t j = first + 1; j < last; ++j) {
        // Time follows path length, which gives an even speed inside the segment: keys at 1000 and
        // 3000 with a span of 10 put a point 2.5 along at 2000 / 10 * 2.5 + 1000 = 1500. Without a
        // positive span the point stays at the key's time.
        const float along = span > 0.0f ? static_cast<float>(duration) / span * (points[j].PathLength - startLength)
                                        : 0.0f;
        points[j].Time = static_cast<int32>(TruncateTime(along) + key.Time);
    }
    extra(points, first, last, startLength, span);
}

// Steps 3 and 4 of the build: a path over one key array.
template <typename Key, typename Point, typename Segment, typename Single>
void BuildPath(CCSEQUENCE::KeyArray& keys, std::vector<Point>& points, int32 type, const PathLengthNotify& notify,
               Segment&& segment, Single&& single)
{
    // Null entries drop out, so the path runs from the key before a gap to the key after it, and
    // the index given to notify counts the remaining keys.
    std::vector<Key*> list;
    for (auto& key : keys)
        if (key != nullptr)
            list.push_back(static_cast<Key*>(key.get()));
    // One key makes no segment, so its point is filled straight from the key. An empty array
    // leaves points empty and sends no notice.
    if (list.size() == 1) {
        list[0]->PathLength = 0.0f;
        Point point;
        single(*list[0], point);
        points.push_back(point);
        if (notify)
            notify(type, 0, 0.0f);
        return;
    }
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        Key& key = *list[i];
        Key& next = *list[i + 1];
        if (i == 0)
            key.PathLength = 0.0f;
        next.PathLength = 0.0f;
        segment(key, next, points);
        // The key stores the running length up to itself, which KnotData reads later for the
        // timing curve.
        if (!points.empty())
            next.PathLength = points.back().PathLength;
        if (notify) {
            // The first key is reported together with the first segment, so each key is reported
            // once and in order.
            if (i == 0)
                notify(type, 0, key.PathLength);
            notify(type, static_cast<int32>(i + 1), next.PathLength);
        }
    }
}

SBezierPoint KnotOf(const CCKEY& key, float pathLength)
{
    return {static_cast<float>(key.Time), pathLength};
}

bool KnotData(const CCKEY* key, SBezierPoint& knot, int32& easeIn, int32& easeOut)
{
    if (key == nullptr)
        return false;
    uint32 bytes = 0;
    // GetBody returns null once Type no longer matches the class the key was made as, so the casts
    // below are reached only with the right class. A variable key does have a block but falls
    // through to false.
    if (key->GetBody(bytes) == nullptr)
        return false;
    if (key->Type == CAMERAKEY_CAMERA) {
        const auto& camera = static_cast<const CCCAMERAKEY&>(*key);
        knot = KnotOf(*key, camera.PathLength);
        easeIn = camera.EaseIn;
        easeOut = camera.EaseOut;
        return true;
    }
    if (key->Type == CAMERAKEY_TARGET) {
        const auto& target = static_cast<const CCTARGETKEY&>(*key);
        knot = KnotOf(*key, target.PathLength);
        easeIn = target.EaseIn;
        easeOut = target.EaseOut;
        return true;
    }
    return false;
}

SBezierPoint Scale(const SBezierPoint& p, float f)
{
    return {p.x * f, p.y * f};
}

SBezierPoint Minus(const SBezierPoint& a, const SBezierPoint& b)
{
    return {a.x - b.x, a.y - b.y};
}

template <typename Key>
void AddTimingKnots(CCSEQUENCE::KeyArray& keys, CBezierCurve& curve)
{
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == nullptr)
            continue;
        SBezierPoint knot, in, out;
        if (MakeTimingKnot(i > 0 ? keys[i - 1].get() : nullptr, keys[i].get(),
                           i + 1 < keys.size() ? keys[i + 1].get() : nullptr, knot, in, out))
            curve.AddKnot(knot, in, out);
    }
}

} // namespace

namespace {

void Subdivide(const SCameraVector& p0, const SCameraVector& p1, const SCameraVector& p2, const SCameraVector& p3,
               std::vector<SCameraVector>& output, int32 depth)
{
    // Coinciding ends give a single point, whatever the inner control points are.
    if (Equal(p0, p3)) {
        AppendUnique(output, p0);
        return;
    }
    // De Casteljau halving: repeated midpoints give the control points of both halves, which meet
    // at mid. On one axis, 0, 2, 10, 12 splits into 0, 1, 3.5, 6 and 6, 8.5, 11, 12.
    const SCameraVector m = Half(p1, p2);
    const SCameraVector l1 = Half(p0, p1);
    const SCameraVector r2 = Half(p2, p3);
    const SCameraVector l2 = Half(l1, m);
    const SCameraVector r1 = Half(m, r2);
    const SCameraVector mid = Half(l2, r1);
    const SCameraVector halves[2][4] = {{p0, l1, l2, mid}, {mid, r1, r2, p3}};
    for (const auto& half : halves) {
        // The test looks at the halves, so a curve with distinct ends is split at least once.
        // Depth starts at 1, so twelve levels give at most 4096 pieces. A NaN distance compares
        // false and counts as flat.
        if (depth < kMaxSubdivisionDepth &&
            (Distance(half[0], half[1]) > kFlatnessLimit || Distance(half[1], half[2]) > kFlatnessLimit ||
             Distance(half[2], half[3]) > kFlatnessLimit)) {
            Subdivide(half[0], half[1], half[2], half[3], output, depth + 1);
        } else {
            // All four control points go out, not just the two ends on the curve. The inner ones
            // lie within half a unit of an end unless the depth limit stopped the splitting.
            for (const SCameraVector& p : half)
                AppendUnique(output, p);
        }
    }
}

} // namespace

void SubdivideBezier(const SCameraVector& p0, const SCameraVector& p1, const SCameraVector& p2,
                     const SCameraVector& p3, std::vector<SCameraVector>& output)
{
    // Appends to output without clearing it; the first point is left out if it equals the last one
    // already there.
    Subdivide(p0, p1, p2, p3, output, 1);
}

void ComputeKeyTangents(CCSEQUENCE& sequence)
{
    CCSEQUENCE::KeyArray& cameras = sequence.Keys[CAMERAKEY_CAMERA];
    PositionTangents<CCCAMERAKEY>(cameras);
    ForEachWithNeighbours<CCCAMERAKEY>(cameras, [](CCCAMERAKEY* previous, CCCAMERAKEY& key, CCCAMERAKEY* next) {
        ScalarTangents(previous ? &previous->Roll : nullptr, key.Roll, next ? &next->Roll : nullptr, key.RollIn,
                       key.RollOut);
        ScalarTangents(previous ? &previous->Fov : nullptr, key.Fov, next ? &next->Fov : nullptr, key.FovIn,
                       key.FovOut);
    });
    PositionTangents<CCTARGETKEY>(sequence.Keys[CAMERAKEY_TARGET]);
}

void BuildCameraSegment(const CCCAMERAKEY& key, const CCCAMERAKEY& next, std::vector<CCCAMERASPLINEPOINT>& points)
{
    BuildSegment(key, next, points,
                 [&](std::vector<CCCAMERASPLINEPOINT>& list, size_t first, size_t last, float startLength, float span) {
                     list[first].Roll = key.Roll;
                     list[first].Fov = key.Fov;
                     list[last].Roll = next.Roll;
                     list[last].Fov = next.Fov;
                     for (size_t j = first + 1; j < last; ++j) {
                         const float along = span > 0.0f ? list[j].PathLength - startLength : 0.0f;
                         // A span of 0 would make the division below 0 / 0. With 1 instead the
                         // term is 0 and the point keeps the Roll and Fov of key.
                         if (!(span > 0.0f))
                             span = 1.0f;
                         // Roll and Fov are blended in a straight line over path length, without
                         // using their tangents: a Roll from 0 to 8 is 2 after a quarter of the
                         // span.
                         list[j].Roll = key.Roll + (next.Roll - key.Roll) * along / span;
                         list[j].Fov = key.Fov + (next.Fov - key.Fov) * along / span;
                     }
                 });
}

void BuildTargetSegment(const CCTARGETKEY& key, const CCTARGETKEY& next, std::vector<CCTARGETSPLINEPOINT>& points)
{
    BuildSegment(key, next, points, [](std::vector<CCTARGETSPLINEPOINT>&, size_t, size_t, float, float) {});
}

// Both handles are offsets from the knot in time and path length. A lone key still yields a knot,
// with both handles at zero, and ease values other than 0 and 1 also leave zero handles.
bool MakeTimingKnot(const CCKEY* previous, const CCKEY* key, const CCKEY* next, SBezierPoint& knot,
                    SBezierPoint& inHandle, SBezierPoint& outHandle)
{
    int32 easeIn = 0, easeOut = 0, unused = 0;
    if (!KnotData(key, knot, easeIn, easeOut))
        return false;
    SBezierPoint previousKnot, nextKnot;
    const bool hasPrevious = KnotData(previous, previousKnot, unused, unused);
    const bool hasNext = KnotData(next, nextKnot, unused, unused);
    const SBezierPoint dPrevious = Minus(previousKnot, knot);
    const SBezierPoint dNext = Minus(nextKnot, knot);
    SBezierPoint in{0.0f, 0.0f}, out{0.0f, 0.0f};
    if (hasPrevious && hasNext) {
        // With ease 1 on one side only, that side mirrors the other's handle, so the curve passes
        // the knot without a change of slope. Two zeros aim each handle at its own neighbour and
        // allow a corner.
        if (easeIn == 0 && easeOut == 1) {
            in = Scale(dPrevious, 0.4f);
            out = Scale(in, -1.0f);
        } else if (easeIn == 0 && easeOut == 0) {
            in = Scale(dPrevious, 0.4f);
            out = Scale(dNext, 0.4f);
        } else if (easeIn == 1 && easeOut == 0) {
            out = Scale(dNext, 0.4f);
            in = Scale(out, -1.0f);
        } else if (easeIn == 1 && easeOut == 1) {
            in = Scale(Minus(previousKnot, nextKnot), 0.2f);
            // Both handles follow the line between the neighbours, 0.2 of it each way: previous
            // (0, 0) and next (2000, 40) give in (-400, -8) and out (400, 8).
            out = Scale(Minus(nextKnot, previousKnot), 0.2f);
        }
        // A handle reaching past its neighbour's knot is pulled back to 0.4
        // of the way, keeping its slope.
        // (A flat handle has no slope to keep: unsorted keys leave it.)
        if (dPrevious.x > in.x && in.x != 0.0f)
            in = {0.4f * dPrevious.x, in.y / in.x * dPrevious.x * 0.4f};
        // With the knot at (1900, 10) between those two neighbours, dNext is (100, 30) and an out
        // of (400, 8) reaches past it. The slope of 0.02 is kept and the handle becomes (40, 0.8).
        if (out.x > dNext.x && out.x != 0.0f)
            out = {0.4f * dNext.x, out.y / out.x * dNext.x * 0.4f};
    } else if (hasPrevious) {
        // At the last knot ease 0 aims straight at the previous knot, while ease 1 makes the
        // handle flat, so path length levels off there and the movement comes to rest.
        if (easeIn == 0)
            in = Scale(dPrevious, 0.4f);
        else if (easeIn == 1)
            in = {0.4f * dPrevious.x, 0.0f};
    } else if (hasNext) {
        // The first knot does the same with easeOut: ease 1 and a next knot 1000 later give out
        // (400, 0), a start from rest.
        if (easeOut == 0)
            out = Scale(dNext, 0.4f);
        else if (easeOut == 1)
            out = {0.4f * dNext.x, 0.0f};
    }
    inHandle = in;
    outHandle = out;
    return true;
}

void SortKeys(CCSEQUENCE::KeyArray& keys)
{
    std::sort(keys.begin(), keys.end(), [](const std::unique_ptr<CCKEY>& a, const std::unique_ptr<CCKEY>& b) {
        // A null entry sorts as time 0, among the keys at the very start, and is not dereferenced.
        const uint32 ta = a ? a->Time : 0;
        const uint32 tb = b ? b->Time : 0;
        return ta < tb;
    });
}

void BuildCameraSequence(CCSEQUENCE& sequence, const PathLengthNotify& notify,
                         const std::function<void()>& refreshEditor)
{
    sequence.EndTime = 0;
    // The segments append to these lists, so points left from an earlier build would stay in the
    // path and add their length to the new ones.
    sequence.CameraPoints.clear();
    sequence.TargetPoints.clear();
    sequence.CameraTiming.Clear();
    sequence.TargetTiming.Clear();

    ComputeKeyTangents(sequence);

    BuildPath<CCCAMERAKEY>(
        sequence.Keys[CAMERAKEY_CAMERA], sequence.CameraPoints, CAMERAKEY_CAMERA, notify,
        [](const CCCAMERAKEY& key, const CCCAMERAKEY& next, std::vector<CCCAMERASPLINEPOINT>& points) {
            BuildCameraSegment(key, next, points);
        },
        [](const CCCAMERAKEY& key, CCCAMERASPLINEPOINT& point) {
            point.Time = static_cast<int32>(key.Time);
            std::copy(key.Position, key.Position + 3, point.Position);
            point.Roll = key.Roll;
            point.Fov = key.Fov;
        });
    BuildPath<CCTARGETKEY>(
        sequence.Keys[CAMERAKEY_TARGET], sequence.TargetPoints, CAMERAKEY_TARGET, notify,
        [](const CCTARGETKEY& key, const CCTARGETKEY& next, std::vector<CCTARGETSPLINEPOINT>& points) {
            BuildTargetSegment(key, next, points);
        },
        [](const CCTARGETKEY& key, CCTARGETSPLINEPOINT& point) {
            point.Time = static_cast<int32>(key.Time);
            std::copy(key.Position, key.Position + 3, point.Position);
        });

    // Variable keys build no path but still count here, so a late one moves EndTime back beyond
    // the last camera or target key.
    for (const CCSEQUENCE::KeyArray& keys : sequence.Keys)
        for (const auto& key : keys)
            if (key != nullptr)
                sequence.EndTime = std::max(sequence.EndTime, key->Time);

    // At this moment the points, the key lengths and EndTime are ready, but neither timing curve
    // has its knots yet.
    if (refreshEditor)
        refreshEditor();

    AddTimingKnots<CCCAMERAKEY>(sequence.Keys[CAMERAKEY_CAMERA], sequence.CameraTiming);
    AddTimingKnots<CCTARGETKEY>(sequence.Keys[CAMERAKEY_TARGET], sequence.TargetTiming);
}
