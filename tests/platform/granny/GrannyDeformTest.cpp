// Mesh bindings and deformers: linear blend skinning between two posed
// bones, the deformation kinds, vertices left as their source, and copied
// layouts.

#include "GrannyTestFiles.h"

#include "platform/D3DXMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace GrannyTest;

// The output of the skinned layout: the bone members dropped, a member the
// input lacks.
struct SOutVertex
{
    // The deformer writes raw bytes by OUT_LAYOUT, so these members must keep its order and
    // widths: 3 + 3 + 2 + 1 floats make 36 bytes without padding.
    float Position[3];
    float Normal[3];
    float Uv[2];
    // Nothing in the input feeds this member. The deformer is expected to set it to 0 instead of
    // leaving the old bytes of the target buffer.
    float Extra;
};

// The end member closes the list, so a copy of the layout has to take five entries, not four.
const granny_data_type_definition OUT_LAYOUT[] = {{GrannyReal32Member, "Position", 3},
                                                  {GrannyReal32Member, "Normal", 3},
                                                  {GrannyReal32Member, "TextureCoordinates0", 2},
                                                  {GrannyReal32Member, "Extra", 1},
                                                  {GrannyEndMember, nullptr, 0}};

// Two root bones; the animation moves the first along x and turns the
// second a quarter about z and lifts it.
SGrannyFileDesc TwoBones(std::vector<SSkinnedVertex> vertices)
{
    SGrannyFileDesc d = EveryRecordKind();
    d.Skeletons[0].Bones[1] = {"arm", -1, Transform(0, 0, 0)};
    // This lands at index 2, behind the two skeletons already there. It has the same bone names in
    // reverse order, so a binding across the two skeletons must map 0 to 1 and 1 to 0.
    d.Skeletons.push_back({"other", {{"arm", -1, Transform(0, 0, 0)}, {"root", -1, Transform(0, 0, 0)}}});
    // The count must agree with the vertex bytes set next, or the reader refuses the file.
    d.Meshes[0].VertexCount = int32(vertices.size());
    d.Meshes[0].Vertices = SkinnedVertices(vertices);
    // The old indices could point past the new, shorter vertex list, and the groups would reach
    // past an empty index list. The reader refuses either, so both go.
    d.Meshes[0].Indices.clear();
    d.Meshes[0].Groups.clear();
    // The sine and cosine of 45 degrees, half of the quarter turn. The turn takes (1, 2, 3) to
    // (-2, 1, 3), and the lift by 2 makes that (-2, 3, 3).
    const float s = std::sqrt(0.5f);
    // A curve with a single key holds its value at all times, so Load can sample without setting
    // the model clock first.
    d.Animations[0].Tracks = {{"root", {{0.0f, {1, 0, 0}}}, {}, {}},
                              {"arm", {{0.0f, {0, 2, 0}}}, {{0.0f, {0, 0, s, s}}}, {}}};
    return d;
}

class GrannyDeformTest : public ::testing::Test
{
protected:
    // Goes through the written file format, so the mesh under test is one the reader made. It
    // returns void because ASSERT_TRUE may only be used in such a function.
    void Load(std::vector<SSkinnedVertex> vertices)
    {
        m_Source = vertices;
        m_File = Read(GrannyWriteFile(TwoBones(vertices)));
        ASSERT_TRUE(m_File);
        // The info, and the mesh, skeletons and animations reached through it, belong to m_File
        // and are good only while it lives.
        m_Info = GrannyGetFileInfo(m_File.get());
        m_Mesh = m_Info->Meshes[0];
        m_Instance = GrannyInstantiateModel(m_Info->Models[0]);
        m_World = GrannyNewWorldPose(2);
        // The control has to exist before the sampling below, otherwise the world pose would hold
        // the rest transforms.
        m_Control = GrannyPlayControlledAnimation(0.0f, m_Info->Animations[0], m_Instance);
        GrannySampleModelAnimationsAccelerated(m_Instance, 2, nullptr, nullptr, m_World);
        // The same skeleton on both sides means that the vertices' bone indices lead straight to
        // the matrices of m_World.
        m_Binding = GrannyNewMeshBinding(m_Mesh, m_Info->Skeletons[0], m_Info->Skeletons[0]);
        ASSERT_TRUE(m_Binding);
    }

