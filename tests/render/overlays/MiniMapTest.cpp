// The minimap: picture names and placement, the picture's alpha from the
// patch's chunks and heights, the ping pool, the map's angle, which layers
// a frame draws, and its pixels on the Direct3D 9 front.

#include "platform/gfx/PNG.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/MiniMap.h"
#include "render/overlays/Undiscovered.h"
#include "render/output/GUIManager.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/models/ModelsOnScreenSupport.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <vector>

using namespace QuorTest;

namespace
{

// The name is cut at its last dot. Without a dot nothing of it is kept, so "isle" and the empty
// name both end as the bare "_Minimap.png".
TEST(MiniMapNamesTest, ThePictureNameReplacesTheLastExtension)
{
    struct SCase
    {
        const char* m_File;
        const char* m_Picture;
    };
    for (const SCase c : {SCase {"isle.a.isd", "isle.a_Minimap.png"}, SCase {"isle", "_Minimap.png"},
                          SCase {"data/maps/FirstIsles_North.isd", "data/maps/FirstIsles_North_Minimap.png"},
                          SCase {"", "_Minimap.png"}})
        EXPECT_EQ(CMiniMap::MakeMinimapImageName(c.m_File), c.m_Picture) << c.m_File;
}

TEST(MiniMapNamesTest, PlacementRoundsThePositionDownAndTurnsByTheRotationCode)
{
    struct SCase
    {
        int32 m_Code;
        float m_MinX, m_MinZ, m_MaxX, m_MaxZ;
    };
    // A 32 x 16 patch asked at (21, 35): placed from (16, 32).
    for (const SCase c : {SCase {0, 16, 32, 48, 48}, SCase {1, 16, 32, 32, 64}, SCase {2, 16, 32, 48, 48},
                          SCase {3, 16, 32, 32, 64}, SCase {7, 16, 32, 48, 48}}) {
        // Positions go down to a multiple of 16: 21 becomes 16 and 35 becomes 32. Codes 1 and 3
        // swap the extents, so the 32 x 16 patch covers 16 tiles in x and 32 in z, from (16, 32)
        // to (32, 64). Code 7, outside 0 to 3, must give the same box as code 0.
        const CMiniMap::SPlacement placement = CMiniMap::MakePlacement(c.m_Code, 21, 35, 32, 16);
        // A turn changes which local corner lands at which end, so the box is gathered from the
        // four placed corners, starting from bounds that any of them replaces.
        float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f;
        for (const auto& [lx, lz] : {std::pair {0.0f, 0.0f}, {32.0f, 0.0f}, {0.0f, 16.0f}, {32.0f, 16.0f}}) {
            float px = 0.0f, pz = 0.0f;
            placement.Place(lx, lz, px, pz);
            minX = std::min(minX, px), minZ = std::min(minZ, pz), maxX = std::max(maxX, px), maxZ = std::max(maxZ, pz);
        }
        EXPECT_EQ(minX, c.m_MinX) << c.m_Code;
        EXPECT_EQ(minZ, c.m_MinZ) << c.m_Code;
        EXPECT_EQ(maxX, c.m_MaxX) << c.m_Code;
        EXPECT_EQ(maxZ, c.m_MaxZ) << c.m_Code;
    }
    // Code 1 turns a local step along x into one along z.
    const CMiniMap::SPlacement turned = CMiniMap::MakePlacement(1, 0, 0, 32, 16);
    // The boxes above are equal for codes 1 and 3 and cannot tell the two turns apart. The
    // difference between two placed points does, and it leaves out the patch's position.
    float ax = 0, az = 0, bx = 0, bz = 0;
    turned.Place(0, 0, ax, az);
    turned.Place(1, 0, bx, bz);
    EXPECT_EQ(bx - ax, 0.0f);
    EXPECT_EQ(bz - az, 1.0f);
}

TEST(MiniMapPingsTest, APingIsAtLeastOneEighthundredthAndOpaque)
{
    CMiniMap miniMap;
    PingEntry sent;
    sent.x = 0.25f;
    sent.y = -0.125f;
    sent.z = 7.0f;
    // Size 0 is raised to the minimum of 1/800 = 0.00125. The colour comes with a zero alpha byte,
    // which must turn into FF while 336699 stays, and the z of 7 must come back as 0.
    sent.size = 0.0f;
    sent.colour = 0x00336699u;
    PingEntry* ping = miniMap.CreatePing(sent);
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->x, 0.25f);
    EXPECT_EQ(ping->y, -0.125f);
    EXPECT_EQ(ping->z, 0.0f);
    EXPECT_EQ(ping->size, 1.0f / 800.0f);
    EXPECT_EQ(ping->colour, 0xFF336699u);
    sent.size = 0.5f;
    miniMap.UpdatePing(ping, sent);
    EXPECT_EQ(ping->size, 0.5f);
}

