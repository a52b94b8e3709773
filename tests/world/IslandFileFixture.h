#pragma once
// A small island file written through the archive, as the editor's export
// writes one, for the tests of the island readers and placements.

#include "engine/base/AreaShape.h"
#include "engine/base/InOut.h"
#include "world/BitGrid.h"
#include "world/IslandData.h"
#include "world/IslandObject.h"
#include "world/IslandRecords.h"

#include "WorldDocumentFixtures.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace IslandFixtures {

using namespace WorldFixtures;

constexpr int64 kTile = 4096;

// A small island file written through the archive, as the editor's export
// writes one: the size, the chunks, the build blockers, the native slots
// under either name, the height map and path blockers, and the objects.
struct SIslandFile {
    int32 m_Width = 32;
    int32 m_Height = 16;
    // One flag per 16 x 16 chunk, rows first.
    std::vector<bool> m_Chunks {true, false};
    // Width x Height heights, row by row; shorter to damage the file.
    std::vector<int16> m_Heights;
    // Path blocker cells (half tiles).
    std::vector<POINT> m_PathBlockers;
    std::vector<CAreaShape> m_Blockers;
    const char* m_SlotElement = "NativeSlots";
    int32 m_SlotCount = 0;
    // (element group, id, GUID)
    std::vector<std::tuple<const char*, int32, int32>> m_Objects;
    std::function<void(CInOut&)> m_Extra;

    SIslandFile() { m_Heights.assign(static_cast<size_t>(m_Width * m_Height), -8); }
    void SetHeight(int32 x, int32 z, int16 height) { m_Heights[static_cast<size_t>(z * m_Width + x)] = height; }

    // The file's text as written, line breaks included (raw blocks hold them).
    std::string Text() const
    {
        CTestMemoryFile file;
        {
            CInOut ar;
            EXPECT_TRUE(ar.Open(&file, false, true, false));
            Write(ar);
        }
        return file.Text();
    }

    void Write(CInOut& ar) const
    {
        {
            int32 width = m_Width;
            int32 height = m_Height;
            ar.SerializeInt("Width", width);
            ar.SerializeInt("Height", height);
            int32 clime = 1;
            int32 difficulty = 2;
            ar.SerializeInt("Clime", clime);
            ar.SerializeInt("Difficulty", difficulty);
            CBitGrid chunks;
            const int32 chunksX = m_Width / 16 > 0 ? m_Width / 16 : 1;
            chunks.Resize(chunksX, static_cast<int32>(m_Chunks.size()) / chunksX);
            for (size_t i = 0; i < m_Chunks.size(); ++i)
                chunks.SetBit(static_cast<int32>(i) % chunksX, static_cast<int32>(i) / chunksX, m_Chunks[i]);
            ar.SerializeNamedMember("UsedChunks", chunks);
            std::vector<CAreaShape> blockers = m_Blockers;
            ar.SerializeMemberList("BuildBlockerShapes", blockers);
            std::vector<CNativeSlot> slots(static_cast<size_t>(m_SlotCount));
            for (int32 i = 0; i < m_SlotCount; ++i) {
                slots[static_cast<size_t>(i)].m_BuildingSet = true;
                slots[static_cast<size_t>(i)].m_BuildingPosition = CFixedVector3((i + 1) * kTile, 0, 2 * kTile);
            }
            ar.SerializeMemberList(m_SlotElement, slots);
            if (m_Extra)
                m_Extra(ar);
            ar.BeginElement("m_GOPManager");
            ar.BeginElement("m_GRIDManager");
            ar.BeginElement("m_PathBlockerLayer");
            ar.BeginElement("BitGrid");
            CBitGrid blockerGrid;
            blockerGrid.Resize(2 * m_Width, 2 * m_Height);
            for (const POINT& cell : m_PathBlockers)
                blockerGrid.SetBit(cell.x, cell.y, true);
            blockerGrid.Serialize(ar);
            ar.EndElement("BitGrid");
            ar.EndElement("m_PathBlockerLayer");
            ar.WriteStartElement("m_HeightMap");
            ar.WriteRawData(m_Heights.data(), static_cast<int32>(m_Heights.size() * sizeof(int16)));
            ar.WriteEndElement("m_HeightMap");
            ar.EndElement("m_GRIDManager");
            ar.BeginElement("Objects");
            for (const char* group : {"Simple", "Handle"}) {
                ar.BeginElement(group);
                ar.BeginElement("Objects");
                for (const auto& [inGroup, id, guid] : m_Objects) {
                    if (std::string(inGroup) != group)
                        continue;
                    CIslandObject object;
                    object.m_ID = id;
                    object.m_GUID = guid;
                    ar.SerializeNamedMember("Object", object);
                }
                ar.EndElement("Objects");
                ar.EndElement(group);
            }
            ar.EndElement("Objects");
            std::map<int32, CZQString> names {{7, CZQString("Harbour")}};
            ar.SerializeMapMember("ObjectNames", names);
            ar.EndElement("m_GOPManager");
        }
    }
};

inline bool LoadFixture(const SIslandFile& fixture, CIslandData& island, const CTempFolder& folder,
                 const std::string& name = "fixture.isd")
{
    WriteFile(folder.Path() / name, fixture.Text());
    return island.Load(CZQString((folder.Path() / name).string().c_str()));
}

} // namespace IslandFixtures