    void TearDown() override
    {
        GrannyFreeMeshBinding(m_Binding);
        GrannyFreeControl(m_Control);
        GrannyFreeWorldPose(m_World);
        GrannyFreeModelInstance(m_Instance);
    }

    // Runs the whole mesh through a fresh deformer. A null layout stands for the mesh's own; the
    // result has one element per source vertex.
    std::vector<SOutVertex> Deform(int32 kind, const granny_data_type_definition* in = nullptr)
    {
        granny_mesh_deformer* deformer = GrannyNewMeshDeformer(in ? in : GrannyGetMeshVertexType(m_Mesh), OUT_LAYOUT, kind, 0);
        EXPECT_NE(deformer, nullptr);
        std::vector<SOutVertex> out(m_Source.size());
        // A member the deformer fails to write keeps this pattern, which reads as a float of about
        // 1.5e13 and so cannot pass for a zero or a copied value.
        std::memset(out.data(), 0x55, out.size() * sizeof(SOutVertex));
        // A vertex's bone index goes through the binding's array to a skeleton bone, which selects
        // one matrix of 16 floats in the composite array.
        GrannyDeformVertices(deformer, GrannyGetMeshBindingFromBoneIndices(m_Binding),
                             GrannyGetWorldPoseComposite4x4Array(m_World), int32(m_Source.size()),
                             GrannyGetMeshVertices(m_Mesh), out.data());
        GrannyFreeMeshDeformer(deformer);
        return out;
    }

    D3DXMATRIX Composite(int32 bone) { return D3DXMATRIX(GrannyGetWorldPoseComposite4x4(m_World, bone)); }

    std::vector<SSkinnedVertex> m_Source;
    CFile m_File;
    const granny_file_info* m_Info = nullptr;
    const granny_mesh* m_Mesh = nullptr;
    granny_model_instance* m_Instance = nullptr;
    granny_world_pose* m_World = nullptr;
    granny_control* m_Control = nullptr;
    granny_mesh_binding* m_Binding = nullptr;
};

void ExpectVector(const float* actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual[0], expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual[1], expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual[2], expected.z, 1e-5f) << what;
}

TEST_F(GrannyDeformTest, AVertexBetweenTwoBonesMovesToTheirWeightedPositions)
{
    // The byte weights add up to 255, which stands for 1: the first bone gets 128/255, about
    // 0.502, and the second 127/255, about 0.498.
    Load({{{1, 2, 3}, {0, 1, 0}, {128, 127, 0, 0}, {0, 1, 0, 0}, {0.25f, 0.75f}}});
    const D3DXVECTOR3 p(1, 2, 3);
    D3DXVECTOR3 first, second;
    const D3DXMATRIX c0 = Composite(0);
    const D3DXMATRIX c1 = Composite(1);
    D3DXVec3TransformCoord(&first, &p, &c0);
    D3DXVec3TransformCoord(&second, &p, &c1);
    // Blending the two moved points equals moving the point by the blended matrix, as the matrices
    // are affine and the weights sum to 1. Here x is 2 * 0.502 - 2 * 0.498, about 0.008, and y
    // about 2.498.
    const D3DXVECTOR3 expected = first * (128.0f / 255.0f) + second * (127.0f / 255.0f);
    // The bones really moved apart: (2, 2, 3) and (-2, 3, 3).
    ExpectVector(&first.x, {2, 2, 3}, "first bone");
    ExpectVector(&second.x, {-2, 3, 3}, "second bone");

    const std::vector<SOutVertex> kind1 = Deform(GrannyDeformPosition);
    ExpectVector(kind1[0].Position, expected, "kind 1 position");
    ExpectVector(kind1[0].Normal, {0, 1, 0}, "kind 1 copies the normal");
    // Texture coordinates are copied and never computed, so they are compared exactly.
    EXPECT_EQ(kind1[0].Uv[0], 0.25f);
    EXPECT_EQ(kind1[0].Uv[1], 0.75f);
    EXPECT_EQ(kind1[0].Extra, 0.0f);

    const std::vector<SOutVertex> kind2 = Deform(GrannyDeformPositionNormal);
    ExpectVector(kind2[0].Position, expected, "kind 2 position");
    // (0, 1, 0) through the blend of no turn and a quarter turn.
    const D3DXVECTOR3 n(-127.0f / 255.0f, 128.0f / 255.0f, 0);
    D3DXVECTOR3 unit;
    // The quarter turn takes (0, 1, 0) to (-1, 0, 0), so the blend is about (-0.498, 0.502, 0)
    // with a length near 0.71. The deformer must bring it back to length 1.
    D3DXVec3Normalize(&unit, &n);
    ExpectVector(kind2[0].Normal, unit, "kind 2 normal");
}