// Removal fills the gap with the last entry instead of shifting the rest, so the order of the
// active pings is not kept. Callers hold on to their entry pointers, which stay the same when a
// ping changes its place in the list.
TEST(MiniMapPingsTest, ReleasingAMiddlePingMovesTheLastIntoItsPlaceAndReusesTheEntry)
{
    CMiniMap miniMap;
    std::vector<PingEntry*> made;
    for (int32 i = 0; i < 3; ++i) {
        PingEntry sent;
        sent.x = static_cast<float>(i);
        made.push_back(miniMap.CreatePing(sent));
    }
    miniMap.ReleasePing(made[1]);
    const auto& active = miniMap.GetPings().Active();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]->entry.x, 0.0f);
    EXPECT_EQ(active[1]->entry.x, 2.0f) << "the last ping takes the released place";
    // The moved entry has to carry its new position, 1 instead of 2, since its index must agree
    // with its place in the active list.
    EXPECT_EQ(active[1]->index, 1);
    PingEntry again;
    // This call makes the entry active again, giving three pings. Of the two releases that follow,
    // the first therefore really removes it and the second meets an inactive entry, which leaves
    // the count at two.
    EXPECT_EQ(miniMap.CreatePing(again), made[1]) << "the most recently freed entry comes first";
    // A release of an entry no longer active changes nothing.
    miniMap.ReleasePing(made[1]);
    miniMap.ReleasePing(made[1]);
    EXPECT_EQ(miniMap.GetPings().Active().size(), 2u);
    // 129 pings need a second block.
    miniMap.Reset();
    EXPECT_TRUE(miniMap.GetPings().Active().empty());
    for (int32 i = 0; i < 129; ++i)
        miniMap.CreatePing(PingEntry());
    EXPECT_EQ(miniMap.GetPings().GetBlockCount(), 2u);
}

