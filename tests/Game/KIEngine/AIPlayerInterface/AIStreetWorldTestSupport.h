#pragma once
// The bundled map with the computer player 1 of island 2 as a linked
// CAIComputer that the AI engine names for it, the pattern warehouse type
// merged into the assets, and helpers that read the world's street network.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Components2/GOP/PropertyBlockingServices.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "platform/WideString.h"
#include "tests/Game/StoredFormSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace AIStreetTest
{

using namespace WalkingTest;

constexpr int32 kPlayer = 1;
constexpr int32 kIsland = 2;
constexpr int32 kForeignIsland = 1;
// Free ground of player 1 on island 2, with room for six tiles each way.
constexpr int32 kFreeX = 78;
constexpr int32 kFreeZ = 100;
// The centre tile of player 1's Kontor on island 2: no street tile goes there.
constexpr int32 kBlockedX = 70;
constexpr int32 kBlockedZ = 96;

class CComputerAI : public CRecordingAI {
public:
    CComputerAI(CGameEngine* engine, CAIComputer* computer) : CRecordingAI(engine), m_Computer(computer) {}
    CAIComputer* GetComputerPlayer(int32 player) override
    {
        return player == m_Computer->GetPlayerID() ? m_Computer : nullptr;
    }
    CAIComputer* m_Computer;
};

// The central building of the patterns: an inland building with a small
// influence (the map's warehouses want a coast).
inline const char* kPatternAssets = R"(<Assets>
<Asset><Template>Building</Template><Values><Standard><Name>pattern centre</Name><GUID>35100</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/iron_smelter_01.cfg</Filename></Item></Variations></Object>
<Building><BuildingLevel>Peasant</BuildingLevel></Building>
<Influence><InfluenceRadius>3</InfluenceRadius><InfluenceRadiusType>Production</InfluenceRadiusType></Influence>
</Values></Asset>
</Assets>)";

inline CFixedVector2 TileCentre(int64 x, int64 z)
{
    return CFixedVector2(x * 4096 + 2048, z * 4096 + 2048);
}

inline CFixedVector3 Ground(const CFixedVector2& point)
{
    return CFixedVector3(point.m_x, 0, point.m_z);
}

// The street nodes whose position lies in the tile rectangle (right and bottom excluded).
inline std::vector<int32> NodesIn(const RECT& tiles)
{
    CAreaShape shape;
    const int64 x0 = int64(tiles.left) << 12, z0 = int64(tiles.top) << 12;
    const int64 x1 = (int64(tiles.right) << 12) - 1, z1 = (int64(tiles.bottom) << 12) - 1;
    shape.SetPolygon({CFixedVector2(x0, z0), CFixedVector2(x0, z1), CFixedVector2(x1, z1), CFixedVector2(x1, z0)});
    std::vector<int32> nodes;
    CollectStreetNodesInRect(shape, nodes);
    return nodes;
}

inline bool HasNodeOnTile(int32 x, int32 z)
{
    return !NodesIn(RECT {x, z, x + 1, z + 1}).empty();
}

class CStreetWorld : public CWalkingWorld {
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        std::filesystem::create_directories("mod");
        std::ofstream("mod/Patterns.xml") << kPatternAssets;
        ASSERT_TRUE(
            CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Patterns.xml").c_str()));
        ASSERT_NE(CAssetDefinitions::GetInstance()->FindByGUID(35100), nullptr);
        m_Engine->ReplaceKIControlEngine(new CComputerAI(m_Engine.get(), &m_Computer));
        m_Computer.LinkComponents();
        m_Computer.m_IsAutomaticBuild = false;
    }
    void TearDown() override
    {
        m_Engine.reset();
        CAssetDefinitions::GetInstance()->Load();
        CWalkingWorld::TearDown();
    }
    int32 Owner(int64 x, int64 z) { return m_World->GetTerritoryOwner(Ground(TileCentre(x, z)), 0, 0, 0); }
    size_t StreetTiles(int32 islandId)
    {
        const auto found = m_Computer.m_StreetCoordinator.m_StreetContainer.find(islandId);
        return found == m_Computer.m_StreetCoordinator.m_StreetContainer.end() ? 0 : found->second->m_StreetList.size();
    }

    // The computer player's objects of the GUID in the world.
    size_t CountOwn(int32 guid)
    {
        size_t n = 0;
        for (const CBaseObject* object : AllObjects(*m_World))
            if (object->m_GUID == guid && object->m_PlayerID == kPlayer)
                ++n;
        return n;
    }

    CAIComputer m_Computer {kPlayer};
};

} // namespace AIStreetTest
