// Model effects on the headless engine with the engine clock set by hand:
// the one instance of an emission curve of 0, the live count of a steady
// emission, the owner's turn on the disc and on the instances, and a
// definition without a model that keeps simulating.

#include "render/effects/EffectRenderObject.h"
#include "render/effects/ModelEffect.h"
#include "render/effects/ModelEffectHandle.h"
#include "render/models/ModelObject.h"
#include "render/resources/Shader.h"
#include "tests/render/effects/EffectTestSupport.h"
#include "tests/render/effects/FlatSquareModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace QuorTest;

namespace
{
// Builds a fresh effect file for each object and reads its first handle as a model handle. Unlike
// the mass tests it leaves the effects level alone, and its counts are written out as plain
// numbers.
class ModelEffectTest : public EffectObjectsFixture
{
protected:
    // The running count gives each call its own file, so no two objects of a test share a
    // definition. A failed creation returns null and is not recorded.
    CEffectRenderObject* Make(const std::string& inner)
    {
        const std::string file = "data/effects/x" + std::to_string(m_Count++) + ".efc";
        WriteText(file, SubEffect(0, 2, inner));
        CEffectRenderObject* object = Effects()->CreateRenderObject(file.c_str());
        if (object)
            m_Objects.push_back(object);
        return object;
    }
    static std::string Timing(int32 duration, int32 life, int32 loop)
    {
        return Element("Duration", std::to_string(duration)) + Element("LifeTime", std::to_string(life)) +
               Element("Loop", std::to_string(loop));
    }
    // Null stands for a missing object or a handle of another kind; an object without handles
    // makes at(0) throw.
    static CModelEffectHandle* Handle(CEffectRenderObject* object)
    {
        return object ? dynamic_cast<CModelEffectHandle*>(object->GetHandles().at(0)) : nullptr;
    }
    int32 m_Count = 0;
};

TEST_F(ModelEffectTest, AnEmissionCurveOfZeroKeepsOneInstanceAndALoopingOneNeverEnds)
{
    // The life of 300 ms is far shorter than the duration of 100000, so the 2000 ms of the loop
    // hold several lives within one cycle, and a replacement can come only from the curve's value
    // of 0.
    CEffectRenderObject* object = Make(Timing(100000, 300, 0) + Element("PEPValueDef", "0"));
    CModelEffectHandle* handle = Handle(object);
    SetTime(0);
    object->StartAll(0);
    int32 births = 0;
    // An age that drops between two updates marks a new instance. Starting at -1 keeps the first
    // instance from being counted, so births holds replacements only. Six lives of 300 ms fit into
    // 2000 ms, and the bound of 4 leaves room for gaps between them.
    float last = -1.0f;
    for (int32 time = 50; time <= 2000; time += 50) {
        SetTime(time);
        ASSERT_EQ(handle->Update(0), 1);
        ASSERT_LE(handle->GetInstances().size(), 1u) << time;
        if (!handle->GetInstances().empty()) {
            if (handle->GetInstances()[0].Age < last)
                ++births;
            last = handle->GetInstances()[0].Age;
        }
    }
    EXPECT_GE(births, 4) << "a new one after each one died";
    EXPECT_LE(handle->GetInstances().at(0).Age, 1.0f) << "born alive, not at the clock's whole age";

    // With Loop set to 1 the list must hold one instance at every update, without the gaps the
    // first half tolerates. An age below 1 after 2000 ms, more than six lives, shows that it
    // starts over instead of growing.
    CEffectRenderObject* loop = Make(Timing(100000, 300, 1) + Element("PEPValueDef", "0"));
    CModelEffectHandle* forever = Handle(loop);
    SetTime(0);
    loop->StartAll(0);
    for (int32 time = 50; time <= 2000; time += 50) {
        SetTime(time);
        forever->Update(0);
        ASSERT_EQ(forever->GetInstances().size(), 1u) << time;
    }
    EXPECT_LT(forever->GetInstances()[0].Age, 1.0f) << "its age wraps";
}

TEST_F(ModelEffectTest, AnIntervalOf200WithALifeOf1000KeepsAboutFiveInstances)
{
    // Life over interval gives 1000 / 200 = 5 instances. The bounds of 4 and 6 allow for where a
    // birth or death falls inside an update of 50 ms.
    CEffectRenderObject* object = Make(Timing(1000, 1000, 1) + Element("PEPValueDef", "200"));
    CModelEffectHandle* handle = Handle(object);
    SetTime(0);
    object->StartAll(0);
    for (int32 time = 50; time <= 3000; time += 50) {
        SetTime(time);
        handle->Update(0);
        // Counting starts at 1500 ms, after the first life of 1000 ms has passed; before that the
        // list is still filling up. The cycle also restarts several times, so the restart must not
        // disturb the count.
        if (time >= 1500) {
            EXPECT_GE(handle->GetInstances().size(), 4u) << time;
            EXPECT_LE(handle->GetInstances().size(), 6u) << time;
        }
    }
    for (const MODEL_EFFECT_INSTANCE& instance : handle->GetInstances())
        EXPECT_LE(instance.Age, 1.0f);
}

TEST_F(ModelEffectTest, AnOwnerTurnedAQuarterTurnsTheDiscAndTheInstances)
{
    // The constant velocity of 2 acts as a distance from the emitter and not as a speed: the
    // instance is expected 2 units away although at most 100 ms have passed. The three scales of 1
    // leave a pure rotation in the world matrix.
    CEffectRenderObject* object = Make(Timing(100000, 10000, 0) + Element("PEPValueDef", "100") +
                                       Element("VelocityXValueDef", "2") + Element("ScaleValueDef", "1") +
                                       Element("ScaleYValueDef", "1") + Element("ScaleZValueDef", "1"));
    CModelEffectHandle* handle = Handle(object);
    EFFECT_TRANSFORM placement = object->GetTransform();
    placement.Position[0] = placement.Position[1] = placement.Position[2] = 0.0f;
    // A quaternion holds the sine and cosine of half the angle. For 90 degrees about y both are
    // the square root of 0.5, about 0.7071, in the y and w parts.
    const float half = std::sqrt(0.5f);
    placement.Rotation[0] = 0.0f;
    placement.Rotation[1] = half;
    placement.Rotation[2] = 0.0f;
    placement.Rotation[3] = half;
    object->SetTransform(&placement);
    SetTime(0);
    object->StartAll(0);
    SetTime(100);
    handle->Update(0);
    ASSERT_EQ(handle->GetInstances().size(), 1u);
    const MODEL_EFFECT_INSTANCE& instance = handle->GetInstances()[0];
    // The same turn is built independently through D3DX, so the handle's quaternion path is
    // compared with a matrix path. The point (2, 0, 0) becomes (0, 0, -2).
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, D3DX_PI / 2.0f);
    D3DXVECTOR3 expected;
    const D3DXVECTOR3 ahead(2.0f, 0.0f, 0.0f);
    D3DXVec3TransformCoord(&expected, &ahead, &turn);
    EXPECT_NEAR(instance.Position[0], expected.x, 1e-4f);
    EXPECT_NEAR(instance.Position[2], expected.z, 1e-4f);
    // Guards the test itself: if the turn left the point on the x axis, the comparisons above
    // could pass without any rotation being applied.
    EXPECT_NEAR(std::fabs(expected.z), 2.0f, 1e-4f);
    // These entries tell the direction of the turn as well as its size: _11 is 0, _13 is -1 and
    // _31 is 1. A turn the other way would swap the last two signs.
    const D3DXMATRIX world = handle->InstanceWorld(instance);
    EXPECT_NEAR(world._11, turn._11, 1e-4f);
    EXPECT_NEAR(world._13, turn._13, 1e-4f);
    EXPECT_NEAR(world._31, turn._31, 1e-4f);
}