// A 128 x 128-tile map at height -0.75 on the engine of the Direct3D 9
// front, with the ripple and fog pictures of the data set and a minimap of
// the test's in the GUI manager.
class MiniMapTest : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this check the
        // code below would go on and use an engine that may not exist.
        if (HasFatalFailure())
            return;
        for (const char* picture : {"data/graphics/effects/water/ripples01.dds",
                                    "data/graphics/effects/undiscovered/maps/undiscovered_01.png"}) {
            std::filesystem::create_directories((m_Folder / picture).parent_path());
            std::filesystem::copy_file(std::filesystem::path(QUOR_GAME_DIR) / picture, m_Folder / picture);
        }
        ASSERT_NE(Terrains(), nullptr);
        Terrains()->CreateTerrain(TerrainParams(128, 128, 0, -0.75f, 2));
        ASSERT_NE(Gui(), nullptr);
        auto miniMap = std::make_unique<CMiniMap>();
        ASSERT_EQ(miniMap->Init(m_Engine.get()), 1);
        // The plain pointer is taken before the move, which empties the unique_ptr. From then on
        // the GUI manager owns the minimap.
        m_MiniMap = miniMap.get();
        Gui()->SetMiniMap(std::move(miniMap));
    }
    CTerrainManager* Terrains() const { return dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)); }
    CGUIManager* Gui() const { return dynamic_cast<CGUIManager*>(m_Engine->GetManager(MANAGER_GUI)); }
    CUndiscoveredManager* Fog() const
    {
        return dynamic_cast<CUndiscoveredManager*>(m_Engine->GetManager(MANAGER_UNDISCOVERED));
    }
    // A picture of one colour (R, G, B, A bytes) in the test's folder.
    void WritePicture(const std::string& file, int32 width, int32 height, uint32 rgba)
    {
        std::vector<uint8> pixels(size_t(width) * size_t(height) * 4);
        // The highest byte of rgba is written first: 0x20408000 gives R 20, G 40, B 80 and A 00
        // for each pixel, whatever the byte order of the machine.
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (size_t b = 0; b < 4; ++b)
                pixels[i + b] = static_cast<uint8>(rgba >> (24 - 8 * b));
        ASSERT_TRUE(Platform::Gfx::WritePNG(pixels.data(), width, height, Platform::Image::EChannelOrder::RGBA, true,
                                            (m_Folder / file).string()));
    }
    // One frame with command 76's minimap at (left, top, width, height).
    std::vector<uint8> Frame(float left, float top, float width, float height, uint32 frameMask = 0,
                             bool outline = false, CInfluenceRenderObject* area = nullptr)
    {
        // The area and the minimap are handed over between BeginFrame and RenderFrame, and the
        // pixels are read back after rendering. A test that wants the area in two frames passes it
        // to both calls.
        m_Engine->BeginFrame(frameMask, nullptr);
        if (area != nullptr)
            m_Engine->GetRenderer(RENDERER_INFLUENCE)->AddObject(area);
        const uint8 offsets[16] = {};
        // DrawMiniMap takes top before left, the reverse of this helper's own parameters. Swapping
        // them would go unnoticed in the tests here, which place the minimap at (0, 0).
        Gui()->DrawMiniMap(top, left, width, height, 0, 0.0f, outline ? 1 : 0, 1, offsets);
        m_Engine->RenderFrame(1);
        UINT w = 0, h = 0;
        return ReadPixels(Device()->GetBackBufferSurface(), &w, &h);
    }
    // The offset assumes rows of 64 pixels with four bytes each and no padding, and the
    // coordinates are not checked. The pointer is valid as long as the vector lives unchanged.
    static const uint8* Pixel(const std::vector<uint8>& pixels, int32 x, int32 y)
    {
        return &pixels[(size_t(y) * 64 + size_t(x)) * 4];
    }

    // Not owned: it points at the minimap that SetUp gave to the GUI manager.
    CMiniMap* m_MiniMap = nullptr;
};

// Centred map space is the tile position divided by the map size, less one half. On 128 tiles x
// runs from 16 / 128 - 0.5 = -0.375 to 48 / 128 - 0.5 = -0.125, and z from 32 to 48 gives -0.25 to
// -0.125. The image is two triangles, six vertices of four floats, hence 24 values.
TEST_F(MiniMapTest, TheQuadLiesInCentredMapSpaceWithThePicturesTopRowAtTheFarEdge)
{
    m_MiniMap->AddImage("isle.isd", 0, 16, 32, 32, 16);
    ASSERT_EQ(m_MiniMap->GetImages().size(), 1u);
    EXPECT_EQ(m_MiniMap->GetImages()[0].name, "isle_Minimap.png");
    EXPECT_EQ(m_MiniMap->GetImages()[0].texture, nullptr) << "no picture: the image is listed without texture";
    EXPECT_EQ(m_MiniMap->GetImages()[0].vertexCount, 6);
    const std::vector<float>& v = m_MiniMap->GetImageVertices();
    ASSERT_EQ(v.size(), 24u);
    float minX = 1, maxX = -1, minY = 1, maxY = -1;
    // Comparing two truth values checks both directions: a vertex on the far edge must have
    // texture row 0, and a vertex elsewhere must not.
    for (size_t i = 0; i < 24; i += 4) {
        minX = std::min(minX, v[i]), maxX = std::max(maxX, v[i]);
        minY = std::min(minY, v[i + 1]), maxY = std::max(maxY, v[i + 1]);
        // Texture row 0 on the far z edge.
        EXPECT_EQ(v[i + 3] == 0.0f, v[i + 1] == -0.125f) << i;
    }
    EXPECT_EQ(minX, -0.375f);
    EXPECT_EQ(maxX, -0.125f);
    EXPECT_EQ(minY, -0.25f);
    EXPECT_EQ(maxY, -0.125f);
    // A second image starts after the first one's six vertices.
    m_MiniMap->AddImage("other.isd", 1, 16, 32, 32, 16);
    ASSERT_EQ(m_MiniMap->GetImages().size(), 2u);
    EXPECT_EQ(m_MiniMap->GetImages()[1].firstVertex, 6);
    // Nothing for an empty size.
    m_MiniMap->AddImage("flat.isd", 0, 0, 0, 0, 16);
    // An image of size 0 is dropped before it is listed, unlike one whose picture cannot be found,
    // which stays in the list with its vertices.
    EXPECT_EQ(m_MiniMap->GetImages().size(), 2u);
    m_MiniMap->RemoveAllImages();
    EXPECT_TRUE(m_MiniMap->GetImages().empty());
    EXPECT_TRUE(m_MiniMap->GetImageVertices().empty());
}

