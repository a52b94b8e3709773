#include "engine/base/Geometry3D.h"
#include "render/core/RenderObjects.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace QuorTest;

namespace
{
// A transform that counts its calls and answers as told; as an orientation
// it moves, turns and scales the state in the state's own space.
class CTestTransform : public TTypedConfig<CONFIG_ORIENTATION_TRANSFORM, CTransformConfig>
{
public:
    int32 ApplyTransform(CRenderObjectState& state) override
    {
        ++m_Calls;
        if (!ConditionHolds(state))
            return m_Answer;
        D3DXMATRIX rotation;
        const D3DXQUATERNION current(state.m_Rotation[0], state.m_Rotation[1], state.m_Rotation[2], state.m_Rotation[3]);
        D3DXMatrixRotationQuaternion(&rotation, &current);
        const D3DXVECTOR3 move(m_Move[0], m_Move[1], m_Move[2]);
        D3DXVECTOR3 moved;
        D3DXVec3TransformNormal(&moved, &move, &rotation);
        for (int32 i = 0; i < 3; ++i)
            state.m_Position[i] += (&moved.x)[i] * state.m_Scale;
        D3DXQUATERNION turned;
        D3DXQuaternionMultiply(&turned, &m_Turn, &current);
        state.m_Rotation[0] = turned.x;
        state.m_Rotation[1] = turned.y;
        state.m_Rotation[2] = turned.z;
        state.m_Rotation[3] = turned.w;
        state.m_Scale *= m_Scale;
        return m_Answer;
    }

    int32 m_Calls = 0;
    int32 m_Answer = 1;
    float m_Move[3] = {0.0f, 0.0f, 0.0f};
    D3DXQUATERNION m_Turn {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;
};

struct STransformWorld
{
    STransformWorld()
    {
        world.folder.Write("node.cfg", RootFile(List("m_Models", ConfigChild("MODEL", List("m_Transformer",
                                                                                            ConfigChild("VISIBILITY_TRANSFORM") +
                                                                                                ConfigChild("TRANSFORM"))))));
        root = world.manager->CreateConfig("node.cfg");
        node = root ? dynamic_cast<CConfigTransform*>(root->GetChild(0, CONFIG_MODEL)) : nullptr;
    }
    ~STransformWorld()
    {
        // The doubles are the test's, not the pools'.
        if (node)
            node->m_Transformers = saved;
        world.manager->ReleaseConfig(root);
    }
    // The node's transforms replaced by the doubles.
    void UseDoubles(std::initializer_list<CTestTransform*> doubles)
    {
        saved = node->m_Transformers;
        node->m_Transformers.assign(doubles.begin(), doubles.end());
        for (CTestTransform* transform : doubles)
            transform->m_pData = node->m_pData->HasTransformer()
                                     ? static_cast<CConfigTransformData*>(node->m_pData)->m_Transformer[0]
                                     : nullptr;
    }

