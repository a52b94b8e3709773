#include "pathplanner/PathplannerObject.h"
#include "tests/pathplanner/TopologyFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// A layer in area mode drawn as text ('#' blocked, '.' free), labelled once.
std::unique_ptr<CPathplannerObject> MakeLayer(const std::vector<std::string>& rows)
{
    const int32 width = static_cast<int32>(rows[0].size());
    const int32 height = static_cast<int32>(rows.size());
    auto layer = std::make_unique<CPathplannerObject>(width, height, kBlockedCost, nullptr);
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x)
            layer->SetCellDirect(x, y, CostOfChar(rows[y][x]));
    layer->UpdateAreas();
    return layer;
}

uint32 At(const CPathplannerObject& layer, int32 x, int32 y)
{
    return layer.GetTopology()->GetCost(x, y);
}

// Independent 4-connected flood fill: a component number per cell, 0 for blocked.
std::vector<int32> FloodComponents(const CPathplannerObject& layer, int32 width, int32 height)
{
    std::vector<int32> component(static_cast<size_t>(width * height), 0);
    int32 next = 0;
    for (int32 start = 0; start < width * height; ++start) {
        if (component[start] != 0 || !layer.IsPassable(start % width, start / width))
            continue;
        ++next;
        std::vector<int32> stack {start};
        component[start] = next;
        while (!stack.empty()) {
            const int32 cell = stack.back();
            stack.pop_back();
            const int32 x = cell % width;
            const int32 y = cell / width;
            const int32 around[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : around) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height)
                    continue;
                const int32 index = n[1] * width + n[0];
                if (component[index] == 0 && layer.IsPassable(n[0], n[1])) {
                    component[index] = next;
                    stack.push_back(index);
                }
            }
        }
    }
    return component;
}

} // namespace

TEST(PathplannerObject, ConstructionLabelsEveryAreaOnce)
{
    const auto layer = MakeLayer({"..#..", "..#..", "#####", "....."});
    EXPECT_EQ(At(*layer, 0, 0), 1u);
    EXPECT_EQ(At(*layer, 1, 1), 1u);
    EXPECT_EQ(At(*layer, 3, 0), 2u);
    EXPECT_EQ(At(*layer, 0, 3), 3u);
    EXPECT_EQ(At(*layer, 2, 0), kBlockedCost);
    EXPECT_EQ(layer->GetNextArea(), 4u);
    EXPECT_EQ(layer->GetChangedCells(), 0u);
    EXPECT_GT(layer->GetDirtyRect().x0, layer->GetDirtyRect().x1) << "empty after the update";
    EXPECT_EQ(At(*layer, -1, 0), kBlockedCost) << "outside reads blocked";
}

TEST(PathplannerObject, InitialValueOneIsOneArea)
{
    // Large enough that the first update does not clear the rectangle wholesale.
    CPathplannerObject layer(40, 30, 1, nullptr);
    EXPECT_EQ(layer.GetChangedCells(), 40u * 30u + 1600u);
    layer.UpdateAreas();
    EXPECT_EQ(At(layer, 39, 29), 1u);
    EXPECT_EQ(layer.GetNextArea(), 1u) << "no cell held 0";
}

TEST(PathplannerObject, SmallDenseRectanglesAreNumberedAfresh)
{
    // The same start on a small grid: the whole grid is one small, densely
    // changed rectangle, its numbers are cleared and the area numbered anew.
    CPathplannerObject layer(6, 4, 1, nullptr);
    layer.UpdateAreas();
    EXPECT_EQ(At(layer, 5, 3), 1u);
    EXPECT_EQ(layer.GetNextArea(), 2u);
}

TEST(PathplannerObject, SetCellOpensNeighboursAndGrowsTheRectangle)
{
    const auto layer = MakeLayer({".....", ".....", "....."});
    layer->SetCell(2, 1, 1); // the value it already holds
    EXPECT_EQ(layer->GetChangedCells(), 0u);
    EXPECT_GT(layer->GetDirtyRect().x0, layer->GetDirtyRect().x1);
    layer->SetCell(2, 1, kBlockedCost);
    EXPECT_EQ(layer->GetChangedCells(), 1u);
    const CPathplannerObject::SRect& rect = layer->GetDirtyRect();
    EXPECT_EQ(rect.x0, 1);
    EXPECT_EQ(rect.y0, 0);
    EXPECT_EQ(rect.x1, 4);
    EXPECT_EQ(rect.y1, 3);
    EXPECT_EQ(At(*layer, 2, 0), 0u);
    EXPECT_EQ(At(*layer, 1, 1), 0u);
    EXPECT_EQ(At(*layer, 3, 1), 0u);
    EXPECT_EQ(At(*layer, 2, 2), 0u);
    EXPECT_EQ(At(*layer, 1, 0), 1u) << "diagonal neighbours keep their number";
    // Outside the grid: ignored by the topology, yet counted.
    layer->SetCell(-5, 1, 0);
    EXPECT_EQ(layer->GetChangedCells(), 2u);
    EXPECT_EQ(layer->GetDirtyRect().x0, -6);
}

