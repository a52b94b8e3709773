// A marketplace's placement on the bundled map through the window, on both
// devices: while the ghost stands on free ground the placement queues the area
// the marketplace would claim, and the picture shows it: the ground outside
// the circle is shaded in the data set's outside colour, the ground inside
// keeps its colour; a right click that ends the placement takes it away.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "PlacementClickSupport.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "app/MainFrame.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/InfluenceRenderObject.h"
#include "render/overlays/InfluenceShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kMarketplace = 107001;
// The player's island, North, where the marketplace is placed.
constexpr int32 kIsland = 1;

CRenderEngine* Engine()
{
    return g_MainControl && g_MainControl->m_AL ? g_MainControl->m_AL->GetEngine() : nullptr;
}

CInfluenceManager* Influence()
{
    CRenderEngine* engine = Engine();
    return engine ? dynamic_cast<CInfluenceManager*>(engine->GetManager(MANAGER_INFLUENCE)) : nullptr;
}

// The shapes of the sets linked into the render side's area objects (the
// sets themselves may stand from before: the pools grow together).
size_t LinkedShapes()
{
    CInfluenceManager* influence = Influence();
    size_t count = 0;
    if (influence)
        for (const CInfluenceRenderObject* area : influence->GetAreas())
            for (const auto& list : area->lists)
                for (const INFLUENCE_LIST_ENTRY& entry : list)
                    count += entry.set ? entry.set->entries.size() : 0;
    return count;
}

struct SShade {
    int32 inside = 0;
    int32 insideDarker = 0;
    int32 outside = 0;
    int32 outsideDarker = 0;
};

// How many ground pixels got darker from `before` to `after` (by more than a
// tenth of their brightness), inside the ring from 0.3 to 0.85 of the radius
// about the centre (clear of the ghost's own model) and beyond 1.3 radii
// (clear of the filtered edge) on the island's ground. Ground under the fog
// is not looked at: the cover over land no unit has seen hides the shade
// there, and its soft edge reaches three tiles into the seen land.
SShade ShadeAbout(const CSetWindowListener& input, const CFixedVector3& centre, int64 radius,
                  const std::vector<uint8>& before, const std::vector<uint8>& after, UINT width, UINT height)
{
    CGOPManager* world = CGOPManager::GetInstance();
    const auto clearOfFog = [world](int32 tileX, int32 tileZ) {
        for (int32 dz = -3; dz <= 3; ++dz)
            for (int32 dx = -3; dx <= 3; ++dx)
                if (!world->IsTileDiscovered(tileX + dx, tileZ + dz))
                    return false;
        return true;
    };
    SShade shade;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            CFixedVector3 at;
            if (!input.PickAt(static_cast<int32>(x), static_cast<int32>(y), at) ||
                !clearOfFog(static_cast<int32>(at.m_x >> 12), static_cast<int32>(at.m_z >> 12)))
                continue;
            const double d = std::hypot(static_cast<double>(at.m_x - centre.m_x),
                                        static_cast<double>(at.m_z - centre.m_z)) /
                             static_cast<double>(radius);
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            const int32 was = before[i] + before[i + 1] + before[i + 2];
            const int32 now = after[i] + after[i + 1] + after[i + 2];
            const bool darker = now * 10 < was * 9;
            if (d > 0.3 && d < 0.85) {
                ++shade.inside;
                shade.insideDarker += darker;
            } else if (d > 1.3 && world->GetIslandIDAtPosition(at) == kIsland) {
                ++shade.outside;
                shade.outsideDarker += darker;
            }
        }
    return shade;
}

