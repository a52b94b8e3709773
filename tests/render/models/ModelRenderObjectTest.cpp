// The model render object on the Direct3D 9 front with models and
// animations from the writer: the damage vector, the level choice and its
// fallback, animations kept across a level switch, stopping and re-timing
// animations, bone queries (a bone past the skeleton answers 0), bounds,
// and skinning into the manager's shared buffers.

#include "tests/render/models/ModelTestSupport.h"

#include "render/models/ModelRenderObject.h"

#include <cmath>
#include <cstring>

using namespace QuorTest;

namespace
{

// A skinned quad whose upper edge follows bone "tip"; the animation "lift"
// moves "tip" from (0, 0, 0) to (0, 2, 0) over one second.
std::vector<uint8> SkinnedModelFile()
{
    // The skeleton and the mesh are both made in their skinned form. They belong together: the
    // mesh's upper vertices need the bone "tip", which the skeleton must have.
    SGrannyFileDesc file;
    file.Materials = {"feather"};
    file.Skeletons.push_back(RootSkeleton(true));
    file.Meshes.push_back(QuadMesh("wing", 0.0f, {0}, {{0, 0, 2}}, true));
    file.Models.push_back({"bird", 0, {0}});
    return GrannyWriteFile(file);
}

std::vector<uint8> LiftAnimationFile(float duration = 1.0f)
{
    // The track is tied to the bone by the name "tip", so it moves the upper edge and leaves the
    // lower one at rest.
    return BoneMoveAnimationFile("lift", "tip", {0.0f, 2.0f, 0.0f}, duration);
}

// Helpers that bring objects and animations to the state the tests start from; choosing a level
// with ApplyLOD is left to each test.
class ModelRenderObjectTest : public ModelEngineFixture
{
protected:
    // A new, initialised object of the file's container.
    CModelRenderObject* Object(const char* name)
    {
        // The name need not belong to a file: the manager gives an object for a missing one as
        // well, and the level tests use that.
        CModelRenderObject* object = Manager()->CreateRenderObject(name);
        EXPECT_NE(object, nullptr);
        // Initialised as the manager does once a frame.
        Manager()->PreRender();
        return object;
    }
    // Writes the file before asking for it, and expects the animation to be finished on return, so
    // a test can play it at once.
    CModelAnimation* Animation(const std::string& name, const std::vector<uint8>& bytes)
    {
        Write(name, bytes);
        CModelAnimation* animation = Manager()->GetAnimation(name.c_str());
        EXPECT_TRUE(animation && animation->IsFinished());
        return animation;
    }
    // The engine counts in milliseconds, as do the starts and stops of animations, while the
    // animation runtime's clocks are in seconds.
    void SetTime(int32 ms) { m_Engine->m_TotalTime = ms; }
};

// Both vectors are checked at values whose results can be worked out by hand.
TEST_F(ModelRenderObjectTest, DamageAndColourVectors)
{
    Write("a_lod0.model", SimpleModelFile());
    CModelRenderObject* object = Object("a_lod0.model");
    const struct
    {
        uint8 damage;
        // Full damage raises three of the components from 0 to 1, while the second falls from 1 to
        // no less than 0.7.
        float expected[4];
    } cases[] = {{0, {0.0f, 1.0f, 0.0f, 0.0f}}, {255, {1.0f, 0.7f, 1.0f, 1.0f}}};
    for (const auto& c : cases) {
        object->SetDamage(c.damage);
        for (int32 k = 0; k < 4; ++k)
            EXPECT_NEAR(object->GetDamageVector()[k], c.expected[k], 1e-5f) << int(c.damage) << " " << k;
    }
    // The packed colour has alpha in its top byte, then red, green and blue, but the vector starts
    // with red and ends with alpha. So 0x80 = 128 becomes 128 / 255, about 0.502, in the last
    // component.
    object->SetColor(0x80FF0000u);
    EXPECT_NEAR(object->GetColourVector()[0], 1.0f, 1e-6f);
    EXPECT_EQ(object->GetColourVector()[1], 0.0f);
    EXPECT_NEAR(object->GetColourVector()[3], 128.0f / 255.0f, 1e-6f);
}

// ApplyLOD answers whether the object has a level to draw afterwards, not whether it got the level
// that was asked for.
TEST_F(ModelRenderObjectTest, TheLevelFallsBackToAFileThatExistsAndWithoutAnyNothingIsDrawn)
{
    Write("house_lod0.model", SimpleModelFile());
    CModelRenderObject* object = Object("house_lod0.model");
    ASSERT_TRUE(object->m_pContainer->IsLevelFinished(0));
    object->SetWantedLevel(2);
    EXPECT_EQ(object->ApplyLOD(), 1);
    // The level found is also written back as the wanted one, so the next call asks for level 0
    // directly.
    EXPECT_EQ(object->m_WantedLevel, 0) << "levels 2 and 1 have no file";
    EXPECT_EQ(object->GetCurrentLevel(), 0);
    EXPECT_EQ(object->ApplyLOD(), 1) << "the same level again";

    CModelRenderObject* missing = Object("nothing_lod0.model");
    missing->SetWantedLevel(1);
    EXPECT_EQ(missing->ApplyLOD(), 0);
    // Level -1 with a null model is the state of an object without any file. Updating and playing
    // must then refuse, with false and -1, and not reach for a model.
    EXPECT_EQ(missing->GetCurrentLevel(), -1);
    EXPECT_EQ(missing->GetCurrentModel(), nullptr);
    EXPECT_FALSE(missing->UpdateAnimationState());
    EXPECT_EQ(missing->PlayAnimation(nullptr, 0, 1, 1.0f, 0, -1), -1);

    CModelRenderObject* free = Manager()->CreateRenderObject("house_lod0.model");
    // The container is taken away by hand, before the object has a level. ApplyLOD has to check
    // for that and answer 0.
    free->m_pContainer = nullptr;
    EXPECT_EQ(free->ApplyLOD(), 0) << "no level set";
}

// One long sequence on a single object: the records set up first are changed by stops and new
// speeds, carried over to level 1 and then removed by time. The later numbers build on the earlier
// calls, so the order of the steps matters.
TEST_F(ModelRenderObjectTest, AnimationsAreStoppedRetimedAndKeptAcrossALevelSwitch)
{
    // Both levels come from the same bytes, so the bone "tip" exists in each and the animation can
    // bind on either.
    Write("bird_lod0.model", SkinnedModelFile());
    Write("bird_lod1.model", SkinnedModelFile());
    CModelAnimation* lift = Animation("lift.anim", LiftAnimationFile(1.0f));
    CModelRenderObject* object = Object("bird_lod0.model");
    ASSERT_EQ(object->ApplyLOD(), 1);
    ASSERT_EQ(object->GetCurrentLevel(), 0);

    // The arguments after the animation are start, loop count, speed, ease time and id. An id of
    // -1 takes the next number from the object's counter, giving 0 and 1 here, while 7 is used as
    // given. A loop count of 0 means endless.
    EXPECT_EQ(object->PlayAnimation(lift, 1000, 2, 1.0f, 166, -1), 0);
    EXPECT_EQ(object->PlayAnimation(lift, 3000, 0, 2.0f, 0, -1), 1);
    EXPECT_EQ(object->PlayAnimation(lift, 500, 1, 1.0f, 0, 7), 7);
    // The window starts at the earliest of the three starts, 1000, 3000 and 500, although that
    // animation was played last.
    EXPECT_EQ(object->m_WindowStart, 500);
    EXPECT_EQ(object->m_WindowEnd, CModelRenderObject::kOpenTime);

    // A stop, then a later one that changes nothing.
    EXPECT_EQ(object->StopAnimation(5000, 0, 0), 1);
    EXPECT_EQ(object->GetAnimations().at(0)->m_End, 5000);
    EXPECT_EQ(object->StopAnimation(6000, 0, 0), 1);
    EXPECT_EQ(object->GetAnimations().at(0)->m_End, 5000);
    // An id that is not playing answers 0. Here -1 is simply an unknown id, not a request for a
    // new or for every animation.
    EXPECT_EQ(object->StopAnimation(6000, 42, 0), 0);
    EXPECT_EQ(object->StopAnimation(6000, -1, 0), 0);

    // Re-timing: the end from the length, endless stays open.
    EXPECT_EQ(object->SetAnimationSpeed(0, 0.5f), 1);
    // At half speed the animation of 1000 ms takes 2000 ms, and two loops from 1000 end at 5000.
    EXPECT_EQ(object->GetAnimations().at(0)->m_End, 1000 + 2 * 2000);
    EXPECT_EQ(object->SetAnimationSpeed(1, 0.25f), 1);
    // With a loop count of 0 there is no total length to work an end from, so the new speed leaves
    // it open.
    EXPECT_EQ(object->GetAnimations().at(1)->m_End, CModelRenderObject::kOpenTime);
    // The stop first gives animation 7 a finite end, so the open end after speed 0 is the work of
    // SetAnimationSpeed. It also avoids a length divided by zero.
    EXPECT_EQ(object->StopAnimation(8000, 7, 0), 1);
    EXPECT_EQ(object->SetAnimationSpeed(7, 0.0f), 1);
    EXPECT_EQ(object->GetAnimations().at(7)->m_End, CModelRenderObject::kOpenTime) << "speed 0 never ends";
    EXPECT_EQ(object->SetAnimationSpeed(9, 1.0f), 0);

    // The switch to level 1 plays everything again with the same records.
    const std::map<uint32, GRANNY_ANIMATION_DATA> before = [&] {
        // The values are copied out because the records themselves may be replaced by the switch.
        // The controls are left out: afterwards it matters that each record has one, not that it
        // is the same.
        std::map<uint32, GRANNY_ANIMATION_DATA> copy;
        for (const auto& [id, record] : object->GetAnimations()) {
            GRANNY_ANIMATION_DATA& entry = copy[id];
            entry.m_Start = record->m_Start;
            entry.m_End = record->m_End;
            entry.m_LoopCount = record->m_LoopCount;
            entry.m_Speed = record->m_Speed;
            entry.m_EaseTime = record->m_EaseTime;
            entry.m_pAnimation = record->m_pAnimation;
        }
        return copy;
    }();
    // Finer levels load in the background.
    ASSERT_EQ(object->m_pContainer->LoadLevel(1), 1);
    // PreRender is called on each poll, so the manager's work for a frame goes on while the level
    // is loading.
    ASSERT_TRUE(WaitUntil([&] {
        Manager()->PreRender();
        return object->m_pContainer->IsLevelFinished(1);
    }));
    // The level is asked for once it is finished, so ApplyLOD can take it in this call.
    object->SetWantedLevel(1);
    ASSERT_EQ(object->ApplyLOD(), 1);
    ASSERT_EQ(object->GetCurrentLevel(), 1);
    ASSERT_EQ(object->GetAnimations().size(), before.size());
    for (const auto& [id, record] : object->GetAnimations()) {
        // The sizes are equal and at() fails for an unknown id, so together they show that the ids
        // are the same as before the switch.
        const GRANNY_ANIMATION_DATA& old = before.at(id);
        EXPECT_EQ(record->m_Start, old.m_Start) << id;
        EXPECT_EQ(record->m_End, old.m_End) << id;
        EXPECT_EQ(record->m_LoopCount, old.m_LoopCount) << id;
        EXPECT_EQ(record->m_Speed, old.m_Speed) << id;
        EXPECT_EQ(record->m_EaseTime, old.m_EaseTime) << id;
        EXPECT_EQ(record->m_pAnimation, old.m_pAnimation) << id;
        // The file has one model, so each record has one control on the new level. A null here
        // would mean that the animation was not started again.
        ASSERT_EQ(record->m_Controls.size(), 1u);
        EXPECT_NE(record->m_Controls[0], nullptr);
    }
    // The animation given id 7 did not move the counter, so the next number after 0 and 1 is 2,
    // also after the level switch.
    EXPECT_EQ(object->PlayAnimation(lift, 0, 1, 1.0f, 0, -1), 2) << "the counter goes on past its own ids";

    // Finished records leave at the frame's preparation; clearing drops the rest.
    SetTime(9000);
    EXPECT_TRUE(object->UpdateAnimationState());
    EXPECT_EQ(object->GetAnimations().count(0), 0u) << "ended at 5000";
    EXPECT_EQ(object->GetAnimations().count(7), 1u) << "open again at speed 0";
    EXPECT_EQ(object->GetAnimations().count(1), 1u);
    // The start of 0 belongs to the animation played last, with id 2; the others began at 500,
    // 1000 and 3000.
    EXPECT_EQ(object->m_WindowStart, 0) << "the earliest start left";
    object->ClearAnimations();
    EXPECT_TRUE(object->GetAnimations().empty());
    // With no animations left the start goes back to the open time, so that any start given later
    // is earlier.
    EXPECT_EQ(object->m_WindowStart, CModelRenderObject::kOpenTime);
}

// The controls are checked through the runtime's own clock and multiplier, without going through
// the engine's time.
TEST_F(ModelRenderObjectTest, TheEaseInAndTheEaseOutReachTheControls)
{
    Write("bird_lod0.model", SkinnedModelFile());
    CModelAnimation* lift = Animation("lift.anim", LiftAnimationFile(1.0f));
    CModelRenderObject* object = Object("bird_lod0.model");
    ASSERT_EQ(object->ApplyLOD(), 1);
    ASSERT_EQ(object->PlayAnimation(lift, 1000, 0, 1.0f, 166, -1), 0);
    // The pointer stays in use after the stop, which has to change this control's curve and not
    // put another in its place.
    granny_control* control = object->GetAnimations().at(0)->m_Controls.at(0);
    ASSERT_NE(control, nullptr);
    granny_model_instance* instance = object->GetInstances().at(0).m_pInstance;
    const struct
    {
        float seconds;
        float low;
        float high;
    } curve[] = {{1.0f, 0.0f, 0.001f}, {1.083f, 0.3f, 0.7f}, {1.166f, 0.999f, 1.0f}, {1.5f, 0.999f, 1.0f}};
    // The ease-in of 166 ms begins at 1.0 s, so 1.083 s is halfway and 1.166 s its end. The limits
    // at the halfway point are wide, since the curve need not be a straight line.
    for (const auto& point : curve) {
        GrannySetModelClock(instance, point.seconds);
        const float m = GrannyGetControlEaseCurveMultiplier(control);
        EXPECT_GE(m, point.low) << point.seconds;
        EXPECT_LE(m, point.high) << point.seconds;
    }
    // The ease-out starts from the multiplier of now and ends at the stop.
    GrannySetModelClock(instance, 1.083f);
    // Must be read before the stop, which sets a new curve. The ease-out begins 166 ms before the
    // stop, at 2000 - 166 = 1834 ms, and there it must still have this value, about a half and not
    // 1.
    const float now = GrannyGetControlEaseCurveMultiplier(control);
    ASSERT_EQ(object->StopAnimation(2000, 0, 166), 1);
    GrannySetModelClock(instance, 1.834f);
    EXPECT_NEAR(GrannyGetControlEaseCurveMultiplier(control), now, 1e-3f);
    GrannySetModelClock(instance, 2.0f);
    EXPECT_NEAR(GrannyGetControlEaseCurveMultiplier(control), 0.0f, 1e-3f);
}

// The same queries are made first without and then with an animation, because the bone's matrix
// comes from the rest pose in one case and from a sampled pose in the other.
TEST_F(ModelRenderObjectTest, BoneQueriesOfAStillAndAnAnimatedObjectAndABonePastTheSkeleton)
{
    Write("bird_lod0.model", SkinnedModelFile());
    CModelAnimation* lift = Animation("lift.anim", LiftAnimationFile(1.0f));
    CModelRenderObject* object = Object("bird_lod0.model");
    ASSERT_EQ(object->ApplyLOD(), 1);
    const float position[3] = {3.0f, 1.0f, -2.0f};
    // Half of a 90 degree turn about y goes into the sine and cosine.
    const float rotation[4] = {0.0f, std::sin(0.5f * D3DX_PI / 2), 0.0f, std::cos(0.5f * D3DX_PI / 2)};
    object->SetPosition(position);
    object->SetRotation(rotation);
    object->SetScale(2.0f);

    D3DXMATRIX out;
    // The bone comes first and the skeleton second. Bones 0 and 1 exist, so 2 is the first one
    // past the end.
    EXPECT_EQ(object->GetBoneMatrix(2, 0, out), 0) << "the skeleton has two bones";
    EXPECT_EQ(object->GetBoneMatrix(-1, 0, out), 0);
    EXPECT_EQ(object->GetBoneMatrix(0, 1, out), 0) << "one skeleton";

    // Still: the rest pose (every bone at the origin) in the world.
    ASSERT_EQ(object->GetBoneMatrix(1, 0, out), 1);
    D3DXMATRIX world;
    const D3DXQUATERNION q(rotation[0], rotation[1], rotation[2], rotation[3]);
    const D3DXVECTOR3 at(position[0], position[1], position[2]);
    // The expected matrix scales first, then turns and then moves; another order would also scale
    // the position.
    D3DXMatrixAffineTransformation(&world, 2.0f, nullptr, &q, &at);
    for (int32 r = 0; r < 4; ++r)
        for (int32 c = 0; c < 4; ++c)
            EXPECT_NEAR(out.m[r][c], world.m[r][c], 1e-5f) << r << c;
    float bonePosition[3];
    float orientation[4];
    // The indices stand the other way round than in GetBoneMatrix: skeleton 0, then bone 1.
    ASSERT_EQ(object->GetBoneTransform(bonePosition, 0, 1, orientation), 1);
    for (int32 k = 0; k < 3; ++k)
        EXPECT_NEAR(bonePosition[k], position[k], 1e-5f);
    // A quaternion and its negative are the same rotation. The sign is brought to a positive w, as
    // the expected one has, before the components are compared.
    const float sign = orientation[3] < 0.0f ? -1.0f : 1.0f;
    for (int32 k = 0; k < 4; ++k)
        EXPECT_NEAR(sign * orientation[k], rotation[k], 1e-5f) << k;

    // Animated at half the lift: the tip one unit up in the object's space.
    ASSERT_EQ(object->PlayAnimation(lift, 1000, 0, 1.0f, 0, -1), 0);
    SetTime(1500);
    // A new frame: the pose of the last bone query is not reused.
    ASSERT_TRUE(object->UpdateAnimationState());
    ASSERT_EQ(object->GetBoneMatrix(1, 0, out), 1);
    EXPECT_TRUE(object->GetState() & CModelRenderObject::kStateAnimated);
    D3DXVECTOR3 expected;
    const D3DXVECTOR3 lifted(0.0f, 1.0f, 0.0f);
    // The lift of 1 is doubled by the scale, is not affected by the turn about y, and is then
    // moved: the tip stands at (3, 1 + 2, -2).
    D3DXVec3TransformCoord(&expected, &lifted, &world);
    EXPECT_NEAR(out._41, expected.x, 1e-4f);
    EXPECT_NEAR(out._42, expected.y, 1e-4f);
    EXPECT_NEAR(out._43, expected.z, 1e-4f);
    EXPECT_EQ(object->GetBoneMatrix(7, 0, out), 0) << "past the skeleton while animated too";
}

// The radius starts at 1, so the 0 before any level is chosen was written by ComputeBounds.
TEST_F(ModelRenderObjectTest, BoundsOfAScaledTurnedObject)
{
    Write("a_lod0.model", SimpleModelFile());
    CModelRenderObject* object = Object("a_lod0.model");
    D3DXVECTOR3 centre;
    D3DXVECTOR3 extents;
    float radius = 1.0f;
    object->ComputeBounds(centre, extents, radius);
    EXPECT_EQ(radius, 0.0f) << "no level yet: the position";
    ASSERT_EQ(object->ApplyLOD(), 1);
    const CModelObject* model = object->GetCurrentModel();
    const float position[3] = {10.0f, 0.0f, 5.0f};
    // A quarter turn about y: model x becomes world -z.
    const float rotation[4] = {0.0f, std::sin(D3DX_PI / 4), 0.0f, std::cos(D3DX_PI / 4)};
    object->SetPosition(position);
    object->SetRotation(rotation);
    object->SetScale(3.0f);
    object->ComputeBounds(centre, extents, radius);
    // The turn takes model z to world x and model x to world -z, each scaled by 3 before the
    // position is added.
    EXPECT_NEAR(centre.x, 10.0f + 3.0f * model->m_Center.z, 1e-4f);
    EXPECT_NEAR(centre.y, 3.0f * model->m_Center.y, 1e-4f);
    EXPECT_NEAR(centre.z, 5.0f - 3.0f * model->m_Center.x, 1e-4f);
    // The extents swap x and z in the same way but lose the sign, since a half size cannot be
    // negative.
    EXPECT_NEAR(extents.x, 3.0f * model->m_HalfExtents.z, 1e-4f);
    EXPECT_NEAR(extents.y, 3.0f * model->m_HalfExtents.y, 1e-4f);
    EXPECT_NEAR(extents.z, 3.0f * model->m_HalfExtents.x, 1e-4f);
    EXPECT_NEAR(radius, 3.0f * model->m_Radius, 1e-5f);
}

// The steps have a fixed order: the counts are reset, each object updates its pose and takes its
// range, the buffers are locked, both objects write, and the buffers are unlocked before they are
// read.
TEST_F(ModelRenderObjectTest, TheBirdIsSkinnedIntoTheSharedBufferInWorldSpace)
{
    Write("bird_lod0.model", SkinnedModelFile());
    CModelAnimation* lift = Animation("lift.anim", LiftAnimationFile(1.0f));
    CModelRenderObject* first = Object("bird_lod0.model");
    CModelRenderObject* second = Object("bird_lod0.model");
    const float position[3] = {3.0f, 0.0f, 0.0f};
    // Both birds get the same position and animation, so the same four corners are expected from
    // each and any difference comes from the buffer ranges.
    for (CModelRenderObject* object : {first, second}) {
        ASSERT_EQ(object->ApplyLOD(), 1);
        object->SetPosition(position);
        ASSERT_EQ(object->PlayAnimation(lift, 1000, 0, 1.0f, 0, -1), 0);
    }
    SetTime(1250);
    // Counting starts again at 0 here, which is why the first object's range can be expected to
    // begin there.
    Manager()->ResetSkinnedVertexCounts();
    for (CModelRenderObject* object : {first, second}) {
        ASSERT_TRUE(object->UpdateAnimationState());
        ASSERT_TRUE(object->GetState() & CModelRenderObject::kStateAnimated);
        ASSERT_EQ(object->AllocateDeformSlots(), 1);
        ASSERT_TRUE(object->IsMeshSkinned(0));
    }
    ASSERT_NE(first->GetDeformSlots(), nullptr);
    EXPECT_EQ(first->GetDeformSlots()[0].m_FirstVertex, 0u);
    // The first bird takes vertices 0 to 3, so the second begins at 4 in the same buffer and does
    // not overwrite it.
    EXPECT_EQ(second->GetDeformSlots()[0].m_FirstVertex, 4u) << "consecutive ranges";
    EXPECT_EQ(first->GetDeformSlots()[0].m_pBuffer, second->GetDeformSlots()[0].m_pBuffer);
    Manager()->LockSkinnedVertexBuffers();
    first->Execute(0);
    second->Execute(0);
    Manager()->UnlockSkinnedVertexBuffers();

    const SKINNED_VERTEX_BUFFER* entry = first->GetDeformSlots()[0].m_pBuffer;
    const std::vector<uint8> bytes = ReadVertexBuffer(entry->m_pBuffer);
    // The buffer is shared and may be larger than the two birds need, so it is checked for at
    // least eight vertices.
    ASSERT_GE(bytes.size(), size_t(8) * entry->m_VertexSize);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int32 v = 0; v < 8; ++v) {
        float xyz[3];
        std::memcpy(xyz, bytes.data() + size_t(v) * entry->m_VertexSize, sizeof(xyz));
        // Vertices 0 to 3 are the first bird's and 4 to 7 the second's, both in the order of the
        // corners above.
        const float* corner = corners[v % 4];
        // The upper edge follows the tip, lifted by a quarter of two units.
        const float lift = corner[1] > 0.5f ? 0.5f : 0.0f;
        // The object's x of 3 is already in the written vertex. A world matrix with the position
        // in it would move the bird a second time.
        EXPECT_NEAR(xyz[0], corner[0] + 3.0f, 1e-4f) << v;
        EXPECT_NEAR(xyz[1], corner[1] + lift, 1e-4f) << v;
        EXPECT_NEAR(xyz[2], 0.0f, 1e-4f) << v;
    }
    // Skinned meshes draw with identity matrices: their vertices are in world space.
    ASSERT_EQ(first->GetMeshMatrices().size(), 1u);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&first->GetMeshMatrices()[0].m_World));
}

