// Mass effects on the headless engine with the engine clock set by hand:
// the buffer's growth to four times its peak, emission over a cycle and
// its end, the per-update cap, the owner's alpha, frozen particles, and
// the merged batch per definition while effects are not sorted.

#include "render/effects/EffectRenderObject.h"
#include "render/effects/MassEffect.h"
#include "render/resources/Shader.h"
#include "tests/render/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace QuorTest;

namespace
{
// Pins the capacity that a steady run of births and deaths settles at, and checks that the live
// records stay in order in both arrays. A peak of 3 ends at 12 and one of 5 at 20. Four times a
// peak of 2 would be 8, yet 10 is expected, so a small peak does not shrink the arrays.
TEST(MassParticleBufferTest, TheArraysGrowToFourTimesThePeakThenTheRunMovesBack)
{
    struct Case
    {
        int32 peak;
        int32 capacity;
    };
    for (const Case& c : {Case {2, 10}, Case {3, 12}, Case {5, 20}}) {
        SCOPED_TRACE(c.peak);
        CMassParticleBuffer buffer;
        int32 born = 0;
        int32 oldest = 0;
        for (int32 step = 0; step < 200; ++step) {
            // The oldest dies before the next birth is written, so the live count never passes the
            // peak. The other order would raise it to peak + 1 and change the expected capacity.
            if (buffer.GetLiveCount() == c.peak) {
                buffer.RemoveOldest();
                ++oldest;
            }
            // The birth number goes into both arrays, so the loop below notices a record that was
            // lost, doubled or moved in one array but not in the other.
            buffer.WriteParticle().Age = static_cast<float>(born);
            buffer.WriteOffset().Offset[0] = static_cast<float>(born++);
            buffer.CommitParticle();
            // Oldest() already points at the first live particle, while Offsets() is indexed from
            // the start of its array and needs GetFirst() added.
            for (int32 i = 0; i < buffer.GetLiveCount(); ++i) {
                ASSERT_EQ(buffer.Oldest()[i].Age, static_cast<float>(oldest + i));
                ASSERT_EQ(buffer.Offsets()[buffer.GetFirst() + i].Offset[0], static_cast<float>(oldest + i));
            }
        }
        EXPECT_EQ(buffer.GetCapacity(), c.capacity);
    }
}

class MassEffectTest : public EffectObjectsFixture
{
protected:
    void SetUp() override
    {
        EffectObjectsFixture::SetUp();
        // The factor is read last: the changed record has to be applied and the effects manager
        // updated before GetEmissionIntervalFactor() answers for the new level. Expected counts
        // are then computed from m_Factor instead of being fixed numbers.
        RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
        record.m_Settings[5] = 2;
        m_Engine->m_pSettings->Apply(record);
        Effects()->Update();
        m_Factor = static_cast<int32>(Effects()->GetEmissionIntervalFactor());
    }
    // Without an index this writes a new numbered file and loads it. With an index it loads an
    // earlier file again and ignores inner, which is how a test gets two objects of one
    // definition. An object that could not be created is returned as null and not recorded in
    // m_Objects.
    CEffectRenderObject* Make(const std::string& inner, int32 index = -1)
    {
        const std::string file = "data/effects/m" + std::to_string(index < 0 ? m_Count++ : index) + ".efc";
        if (index < 0)
            WriteText(file, SubEffect(0, 5, inner));
        CEffectRenderObject* object = Effects()->CreateRenderObject(file.c_str());
        if (object)
            m_Objects.push_back(object);
        return object;
    }
    static std::string Timing(int32 delay, int32 duration, int32 life, int32 loop = 0)
    {
        return Element("Delay", std::to_string(delay)) + Element("Duration", std::to_string(duration)) +
               Element("LifeTime", std::to_string(life)) + Element("Loop", std::to_string(loop));
    }
    // Gives null for a null object or a first handle of another kind; at(0) throws when the object
    // has no handle at all.
    static CMassEffectHandle* Handle(CEffectRenderObject* object)
    {
        return object ? dynamic_cast<CMassEffectHandle*>(object->GetHandles().at(0)) : nullptr;
    }
    static int32 Live(CMassEffectHandle* handle) { return handle->GetBuffer().GetLiveCount(); }
    int32 m_Count = 0;
    int32 m_Factor = 1;
};

TEST_F(MassEffectTest, TheDefinitionReadsItsVectorsAndBoundsTheDiscAndTheRise)
{
    // The expected box agrees with an emission radius of 4 and a largest scale of 2: 4 + 2 = 6
    // sideways. Upwards the velocity's x and y act as the range -1 to 3, widened by 2 at both ends
    // to -3 and 5.
    CEffectRenderObject* object =
        Make(Element("Velocity", "<x>-1</x><y>3</y><z>0</z><w>0.5</w>") +
             Element("Scale", "<x>0.25</x><y>0</y><z>2</z><w>0</w>") + Element("WindDependency", "0.75") +
             Element("EmitAreaValueDef", "4") + Element("ColorVarianz", "0.25"));
    auto* mass = dynamic_cast<CMassEffect*>(Handle(object)->m_pDefinition);
    ASSERT_NE(mass, nullptr);
    EXPECT_FLOAT_EQ(mass->GetVelocity()[1], 3.0f);
    EXPECT_FLOAT_EQ(mass->GetVelocity()[3], 0.5f);
    EXPECT_FLOAT_EQ(mass->GetScale()[2], 2.0f);
    EXPECT_FLOAT_EQ(mass->GetWind()[0], 0.75f);
    EXPECT_FLOAT_EQ(mass->GetAtlas()[0], 0.125f) << "the value after Reset";
    EXPECT_FLOAT_EQ(mass->GetColorMapRecord()[2], 0.25f) << "the colour curve's variance";
    EXPECT_GE(mass->GetColorMapRecord()[0], 0.0f) << "prepared: a colour-map row";
    float low[3];
    float high[3];
    mass->GetBounds(low, high);
    EXPECT_FLOAT_EQ(low[0], -6.0f);
    EXPECT_FLOAT_EQ(low[1], -3.0f);
    EXPECT_FLOAT_EQ(high[1], 5.0f);
    EXPECT_FLOAT_EQ(high[2], 6.0f);

    CEffectRenderObject* bare = Make("");
    auto* plain = dynamic_cast<CMassEffect*>(Handle(bare)->m_pDefinition);
    EXPECT_FLOAT_EQ(plain->GetVelocity()[3], 1.0f) << "absent: the value after Reset";
    // Four different values make the round trip meaningful: the size must come back as 16 bytes,
    // and reading index 3 shows that the last component was stored too.
    const float scale[4] = {1, 2, 3, 4};
    ASSERT_TRUE(plain->SetParameter(248, scale, sizeof(scale)));
    const void* data = nullptr;
    uint32 bytes = 0;
    ASSERT_TRUE(plain->GetParameter(248, data, bytes));
    EXPECT_EQ(bytes, 16u);
    EXPECT_FLOAT_EQ(static_cast<const float*>(data)[3], 4.0f);
}

TEST_F(MassEffectTest, ACycleEmitsWhileItRunsAndTheHandleResetsAfterItsLastParticle)
{
    // A duration of 1000 and a life of 2000 mean that the last particle is gone soon after 3000
    // ms, so the loop runs on to 3200 to see the reset.
    CEffectRenderObject* object = Make(Timing(0, 1000, 2000) + Element("PEPValueDef", "100"));
    CMassEffectHandle* handle = Handle(object);
    SetTime(0);
    object->StartAll(0);
    int32 afterCycle = -1;
    for (int32 time = 100; time <= 3200; time += 100) {
        SetTime(time);
        ASSERT_EQ(handle->Update(0), 1);
        // With a factor of 2 the stretched interval is 200 ms, so an update of 100 ms gives a
        // birth only every second time: 5 particles by 1000 ms instead of 10.
        if (time == 1000) {
            // Every update's first interval is stretched by the factor.
            EXPECT_EQ(Live(handle), 10 / m_Factor) << "one particle per interval";
        }
        // The reference count is taken one update after the duration, so a birth in the update
        // that reaches 1000 ms does not count as an error. From here on the count may only fall.
        if (time == 1100)
            afterCycle = Live(handle);
        if (time > 1100 && time < 2900) {
            EXPECT_LE(Live(handle), afterCycle) << "none born after the cycle, at " << time;
        }
    }
    EXPECT_EQ(Live(handle), 0);
    EXPECT_EQ(handle->m_State, 0x02u) << "reset after the last particle died";
}

TEST_F(MassEffectTest, ALongStepMakesAtMostAHundredParticlesAndAlphaZeroGivesSizeZero)
{
    // One update of 30000 ms at an interval of 1 ms would owe thousands of births, which makes the
    // cap visible. The life of 60000 ms keeps age from removing particles, so the count of 100
    // comes from the cap alone.
    CEffectRenderObject* object = Make(Timing(0, 60000, 60000) + Element("PEPValueDef", "1") +
                                       Element("Scale", "<x>1</x><y>0</y><z>0</z><w>0</w>"));
    CMassEffectHandle* handle = Handle(object);
    EFFECT_TRANSFORM placement = object->GetTransform();
    placement.Position[0] = 3.0f;
    placement.Position[1] = placement.Position[2] = 0.0f;
    // The top byte, the alpha, is 0 while the colour stays white. The scale of 1 above would
    // otherwise give a visible size, so a size of 0 can be traced to the alpha.
    placement.Colour = 0x00FFFFFFu;
    object->SetTransform(&placement);
    SetTime(0);
    object->StartAll(0);
    SetTime(30000);
    handle->Update(0);
    ASSERT_EQ(Live(handle), 100);
    for (int32 i = 0; i < Live(handle); ++i) {
        EXPECT_EQ(handle->GetBuffer().Oldest()[i].Size, 0.0f);
        EXPECT_FLOAT_EQ(handle->GetBuffer().Oldest()[i].Position[0], 3.0f) << "no emission area: the offset point";
    }
    EXPECT_GE(handle->GetBuffer().GetCapacity(), 100);
}

TEST_F(MassEffectTest, FrozenParticlesStayAndAreStillDrawn)
{
    CEffectRenderObject* object = Make(Timing(0, 10000, 10000) + Element("PEPValueDef", "10"));
    CMassEffectHandle* handle = Handle(object);
    SetTime(0);
    object->StartAll(0);
    SetTime(200);
    handle->Update(0);
    const int32 live = Live(handle);
    ASSERT_GT(live, 0);
    // Both the count and the age are remembered, because 700 ms pass before the next update: an
    // unchanged count alone would not show that ageing has stopped.
    const float age = handle->GetBuffer().Oldest()->Age;
    object->FreezeAll();
    SetTime(900);
    handle->Update(0);
    EXPECT_EQ(Live(handle), live);
    EXPECT_EQ(handle->GetBuffer().Oldest()->Age, age);
    EXPECT_EQ(handle->Draw(0x20000), 1);
}

TEST_F(MassEffectTest, UnsortedHandlesOfOneDefinitionShareABatchSortedOnesDrawAlone)
{
    CEffectRenderObject* first =
        Make(Timing(0, 10000, 10000) + Element("PEPValueDef", "10") +
             Element("Shader", "data\\system\\shaders\\fx\\effect_mass.fx"));
    // Loads the file written for the first object again. Sharing that definition is what lets the
    // two handles end up in one batch.
    CEffectRenderObject* second = Make("", 0);
    CEffectRenderer* renderer = EffectRenderer();
    CShader* shader = nullptr;
    // Frames have to run until the shader is there and its technique begins, with a limit of 50 so
    // that a failed load cannot hang the test. The pointer is read again on each pass because it
    // may be null at first.
    for (int32 frame = 0; frame < 50 && (!(shader = Handle(first)->m_pDefinition->m_pShader) ||
                                          shader->BeginTechnique(0) == 0);
         ++frame) {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->RenderFrame(1);
    }
    ASSERT_NE(shader, nullptr);
    // Closes the technique that the successful check in the loop condition left open.
    shader->EndTechnique();
    SetTime(0);
    first->StartAll(0);
    second->StartAll(0);
    SetTime(200);
    Handle(first)->Update(0);
    Handle(second)->Update(0);
    // The objects are added between NewFrame() and BeginFrame(), and the sort flag is read after
    // BeginFrame(), when this frame's objects and camera are known.
    renderer->NewFrame();
    renderer->AddObject(first);
    renderer->AddObject(second);
    renderer->BeginFrame();
    ASSERT_EQ(renderer->GetSortFlag(), 0) << "the camera looks straight down";
    EXPECT_EQ(Handle(first)->Draw(0x20000), 1);
    EXPECT_EQ(Handle(second)->Draw(0x20000), 1);
    ASSERT_EQ(renderer->GetMassBatches().size(), 1u);
    EXPECT_EQ(renderer->GetMassBatches()[0]->Ranges.size(), 2u);
    // The counter is read after both Draw calls, so the difference belongs to DrawMassBatch()
    // alone. Each particle is a quad of two triangles.
    const uint32 before = m_Engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST];
    renderer->DrawMassBatch(renderer->GetMassBatches()[0]);
    EXPECT_EQ(m_Engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST],
              before + 2u * static_cast<uint32>(Live(Handle(first)) + Live(Handle(second))))
        << "both handles in one batch";

    // A level view from the side replaces the one from above and turns sorting on. The fields are
    // written directly, so the dirty flag has to be set by hand for the camera to take them up.
    m_Camera->m_Position = D3DXVECTOR3(0.0f, 1.0f, -10.0f);
    m_Camera->m_Target = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    m_Camera->m_Up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    m_Camera->m_DirtyFlags |= CCamera::kPoseDirty;
    renderer->NewFrame();
    renderer->AddObject(first);
    renderer->BeginFrame();
    ASSERT_EQ(renderer->GetSortFlag(), 1);
    const uint32 alone = m_Engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST];
    EXPECT_EQ(Handle(first)->Draw(0x20000), 1);
    EXPECT_EQ(m_Engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST],
              alone + 2u * static_cast<uint32>(Live(Handle(first))))
        << "sorted: drawn at once";
    // The batch object outlives the frame, but its ranges do not: the two from the unsorted frame
    // are gone and the sorted draw added none.
    EXPECT_TRUE(renderer->GetMassBatches()[0]->Ranges.empty());
}
} // namespace