TEST_F(GrannyDeformTest, VerticesWithoutWeightOrWithABoneOutsideTheBindingStayTheirSource)
{
    // The first vertex has no weight at all. The second names bone 2, one past the binding's bones
    // 0 and 1. The third names bone 250 in a slot of weight 0, and even that keeps the vertex at
    // its source. The fourth is valid, which shows that the decision falls per vertex and not for
    // the whole call.
    Load({{{1, 2, 3}, {0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2}},
          {{4, 5, 6}, {0, 0, 1}, {255, 0, 0, 0}, {2, 0, 0, 0}, {3, 4}},
          {{7, 8, 9}, {1, 0, 0}, {200, 55, 0, 0}, {0, 1, 0, 250}, {5, 6}},
          {{1, 1, 1}, {1, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}, {7, 8}}});
    const std::vector<SOutVertex> out = Deform(GrannyDeformPositionNormal);
    for (size_t v = 0; v < 3; ++v) {
        const std::string what = "vertex " + std::to_string(v);
        ExpectVector(out[v].Position, D3DXVECTOR3(m_Source[v].Position), what.c_str());
        ExpectVector(out[v].Normal, D3DXVECTOR3(m_Source[v].Normal), what.c_str());
        EXPECT_EQ(out[v].Uv[1], m_Source[v].Uv[1]) << what;
    }
    // The fourth, wholly on the first bone, moves.
    ExpectVector(out[3].Position, {2, 1, 1}, "vertex 3");
}

TEST_F(GrannyDeformTest, TheDeformerKeepsItsOwnCopiesOfTheLayouts)
{
    Load({{{1, 2, 3}, {0, 1, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}, {0.5f, 0.5f}}});
    std::vector<std::string> names;
    std::vector<granny_data_type_definition> in;
    for (const granny_data_type_definition* m = GrannyGetMeshVertexType(m_Mesh); m->Type; ++m)
        names.emplace_back(m->Name);
    // A second loop, because names may move its strings while it grows, and a pointer taken
    // earlier would then dangle.
    for (size_t i = 0; i < names.size(); ++i)
        in.push_back({GrannyGetMeshVertexType(m_Mesh)[i].Type, names[i].c_str(), GrannyGetMeshVertexType(m_Mesh)[i].ArrayWidth});
    // A zeroed entry is the end member, the same stop the loop over the mesh's layout relies on.
    in.push_back({});
    std::vector<granny_data_type_definition> out(OUT_LAYOUT, OUT_LAYOUT + 5);
    granny_mesh_deformer* deformer = GrannyNewMeshDeformer(in.data(), out.data(), GrannyDeformPosition, 0);
    ASSERT_NE(deformer, nullptr);
    // Assigning the same length rewrites the characters in place, so the pointers in the input
    // layout stay valid but now lead to other names. A deformer that had kept the pointers, not
    // the text, would find no member.
    for (std::string& name : names)
        name.assign(name.size(), 'x');
    for (granny_data_type_definition& m : in)
        m = {GrannyUInt32Member, "Overwritten", 7};
    for (granny_data_type_definition& m : out)
        m = {GrannyInt8Member, "Overwritten", 1};
    SOutVertex target{};
    // The vertex lies wholly on the first bone, which moves it by 1 along x: (1, 2, 3) becomes (2,
    // 2, 3).
    GrannyDeformVertices(deformer, GrannyGetMeshBindingFromBoneIndices(m_Binding),
                         GrannyGetWorldPoseComposite4x4Array(m_World), 1, GrannyGetMeshVertices(m_Mesh), &target);
    GrannyFreeMeshDeformer(deformer);
    ExpectVector(target.Position, {2, 2, 3}, "position");
    EXPECT_EQ(target.Uv[0], 0.5f);
}

