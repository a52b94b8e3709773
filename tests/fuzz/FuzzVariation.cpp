// libFuzzer target: a variation file (".ifo": bounding and hit boxes,
// dummies, splines, blockers, sequences) on arbitrary bytes, read as the
// object types read it, and every query the placement code makes of it.

#include "FuzzSupport.h"

#include "Components2/GOP/GUIDVariation.h"
#include "engine/services/MemoryLog.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Ready = [] {
        CMemoryLog::Instance().SetLogFolder(FuzzSupport::Folder().string());
        return true;
    }();
    (void)s_Ready;
    const std::string path = FuzzSupport::WriteInput("input.ifo", data, size);
    CGUIDVariation variation(CZQString("fuzz"));
    variation.Load(path.c_str());
    int32 x = 0;
    int32 z = 0;
    variation.GetFootprintSize(x, z);
    std::vector<CFixedVector2> points;
    for (int32 mode = 0; mode <= 2; ++mode)
        variation.GetConnectionPoints(points, mode);
    std::vector<CZQString> names;
    variation.GetDummyNames(names);
    CFixedVector3 position;
    CFixedVector3 extents;
    int64 direction = 0;
    for (const CZQString& name : names) {
        variation.GetDummy(name.GetString(), position, direction);
        variation.GetDummyBox(name.GetString(), position, extents);
        std::vector<CFixedVector3> spline;
        variation.GetSpline(name.GetString(), spline);
        variation.GetSplineStart(name.GetString(), position, direction);
        variation.GetSplineEnd(name.GetString(), position, direction);
        variation.CountDummies(name.GetString(), 0);
    }
    for (const auto& [id, duration] : variation.GetSequenceDurations()) {
        (void)duration;
        (void)variation.GetSequenceSpeed(id);
    }
    (void)variation.GetRadius();
    return 0;
}