    SConfigWorld world;
    CRootConfig* root = nullptr;
    CConfigTransform* node = nullptr;
    std::vector<CConfig*> saved;
};

CTransformConfigData* TransformData(CConfig* transform)
{
    return static_cast<CTransformConfigData*>(transform->m_pData);
}
} // namespace

TEST(TransformBase, ConditionsLetTheTransformAct)
{
    STransformWorld w;
    ASSERT_TRUE(w.node);
    auto* transform = static_cast<CTransformConfig*>(w.node->m_Transformers[0]);
    struct SCase
    {
        uint32 m_Mask;
        uint32 m_Bits;
        int32 m_Acts;
    };
    const SCase cases[] = {{0, 0, 1}, {0, 0xFFFFFFFF, 1}, {6, 2, 1}, {6, 4, 1}, {6, 1, 0}, {6, 0, 0}, {6, 7, 1}};
    for (const SCase& c : cases) {
        TransformData(transform)->m_Conditions = c.m_Mask;
        CRenderObjectState state;
        state.m_Conditions = c.m_Bits;
        EXPECT_EQ(transform->ApplyTransform(state), c.m_Acts) << c.m_Mask << " with " << c.m_Bits;
    }
}

TEST(TransformBase, ApplyTransformersFollowsItsFlagsAndTheEngineSwitches)
{
    struct SCase
    {
        const char* m_Name;
        uint32 m_LocalFlags;
        int32 m_Activations;
        bool m_KeepColor;
        bool m_Inactive;
        bool m_Tolerate;
        uint32 m_Switches;
        uint32 m_Colour;
        uint32 m_Flags;
        int32 m_Result;
        int32 m_SecondCalls;
        uint32 m_ColourAfter;
        uint32 m_FlagsAfter;
    };
    const SCase cases[] = {
        {"a refusing first transform skips the node", 0, 0, false, false, false, 0, 0x80123456, 0, 0, 0, 0x80123456, 0},
        {"switch bit 0: both run and the node is drawn", 0, 0, false, true, true, 1, 0x80123456, 0, 1, 1, 0x80FFFFFF, 0},
        {"bits 0 and 1: drawn opaque blue", 0, 0, false, true, true, 3, 0x80123456, 0x4, 1, 1, 0xFF0000FF,
         0x80000004},
        {"hidden", CConfig::kHidden, 0, false, true, true, 3, 0x80123456, 0, 0, 0, 0x80123456, 0},
        {"sequence driven and off", CConfig::kSequenceDriven, 0, false, false, true, 0, 0x80123456, 0, 0, 0,
         0x80123456, 0},
        {"sequence driven and off, updated anyway and painted", CConfig::kSequenceDriven, 0, false, true, true, 2,
         0x80123456, 0, 1, 1, 0xFF0000FF, 0x80000000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        STransformWorld w;
        ASSERT_TRUE(w.node);
        CTestTransform first;
        CTestTransform second;
        w.UseDoubles({&first, &second});
        first.m_Answer = 0;
        w.world.engine.m_ConfigDebugSwitches = c.m_Switches;
        w.node->m_Flags = c.m_LocalFlags;
        w.node->m_ActivationCount = c.m_Activations;
        CRenderObjectState state;
        state.m_Colour = c.m_Colour;
        state.m_RenderFlags = c.m_Flags;
        EXPECT_EQ(w.node->ApplyTransformers(state, c.m_KeepColor, c.m_Inactive, c.m_Tolerate), c.m_Result);
        EXPECT_EQ(second.m_Calls, c.m_SecondCalls);
        EXPECT_EQ(state.m_Colour, c.m_ColourAfter);
        EXPECT_EQ(state.m_RenderFlags, c.m_FlagsAfter);
    }
}

TEST(TransformBase, TheColourTurnsWhiteUnlessKeptOrWritten)
{
    struct SCase
    {
        bool m_Keep;
        uint32 m_Flags;
        uint32 m_After;
    };
    const SCase cases[] = {{false, 0, 0x80FFFFFF}, {true, 0, 0x80123456}, {false, 0x80000000, 0x80123456}};
    for (const SCase& c : cases) {
        STransformWorld w;
        ASSERT_TRUE(w.node);
        CRenderObjectState state;
        state.m_Colour = 0x80123456;
        state.m_RenderFlags = c.m_Flags;
        EXPECT_EQ(w.node->ApplyTransformers(state, c.m_Keep, false, false), 1);
        EXPECT_EQ(state.m_Colour, c.m_After) << c.m_Keep << " " << c.m_Flags;
    }
}

TEST(TransformBase, EditingKeepsDataAndRuntimeListsTogether)
{
    STransformWorld w;
    ASSERT_TRUE(w.node);
    auto* data = static_cast<CConfigTransformData*>(w.node->m_pData);
    ASSERT_TRUE(CConfigTransform::AddTransformer(w.node, CONFIG_COLOR_TRANSFORM));
    ASSERT_EQ(data->m_Transformer.size(), 3u);
    ASSERT_EQ(w.node->m_Transformers.size(), 3u);
    EXPECT_EQ(data->m_Transformer[2]->m_Index, 2);
    EXPECT_EQ(w.node->m_Transformers[2]->m_pData, data->m_Transformer[2]);
    EXPECT_FALSE(CConfigTransform::AddTransformer(w.node, 99));

    const std::vector<CZQ3DConfigData*> dataBefore = data->m_Transformer;
    const std::vector<CConfig*> nodesBefore = w.node->m_Transformers;
    EXPECT_FALSE(CConfigTransform::SwapTransformers(0, 3, w.node)) << "an index equal to the length";
    EXPECT_EQ(data->m_Transformer, dataBefore);
    EXPECT_EQ(w.node->m_Transformers, nodesBefore);

    ASSERT_TRUE(CConfigTransform::SwapTransformers(0, 2, w.node));
    EXPECT_EQ(data->m_Transformer[0], dataBefore[2]);
    EXPECT_EQ(w.node->m_Transformers[0], nodesBefore[2]);
    EXPECT_EQ(data->m_Transformer[0]->m_Index, 0);
    EXPECT_EQ(data->m_Transformer[2]->m_Index, 2);

    EXPECT_FALSE(CConfigTransform::RemoveTransformer(w.node, 3));
    const uint32 freeColours = w.world.manager->GetPool<CColorTransformConfigData>().GetFreeCount();
    ASSERT_TRUE(CConfigTransform::RemoveTransformer(w.node, 0));
    EXPECT_EQ(w.world.manager->GetPool<CColorTransformConfigData>().GetFreeCount(), freeColours + 1);
    ASSERT_EQ(data->m_Transformer.size(), 2u);
    EXPECT_EQ(w.node->m_Transformers.size(), 2u);
    EXPECT_EQ(w.node->m_Transformers.capacity(), 2u);
    EXPECT_EQ(data->m_Transformer[0]->m_Index, 0);
    EXPECT_EQ(data->m_Transformer[1]->m_Index, 1);
    EXPECT_EQ(w.node->m_Transformers[1]->m_pData, data->m_Transformer[1]);
}

TEST(TransformBase, PointsGoToLocalSpaceAndBack)
{
    STransformWorld w;
    ASSERT_TRUE(w.node);
    CTestTransform outer;
    CTestTransform inner;
    outer.m_Move[0] = 10.0f;
    outer.m_Move[2] = -4.0f;
    outer.m_Turn = D3DXQUATERNION(0.0f, std::sin(0.4f), 0.0f, std::cos(0.4f));
    outer.m_Scale = 2.0f;
    inner.m_Move[1] = 3.0f;
    inner.m_Turn = D3DXQUATERNION(std::sin(0.25f), 0.0f, 0.0f, std::cos(0.25f));
    w.UseDoubles({&outer, &inner});

    float point[3] = {1.5f, -2.0f, 7.0f};
    CConfigTransform::WorldToLocal(w.node, point, false);
    CConfigTransform::LocalToWorld(point, w.node);
    EXPECT_NEAR(point[0], 1.5f, 1e-4);
    EXPECT_NEAR(point[1], -2.0f, 1e-4);
    EXPECT_NEAR(point[2], 7.0f, 1e-4);

    // The local origin lands where the two placements put it.
    float origin[3] = {0.0f, 0.0f, 0.0f};
    CConfigTransform::LocalToWorld(origin, w.node);
    EXPECT_NEAR(origin[0], 10.0f, 1e-4);
    EXPECT_NEAR(origin[1], 6.0f, 1e-4) << "the inner move, scaled by the outer scale";
    EXPECT_NEAR(origin[2], -4.0f, 1e-4);

    // A direction is not moved by the position.
    outer.m_Turn = inner.m_Turn = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    outer.m_Scale = 1.0f;
    float direction[3] = {0.0f, 0.0f, 1.0f};
    CConfigTransform::WorldToLocal(w.node, direction, true);
    EXPECT_FLOAT_EQ(direction[0], 0.0f);
    EXPECT_FLOAT_EQ(direction[1], 0.0f);
    EXPECT_FLOAT_EQ(direction[2], 1.0f);

    // A hidden node applies nothing.
    w.node->m_Flags = CConfig::kHidden;
    float hidden[3] = {1.0f, 2.0f, 3.0f};
    CConfigTransform::LocalToWorld(hidden, w.node);
    EXPECT_FLOAT_EQ(hidden[0], 1.0f);
    EXPECT_FLOAT_EQ(hidden[2], 3.0f);
}

TEST(TransformBase, ConditionsAndTypeAreProperties)
{
    SConfigWorld world;
    world.folder.Write("cond.cfg", RootFile(List("m_Models", ConfigChild("MODEL", List("m_Transformer",
                                                                                        ConfigChild("DAMAGE_TRANSFORM",
                                                                                                    "<m_Conditions>6</m_Conditions>"))))));
    CRootConfig* root = world.manager->CreateConfig("cond.cfg");
    ASSERT_TRUE(root);
    auto* model = static_cast<CConfigTransform*>(root->GetChild(0, CONFIG_MODEL));
    ASSERT_EQ(model->m_Transformers.size(), 1u);
    CConfig* transform = model->m_Transformers[0];
    uint32 size = 0;
    const uint8* value = nullptr;
    uint32 word = 0;
    ASSERT_TRUE(transform->GetProperty(52, size, value));
    std::memcpy(&word, value, 4);
    EXPECT_EQ(word, 6u);
    ASSERT_TRUE(transform->GetProperty(51, size, value));
    std::memcpy(&word, value, 4);
    EXPECT_EQ(word, static_cast<uint32>(CONFIG_DAMAGE_TRANSFORM));
    const uint32 mask = 0x30;
    EXPECT_TRUE(transform->SetProperty(52, reinterpret_cast<const uint8*>(&mask), 4));
    EXPECT_EQ(TransformData(transform)->m_Conditions, 0x30u);
    EXPECT_TRUE(transform->SetProperty(51, reinterpret_cast<const uint8*>(&mask), 4));
    EXPECT_EQ(TransformData(transform)->GetType(), CONFIG_DAMAGE_TRANSFORM);
    EXPECT_FALSE(transform->SetProperty(52, reinterpret_cast<const uint8*>(&mask), 3));
    world.manager->ReleaseConfig(root);
}

TEST(TransformBase, TheRootsToolPropertiesMoveAndCopyTransforms)
{
    SConfigWorld world;
    world.folder.Write("tools.cfg",
                       RootFile(List("m_Models", ConfigChild("MODEL", List("m_Transformer",
                                                                            ConfigChild("DAMAGE_TRANSFORM", "<m_Conditions>3</m_Conditions>") +
                                                                                ConfigChild("LOD_TRANSFORM") +
                                                                                ConfigChild("DAMAGE_TRANSFORM"))))));
    CRootConfig* root = world.manager->CreateConfig("tools.cfg");
    ASSERT_TRUE(root);
    auto data = [&](uint32 i) {
        auto* model = static_cast<CConfigTransform*>(root->GetChild(0, CONFIG_MODEL));
        return static_cast<CTransformConfigData*>(model->m_Transformers[i]->m_pData);
    };
    auto move = [&](std::initializer_list<int32> words) {
        std::vector<int32> value(words);
        root->SetProperty(46, reinterpret_cast<const uint8*>(value.data()), static_cast<uint32>(value.size() * 4));
    };
    move({CONFIG_MODEL, 0, CONFIG_DAMAGE_TRANSFORM, 0, 2});
    EXPECT_EQ(data(0)->GetType(), CONFIG_DAMAGE_TRANSFORM) << "not neighbours: nothing moves";
    EXPECT_EQ(data(0)->m_Conditions, 3u);
    move({CONFIG_MODEL, 0, CONFIG_DAMAGE_TRANSFORM, 0, 1});
    EXPECT_EQ(data(0)->GetType(), CONFIG_LOD_TRANSFORM);
    EXPECT_EQ(data(1)->m_Conditions, 3u);
    EXPECT_EQ(data(1)->m_Index, 1);
    move({CONFIG_MODEL, 0, CONFIG_MODEL, 0, 1});
    EXPECT_EQ(data(0)->GetType(), CONFIG_LOD_TRANSFORM) << "not a transform kind";

    // The settings of transform 1 go to transform 2 of the same model.
    const int32 copy[7] = {CONFIG_MODEL, 0, CONFIG_MODEL, 0, CONFIG_DAMAGE_TRANSFORM, 1, 2};
    ASSERT_TRUE(root->SetProperty(45, reinterpret_cast<const uint8*>(copy), sizeof(copy)));
    EXPECT_EQ(data(2)->m_Conditions, 3u);
    const int32 mismatch[7] = {CONFIG_MODEL, 0, CONFIG_MODEL, 0, CONFIG_DAMAGE_TRANSFORM, 0, 2};
    data(2)->m_Conditions = 9;
    ASSERT_TRUE(root->SetProperty(45, reinterpret_cast<const uint8*>(mismatch), sizeof(mismatch)));
    EXPECT_EQ(data(2)->m_Conditions, 9u) << "a LOD transform's settings do not go to a damage transform";
    world.manager->ReleaseConfig(root);
}
