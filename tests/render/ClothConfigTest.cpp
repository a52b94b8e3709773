// The cloth node read from a file in both forms: its members, the
// collision list in file order, the wind vector and the materials' roles;
// creating its root asks the cloth manager for the cloth file's mesh.

#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMesh.h"
#include "render/config/ClothConfig.h"
#include "tests/render/ClothTestSupport.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ClothTest;
using namespace QuorTest;

// Writes a cloth file and a configuration naming it into a test folder, reads the configuration as
// text and as binary, and follows the result from the node's data to the cached mesh. The cloth
// manager has to be in the engine before the configuration is read, because creating the root
// already requests the mesh. The second test goes to the manager directly and checks that a failed
// load leaves an entry in the cache but takes nothing from the pools.
std::string Material(const char* name)
{
    return ConfigChild("MATERIAL", std::string("<m_Name>") + name + "</m_Name>");
}

TEST(ClothConfig, NodeReadInBothFormsAsksTheClothManagerForItsMesh)
{
    SClothFile cloth;
    // Vertices 0 and 2 have a blue value of 128, which pins them, and vertex 1 has none. The same
    // two are expected in PinnedParticles below.
    cloth.m_Vertices = {{{0, 0, 0}, {0, 0}, {0, 0, 128, 0}}, {{1, 0, 0}, {1, 0}, {0, 0, 0, 0}},
                        {{0, 1, 0}, {0, 1}, {0, 0, 128, 0}}};
    cloth.m_Indices = {0, 1, 2};
    const std::vector<uint8> bytes = WriteCloth(cloth);
    for (bool binary : {false, true}) {
        SConfigWorld world;
        // The file name is lower case while the node asks for Flag.cloth, so the load works
        // through the normalised name and the node keeps the spelling it read.
        world.folder.Write("flag.cloth", std::string(bytes.begin(), bytes.end()));
        auto* cloths = new CClothManager;
        cloths->engine = &world.engine;
        world.engine.m_Managers[MANAGER_CLOTH] = cloths;
        // m_CollisionIndex occurs twice with another member between, so each occurrence must
        // append to the list and not replace it. m_UniqueSimulation and m_RippleSize are left out
        // to show their defaults.
        const std::string members =
            "<m_FileName>Flag.cloth</m_FileName><m_IsDoubleSided>1</m_IsDoubleSided><m_Gravity>0.25</m_Gravity>"
            "<m_LocalWindDirection>1.5707964</m_LocalWindDirection><m_CollisionIndex>2</m_CollisionIndex>"
            "<m_LineSize>3</m_LineSize><m_CollisionIndex>0</m_CollisionIndex>" +
            List("m_Materials", Material("Sail") + Material("LINE") + Material("Canvas"));
        CRootConfig* root = ReadInForm(world, "flag", RootFile(List("m_Clothes", ConfigChild("CLOTH", members))), binary);
        ASSERT_TRUE(root);
        auto* node = dynamic_cast<CClothConfig*>(root->GetChild(0, CONFIG_CLOTH));
        ASSERT_NE(node, nullptr);
        const CClothConfigData& data = *node->GetDescription();
        EXPECT_STREQ(data.m_FileName.GetString(), "Flag.cloth");
        EXPECT_EQ(data.m_IsDoubleSided, 1);
        EXPECT_EQ(data.m_UniqueSimulation, 0);
        EXPECT_FLOAT_EQ(data.m_Gravity, 0.25f);
        EXPECT_FLOAT_EQ(data.m_LineSize, 3.0f);
        EXPECT_FLOAT_EQ(data.m_RippleSize, 1.0f) << "the default";
        EXPECT_EQ(data.m_CollisionIndex, (std::vector<int32> {2, 0})) << "in file order";
        // The wind blows against the direction the angle names.
        EXPECT_NEAR(data.m_LocalWind[0], -1.0f, 1e-6f);
        // The angle is a quarter turn, with sine 1 and cosine 0; reversed, that gives -1 on x and
        // 0 on z.
        EXPECT_NEAR(data.m_LocalWind[2], 0.0f, 1e-6f);
        // Roles hold indices into the material list. LINE at index 1 is picked by its name, and
        // Canvas at 2 becomes the cloth material although Sail comes before it.
        EXPECT_EQ(data.m_LineMaterial, 1);
        EXPECT_EQ(data.m_ClothMaterial, 2);
        // The mesh is cached under the normalised name with level 0 built; the
        // node's render object, owned by the node, moves by a simulation of that mesh.
        ASSERT_NE(node->GetRenderObject(), nullptr);
        EXPECT_EQ(node->GetRenderObject()->GetOwner(), node);
        ASSERT_NE(node->GetRenderObject()->GetSimulation(), nullptr);
        ASSERT_EQ(cloths->MeshCache().count("flag.cloth"), 1u) << (binary ? "binary" : "text");
        CClothMesh* mesh = cloths->MeshCache().at("flag.cloth");
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->Loaded, 1);
        ASSERT_NE(mesh->GetLevel(0), nullptr);
        EXPECT_EQ(mesh->GetLevel(0)->PinnedParticles, (std::vector<int32> {0, 2}));
        // The one user is the simulation of this node's render object. Releasing the root below
        // must leave the cache entry in place.
        EXPECT_EQ(mesh->UserCount, 1u);
        EXPECT_EQ(node->GetRenderObject()->GetSimulation()->Mesh, mesh);
        world.manager->ReleaseConfig(root);
        EXPECT_EQ(cloths->MeshCache().size(), 1u) << "cached meshes go only with the manager's release";
    }
}

TEST(ClothConfig, AFileThatFailsToLoadIsRememberedAndNotReadAgain)
{
    SConfigWorld world;
    world.folder.Write("broken.cloth", "not a cloth file");
    auto* cloths = new CClothManager;
    cloths->engine = &world.engine;
    world.engine.m_Managers[MANAGER_CLOTH] = cloths;
    EXPECT_EQ(cloths->GetMesh("broken.cloth"), nullptr);
    // The other spelling leads to the same entry, so the cache still has one element, whose null
    // value records the failure.
    EXPECT_EQ(cloths->GetMesh("Broken.cloth"), nullptr);
    ASSERT_EQ(cloths->MeshCache().size(), 1u);
    EXPECT_EQ(cloths->MeshCache().begin()->second, nullptr);
    // A free count equal to one whole block means that a block was allocated and each of its items
    // is free again.
    EXPECT_EQ(cloths->MeshPool().GetFreeCount(), cloths->MeshPool().GetItemsPerBlock()) << "the mesh went back";
    EXPECT_EQ(cloths->MeshDataPool().GetFreeCount(), cloths->MeshDataPool().GetBlockCount() * 128u);
}

} // namespace
