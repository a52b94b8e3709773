#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "data/AssetDefinitions.h"
#include "engine/base/ZQString.h"
#include "engine/services/MemoryLog.h"

#include "TestManagers.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// Objects read from a file renew their blocking and path cells once, after
// all of them are in; the cells must be those of the rebuild per object as
// it is read, on the bundled map and on a savegame of it crowded with
// overlapping buildings, fields and rocks.

namespace {

const WCHAR* const kMap = u"data/maps/FirstIsles.www";
constexpr int64 kTile = 4096;

// Every cell the rebuild writes: per tile the building, street and object
// layers, per half tile the path and river blockers and the path cell kind.
std::vector<int32> Cells(CGOPManager& manager)
{
    CGRIDManager& grid = *manager.GetGRIDManager();
    std::vector<int32> cells;
    for (int32 z = 0; z < manager.GetHeight(); ++z)
        for (int32 x = 0; x < manager.GetWidth(); ++x) {
            const POINT tile {x, z};
            cells.push_back((grid.IsBuildingTile(tile) ? 1 : 0) | (grid.IsStreetTile(tile) ? 2 : 0) |
                            (grid.IsObjectLayerSet(tile) ? 4 : 0));
        }
    for (int32 hz = 0; hz < 2 * manager.GetHeight(); ++hz)
        for (int32 hx = 0; hx < 2 * manager.GetWidth(); ++hx) {
            const CFixedVector2 centre(hx * kTile / 2 + kTile / 4, hz * kTile / 2 + kTile / 4);
            cells.push_back((grid.IsPathBlocked(hx, hz) ? 1 : 0) | (grid.IsRiverPath(hx, hz) ? 2 : 0) |
                            (grid.ClassifyCell(centre) << 2));
        }
    return cells;
}

// The first differing cell's place, for the message.
std::string FirstDifference(const CGOPManager& manager, const std::vector<int32>& a, const std::vector<int32>& b)
{
    const size_t tiles = static_cast<size_t>(manager.GetWidth()) * manager.GetHeight();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i])
            continue;
        if (i < tiles)
            return "tile " + std::to_string(i % manager.GetWidth()) + ", " + std::to_string(i / manager.GetWidth());
        const size_t half = i - tiles;
        const size_t width = 2 * static_cast<size_t>(manager.GetWidth());
        return "half tile " + std::to_string(half % width) + ", " + std::to_string(half / width);
    }
    return a.size() == b.size() ? "none" : "sizes";
}

class DeferredBlockingLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        CMemoryLog::Instance().SetLogFolder(std::filesystem::temp_directory_path().string());
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    }
    void TearDown() override { std::filesystem::current_path(m_OldFolder); }

    // The file read twice, with and without the deferred rebuild.
    void ExpectSameCellsBothWays(const WCHAR* path)
    {
        std::vector<int32> once;
        std::vector<int32> perObject;
        for (const bool deferred : {true, false}) {
            CGameLikeManager manager;
            manager.SetDeferBlockingRebuildOnLoad(deferred);
            ASSERT_TRUE(manager.LoadWorldFile(path));
            ASSERT_GT(manager.GetRegistryObjectCount(CGOPManager::REGISTRY_SIMPLE), 0);
            (deferred ? once : perObject) = Cells(manager);
            if (!deferred) {
                ASSERT_EQ(once.size(), perObject.size());
                EXPECT_TRUE(once == perObject) << "first difference at " << FirstDifference(manager, once, perObject);
            }
            manager.ReleaseAllObjects();
        }
    }

    std::filesystem::path m_OldFolder;
};

} // namespace

TEST_F(DeferredBlockingLoadTest, TheBundledMapHasTheCellsOfTheRebuildPerObject)
{
    ExpectSameCellsBothWays(kMap);
}

// Buildings, fields and rocks dropped over the whole map, overlapping each
// other and the map's own objects, then saved and read back both ways, in
// either form.
TEST_F(DeferredBlockingLoadTest, ACrowdedSavegameHasTheCellsOfTheRebuildPerObjectInEitherForm)
{
    const int32 guids[] = {100001, 101001, 102001, 103001, 103002};
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (const bool binary : {false, true}) {
        const std::filesystem::path path =
            folder / ("quor_crowded_" + std::to_string(::getpid()) + (binary ? "_b" : "_t") + ".www");
        const CZQStringW widePath(path.string().c_str());
        {
            CGameLikeManager manager;
            ASSERT_TRUE(manager.LoadWorldFile(kMap));
            uint32 x = 77;
            for (int32 i = 0; i < 600; ++i) {
                x = x * 1664525u + 1013904223u;
                const int64 px = static_cast<int64>((x >> 8) % (manager.GetWidth() * 8)) * kTile / 8;
                x = x * 1664525u + 1013904223u;
                const int64 pz = static_cast<int64>((x >> 8) % (manager.GetHeight() * 8)) * kTile / 8;
                const CFixedVector3 at(px, 0, pz);
                manager.CreateObject(1 + static_cast<int32>(x % 3), guids[(x >> 4) % 5], 0, &at,
                                     static_cast<int64>((x >> 12) % 4) * 1024, 0);
            }
            ASSERT_TRUE(manager.SaveWorldFile(widePath.GetString(), true, false, binary, 0, false));
            manager.ReleaseAllObjects();
        }
        ExpectSameCellsBothWays(widePath.GetString());
        std::filesystem::remove(path);
    }
}