TEST_F(MiniMapTest, APictureTakesItsAlphaFromThePatchChunksAndTheirHeights)
{
    // Four columns over map x 16, 24, 32 and 40: chunks 1, 1, 2, 2 of row 2.
    WritePicture("isle_Minimap.png", 4, 4, 0x20408000u);
    // The picture file and the patch's chunks have to be in place before AddImage, because the
    // texture is examined right after it. Chunk (1, 2) alone is added, so the two right columns,
    // which fall into chunk 2, must become transparent.
    m_MiniMap->ClearPatchChunks();
    m_MiniMap->AddPatchChunk(1, 2);
    m_MiniMap->AddImage("isle.isd", 0, 16, 32, 32, 16);
    ASSERT_EQ(m_MiniMap->GetImages().size(), 1u);
    CTexture* texture = m_MiniMap->GetImages()[0].texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Requested.Usage, 8) << "loaded lockable";
    EXPECT_EQ(texture->Current.Format, 5);
    TEXTURE_LOCK locked;
    ASSERT_EQ(texture->Lock(0, 0, locked, nullptr), 1);
    for (int32 r = 0; r < 4; ++r)
        for (int32 c = 0; c < 4; ++c) {
            uint32 texel = 0;
            // Rows are stepped by RowPitch, which may be larger than the 16 bytes of four texels.
            // Read as one number, a texel has its alpha in the top byte. The file's own alpha is
            // 0, so the expected 191, which is 0.75 * 255 = 191.25 cut down, can only come from
            // the height.
            std::memcpy(&texel, static_cast<uint8*>(locked.Data) + r * locked.RowPitch + c * 4, 4);
            // A height of -0.75 over the patch: alpha 0.75; elsewhere 0.
            EXPECT_EQ(texel >> 24, c < 2 ? 191u : 0u) << r << "," << c;
            EXPECT_EQ(texel & 0xFFFFFFu, 0x204080u) << "the colour stays";
        }
    texture->Unlock(0, 0);
}

// The cases agree with rotation - atan2(x, z) of the camera's direction. Looking along x subtracts
// a quarter turn from 0.5 and looking along -x adds one. The downward part of (0, -0.5, 1) must
// not matter, and without rotateWithCamera the plain rotation of 0.5 is left.
TEST_F(MiniMapTest, TheAnglesTurnWithTheCameraWhenAsked)
{
    CCamera* camera = Cameras()->GetActiveCamera();
    ASSERT_NE(camera, nullptr);
    m_MiniMap->rotation = 0.5f;
    struct SCase
    {
        D3DXVECTOR3 m_Direction;
        bool m_WithCamera;
        float m_Angle;
    };
    const float half = std::numbers::pi_v<float> / 2.0f;
    for (const SCase c : {SCase {{1, 0, 0}, true, 0.5f - half}, SCase {{-1, 0, 0}, true, 0.5f + half},
                          SCase {{0, -0.5f, 1}, true, 0.5f}, SCase {{1, 0, 0}, false, 0.5f}}) {
        camera->SetDirection(c.m_Direction);
        m_MiniMap->rotateWithCamera = c.m_WithCamera;
        EXPECT_NEAR(m_MiniMap->ComputeAngle(), c.m_Angle, 1e-6f) << c.m_Direction.x << " " << c.m_WithCamera;
    }
}