TEST_F(GrannyDeformTest, DeformersNeedPositionsBoneMembersAndAKnownKind)
{
    Load({{{0, 0, 0}, {0, 1, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}, {0, 0}}});
    const granny_data_type_definition* skinned = GrannyGetMeshVertexType(m_Mesh);
    const granny_data_type_definition noWeights[] = {{GrannyReal32Member, "Position", 3},
                                                     {GrannyUInt8Member, "BoneIndices", 4}, {}};
    const granny_data_type_definition noIndices[] = {{GrannyReal32Member, "Position", 3},
                                                     {GrannyUInt8Member, "BoneWeights", 4}, {}};
    const granny_data_type_definition noPosition[] = {{GrannyUInt8Member, "BoneWeights", 4},
                                                      {GrannyUInt8Member, "BoneIndices", 4}, {}};
    // Kinds 1 and 4 are accepted while 0 and 5, just outside them, are not. The other cases use
    // the valid kind 1, so that the layout alone is the reason for the refusal.
    const struct
    {
        const granny_data_type_definition* In;
        int32 Kind;
        bool Made;
    } cases[] = {{skinned, 1, true},    {skinned, 4, true},  {skinned, 0, false},   {skinned, 5, false},
                 {noWeights, 1, false}, {noIndices, 1, false}, {noPosition, 1, false}, {nullptr, 1, false}};
    for (const auto& c : cases) {
        granny_mesh_deformer* deformer = GrannyNewMeshDeformer(c.In, OUT_LAYOUT, c.Kind, 0);
        EXPECT_EQ(deformer != nullptr, c.Made) << c.Kind;
        // Refused cases pass null here, which the call has to accept.
        GrannyFreeMeshDeformer(deformer);
    }
}

TEST_F(GrannyDeformTest, BindingsFindTheirBonesByName)
{
    Load({{{0, 0, 0}, {0, 1, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}, {0, 0}}});
    EXPECT_EQ(GrannyGetMeshBindingBoneCount(m_Binding), 2);
    // Compares the pointers, not the contents: with one skeleton on both sides the binding answers
    // with the same array twice.
    EXPECT_EQ(GrannyGetMeshBindingFromBoneIndices(m_Binding), GrannyGetMeshBindingToBoneIndices(m_Binding));
    EXPECT_EQ(GrannyGetMeshBindingFromBoneIndices(m_Binding)[1], 1);

    // The first skeleton lists root, arm and the third arm, root. The from side therefore stays in
    // order while the to side is swapped.
    granny_mesh_binding* across = GrannyNewMeshBinding(m_Mesh, m_Info->Skeletons[0], m_Info->Skeletons[2]);
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(GrannyGetMeshBindingFromBoneIndices(across)[0], 0);
    EXPECT_EQ(GrannyGetMeshBindingToBoneIndices(across)[0], 1);
    EXPECT_EQ(GrannyGetMeshBindingToBoneIndices(across)[1], 0);
    GrannyFreeMeshBinding(across);

    // "arm" is not a bone of the single-bone skeleton.
    EXPECT_EQ(GrannyNewMeshBinding(m_Mesh, m_Info->Skeletons[1], m_Info->Skeletons[1]), nullptr);
    EXPECT_EQ(GrannyNewMeshBinding(m_Mesh, m_Info->Skeletons[0], nullptr), nullptr);
}

} // namespace