// No animation is played, so the mesh is drawn from its own buffer and the object's position has
// to reach it through the matrix.
TEST_F(ModelRenderObjectTest, ARigidMeshFollowsItsBoneAndAStillOneTheObject)
{
    Write("box_lod0.model", SimpleModelFile());
    CModelRenderObject* object = Object("box_lod0.model");
    ASSERT_EQ(object->ApplyLOD(), 1);
    const float position[3] = {1.0f, 2.0f, 3.0f};
    object->SetPosition(position);
    // The update also succeeds without animations; the cleared animated flag tells the still
    // object apart.
    ASSERT_TRUE(object->UpdateAnimationState());
    EXPECT_FALSE(object->GetState() & CModelRenderObject::kStateAnimated);
    EXPECT_FALSE(object->IsMeshSkinned(0));
    object->UpdateMeshMatrices();
    ASSERT_EQ(object->GetMeshMatrices().size(), 1u);
    // D3DX matrices keep the translation in the fourth row, so _41 and _43 are the x and z of the
    // position. The inverse moves back, which gives -2 for y.
    EXPECT_EQ(object->GetMeshMatrices()[0].m_World._41, 1.0f);
    EXPECT_EQ(object->GetMeshMatrices()[0].m_World._43, 3.0f);
    EXPECT_EQ(object->GetMeshMatrices()[0].m_Inverse._42, -2.0f);
    EXPECT_FALSE(object->GetState() & CModelRenderObject::kStateOnMarkedTile) << "no terrain";
}

} // namespace