TEST_F(MiniMapTest, BeforeAnyImageOnlyTheOutlineIsDrawnAndThenEveryLayer)
{
    Frame(0, 0, 64, 64, 0, true);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().background, 0);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().images, 0);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().fog, 0);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().outline, 1);
    WritePicture("isle_Minimap.png", 4, 4, 0xFF0000FFu);
    m_MiniMap->AddPatchChunk(3, 3);
    m_MiniMap->AddImage("isle.isd", 0, 48, 48, 32, 32);
    m_MiniMap->CreatePing(PingEntry());
    // The fog has to be started by an update, or it would have nothing to add to the minimap in
    // the next frame.
    Fog()->Update(1);
    Frame(0, 0, 64, 64);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().background, 1);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().images, 1);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().pings, 1);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().fog, 1);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().outline, 0) << "command 76 cleared the outline bit";
    // One ping makes one sprite of eight floats, whose last value is the alpha.
    ASSERT_EQ(m_MiniMap->GetPingSprites().size(), 8u);
    EXPECT_EQ(m_MiniMap->GetPingSprites()[7], 1.0f) << "opaque";
    // With the fog renderer masked the minimap draws no fog either.
    Frame(0, 0, 64, 64, CRenderEngine::kRendererMaskBits[RENDERER_UNDISCOVERED]);
    // The mask takes away the fog alone: the picture is still drawn, so the missing fog does not
    // come from the whole minimap being skipped.
    EXPECT_EQ(m_MiniMap->GetDrawCounts().images, 1);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().fog, 0);
}

TEST_F(MiniMapTest, ThePictureShowsAtItsPlaceInsideTheShownSquareOnly)
{
    // An opaque red picture over map tiles 48 to 80 at height 0.
    Terrains()->CreateTerrain(TerrainParams(128, 128, 0, 0.0f, 2));
    // The terrain was rebuilt at height 0 first, because the fixture's ground at -0.75 would lower
    // the picture's alpha to 0.75 and let the sea shine through the red.
    WritePicture("isle_Minimap.png", 8, 8, 0xFF0000FFu);
    for (int32 z : {3, 4})
        for (int32 x : {3, 4})
            m_MiniMap->AddPatchChunk(x, z);
    // Tiles 48 to 80 span chunks 3 and 4 in both directions, which is why four chunks were added.
    // The middle of the patch, tile 64, is the middle of the map and so lands on pixel 32 of the
    // 64.
    m_MiniMap->AddImage("isle.isd", 0, 48, 48, 32, 32);
    const std::vector<uint8> pixels = Frame(0, 0, 64, 64);
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    // B, G, R: the picture at the centre, the sea beside it, and nothing of
    // the map in the rectangle's corners.
    const uint8* centre = Pixel(pixels, 32, 32);
    // The limits leave room for filtering and blending, so the test asks which colour wins and not
    // for exact bytes.
    EXPECT_GT(centre[2], 200);
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[0], 40);
    const uint8* sea = Pixel(pixels, 16, 16);
    EXPECT_GT(sea[0], sea[2]) << "the sea is blue";
    EXPECT_LT(sea[2], 100);
    const uint8* corner = Pixel(pixels, 2, 2);
    const uint8 clear[3] = {255, 63, 127};
    // The frame's clear colour has to be left untouched here, so this comparison is exact.
    EXPECT_EQ(std::vector<uint8>(corner, corner + 3), std::vector<uint8>(clear, clear + 3));
}