TEST(PathplannerObject, BlockingACorridorSplitsAnArea)
{
    // Two rooms joined by a one-cell corridor at (5, 2); large enough that the
    // dirty rectangle is not cleared wholesale.
    const auto layer = MakeLayer({"#####.#####", "....#.#....", "...........", "....###....", "....#.#...."});
    const uint32 joined = At(*layer, 0, 2);
    EXPECT_EQ(At(*layer, 10, 2), joined);
    layer->SetCell(5, 2, kBlockedCost);
    layer->UpdateAreas();
    // The ring pass meets the left cell (4, 2) first, so the left room keeps the number.
    EXPECT_EQ(At(*layer, 0, 2), joined);
    EXPECT_EQ(At(*layer, 3, 1), joined);
    EXPECT_NE(At(*layer, 10, 2), joined);
    EXPECT_EQ(At(*layer, 10, 2), At(*layer, 6, 2));
    EXPECT_EQ(At(*layer, 10, 2), 4u) << "the next free number";
    // The corridor's upper arm now belongs to neither room.
    EXPECT_NE(At(*layer, 5, 1), At(*layer, 0, 2));
    EXPECT_NE(At(*layer, 5, 1), At(*layer, 10, 2));
    // Reopening joins them again under the number met first in ring order.
    layer->SetCell(5, 2, 0);
    layer->UpdateAreas();
    EXPECT_EQ(At(*layer, 0, 2), At(*layer, 10, 2));
    EXPECT_EQ(At(*layer, 5, 1), At(*layer, 0, 2));
}

TEST(PathplannerObject, LargeDenseRectanglesKeepTheirNumbers)
{
    // Seven walls with open ends: over 150 changes in a rectangle of area 575,
    // dense enough for a wholesale clear but too large for one.
    CPathplannerObject layer(30, 30, 0, nullptr);
    layer.UpdateAreas();
    ASSERT_EQ(At(layer, 15, 15), 1u);
    for (int32 row = 1; row <= 13; row += 2)
        for (int32 i = 1; i < 24; ++i)
            layer.SetCell(i, row, kBlockedCost);
    layer.SetCell(1, 25, kBlockedCost);
    ASSERT_GT(4 * layer.GetChangedCells(), 575u);
    EXPECT_EQ(At(layer, 15, 15), 1u) << "only the neighbours of changes are open";
    EXPECT_EQ(At(layer, 15, 14), 0u);
    layer.UpdateAreas();
    // The open strips between the walls touch number 1 only through cells
    // that still hold it, so the first strip numbered afterwards spreads its
    // new number over the whole area.
    EXPECT_EQ(At(layer, 15, 15), 2u);
    EXPECT_EQ(At(layer, 15, 14), 2u);
    EXPECT_EQ(At(layer, 5, 0), 2u);
    EXPECT_EQ(At(layer, 29, 29), 2u);
    EXPECT_EQ(layer.GetNextArea(), 3u);
}

TEST(PathplannerObject, NumbersRunningOutRenumberTheLayer)
{
    const auto layer = MakeLayer({"..#..", "#####", "..#.."});
    layer->SetNextArea(CPathplannerObject::kLastArea);
    layer->SetCell(0, 0, kBlockedCost);
    layer->UpdateAreas();
    // Renumbered from 1 in row order.
    EXPECT_EQ(At(*layer, 1, 0), 1u);
    EXPECT_EQ(At(*layer, 3, 0), 2u);
    EXPECT_EQ(At(*layer, 0, 2), 3u);
    EXPECT_EQ(At(*layer, 3, 2), 4u);
    EXPECT_EQ(layer->GetNextArea(), 5u);
}

