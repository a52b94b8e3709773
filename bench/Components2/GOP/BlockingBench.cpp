// Creating and removing a blocking object (a warehouse of the bundled
// definitions) on worlds of growing size: the path cells of its
// surroundings are rebuilt each time.

#include "bench/Bench.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "data/AssetDefinitions.h"

#include <filesystem>
#include <string>

namespace {

constexpr int32 kWarehouse = 101001;

// A manager that leaves the farms alone, as the editing manager does.
class CBenchManager : public CGOPManager {
public:
    CBenchManager() : CGOPManager(nullptr) {}
    void RefreshFarmsInRect(int32, int32, int32, int32) override {}
};

} // namespace

void RunBlockingBench()
{
    Bench::Heading("blocking objects");
    const std::filesystem::path folder = std::filesystem::current_path();
    std::filesystem::current_path(QUOR_GAME_DIR);
    if (!CAssetDefinitions::GetInstance()->Load()) {
        std::printf("the bundled definitions did not load\n");
        std::filesystem::current_path(folder);
        return;
    }
    for (const int32 side : {64, 256, 1024}) {
        CBenchManager manager;
        manager.SetWorldSize(side, side);
        const CFixedVector3 at(int64(side / 2) * 4096 + 2048, 0, int64(side / 2) * 4096 + 2048);
        constexpr int32 kRounds = 200;
        const Bench::SFigures figures = Bench::TimePerOp([&] {
            for (int32 i = 0; i < kRounds; ++i) {
                CBaseObject* object = manager.CreateObject(1, kWarehouse, 0, &at, 0, 0);
                if (object)
                    manager.RemoveObject(object);
            }
            return kRounds;
        });
        Bench::PrintTime("warehouse create and remove, " + std::to_string(side) + " x " + std::to_string(side) +
                             " tiles",
                         figures);
    }
    std::filesystem::current_path(folder);
}