TEST_F(MiniMapTest, AWholeMapAreaIsDrawnAtItsPlaceOnTheMinimap)
{
    auto* influence = dynamic_cast<CInfluenceManager*>(m_Engine->GetManager(MANAGER_INFLUENCE));
    ASSERT_NE(influence, nullptr);
    // A green circle towards the far z edge, over the sea of an image without picture.
    m_MiniMap->AddImage("isle.isd", 0, 0, 0, 16, 16);
    // The image above has no texture, yet it has to be listed: as long as there is no image the
    // minimap leaves out its background and the layers over it.
    INFLUENCE_AREA_DESC description;
    description.mode = 1;
    description.style0.blend = 2;
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    std::copy(green, green + 4, description.style0.colourA);
    CInfluenceRenderObject* area = influence->CreateArea(description);
    CInfluenceShapeSet* set = influence->CreateShapeSet();
    auto* circle = static_cast<CInfluenceCircle*>(set->AddShape(1, 0));
    circle->x = 64.0f;
    circle->z = 96.0f;
    circle->radius = 12.0f;
    area->AddShapeSet(set, 0, 0);
    // The area effect loads in the background: its first frame draws nothing.
    // The minimap takes the top left quarter of the frame.
    Frame(0, 0, 32, 32, 0, false, area);
    // Only this second frame is judged. The first one's pixels are thrown away, since it serves to
    // get the effect loaded.
    const std::vector<uint8> pixels = Frame(0, 0, 32, 32, 0, false, area);
    EXPECT_EQ(m_MiniMap->GetDrawCounts().influence, 1);
    // B, G, R: (64, 96) lies at clip (-0.5, 0.75), the pixel (16, 8).
    const uint8* inside = Pixel(pixels, 16, 8);
    // The minimap is 32 pixels wide for 128 tiles, a quarter pixel per tile. Tile x 64 gives 64 /
    // 4 = 16, and z 96 gives 32 - 96 / 4 = 8, as larger z lies higher up. The radius of 12 tiles
    // is 3 pixels, so the pixel tested is well inside the circle.
    EXPECT_GT(inside[1], 200);
    EXPECT_LT(inside[2], 40);
    const uint8* mirrored = Pixel(pixels, 16, 24);
    // Pixel (16, 24) is z 32, the circle's centre mirrored about the middle of the map. An area
    // mask sampled with its rows reversed would show green here.
    EXPECT_LT(mirrored[1], 150) << "the sea where the mask would lie turned upside down";
    EXPECT_GT(mirrored[0], mirrored[1]);
    // Nothing of the area outside the minimap's square.
    for (const auto& [x, y] : {std::pair {32, 16}, {48, 48}, {1, 1}})
        EXPECT_EQ(Pixel(pixels, x, y)[1], 63) << x << "," << y;
    influence->ReleaseArea(area);
}

// The tenth front: the picture is copied into a texture the device samples.
class MiniMap10Test : public MiniMapTest
{
protected:
    void SetUp() override
    {
        // The device type has to be set before the base SetUp runs, because that call builds the
        // engine on it.
        m_DeviceType = 3;
        MiniMapTest::SetUp();
    }
};

TEST_F(MiniMap10Test, ThePictureIsCopiedIntoATextureOfDefaultUsage)
{
    WritePicture("isle_Minimap.png", 4, 4, 0xFF0000FFu);
    m_MiniMap->AddPatchChunk(1, 2);
    m_MiniMap->AddImage("isle.isd", 0, 16, 32, 32, 16);
    ASSERT_EQ(m_MiniMap->GetImages().size(), 1u);
    ASSERT_NE(m_MiniMap->GetImages()[0].texture, nullptr);
    // Current describes the texture as it now exists, so it is the final copy that is tested here,
    // not what the loader asked for.
    EXPECT_EQ(m_MiniMap->GetImages()[0].texture->Current.Usage, 16);
    EXPECT_EQ(m_MiniMap->GetImages()[0].texture->Current.Width, 4);
}

} // namespace
