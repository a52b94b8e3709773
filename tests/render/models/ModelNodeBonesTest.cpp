// The model node's skeleton queries against a two-bone model of the
// writer: the bone count, a bone's parent index, its name and its world
// transform, with the index bits of each and the answers for a bone or a
// skeleton that is not there.

#include "tests/render/models/ModelTestSupport.h"

#include "render/config/ModelConfig.h"
#include "render/models/ModelRenderObject.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace QuorTest;

namespace
{
// Builds the bytes of a model file with one mesh and one skeleton, whose bones the test reads back
// as "root" and, below it, "tip".
std::vector<uint8> TwoBoneModelFile()
{
    SGrannyFileDesc file;
    file.Materials = {"feather"};
    file.Skeletons.push_back(RootSkeleton(true));
    file.Meshes.push_back(QuadMesh("wing", 0.0f, {0}, {{0, 0, 2}}, true));
    file.Models.push_back({"bird", 0, {0}});
    return GrannyWriteFile(file);
}

int32 Word(const uint8* value)
{
    // The bytes are copied because a property value comes as a plain byte pointer with no promise
    // of alignment.
    int32 word = 0;
    std::memcpy(&word, value, 4);
    return word;
}

using ModelNodeBonesTest = ModelEngineFixture;
} // namespace

TEST_F(ModelNodeBonesTest, SkeletonQueriesReadTheCurrentMeshAndAnswerNothingPastIt)
{
    Write("bird_lod0.model", TwoBoneModelFile());
    CModelRenderObject* object = Manager()->CreateRenderObject("bird_lod0.model");
    ASSERT_NE(object, nullptr);
    // The frame and then ApplyLOD come before any query, since the skeleton is read from the level
    // that the object currently uses.
    Manager()->PreRender();
    ASSERT_EQ(object->ApplyLOD(), 1);
    const float position[3] = {3.0f, 1.0f, -2.0f};
    object->SetPosition(position);
    object->SetScale(2.0f);

    CModelConfig node;
    uint32 size = 0;
    const uint8* value = nullptr;
    // The low 16 bits choose the property. For 88 and 89, bits 16 to 23 hold the skeleton and the
    // bits from 24 up hold the bone.
    for (int32 id : {86, 87, 88 | (1 << 24), 89 | (1 << 24)})
        EXPECT_FALSE(node.GetProperty(id, size, value)) << "no model object: " << id;
    node.m_pObject = object;

    ASSERT_TRUE(node.GetProperty(86, size, value));
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(Word(value), 2);

    const struct
    {
        int32 m_Id;
        int32 m_Parent;
    } parents[] = {{87, -1}, {87 | (1 << 16), 0}, {87 | (2 << 16), 0}, {87 | (0xFFFF << 16), 0}};
    for (const auto& c : parents) {
        ASSERT_TRUE(node.GetProperty(c.m_Id, size, value)) << std::hex << c.m_Id;
        ASSERT_EQ(size, 4u);
        EXPECT_EQ(Word(value), c.m_Parent) << std::hex << c.m_Id;
    }

    const struct
    {
        int32 m_Id;
        const char* m_Name;
    } names[] = {{88, "root"}, {88 | (1 << 24), "tip"}, {88 | (2 << 24), nullptr}, {88 | (1 << 16) | (1 << 24), nullptr}};
    for (const auto& c : names) {
        SCOPED_TRACE(c.m_Id);
        if (!c.m_Name) {
            EXPECT_FALSE(node.GetProperty(c.m_Id, size, value)) << "past the skeleton: nothing read";
            continue;
        }
        ASSERT_TRUE(node.GetProperty(c.m_Id, size, value));
        // The size includes the closing zero: 5 for "root" and 4 for "tip".
        EXPECT_EQ(size, std::strlen(c.m_Name) + 1);
        EXPECT_STREQ(reinterpret_cast<const char*>(value), c.m_Name);
    }

    // The still pose: every bone at the object's place, its scale beside it.
    ASSERT_TRUE(node.GetProperty(89 | (1 << 24), size, value));
    // The 32 bytes are eight floats: the place in 0 to 2, the rotation as a quaternion in 3 to 6
    // and the scale in 7.
    ASSERT_EQ(size, 32u);
    float transform[8];
    std::memcpy(transform, value, sizeof(transform));
    for (int32 k = 0; k < 3; ++k)
        EXPECT_NEAR(transform[k], position[k], 1e-5f) << k;
    // The sign is ignored because a quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::fabs(transform[6]), 1.0f, 1e-5f) << "no rotation";
    EXPECT_EQ(transform[7], 2.0f);
    EXPECT_FALSE(node.GetProperty(89 | (2 << 24), size, value));
    EXPECT_FALSE(node.GetProperty(89 | (1 << 16), size, value)) << "one skeleton";

    // The node outlives the object, so its pointer is cleared before the release.
    node.m_pObject = nullptr;
    Manager()->ReleaseRenderObject(object);
}
