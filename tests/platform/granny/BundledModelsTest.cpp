// The bundled models and animations as the engine relies on them: every file
// reads, every mesh has the rigid layout "p3n3g3b3c4t2" (skinned meshes add
// the bone members) with bone bindings and outward triangles, the warehouse
// has three detail levels, and the bird flies with a looping wing beat.

#include "GrannyTestFiles.h"

#include "platform/D3DXMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

namespace
{

using namespace GrannyTest;

// A file that cannot be opened gives an empty byte vector here rather than an error, so callers
// assert on the returned CFile before they use it. The extra parentheses round the first iterator
// keep the line from being parsed as a function declaration.
CFile ReadBundled(const std::string& path)
{
    std::ifstream in(std::string(QUOR_GAME_DIR) + "/" + path, std::ios::binary);
    const std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Read(bytes);
}

// Paths are relative to QUOR_GAME_DIR. A model added here must meet the whole layout test; one
// with "bird" in its path is let off the single-bone, rigid and bounding-box checks at the end of
// it.
const char* const MODELS[] = {
    "data/graphics/buildings/warehouse_01_lod0.model", "data/graphics/buildings/warehouse_01_lod1.model",
    "data/graphics/buildings/warehouse_01_lod2.model", "data/graphics/buildings/peasant_house_01.model",
    "data/graphics/buildings/peasant_house_02.model",  "data/graphics/buildings/wheat_farm_01.model",
    "data/graphics/buildings/iron_smelter_01.model",   "data/graphics/nature/rock_01.model",
    "data/graphics/nature/rock_02.model",              "data/graphics/nature/tree_01.model",
    "data/graphics/nature/tree_02.model",              "data/graphics/units/waypost_01.model",
    "data/graphics/units/bird_01.model",
};

// Adds up all meshes of the file, at three indices a triangle.
int32 Triangles(const granny_file_info& info)
{
    int32 count = 0;
    for (int32 m = 0; m < info.MeshCount; ++m)
        count += GrannyGetMeshIndexCount(info.Meshes[m]) / 3;
    return count;
}

// Relies on Position being the first member of the vertex, at offset 0. The stride comes from the
// mesh's own type, so it works with and without the bone members. The index is not checked against
// the vertex count. Copying the bytes out avoids reading floats through a byte pointer.
D3DXVECTOR3 PositionOf(const granny_mesh* mesh, uint32 index)
{
    const uint8* vertex = static_cast<const uint8*>(GrannyGetMeshVertices(mesh)) +
                          size_t(index) * size_t(GrannyGetTotalObjectSize(GrannyGetMeshVertexType(mesh)));
    float p[3];
    std::memcpy(p, vertex, sizeof(p));
    return D3DXVECTOR3(p);
}

TEST(BundledModelsTest, EveryModelReadsWithTheEnginesLayoutBindingsAndOutwardTriangles)
{
    // The order fixes the byte offsets used further down: position 0, normal 12, tangent 24,
    // binormal 36, colour 48, texture coordinates 64, and 72 in all.
    const std::vector<SGrannyMemberDesc> rigid = {
        {GrannyReal32Member, "Position", 3},      {GrannyReal32Member, "Normal", 3},
        {GrannyReal32Member, "Tangent", 3},       {GrannyReal32Member, "Binormal", 3},
        {GrannyReal32Member, "DiffuseColor0", 4}, {GrannyReal32Member, "TextureCoordinates0", 2}};
    for (const char* path : MODELS) {
        CFile file = ReadBundled(path);
        ASSERT_TRUE(file) << path;
        const granny_file_info& info = *GrannyGetFileInfo(file.get());
        ASSERT_EQ(info.ModelCount, 1) << path;
        ASSERT_GE(info.MeshCount, 1) << path;
        // The limit is for the whole model, summed over its meshes.
        EXPECT_LT(Triangles(info), 400) << path;
        const granny_model& model = *info.Models[0];
        ASSERT_NE(model.Skeleton, nullptr) << path;
        // A parent of -1 marks a root, and the first bone has to be one.
        EXPECT_EQ(model.Skeleton->Bones[0].ParentIndex, -1) << path;
        for (int32 m = 0; m < info.MeshCount; ++m) {
            const granny_mesh* mesh = info.Meshes[m];
            std::vector<SGrannyMemberDesc> layout;
            bool boneMembers = false;
            // The member list has no count; an entry whose Type is zero ends it.
            for (const granny_data_type_definition* member = GrannyGetMeshVertexType(mesh); member->Type; ++member) {
                const std::string name = member->Name;
                // The bone members are checked on the spot and left out of the layout, so rigid
                // and skinned meshes can be compared with the same list. They also set the vertex
                // size expected below.
                if (name == "BoneWeights" || name == "BoneIndices") {
                    EXPECT_EQ(member->Type, GrannyUInt8Member) << path;
                    EXPECT_EQ(member->ArrayWidth, 4) << path;
                    boneMembers = true;
                    continue;
                }
                layout.push_back({member->Type, name, member->ArrayWidth});
            }
            // Has to stop the test on a mismatch, because the loop after it indexes both lists by
            // the same counter.
            ASSERT_EQ(layout.size(), rigid.size()) << path;
            for (size_t i = 0; i < rigid.size(); ++i) {
                EXPECT_EQ(layout[i].Name, rigid[i].Name) << path;
                EXPECT_EQ(layout[i].Type, rigid[i].Type) << path;
                EXPECT_EQ(layout[i].Width, rigid[i].Width) << path;
            }
            // 18 floats (the engine packs the colour, which makes its 60 bytes)
            // and the two bone members' 4 bytes each.
            EXPECT_EQ(GrannyGetTotalObjectSize(GrannyGetMeshVertexType(mesh)), boneMembers ? 80 : 72) << path;

            // At least one binding is required here, which is what lets the box test further down
            // use BoneBindings[0] unchecked.
            ASSERT_GE(mesh->BoneBindingCount, 1) << path;
            for (int32 b = 0; b < mesh->BoneBindingCount; ++b)
                for (int32 c = 0; c < 3; ++c)
                    EXPECT_LE(mesh->BoneBindings[b].OBBMin[c], mesh->BoneBindings[b].OBBMax[c]) << path;
            ASSERT_GE(mesh->TriangleGroupCount, 1) << path;
            // The groups' triangle counts must add up to the whole index buffer, so a group that
            // is missing or too long shows up as a different sum.
            int32 grouped = 0;
            for (int32 g = 0; g < mesh->TriangleGroupCount; ++g)
                grouped += mesh->TriangleGroups[g].TriCount;
            EXPECT_EQ(grouped * 3, GrannyGetMeshIndexCount(mesh)) << path;

            // Colours in 0 to 1, and every triangle facing out along its
            // vertices' normals, as the engine's ray test counts them.
            const int32 stride = GrannyGetTotalObjectSize(GrannyGetMeshVertexType(mesh));
            const uint8* vertices = static_cast<const uint8*>(GrannyGetMeshVertices(mesh));
            for (int32 v = 0; v < mesh->VertexCount; ++v) {
                float colour[4];
                // 48 is the offset of the colour: four members of three floats, 12 bytes each,
                // come before it.
                std::memcpy(colour, vertices + size_t(v) * size_t(stride) + 48, sizeof(colour));
                for (float c : colour) {
                    EXPECT_GE(c, 0.0f) << path;
                    EXPECT_LE(c, 1.0f) << path;
                }
            }
            std::vector<uint32> indices(size_t(mesh->IndexCount));
            // Asks for 4-byte indices to match the uint32 elements, whatever width the mesh
            // stores.
            ASSERT_TRUE(GrannyCopyMeshIndices(mesh, 4, indices.data()));
            for (size_t t = 0; t < indices.size(); t += 3) {
                // The cross product of the two edges from a points to the side from which a, b, c
                // run counter-clockwise in right-handed axes: (1, 0, 0) and (0, 1, 0) give (0, 0,
                // 1). It must agree with the normal of the first corner, at offset 12. The
                // comparison is strict, so a triangle without area, whose product is zero, fails
                // too.
                const D3DXVECTOR3 a = PositionOf(mesh, indices[t]), b = PositionOf(mesh, indices[t + 1]),
                                  c = PositionOf(mesh, indices[t + 2]);
                D3DXVECTOR3 ab = b - a, ac = c - a, face;
                D3DXVec3Cross(&face, &ab, &ac);
                float normal[3];
                std::memcpy(normal, vertices + size_t(indices[t]) * size_t(stride) + 12, sizeof(normal));
                const D3DXVECTOR3 n(normal);
                EXPECT_GT(D3DXVec3Dot(&face, &n), 0.0f) << path << " triangle " << t / 3;
            }
        }
        // The bird is the one skinned model in the list, so what follows holds for the others: one
        // bone and rigid meshes.
        if (std::string(path).find("bird") == std::string::npos) {
            EXPECT_EQ(model.Skeleton->BoneCount, 1) << path;
            // The root rests at the origin, so its binding box holds the
            // vertices as they are.
            for (int32 m = 0; m < info.MeshCount; ++m) {
                const granny_mesh* mesh = info.Meshes[m];
                EXPECT_TRUE(GrannyMeshIsRigid(mesh)) << path;
                const granny_bone_binding& box = mesh->BoneBindings[0];
                for (int32 v = 0; v < mesh->VertexCount; ++v) {
                    const D3DXVECTOR3 p = PositionOf(mesh, uint32(v));
                    // Steps through x, y and z as neighbouring floats. The bounds are compared
                    // without a tolerance, so the stored box must contain each vertex exactly.
                    for (int32 c = 0; c < 3; ++c) {
                        EXPECT_GE((&p.x)[c], box.OBBMin[c]) << path;
                        EXPECT_LE((&p.x)[c], box.OBBMax[c]) << path;
                    }
                }
            }
        }
    }
}

TEST(BundledModelsTest, TheWarehouseHasThreeLevelsOfRisingDetail)
{
    // Starting from 0 makes the first level prove that it has triangles at all. Each later level
    // must then have strictly more than the one before, so lod0 is the coarsest and lod2 the
    // finest.
    int32 previous = 0;
    for (int32 level = 0; level < 3; ++level) {
        CFile file = ReadBundled("data/graphics/buildings/warehouse_01_lod" + std::to_string(level) + ".model");
        ASSERT_TRUE(file) << level;
        const int32 triangles = Triangles(*GrannyGetFileInfo(file.get()));
        EXPECT_GT(triangles, previous) << level;
        previous = triangles;
    }
}

TEST(BundledModelsTest, TheBirdIsSkinnedAndItsWingBeatLoops)
{
    // The info, mesh and skeleton below point into this file's data, so bird has to stay alive
    // until the end of the test.
    CFile bird = ReadBundled("data/graphics/units/bird_01.model");
    ASSERT_TRUE(bird);
    const granny_file_info& info = *GrannyGetFileInfo(bird.get());
    const granny_mesh* mesh = info.Meshes[0];
    EXPECT_FALSE(GrannyMeshIsRigid(mesh));
    const granny_skeleton* skeleton = info.Models[0]->Skeleton;
    // The animation finds its bones by name, so these names have to match between model and
    // animation file.
    for (const char* bone : {"body", "wing_left", "wing_right"})
        EXPECT_TRUE(GrannyFindBoneByName(skeleton, bone, nullptr)) << bone;
    // The bird's skeleton serves as both source and target here. The binding is needed just for
    // its bone count and is freed straight away.
    granny_mesh_binding* binding = GrannyNewMeshBinding(mesh, skeleton, skeleton);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(GrannyGetMeshBindingBoneCount(binding), 3);
    GrannyFreeMeshBinding(binding);

    CFile fly = ReadBundled("data/graphics/units/bird_01_fly.anim");
    ASSERT_TRUE(fly);
    const granny_file_info& flyInfo = *GrannyGetFileInfo(fly.get());
    ASSERT_EQ(flyInfo.AnimationCount, 1);
    const granny_animation& beat = *flyInfo.Animations[0];
    EXPECT_GT(beat.Duration, 0.0f);
    // Each track must name a bone of the bird, since a track that matches none would move nothing.
    for (int32 t = 0; t < beat.TrackCount; ++t) {
        const granny_track& track = beat.Tracks[t];
        EXPECT_TRUE(GrannyFindBoneByName(skeleton, track.BoneName, nullptr)) << track.BoneName;
        // Both kinds of keys count together, so one orientation key and one position key are
        // enough.
        ASSERT_GE(track.OrientationKeyCount + track.PositionKeyCount, 2) << track.BoneName;
        if (track.OrientationKeyCount) {
            // The keys have to span the animation exactly, from 0 to its duration, and end on the
            // value they began with, or the pose would jump at the loop point. The comparison is
            // per component: a negated quaternion is the same rotation but would fail here.
            const granny_orientation_key& first = track.OrientationKeys[0];
            const granny_orientation_key& last = track.OrientationKeys[track.OrientationKeyCount - 1];
            EXPECT_EQ(first.Time, 0.0f);
            EXPECT_EQ(last.Time, beat.Duration);
            for (int32 c = 0; c < 4; ++c)
                EXPECT_EQ(first.Value[c], last.Value[c]) << track.BoneName;
        }
    }

    // Played looping on the bird, the wings beat: the wing tip moves
    // between two clock times half a beat apart and comes back after one.
    granny_model_instance* instance = GrannyInstantiateModel(info.Models[0]);
    granny_world_pose* pose = GrannyNewWorldPose(skeleton->BoneCount);
    granny_control* control = GrannyPlayControlledAnimation(0.0f, &beat, instance);
    // A loop count of zero repeats without end, which the sample taken three durations later
    // depends on.
    GrannySetControlLoopCount(control, 0);
    int32 wing = -1;
    ASSERT_TRUE(GrannyFindBoneByName(skeleton, "wing_left", &wing));
    // The clock must be set before sampling, as the pose is computed for the instance's current
    // time. Element 1 of the wing's matrix is an off-diagonal rotation term, so it changes as the
    // wing turns.
    auto wingTurn = [&](float clock) {
        GrannySetModelClock(instance, clock);
        GrannySampleModelAnimationsAccelerated(instance, skeleton->BoneCount, nullptr, nullptr, pose);
        return GrannyGetWorldPose4x4(pose, wing)[1];
    };
    const float start = wingTurn(0.1f);
    EXPECT_GT(std::fabs(wingTurn(0.1f + beat.Duration / 2) - start), 0.1f);
    // Three whole durations later the wing must be back at the same point of the beat. The small
    // tolerance allows for float rounding in the longer clock time.
    EXPECT_NEAR(wingTurn(0.1f + beat.Duration * 3), start, 1e-4f);
    // The control is freed before the instance it plays on.
    GrannyFreeControl(control);
    GrannyFreeWorldPose(pose);
    GrannyFreeModelInstance(instance);

    // The glide file holds two animations of different lengths.
    CFile glide = ReadBundled("data/graphics/units/bird_01_glide.anim");
    ASSERT_TRUE(glide);
    const granny_file_info& glideInfo = *GrannyGetFileInfo(glide.get());
    // Stops on another count, because the next line reads the second animation.
    ASSERT_EQ(glideInfo.AnimationCount, 2);
    EXPECT_NE(glideInfo.Animations[0]->Duration, glideInfo.Animations[1]->Duration);
}

} // namespace
