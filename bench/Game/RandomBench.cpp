// The random draw (with the synchronisation trace active and inactive) and the
// fixed-point functions, against the standard library's generators and maths.

#include "bench/Bench.h"

#include "Game/GameEngine/GameEngine.h"
#include "engine/base/FixedPoint.h"
#include "engine/services/SyncTrace.h"
#include "app/Dispatcher.h"

#include <cmath>
#include <random>

namespace {

// Times the engine's random draw and fixed-point functions, each against a standard library or
// plain double counterpart. DrawBench runs twice on one engine, with the trace on and then off;
// the engine's root dispatcher answers each id with an empty string. FunctionBench then sweeps
// index-derived inputs through a pair of lambdas. Both hand their sums to Bench::Keep, so the
// results of the timed loops are used.
class CBenchRoot : public CDispatcher {
public:
    CBenchRoot() : CDispatcher("") {}
    CZQString Dispatch(int32) override { return CZQString(); }
};

constexpr int32 kDrawsPerTick = 1000;
constexpr int32 kTicks = 200;

void DrawBench(CGameEngine& engine, bool active)
{
    CSyncTrace* trace = CSyncTrace::GetInstance();
    trace->SetActive(active);
    // Lives outside the timed lambda, so the tick goes on rising if the lambda runs again instead
    // of repeating 1 to 200.
    int32 tick = 0;
    const Bench::SFigures ours = Bench::TimePerOp([&] { trace->Clear(); }, [&] {
        uint32 sum = 0;
        for (int32 t = 0; t < kTicks; ++t) {
            engine.GetCheckSumCounter().SetTick(++tick);
            for (int32 i = 0; i < kDrawsPerTick; ++i)
                sum += engine.NextRandom();
        }
        Bench::Keep(sum);
        return kTicks * kDrawsPerTick;
    });
    std::minstd_rand minstd;
    const Bench::SFigures peer = Bench::TimePerOp([&] {
        uint32 sum = 0;
        for (int32 i = 0; i < kTicks * kDrawsPerTick; ++i)
            sum += static_cast<uint32>(minstd());
        Bench::Keep(sum);
        return kTicks * kDrawsPerTick;
    });
    Bench::PrintTime(active ? "NextRandom, trace active" : "NextRandom, trace inactive", ours, "std::minstd_rand",
                     peer);
    // The trace is a shared instance: it is left empty and active, whichever mode was measured.
    trace->Clear();
    trace->SetActive(true);
}

// One fixed-point function over a sweep of inputs against its double peer.
template <class TOurs, class TPeer>
void FunctionBench(const char* name, const char* peerName, TOurs ours, TPeer peer)
{
    constexpr int32 kCount = 1 << 20;
    const Bench::SFigures fixed = Bench::TimePerOp([&] {
        int64 sum = 0;
        for (int32 i = 0; i < kCount; ++i)
            sum += ours(i);
        Bench::Keep(sum);
        return kCount;
    });
    const Bench::SFigures real = Bench::TimePerOp([&] {
        double sum = 0;
        for (int32 i = 0; i < kCount; ++i)
            sum += peer(i);
        Bench::Keep(sum);
        return kCount;
    });
    Bench::PrintTime(name, fixed, peerName, real);
}

} // namespace

int main()
{
    Bench::Heading("random draw");
    CBenchRoot root;
    {
        CGameEngine engine(&root);
        DrawBench(engine, true);
        DrawBench(engine, false);
    }

    Bench::Heading("fixed-point functions");
    // i is widened first, since 1,048,575 * 4093 exceeds int32. 4096 fixed units are 1.0, hence
    // the peer's division.
    FunctionBench("FixedSqrt64", "std::sqrt", [](int32 i) { return FixedSqrt64(int64(i) * 4093); },
                  [](int32 i) { return std::sqrt(double(i) * 4093 / 4096.0); });
    // The sweep is in degrees: i = 4096 stands for 37 degrees, which the peer converts to radians.
    FunctionBench("FixedSin", "std::sin", [](int32 i) { return FixedSin(int64(i) * 37); },
                  [](int32 i) { return std::sin(double(i) * 37 / 4096.0 * 0.017453292519943295); });
    // y runs from -2000 to 2000 and x from 1000 down to -998, so all quadrants occur. Both are
    // first zero together at i = 1,334,333, beyond the sweep.
    FunctionBench("FixedAtan2", "std::atan2", [](int32 i) { return FixedAtan2(int64(i % 4001) - 2000, 1000 - int64(i % 1999)); },
                  [](int32 i) { return std::atan2(double(i % 4001) - 2000, 1000 - double(i % 1999)); });
    FunctionBench("FixedHypot", "std::hypot", [](int32 i) { return FixedHypot(int64(i), int64(i % 4099) * 512); },
                  [](int32 i) { return std::hypot(double(i), double(i % 4099) * 512); });
    // At i = 4096 the peer computes 977.0 * 2.0 = 1954.0.
    FunctionBench("FixedMul64", "double *", [](int32 i) { return FixedMul64(int64(i) * 977, int64(i) + 4096); },
                  [](int32 i) { return double(i) * 977 / 4096.0 * (double(i) + 4096) / 4096.0; });
    return 0;
}