TEST(PathplannerObject, RegionModeMarksPockets)
{
    // 64 x 32 cells: region blocks 1 and 2.
    const uint32 regions[] = {1, 2};
    CPathplannerObject layer(64, 32, 1, nullptr);
    layer.GetTopology()->SetRegionMap(regions, 2);
    layer.SetLabelAreas(false);
    layer.UpdateAreas();
    // A ring of blocked cells closes a pocket inside block 1.
    for (int32 i = 2; i <= 6; ++i) {
        layer.SetCell(i, 2, kBlockedCost);
        layer.SetCell(i, 6, kBlockedCost);
        layer.SetCell(2, i, kBlockedCost);
        layer.SetCell(6, i, kBlockedCost);
    }
    layer.UpdateAreas();
    EXPECT_EQ(At(layer, 4, 4), CFastQuadTopology::kRegionClosed);
    EXPECT_FALSE(layer.IsPassable(4, 4));
    EXPECT_EQ(At(layer, 1, 4), CFastQuadTopology::kRegionOpen) << "the outside stays open";
    EXPECT_EQ(At(layer, 7, 4), CFastQuadTopology::kRegionOpen);
    EXPECT_EQ(layer.GetNextArea(), 1u);
}

TEST(PathplannerObject, FindNearestAreaInKeepsTheLastHitOfTheRing)
{
    const auto layer = MakeLayer({"#.#.#", "#####", "#.#.#", "#####", "#####", "#####", "#####", "#####", ".####"});
    const uint32 a = At(*layer, 1, 0);
    const uint32 b = At(*layer, 3, 0);
    const uint32 c = At(*layer, 1, 2);
    const uint32 d = At(*layer, 3, 2);
    const uint32 bottom = At(*layer, 0, 8);
    int32 x = 2;
    int32 y = 1;
    // Ring 1 holds all four: (1, 0), (1, 2), (3, 0), (3, 2) in scan order, the last wins.
    EXPECT_TRUE(layer->FindNearestAreaIn({a, b, c, d}, x, y, -1));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
    x = 1;
    y = 0;
    EXPECT_FALSE(layer->FindNearestAreaIn({a}, x, y, -1)) << "the start's own area";
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    x = 2;
    y = 1;
    EXPECT_FALSE(layer->FindNearestAreaIn({a}, x, y, 0)) << "radius 0 examines no ring";
    // Near the top edge the side columns still see row 0.
    x = 2;
    y = 0;
    EXPECT_TRUE(layer->FindNearestAreaIn({b}, x, y, 1));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 0);
    // Taller than wide: the bottom cell lies beyond the horizontal extent.
    x = 4;
    y = 0;
    EXPECT_TRUE(layer->FindNearestAreaIn({bottom}, x, y, -1));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 8);
}

TEST(PathplannerObject, DumpToFileWritesWidthHeightAndCells)
{
    const auto layer = MakeLayer({".#"});
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quor_layer_dump_test.bin";
    layer->DumpToFile(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<char> expect = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1, -1, -1, -1};
    EXPECT_EQ(bytes, expect);
    std::filesystem::remove(file);
    layer->DumpToFile("/nonexistent-folder/x.bin"); // no effect, no failure
}

// Area numbers match an independent flood fill after any run of changes.
TEST(PathplannerObject, AreaLabelsMatchAFloodFill)
{
    const int32 width = 23;
    const int32 height = 17;
    uint32 state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (int32 run = 0; run < 40; ++run) {
        CPathplannerObject layer(width, height, run % 2 ? 0u : kBlockedCost, nullptr);
        layer.UpdateAreas();
        for (int32 batch = 0; batch < 12; ++batch) {
            const int32 changes = 1 + static_cast<int32>(next() % (run < 20 ? 4 : 60));
            for (int32 i = 0; i < changes; ++i) {
                const int32 x = static_cast<int32>(next() % width);
                const int32 y = static_cast<int32>(next() % height);
                layer.SetCell(x, y, next() % 100 < 55 ? 0u : kBlockedCost);
            }
            layer.UpdateAreas();
            const std::vector<int32> flood = FloodComponents(layer, width, height);
            std::map<int32, uint32> labelOfComponent;
            std::map<uint32, int32> componentOfLabel;
            for (int32 cell = 0; cell < width * height; ++cell) {
                if (flood[cell] == 0)
                    continue;
                const uint32 label = At(layer, cell % width, cell / width);
                ASSERT_NE(label, 0u) << "run " << run << " batch " << batch;
                const auto [l, newComponent] = labelOfComponent.emplace(flood[cell], label);
                ASSERT_EQ(l->second, label) << "one component, two labels; run " << run << " batch " << batch;
                const auto [c, newLabel] = componentOfLabel.emplace(label, flood[cell]);
                ASSERT_EQ(c->second, flood[cell]) << "one label, two components; run " << run << " batch " << batch;
            }
        }
    }
}