int32 ShowTheMarketplacesArea(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    CProgramFrames& run = program.Frames();
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const std::function<void(int32)> frames = [&](int32 count) { run.Run(count); };
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CSetWindowListener* input = CSetWindowListener::GetCurrent();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CIsland* island = world ? world->GetIsland(kIsland) : nullptr;
    if (!input || !island || !g_MainFrame || !g_MainFrame->m_Window)
        return 5;
    const int32 player = engine->m_CurPlayerID;
    StartBuildPlacement(engine, kMarketplace);
    frames(2);
    if (input->GetMode() != CSetWindowListener::kModeBuilding)
        return 6;
    // The pixels over free ground, as the placement input picks them.
    std::vector<POINT> free;
    for (const QuorTest::SPixel& pixel : QuorTest::PixelsWhere(*input, [&](const CFixedVector3& at) {
             CFixedVector3 snapped = at;
             world->SnapToGrid(kMarketplace, input->GetVariation(), input->GetDirection(), snapped);
             return world->GetIslandIDAtPosition(snapped) == kIsland &&
                    island->CanBuildAt(snapped, player, kMarketplace, 0, true);
         }))
        free.push_back(POINT {pixel.x, pixel.y});
    std::fprintf(stderr, "%zu pixels over free ground\n", free.size());
    if (free.empty())
        return 7;
    // Nothing for a ghost that is not on the map yet.
    if (engine->GetPreviewAreaID() != -1)
        return 8;
    std::vector<uint8> bare;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadBackBuffer(*g_MainControl->m_AL, bare, width, height))
        return 12;
    // The ghost on free ground claims its area, which reaches the render side
    // as the preview layer's area objects.
    const size_t linkedBefore = LinkedShapes();
    bool shown = false;
    for (size_t i = 0; i < free.size() && !shown; i += 1 + free.size() / 16) {
        QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, free[i].x, free[i].y);
        frames(2);
        shown = input->IsValid() && engine->GetPreviewAreaID() != -1 && LinkedShapes() > linkedBefore;
    }
    if (!shown)
        return 11;
    // The marketplace's own radius, as a new building has no upgrades.
    const CPropertyDataContainer* asset = GetAssetByGUID(kMarketplace);
    const CPropertyDataInfluence* data = asset ? asset->GetInfluence() : nullptr;
    const int64 radius = data ? static_cast<int64>(data->GetInfluenceRadius(SFeatureList {})) << 12 : 0;
    if (radius <= 0)
        return 13;
    // The frame after the one that took the area draws it.
    frames(2);
    std::vector<uint8> placing;
    UINT placingWidth = 0;
    UINT placingHeight = 0;
    if (!QuorTest::ReadBackBuffer(*g_MainControl->m_AL, placing, placingWidth, placingHeight) ||
        placingWidth != width || placingHeight != height)
        return 14;
    const CFixedVector3 centre = input->GetPosition();
    const SShade shaded = ShadeAbout(*input, centre, radius, bare, placing, width, height);
    std::fprintf(stderr, "inside %d of %d darker, outside %d of %d\n", shaded.insideDarker, shaded.inside,
                 shaded.outsideDarker, shaded.outside);
    // Most of the ground beyond the circle is shaded, little inside it.
    if (shaded.inside < 20 || shaded.outside < 100 || shaded.outsideDarker * 2 < shaded.outside ||
        shaded.insideDarker * 4 > shaded.inside)
        return 15;
    // A right click ends the placement and its area goes.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonDown, Platform::kMouseRight, free[0].x, free[0].y);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonUp, Platform::kMouseRight, free[0].x, free[0].y);
    if (!framesUntil(4, [&] { return input->GetMode() == CSetWindowListener::kModeNone; }))
        return 9;
    frames(2);
    if (engine->GetPreviewAreaID() != -1)
        return 10;
    // And the shade goes with it.
    std::vector<uint8> ended;
    if (!QuorTest::ReadBackBuffer(*g_MainControl->m_AL, ended, placingWidth, placingHeight) ||
        placingWidth != width || placingHeight != height)
        return 16;
    const SShade after = ShadeAbout(*input, centre, radius, bare, ended, width, height);
    if (after.outsideDarker * 10 > after.outside)
        return 17;
    return 0;
}

using PlacementAreaPathTest = CProgramStartOnDevice<>;

} // namespace

TEST_P(PlacementAreaPathTest, AMarketplacesGhostOnFreeGroundShowsTheAreaItWouldClaimUntilThePlacementEnds)
{
    ExpectBundledMapRunEndsWell(ShowTheMarketplacesArea, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, PlacementAreaPathTest, kStartDevices, StartDeviceName);