TEST_F(ModelEffectTest, WithoutAModelNothingIsDrawnAndTheInstancesStillMove)
{
    // The height curve rises in a line from 0 at birth to 10 at the end of a life of 10000 ms, so
    // the height is ten times the age.
    CEffectRenderObject* object = Make(Timing(100000, 10000, 0) + Element("PEPValueDef", "50") +
                                       Element("VelocityYSize", "2") + Element("VelocityYKnotPos_0", "0") +
                                       Element("VelocityYKnotX_0", "0") + Element("VelocityYKnotPos_1", "1") +
                                       Element("VelocityYKnotX_1", "10"));
    CModelEffectHandle* handle = Handle(object);
    EFFECT_TRANSFORM placement = object->GetTransform();
    placement.Position[0] = placement.Position[1] = placement.Position[2] = 0.0f;
    object->SetTransform(&placement);
    auto* definition = dynamic_cast<CModelEffect*>(handle->m_pDefinition);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->m_pModel, nullptr);
    SetTime(0);
    object->StartAll(0);
    SetTime(100);
    handle->Update(0);
    ASSERT_FALSE(handle->GetInstances().empty());
    const float before = handle->GetInstances()[0].Position[1];
    // Draw() reports 1 even without a model, so the return value cannot show that nothing was
    // drawn; the unchanged triangle counter does.
    const uint32 triangles = m_Engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST];
    EXPECT_EQ(handle->Draw(0x20000), 1);
    EXPECT_EQ(m_Engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST], triangles);
    // The oldest instance was born at 50 ms and is 1050 ms old now. Its age is 1050 / 10000 =
    // 0.105, which the curve turns into a height of 1.05.
    SetTime(1100);
    handle->Update(0);
    EXPECT_GT(handle->GetInstances()[0].Position[1], before) << "the oldest rose with its age";
    EXPECT_NEAR(handle->GetInstances()[0].Position[1], 1.05f, 1e-3f) << "born 50 ms into the first update";
}
TEST_F(ModelEffectTest, EachInstanceDrawsTheFirstMeshWithItsOwnWorldMatrix)
{
    // The model file is written before the effect that names it is created, so the loader finds it
    // once frames run.
    Write("models/flat_lod0.model", FlatSquareModel());
    CEffectRenderObject* object =
        Make(Timing(100000, 10000, 0) + Element("PEPValueDef", "100") + Element("Model", "models\\flat_lod0.model") +
             Element("Shader", "data\\system\\shaders\\fx\\effect_model.fx") + Element("ScaleValueDef", "1") +
             Element("ScaleYValueDef", "1") + Element("ScaleZValueDef", "1"));
    CModelEffectHandle* handle = Handle(object);
    auto* definition = dynamic_cast<CModelEffect*>(handle->m_pDefinition);
    ASSERT_NE(definition, nullptr);
    // The loader reads the model and the shader while frames run.
    for (int32 frame = 0; frame < 50 && !(definition->m_pModel && definition->m_pModel->IsFinished() &&
                                          definition->m_pShader && definition->m_pShader->BeginTechnique(0) > 0);
         ++frame) {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->RenderFrame(1);
    }
    ASSERT_NE(definition->m_pModel, nullptr);
    ASSERT_NE(definition->m_pShader, nullptr);
    // Each successful BeginTechnique() needs its EndTechnique(). This one closes the call made in
    // the loop condition, and the pair below does the same for the other shader.
    definition->m_pShader->EndTechnique();
    ASSERT_NE(definition->m_pNormalShader, nullptr);
    EXPECT_GT(definition->m_pNormalShader->BeginTechnique(0), 0) << "the variant with NORMAL_ENABLED compiles";
    definition->m_pNormalShader->EndTechnique();
    EFFECT_TRANSFORM placement = object->GetTransform();
    placement.Position[0] = placement.Position[1] = placement.Position[2] = 0.0f;
    object->SetTransform(&placement);
    SetTime(0);
    object->StartAll(0);
    // A single update of 300 ms at an interval of 100 gives three instances, and the life of 10000
    // ms keeps them all.
    SetTime(300);
    handle->Update(0);
    ASSERT_EQ(handle->GetInstances().size(), 3u);
    const uint32 before = m_Engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST];
    EXPECT_EQ(handle->Draw(0x20000), 1);
    EXPECT_EQ(m_Engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST], before + 3u * 2u)
        << "two triangles per instance";
    // The constant still holds the last matrix that Draw() set, so reading it afterwards tells
    // which instance came last: drawing walks the list from its end to its front.
    const CConstant* world = Effects()->GetConstantCache()->FindConstant("cMtxWorld");
    ASSERT_NE(world, nullptr);
    const D3DXMATRIX first = handle->InstanceWorld(handle->GetInstances()[0]);
    // The comparison is of bits, without a tolerance, so InstanceWorld() and Draw() have to arrive
    // at the matrix through the same arithmetic.
    EXPECT_EQ(std::memcmp(world->GetFloats(), &first._11, sizeof(first)), 0) << "the first instance is drawn last";
}
} // namespace
