#pragma once
// One camera flight: its keys, and what the build derives from them (the
// dense camera and target paths with path lengths, and two timing curves
// from play time to path length). Playback only interpolates the built data.

#include "al/camera/CameraKeys.h"
#include "engine/services/BezierCurve.h"

#include <functional>
#include <memory>
#include <vector>

struct SCameraVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class CCSEQUENCE
{
public:
    using KeyArray = std::vector<std::unique_ptr<CCKEY>>;

    char Name[kCameraNameSize] = {};
    // Index = key Type.
    KeyArray Keys[CAMERAKEY_KINDS];
    uint32 EndTime = 0;
    CBezierCurve CameraTiming;
    std::vector<CCCAMERASPLINEPOINT> CameraPoints;
    CBezierCurve TargetTiming;
    std::vector<CCTARGETSPLINEPOINT> TargetPoints;

    void SetName(const char* name) { CopyCameraName(Name, name); }
};

// Called per key with (type, index in its array, new path length).
using PathLengthNotify = std::function<void(int32, int32, float)>;

// The whole build: tangents, both paths, the end time and the timing curves.
// The editor refresh runs between the end time and the curves.
void BuildCameraSequence(CCSEQUENCE& sequence, const PathLengthNotify& notify = {},
                         const std::function<void()>& refreshEditor = {});

void ComputeKeyTangents(CCSEQUENCE& sequence);
void BuildCameraSegment(const CCCAMERAKEY& key, const CCCAMERAKEY& next, std::vector<CCCAMERASPLINEPOINT>& points);
void BuildTargetSegment(const CCTARGETKEY& key, const CCTARGETKEY& next, std::vector<CCTARGETSPLINEPOINT>& points);
// Flattens a cubic Bezier until every control leg is at most half a unit.
void SubdivideBezier(const SCameraVector& p0, const SCameraVector& p1, const SCameraVector& p2,
                     const SCameraVector& p3, std::vector<SCameraVector>& output);
// The timing knot of a camera or target key; false for none or a variable key.
bool MakeTimingKnot(const CCKEY* previous, const CCKEY* key, const CCKEY* next, SBezierPoint& knot,
                    SBezierPoint& inHandle, SBezierPoint& outHandle);
// By Time ascending; equal times in no defined order.
void SortKeys(CCSEQUENCE::KeyArray& keys);
