// The terrain decal render object: its reset state, its memory with a
// texture record, and a reused object starting reset.

#include "engine/base/Geometry3D.h"
#include "render/core/RenderEngine.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/environment/TerrainDecalRenderObject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// The matrix is compared byte by byte, so even a negative zero would differ from the identity. The
// engine pointer must be null too, which holds for a decal outside a manager.
void ExpectResetState(CTerrainDecalRenderObject& decal, const char* what)
{
    EXPECT_EQ(decal.m_FirstIndex, 0) << what;
    EXPECT_EQ(decal.m_IndexCount, 0) << what;
    EXPECT_EQ(decal.m_pTexture, nullptr) << what;
    EXPECT_EQ(decal.m_Flat, 1) << what;
    EXPECT_EQ(std::memcmp(decal.m_World, GetIdentityMatrix(), sizeof(decal.m_World)), 0) << what;
    for (float channel : decal.m_Colour)
        EXPECT_EQ(channel, 1.0f) << what;
    EXPECT_EQ(decal.engine, nullptr) << what;
}

// Moves the fields that ExpectResetState checks away from their reset values, except the engine
// pointer. One matrix element and the alpha are enough, since the check covers the whole arrays.
void Use(CTerrainDecalRenderObject& decal, TERRAINDECAL_TEXTURE* texture)
{
    decal.m_FirstIndex = 30;
    decal.m_IndexCount = 60;
    decal.m_pTexture = texture;
    decal.m_Flat = 0;
    decal.m_World[12] = 5.0f;
    decal.m_Colour[3] = 0.25f;
}

} // namespace

TEST(TerrainDecalObjectTest, AFreshObjectHasNoGeometryNoTextureTheIdentityAndOpaqueWhite)
{
    CTerrainDecalRenderObject decal;
    ExpectResetState(decal, "constructed");
    EXPECT_EQ(decal.Create(), 1);
}

// The texture is a local of the test and the decal only points to it, so Reset and DestroyElement
// must drop the pointer without deleting the record. The decal is filled again between the two, so
// each has to do the whole reset itself. They answer differently: 1 from Reset, 0 from
// DestroyElement.
TEST(TerrainDecalObjectTest, TheMemoryCountsTheTextureRecordWhileOneIsAttached)
{
    CTerrainDecalRenderObject decal;
    const int32 bare = decal.GetMemoryUsage();
    EXPECT_EQ(bare, static_cast<int32>(sizeof(CTerrainDecalRenderObject)));
    TERRAINDECAL_TEXTURE texture;
    Use(decal, &texture);
    EXPECT_EQ(decal.GetMemoryUsage(), bare + static_cast<int32>(sizeof(TERRAINDECAL_TEXTURE)));
    EXPECT_EQ(decal.Reset(), 1);
    ExpectResetState(decal, "after Reset");
    EXPECT_EQ(decal.GetMemoryUsage(), bare);
    Use(decal, &texture);
    EXPECT_EQ(decal.DestroyElement(), 0);
    ExpectResetState(decal, "after the pool's element destructor");
}

TEST(TerrainDecalObjectTest, AReleasedDecalComesBackFromThePoolReset)
{
    CRenderEngine engine;
    CTerrainDecalManager manager;
    manager.engine = &engine;
    CTerrainDecalRenderObject* decal = manager.CreateDecal();
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->engine, &engine);
    TERRAINDECAL_TEXTURE texture;
    Use(*decal, &texture);
    manager.ReleaseDecal(decal);
    // Releasing null is allowed and must leave the manager's list as it is.
    manager.ReleaseDecal(nullptr);
    EXPECT_TRUE(manager.GetDecals().empty());
    CTerrainDecalRenderObject* again = manager.CreateDecal();
    ASSERT_EQ(again, decal) << "the decal given back last comes out first";
    EXPECT_EQ(again->engine, &engine);
    // A created decal holds its texture set; the rest is as reset.
    ASSERT_EQ(manager.GetTextureSets().size(), 1u);
    EXPECT_EQ(again->m_pTexture, manager.GetTextureSets()[0]);
    // The engine and the texture are what CreateDecal fills in. With both taken out by hand, the
    // shared check can show that nothing else from the earlier use, such as the index range 30 and
    // 60, came through.
    again->engine = nullptr;
    again->m_pTexture = nullptr;
    ExpectResetState(*again, "reused");
}
