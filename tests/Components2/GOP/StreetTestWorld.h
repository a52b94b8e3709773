#pragma once
// A small world with a render layer for the street tests: 64 x 64 tiles of
// sea with island 1 of land (height 1) over tiles 8 to 55 and, when asked,
// island 2 over tiles 40 to 55 of the lower rows.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "data/AssetDefinitions.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace streettest {

// The street rules of these tests are those of objects without definitions:
// a test that ran earlier in the same process may have left the bundled ones
// loaded, whose road may not be laid on this world. Loading from a folder
// without definition files empties them.
inline void DropAssetDefinitions()
{
    CAssetDefinitions* definitions = CAssetDefinitions::GetInstance();
    if (!definitions)
        return;
    const std::filesystem::path old = std::filesystem::current_path();
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("quor_no_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    definitions->Load();
    std::filesystem::current_path(old);
    std::filesystem::remove_all(empty);
}

// A fixture base that drops the definitions before its members are made.
struct SNoAssetDefinitions {
    SNoAssetDefinitions() { DropAssetDefinitions(); }
};

constexpr int64 kTile = 4096;
constexpr int32 kWorldSize = 64;

// The centre of tile (x, z).
inline CFixedVector2 Centre(int32 x, int32 z)
{
    return CFixedVector2(x * kTile + kTile / 2, z * kTile + kTile / 2);
}

inline CStreetPoint NewPoint(const CFixedVector2& position, bool valid = true)
{
    CStreetPoint point;
    point.m_Position = position;
    point.m_Valid = valid;
    return point;
}

// Points at the centres of the tiles from (x0, z) to (x1, z).
inline std::vector<CStreetPoint> Row(int32 x0, int32 x1, int32 z)
{
    std::vector<CStreetPoint> points;
    for (int32 x = x0; x <= x1; ++x)
        points.push_back(NewPoint(Centre(x, z)));
    return points;
}

// TManager: the object manager of the world (a test may hook it).
template <class TManager = CGOPManager>
class CStreetWorldOf {
public:
    explicit CStreetWorldOf(bool secondIsland = false) : m_Manager(&m_Layer)
    {
        m_Manager.InitWorld(kWorldSize, kWorldSize, 0, 0, 4);
        std::vector<float> heights(kWorldSize * kWorldSize, -1.0f);
        for (int32 z = 8; z < 56; ++z)
            for (int32 x = 8; x < 56; ++x)
                heights[static_cast<size_t>(z * kWorldSize + x)] = 1.0f;
        m_Manager.SetTerrainHeights(RECT {0, 0, kWorldSize, kWorldSize}, heights.data());
        CIslandRecord* island = m_Manager.GetIsland(1, true);
        island->SetRect(8, 8, secondIsland ? 32 : 48, 48);
        island->UsedChunks.Fill(true);
        if (secondIsland) {
            CIslandRecord* second = m_Manager.GetIsland(2, true);
            second->SetRect(40, 8, 16, 48);
            second->UsedChunks.Fill(true);
            m_Manager.GetPathplanner().ResizeStreetGraphs(3);
        }
    }

    CStreetBuilder& Streets() { return *m_Manager.GetStreetBuilder(); }
    CStreetPlanner& Planner() { return *Streets().GetPlanner(); }
    // The street renderer's state after the part's queued calls are applied.
    const QuorTest::CWorldPartsMirror& Render() { return m_Layer.ShownStreets(); }
    CGRIDManager& Grid() { return *m_Manager.GetGRIDManager(); }

    // Lays and commits a line street of kind 0 through the tile centres.
    std::vector<int32> Commit(const std::vector<CStreetPoint>& points, int32 kind = 0)
    {
        Streets().SetTempStreet(points, true, true, kind, 0, false, 0);
        std::vector<int32> ids;
        for (const CStreetPoint& point : points)
            ids.push_back(Planner().FindNodeAt(point.m_Position));
        return ids;
    }
    // A node's neighbours in order.
    std::vector<int32> Neighbours(int32 id)
    {
        const CStreetNode* node = Streets().GetStreetNode(id);
        return std::vector<int32>(node->m_Neighbours, node->m_Neighbours + node->m_Count);
    }

    QuorTest::CLayerWithParts m_Layer;
    TManager m_Manager;
};

using CStreetWorld = CStreetWorldOf<>;

} // namespace streettest
