// Particle handles on the headless engine with the engine clock set by
// hand: the buffer's growth and compaction, the per-frame decision of a
// step, the simulation step's timing and emission rules, the drawing's
// constants and batches, and particles on screen.

#include "platform/CrtRandom.h"
#include "platform/image/Image.h"
#include "render/effects/EffectKinds.h"
#include "render/effects/EffectRenderObject.h"
#include "render/effects/ParticleEffectHandle.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Shader.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>

using namespace QuorTest;

namespace
{
// The live run holds consecutive birth numbers (kept in the age word).
void ExpectContiguous(CParticleBuffer& buffer, int32 oldest)
{
    // A failed ASSERT leaves only this helper, not the test that called it. A caller that wants to
    // stop has to ask HasFatalFailure() itself.
    for (int32 i = 0; i < buffer.GetLiveCount(); ++i)
        ASSERT_EQ(buffer.FirstLiveVertex()[i].Age, static_cast<float>(oldest + i)) << "record " << i;
}

// Births one particle a step and lets the oldest die above the peak.
void RunSteadyPeak(CParticleBuffer& buffer, int32 peak, int32 steps)
{
    int32 born = 0;
    int32 oldest = 0;
    for (int32 step = 0; step < steps; ++step) {
        // Removing before inserting holds the live count at the peak. Inserting first would push
        // the high-water mark to peak + 1, and the expected capacities with it.
        if (buffer.GetLiveCount() == peak) {
            buffer.RemoveOldest();
            ++oldest;
        }
        buffer.InsertVertex().Age = static_cast<float>(born++);
        buffer.CommitParticle();
        ExpectContiguous(buffer, oldest);
    }
}

TEST(ParticleBufferTest, ANewHandleReportsItsOwnSizeTheBufferAndTenRecordsOfEach)
{
    CParticleEffectHandle handle;
    ASSERT_NE(handle.GetOwnBuffer(), nullptr);
    EXPECT_EQ(handle.GetOwnBuffer()->GetCapacity(), 10);
    EXPECT_EQ(handle.GetOwnBuffer()->GetLiveCount(), 0);
    // The arrays add 10 * 32 + 10 * 84 = 1160 bytes to the sizes of the two objects. A change to
    // the size of either record, or to the starting capacity of 10, breaks this sum.
    EXPECT_EQ(handle.GetMemorySize(),
              static_cast<int32>(sizeof(CParticleEffectHandle) + sizeof(CParticleBuffer) + 10 * 32 + 10 * 84));
    EXPECT_EQ(handle.GetOrientation(), nullptr);
    // Indices 0, 5 and 15 lie on the diagonal of a 4 by 4 matrix and index 1 beside it, so the
    // samples expect a new state to start with the identity.
    const PARTICLE_STATE state;
    EXPECT_EQ(state.Birth[0], 1.0f);
    EXPECT_EQ(state.Birth[5], 1.0f);
    EXPECT_EQ(state.Birth[15], 1.0f);
    EXPECT_EQ(state.Birth[1], 0.0f);
}

TEST(ParticleBufferTest, TheArraysGrowToTwiceTheLivePeakOnlyWhenTheyMustElseTheRunMovesBack)
{
    struct Case
    {
        int32 peak;
        int32 capacity;
    };
    // A peak of 5 needs 2 * 5 = 10, which the starting capacity already offers, so the arrays are
    // kept and the run is moved back. Peaks of 7 and 8 have to grow, to 14 and 16.
    for (const Case& c : {Case {5, 10}, Case {7, 14}, Case {8, 16}}) {
        SCOPED_TRACE(c.peak);
        CParticleBuffer buffer;
        RunSteadyPeak(buffer, c.peak, 200);
        EXPECT_EQ(buffer.GetCapacity(), c.capacity);
        EXPECT_EQ(buffer.GetHighWaterMark(), c.peak);
    }
    // The constructor's argument is the growth factor: a peak of 3 gives 4 * 3 = 12 here, where
    // the default factor would have stayed at 10.
    CParticleBuffer mass(4);
    RunSteadyPeak(mass, 3, 50);
    EXPECT_EQ(mass.GetCapacity(), 12) << "mass buffers grow to four times the peak";
}

TEST(ParticleBufferTest, TheLiveRunStaysContiguousOverAThousandStepsOfRandomEmission)
{
    // The generator has a fixed seed and a sequence set by the standard, so a failure can be
    // repeated exactly.
    std::mt19937 random(7);
    CParticleBuffer buffer;
    int32 born = 0;
    int32 oldest = 0;
    for (int32 step = 0; step < 1000; ++step) {
        // Limited to the live count, so RemoveOldest() is never called on an empty buffer. Deaths
        // and births both range from 0 to 5, which lets the run shrink to nothing and grow again.
        const int32 deaths = std::min(static_cast<int32>(random() % 6), buffer.GetLiveCount());
        for (int32 i = 0; i < deaths; ++i) {
            buffer.RemoveOldest();
            ++oldest;
        }
        const int32 births = static_cast<int32>(random() % 6);
        for (int32 i = 0; i < births; ++i) {
            buffer.InsertVertex().Age = static_cast<float>(born++);
            buffer.CommitParticle();
        }
        // The two counters model the buffer: what was born minus what died must be alive, and the
        // run has to end inside the arrays before its contents are compared.
        ASSERT_EQ(buffer.GetLiveCount(), born - oldest);
        ASSERT_LE(buffer.GetFirstLive() + buffer.GetLiveCount(), buffer.GetCapacity());
        ExpectContiguous(buffer, oldest);
        // Stops at the first broken step; otherwise each of the remaining steps would report the
        // same damage again.
        if (HasFatalFailure())
            return;
    }
    // Clear() also forgets the growth: the capacity falls back to 10 and the mark to 0, whatever
    // the random run had reached.
    buffer.Clear();
    EXPECT_EQ(buffer.GetCapacity(), 10);
    EXPECT_EQ(buffer.GetHighWaterMark(), 0);
}

class ParticleEffectTest : public EffectObjectsFixture
{
protected:
    void SetUp() override
    {
        // The base class sets up the engine first, since SetLevel() below needs its settings and
        // the effects manager. The fixed CRT seed makes random values repeat from run to run.
        EffectObjectsFixture::SetUp();
        Platform::CrtSrand(11);
        // The smallest factor the effects levels give; it stretches the
        // first interval of every step.
        m_Factor = static_cast<int32>(SetLevel(2));
    }
    // A particle effect with the given inner elements (timing first).
    CEffectRenderObject* Make(const std::string& inner)
    {
        // The files are numbered from 0 in the order of the Make() calls of a test, and
        // MakeAgain() takes that number.
        const std::string file = "data/effects/p" + std::to_string(m_Count++) + ".efc";
        WriteText(file, SubEffect(0, 1, inner));
        CEffectRenderObject* object = Effects()->CreateRenderObject(file.c_str());
        if (object)
            m_Objects.push_back(object);
        return object;
    }
    // Loads an existing file without writing it, so the new object shares the definition of the
    // earlier one. Whether the particles are shared as well depends on the Bound element.
    CEffectRenderObject* MakeAgain(int32 index)
    {
        const std::string file = "data/effects/p" + std::to_string(index) + ".efc";
        CEffectRenderObject* object = Effects()->CreateRenderObject(file.c_str());
        if (object)
            m_Objects.push_back(object);
        return object;
    }
    static std::string Timing(int32 delay, int32 duration, int32 life, int32 loop = 0, int32 bound = 0)
    {
        return Element("Delay", std::to_string(delay)) + Element("Duration", std::to_string(duration)) +
               Element("LifeTime", std::to_string(life)) + Element("Loop", std::to_string(loop)) +
               Element("Bound", std::to_string(bound));
    }
    static std::string Pep(const std::string& value) { return Element("PEPValueDef", value); }
    static CParticleEffectHandle* Handle(CEffectRenderObject* object)
    {
        return object ? dynamic_cast<CParticleEffectHandle*>(object->GetHandles().at(0)) : nullptr;
    }
    // The emission interval factor of the effects level, as the manager holds it.
    uint32 SetLevel(int32 level)
    {
        // Starts from the current record so that the other settings keep their values. Update()
        // has to follow Apply(), because the factor is read from the effects manager and not from
        // the settings.
        RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
        record.m_Settings[5] = level;
        m_Engine->m_pSettings->Apply(record);
        Effects()->Update();
        return Effects()->GetEmissionIntervalFactor();
    }
    // One frame's step: the decision, then the step when due.
    int32 Step(CParticleEffectHandle* handle, int32 time)
    {
        // The clock is set before the decision, which measures the step by it. When Update()
        // answers 0 the simulation is skipped, as for a frozen handle or the later handles of a
        // shared buffer.
        SetTime(time);
        const int32 due = handle->Update(0);
        if (due)
            handle->Simulate();
        return due;
    }
    // Counts in the active buffer, so for a shared buffer two handles give the same number.
    static int32 Live(CParticleEffectHandle* handle) { return handle->GetActiveBuffer()->GetLiveCount(); }
    int32 m_Count = 0;
    int32 m_Factor = 1;
};

// The simulation step's rules, on the handles of the fixture.
class ParticleSimulateTest : public ParticleEffectTest
{
};

TEST_F(ParticleEffectTest, OnlyTheFirstHandleOfASharedDefinitionSimulatesEachFrame)
{
    // Loop and Bound are both 1 here, the combination with which the two handles use one buffer.
    // If both stepped it, the particles would age twice in a frame.
    CEffectRenderObject* first = Make(Timing(0, 1000, 1000, 1, 1) + Pep("10"));
    CEffectRenderObject* second = MakeAgain(0);
    ASSERT_NE(second, nullptr);
    CParticleEffectHandle* a = Handle(first);
    CParticleEffectHandle* b = Handle(second);
    ASSERT_EQ(a->m_pDefinition, b->m_pDefinition);
    EXPECT_EQ(a->GetActiveBuffer(), b->GetActiveBuffer());
    SetTime(0, 33);
    first->StartAll(0);
    second->StartAll(0);
    // The order of the Update() calls decides who steps: the first caller of a frame gets 1 and
    // the other 0. Three frames show that this is settled anew each time.
    for (int32 frame = 1; frame <= 3; ++frame) {
        SetTime(frame * 33, 33);
        Effects()->Update();
        EXPECT_EQ(a->Update(0), 1) << frame;
        EXPECT_EQ(b->Update(0), 0) << frame;
    }

    // The same timing with Bound at 0 is the counterpart: the definition is shared, but each
    // handle has a buffer of its own. This is the second file of the test, hence index 1 below.
    CEffectRenderObject* own = Make(Timing(0, 1000, 1000, 1, 0) + Pep("10"));
    CEffectRenderObject* other = MakeAgain(1);
    SetTime(0, 33);
    own->StartAll(0);
    other->StartAll(0);
    SetTime(33, 33);
    EXPECT_EQ(Handle(own)->Update(0), 1);
    EXPECT_EQ(Handle(other)->Update(0), 1) << "own buffers: every handle steps";
    EXPECT_NE(Handle(own)->GetActiveBuffer(), Handle(other)->GetActiveBuffer());
}

TEST_F(ParticleEffectTest, AFrozenHandleKeepsItsParticlesAndFollowsTheCameraWithAlignmentOne)
{
    CEffectRenderObject* object = Make(Timing(0, 1000, 1000, 1) + Pep("10") + Element("Alignment", "1"));
    CParticleEffectHandle* handle = Handle(object);
    SetTime(0);
    object->StartAll(0);
    Step(handle, 100);
    const int32 live = Live(handle);
    ASSERT_GT(live, 0);
    ASSERT_NE(handle->GetOrientation(), nullptr);
    // Freezing comes after a step that made particles. The handle then refuses to step, yet its
    // Update() still has to refresh the orientation, as the new camera direction shows.
    object->FreezeAll();
    m_Camera->m_Direction = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(Step(handle, 300), 0);
    EXPECT_EQ(Live(handle), live);
    D3DXMATRIX expected;
    // The yaw is the arc tangent of x over z. For the direction (1, 0, 0) it is a quarter turn,
    // which differs clearly from the identity.
    D3DXMatrixRotationYawPitchRoll(&expected, std::atan2(1.0f, 0.0f), 0.0f, 0.0f);
    // The matrix is read as 16 floats in a row, starting at _11.
    for (int32 i = 0; i < 16; ++i)
        EXPECT_NEAR((&handle->GetOrientation()->_11)[i], (&expected._11)[i], 1e-5f) << i;

    CEffectRenderObject* plain = Make(Timing(0, 1000, 1000, 1) + Pep("10"));
    SetTime(0);
    plain->StartAll(0);
    Step(Handle(plain), 100);
    plain->FreezeAll();
    Step(Handle(plain), 200);
    EXPECT_EQ(Handle(plain)->GetOrientation(), nullptr) << "alignment 0 never allocates the matrix";
}

TEST_F(ParticleSimulateTest, DuringTheDelayNothingIsEmittedThenTheClockStartsAtThePositivePart)
{
    CEffectRenderObject* object = Make(Timing(100, 1000, 1000) + Pep("0"));
    CParticleEffectHandle* handle = Handle(object);
    SetTime(0);
    object->StartAll(0);
    // The age starts at minus the delay and counts up, so it is negative while the handle waits.
    // Update() still returns 1 in that time, but the clock stays at 0.
    EXPECT_EQ(handle->m_Age, -100);
    EXPECT_EQ(Step(handle, 50), 1);
    EXPECT_EQ(handle->m_Age, -50);
    EXPECT_EQ(handle->m_Clock, 0);
    EXPECT_EQ(Live(handle), 0);
    // From here Update() is called without Simulate(), so the age and the clock can be read
    // between the decision and the step. Step() would run both.
    SetTime(80);
    ASSERT_EQ(handle->Update(0), 1);
    EXPECT_EQ(handle->m_Age, -20);
    SetTime(110);
    ASSERT_EQ(handle->Update(0), 1);
    EXPECT_EQ(handle->m_Age, 10);
    EXPECT_EQ(handle->m_Clock, 10) << "the positive part of the age";
    // The clock holds 10 and the step adds 30 ms, which makes 40 ms; at 1 ms per interval that is
    // 40 births.
    handle->Simulate();
    EXPECT_EQ(Live(handle), 40) << "the whole 30 ms step added: 40 intervals of 1 ms";
}

// The step's rules; the emission interval factor of each case is the level's.
TEST_F(ParticleSimulateTest, EmissionTable)
{
    // Each row gives the effect's elements, the effects level, the length of a single step, and
    // the live count and remaining clock expected after it.
    struct Case
    {
        const char* name;
        std::string inner;
        int32 level;
        int32 step;
        int32 live;
        int32 clock;
    };
    // The first row is computed from the factor of level 0. The check makes sure that the
    // stretched first interval fits into the step of 33 ms, or the formula would divide a negative
    // rest.
    const int32 f = static_cast<int32>(SetLevel(0));
    ASSERT_LE(10 * f, 33);
    // If f were 2, the first row would take 20 ms, then 10, and leave 3: two births. In the capped
    // rows 100 births leave 99 of 200 ms, so one more millisecond is taken than there are births.
    // With a life of 50 the births aged 0, 10, 20, 30, 40 and 50 ms remain, six in all, and the
    // skipped ones still use up the clock.
    const std::vector<Case> cases = {
        {"the factor on the first interval only", Timing(0, 100000, 100000) + Pep("10"), 0, 33,
         1 + (33 - 10 * f) / 10, (33 - 10 * f) % 10},
        {"PEP 0 gives 1 ms", Timing(0, 100000, 100000) + Pep("0"), 2, 40, 40, 0},
        {"the cap of 100 keeps the rest of the clock", Timing(0, 100000, 100000) + Pep("0"), 2, 200, 100, 99},
        {"a negative PEP gives 1 ms", Timing(0, 100000, 100000) + Pep("-5"), 2, 40, 40, 0},
        {"a huge PEP emits nothing", Timing(0, 100000, 100000) + Pep("1e30"), 2, 40, 0, 40},
        {"a NaN PEP gives 1 ms", Timing(0, 100000, 100000) + Pep("nan"), 2, 200, 100, 99},
        {"births older than the life time are skipped", Timing(0, 100000, 50) + Pep("10"), 2, 200, 6, 0},
        {"life time 0 makes no particle", Timing(0, 100000, 0) + Pep("0"), 2, 40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, since the level stays in force and the call above left it at 0.
        SetLevel(c.level);
        CEffectRenderObject* object = Make(c.inner);
        CParticleEffectHandle* handle = Handle(object);
        SetTime(0);
        object->StartAll(0);
        ASSERT_EQ(Step(handle, c.step), 1);
        EXPECT_EQ(Live(handle), c.live);
        EXPECT_EQ(handle->m_Clock, c.clock);
        // Written as one condition that must be true, so an age that is not a number fails as
        // well.
        for (int32 i = 0; i < Live(handle); ++i) {
            const PARTICLE_VERTEX& v = handle->GetActiveBuffer()->FirstLiveVertex()[i];
            EXPECT_TRUE(v.Age >= 0.0f && v.Age <= 1.0f) << i;
        }
    }
}

TEST_F(ParticleSimulateTest, AParticleAtAgeOneIsStillDrawnAndDiesInTheNextStep)
{
    // One birth at the start of the clock, then none for a long while.
    CEffectRenderObject* object =
        Make(Timing(0, 100000, 100) + Element("PEPSize", "2") + Element("PEPKnotPos_0", "0") +
             Element("PEPKnotX_0", "50") + Element("PEPKnotPos_1", "0.0001") + Element("PEPKnotX_1", "100000"));
    CParticleEffectHandle* handle = Handle(object);
    SetTime(0);
    object->StartAll(0);
    // The first interval is stretched by the factor, so a step of exactly this length ends at the
    // moment of birth and the age is 0. After it the curve jumps to an interval of 100000 ms, and
    // no second birth disturbs the count.
    const int32 first = 50 * m_Factor;
    Step(handle, first);
    ASSERT_EQ(Live(handle), 1);
    EXPECT_FLOAT_EQ(handle->GetActiveBuffer()->FirstLiveVertex()->Age, 0.0f);
    // 100 ms after birth the age is exactly 100 / 100 = 1, which is still alive; a single
    // millisecond more removes the particle. The limit itself belongs to the life.
    Step(handle, first + 100);
    ASSERT_EQ(Live(handle), 1);
    EXPECT_FLOAT_EQ(handle->GetActiveBuffer()->FirstLiveVertex()->Age, 1.0f);
    Step(handle, first + 101);
    EXPECT_EQ(Live(handle), 0);
}

TEST_F(ParticleSimulateTest, ANonLoopingEffectClampsStopsAndResetsALoopingOneRestartsAndKeepsItsParticles)
{
    CEffectRenderObject* once = Make(Timing(0, 100, 300) + Pep("10"));
    CParticleEffectHandle* handle = Handle(once);
    SetTime(0);
    once->StartAll(0);
    Step(handle, 50);
    // With a factor of 1 this is 1 + 40 / 10 = 5 births.
    const int32 born = 1 + (50 - 10 * m_Factor) / 10;
    ASSERT_EQ(Live(handle), born);
    // The oldest particle was born at 10 ms or later and is at most 240 of its 300 ms old, so none
    // has died. An equal count therefore means that this step made no births.
    Step(handle, 250);
    EXPECT_EQ(Live(handle), born) << "births past the duration are not made";
    EXPECT_NE(handle->m_State & EFFECT_HANDLE_STOPPING, 0u) << "stopped once the age passed the duration";
    EXPECT_NE(handle->m_State & EFFECT_HANDLE_RUNNING, 0u);
    Step(handle, 300);
    EXPECT_GT(Live(handle), 0) << "the particles play out";
    // The last births came by 50 ms and end by 350, so at 400 the buffer is empty. That, and not
    // the end of the duration, is what resets the handle; the later step is then refused.
    Step(handle, 400);
    EXPECT_EQ(Live(handle), 0);
    EXPECT_EQ(handle->m_State, 0x02u) << "reset when the last particle died";
    EXPECT_EQ(Step(handle, 800), 0);

    CEffectRenderObject* loop = Make(Timing(50, 100, 1000, 1) + Pep("10"));
    CParticleEffectHandle* looping = Handle(loop);
    SetTime(0);
    loop->StartAll(0);
    Step(looping, 50);
    // The age reaches 160 - 50 = 110, beyond the duration of 100. The restart sets it to -50 and
    // does not carry the extra 10 ms over.
    Step(looping, 160);
    EXPECT_EQ(looping->m_Age, -50) << "the cycle starts again after the delay";
    const int32 live = Live(looping);
    EXPECT_GT(live, 0);
    // After 30 more ms the age is -20, still inside the delay. The life of 1000 ms rules out
    // deaths, so an equal count means no births either.
    Step(looping, 190);
    EXPECT_EQ(Live(looping), live) << "kept across the restart, none born in the delay";
    EXPECT_NE(looping->m_State & EFFECT_HANDLE_RUNNING, 0u);
}

TEST_F(ParticleSimulateTest, BoundParticlesStayInEmitterSpaceFreeOnesInTheWorldWithTheOwnersScale)
{
    const std::string rise = Element("VelocityYSize", "2") + Element("VelocityYKnotPos_0", "0") +
                             Element("VelocityYKnotX_0", "0") + Element("VelocityYKnotPos_1", "1") +
                             Element("VelocityYKnotX_1", "10") + Element("ScaleValueDef", "2");
    // The same effect and movement run once free and once bound, so the differences in the
    // expectations come from Bound alone.
    for (int32 bound = 0; bound <= 1; ++bound) {
        SCOPED_TRACE(bound);
        CEffectRenderObject* object = Make(Timing(0, 100000, 1000, 0, bound) + Pep("100") + rise);
        EFFECT_TRANSFORM placement = object->GetTransform();
        placement.Position[0] = 5.0f;
        placement.Position[1] = 0.0f;
        placement.Position[2] = 0.0f;
        placement.Rotation[3] = 1.0f;
        placement.Scale = 3.0f;
        object->SetTransform(&placement);
        CParticleEffectHandle* handle = Handle(object);
        SetTime(0);
        object->StartAll(0);
        // Ends exactly at the first birth, while the owner stands at x = 5 with scale 3. The next
        // birth is at least 100 ms away, so the step of 50 ms below still sees one particle.
        Step(handle, 100 * m_Factor);
        ASSERT_EQ(Live(handle), 1);
        // Moving and rescaling the owner after the birth separates what a particle keeps from what
        // it follows. A free one keeps x = 5 and the rise 0.5 * 3 = 1.5, but its size follows the
        // new scale: 2 * 2 = 4. A bound one holds the plain values 0, 0.5 and 2, without the
        // owner's placement.
        placement.Position[0] = 20.0f;
        placement.Scale = 2.0f;
        object->SetTransform(&placement);
        Step(handle, 100 * m_Factor + 50);
        const PARTICLE_VERTEX& v = *handle->GetActiveBuffer()->FirstLiveVertex();
        EXPECT_FLOAT_EQ(v.Age, 0.05f);
        EXPECT_NEAR(v.Position[1], bound ? 0.5f : 1.5f, 1e-4f) << "rise 0.5 at age 0.05, scaled 3 at birth";
        EXPECT_NEAR(v.Position[0], bound ? 0.0f : 5.0f, 1e-4f) << "a free particle stays where it was born";
        EXPECT_FLOAT_EQ(v.Size, bound ? 2.0f : 4.0f) << "the owner's current scale";
    }
}

TEST_F(ParticleSimulateTest, DurationZeroEndsTheCycleAtOnceAndTheLiveCapStopsEmission)
{
    CEffectRenderObject* zero = Make(Timing(0, 0, 1000) + Pep("0"));
    CParticleEffectHandle* handle = Handle(zero);
    SetTime(0);
    zero->StartAll(0);
    Step(handle, 40);
    EXPECT_LE(Live(handle), 1);
    EXPECT_NE(handle->m_State & EFFECT_HANDLE_STOPPING, 0u);

    // Duration and life are so long that nothing ends during the test. Only the cap on live
    // particles can stop the growth.
    CEffectRenderObject* many = Make(Timing(0, 100000000, 100000000, 1) + Pep("0"));
    CParticleEffectHandle* flood = Handle(many);
    SetTime(0);
    many->StartAll(0);
    int32 time = 0;
    // A step makes at most 100 births, so many frames are needed: 700 of them allow up to 70000,
    // and kMaxLiveParticles has to lie within that for the test to reach it.
    for (int32 frame = 0; frame < 700; ++frame)
        Step(flood, time += 100);
    EXPECT_EQ(Live(flood), CParticleEffectHandle::kMaxLiveParticles);
    // Holds because the arrays grow to twice the peak and the peak is the cap.
    EXPECT_LE(flood->GetActiveBuffer()->GetCapacity(), 2 * CParticleEffectHandle::kMaxLiveParticles);
}

// Records the sprite batches the handles hand over.
class ParticleDrawTest : public ParticleEffectTest
{
protected:
    // The counter is a running total of the device, so the tests compare a value taken before a
    // draw with one taken after it.
    uint32 Triangles() const { return m_Engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST]; }
    static std::string Drawn() { return Element("Shader", "data\\system\\shaders\\fx\\effect_particle.fx"); }
    // The loader reads the shader while frames run.
    void WaitForShader(CParticleEffectHandle* handle)
    {
        // Tries at most 50 frames. BeginTechnique() returning 0 means that the shader is not
        // usable yet; the call that ends the loop leaves the technique begun, which EndTechnique()
        // below closes.
        for (int32 frame = 0; frame < 50 && (!handle->GetDrawShader() || handle->GetDrawShader()->BeginTechnique(0) == 0);
             ++frame) {
            m_Engine->BeginFrame(0, nullptr);
            m_Engine->RenderFrame(1);
        }
        ASSERT_NE(handle->GetDrawShader(), nullptr);
        handle->GetDrawShader()->EndTechnique();
    }
    // Takes two steps: the effect constant's number is turned into an index, and the cache gives
    // the constant for that index.
    CConstant* Constant(int32 which) const
    {
        return Effects()->GetConstantCache()->GetConstant(Effects()->GetConstantIndex(which));
    }
};

TEST_F(ParticleDrawTest, TheChecksDecideWhetherConstantsAreSetAndBatchesDrawn)
{
    CEffectRenderObject* object = Make(Timing(0, 100000, 100000) + Pep("10") + Drawn());
    CParticleEffectHandle* handle = Handle(object);
    WaitForShader(handle);
    CConstant* emitter = Constant(EFFECT_CONSTANT_EMITTER_MATRIX);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(handle->Draw(0x20000), 0) << "not started";
    SetTime(0);
    object->StartAll(0);
    // Update() runs without Simulate(), which leaves the handle started but empty.
    SetTime(1);
    handle->Update(0);
    ASSERT_EQ(Live(handle), 0);
    const uint32 before = Triangles();
    EXPECT_EQ(handle->Draw(0x20000), 1) << "no particle: constants, no batch";
    EXPECT_EQ(Triangles(), before);
    Step(handle, 100);
    ASSERT_GT(Live(handle), 0);
    EXPECT_EQ(handle->Draw(0x1), 0) << "outside the pass";
    // The change counts are taken just before the refused draw. If they stay equal, the check for
    // a disabled definition came before any constant was written, not merely before the batch.
    handle->m_pDefinition->m_Enabled = 0;
    const int32 changes = Constant(EFFECT_CONSTANT_ALIGN_MATRIX)->m_ChangeCount;
    const int32 colour = Effects()->GetConstantCache()->GetConstant(Effects()->GetColorConstant())->m_ChangeCount;
    EXPECT_EQ(handle->Draw(0x20000), 0) << "disabled";
    EXPECT_EQ(Constant(EFFECT_CONSTANT_ALIGN_MATRIX)->m_ChangeCount, changes);
    EXPECT_EQ(Effects()->GetConstantCache()->GetConstant(Effects()->GetColorConstant())->m_ChangeCount, colour);
    handle->m_pDefinition->m_Enabled = 1;
    // Freezing must not hide the particles: each live one still gives two triangles. Clearing the
    // visible bit afterwards does stop the draw, although the handle is otherwise unchanged.
    object->FreezeAll();
    const uint32 frozen = Triangles();
    EXPECT_EQ(handle->Draw(0x20000), 1) << "a frozen handle still draws";
    EXPECT_EQ(Triangles(), frozen + 2u * static_cast<uint32>(Live(handle)));
    handle->m_State &= ~EFFECT_HANDLE_VISIBLE;
    EXPECT_EQ(handle->Draw(0x20000), 0) << "not visible";
}

TEST_F(ParticleDrawTest, TwoHandlesOfASharedBufferDrawTheSameParticlesInTheirOwnEmitters)
{
    CEffectRenderObject* first = Make(Timing(0, 1000, 1000, 1, 1) + Pep("10") + Drawn());
    CEffectRenderObject* second = MakeAgain(0);
    WaitForShader(Handle(first));
    // The two owners stand at x = 7 and x = -3, so the emitter matrix tells which handle drew
    // last.
    EFFECT_TRANSFORM placement = second->GetTransform();
    placement.Position[0] = 7.0f;
    placement.Position[1] = placement.Position[2] = 0.0f;
    placement.Rotation[3] = 1.0f;
    second->SetTransform(&placement);
    placement.Position[0] = -3.0f;
    first->SetTransform(&placement);
    SetTime(0, 50);
    first->StartAll(0);
    second->StartAll(0);
    SetTime(50, 50);
    // Only the first handle steps. The second still reports live particles, because both read the
    // same buffer.
    ASSERT_EQ(Handle(first)->Update(0), 1);
    ASSERT_EQ(Handle(second)->Update(0), 0);
    Handle(first)->Simulate();
    ASSERT_GT(Live(Handle(second)), 0);
    CConstant* emitter = Constant(EFFECT_CONSTANT_EMITTER_MATRIX);
    const CConstant* view = Effects()->GetConstantCache()->GetConstant(kConstantMtxView);
    // A copy is needed, since GetFloats() points at the constant's own values and would show any
    // change on both sides of the comparison below.
    std::vector<float> savedView(view->GetFloats(), view->GetFloats() + 16);
    const uint32 triangles = 2u * static_cast<uint32>(Live(Handle(first)));
    const uint32 before = Triangles();
    EXPECT_EQ(Handle(first)->Draw(0x20000), 1);
    // Element 12 is the x translation of a D3DX matrix. The particles are the same for both draws,
    // so this constant is what puts them in two places.
    EXPECT_FLOAT_EQ(emitter->GetFloats()[12], -3.0f);
    EXPECT_EQ(Triangles(), before + triangles);
    EXPECT_EQ(Handle(second)->Draw(0x20000), 1);
    EXPECT_FLOAT_EQ(emitter->GetFloats()[12], 7.0f);
    EXPECT_EQ(Triangles(), before + 2u * triangles) << "the same live run drawn again";
    EXPECT_EQ(std::vector<float>(view->GetFloats(), view->GetFloats() + 16), savedView) << "cMtxView unchanged";
}

// Through the renderer: 41 handles queue two jobs, the second with one.
class ParticleSimulateJobs : public ParticleEffectTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The choice is made before the base SetUp() runs, so that the fixture is built with it.
        m_Workers = GetParam();
        ParticleEffectTest::SetUp();
    }
};

TEST_P(ParticleSimulateJobs, FortyOneHandlesSimulateInTwoJobsWithTheSameCounts)
{
    // Bound is 0, so all 41 handles own their buffers and each has to appear in the simulation
    // list. With a shared buffer only one would step in a frame.
    Make(Timing(0, 100000, 100000) + Pep("10"));
    for (int32 i = 1; i < 41; ++i)
        MakeAgain(0);
    CEffectRenderer* renderer = EffectRenderer();
    SetTime(0, 0);
    for (CEffectRenderObject* object : m_Objects)
        object->StartAll(0);
    for (int32 frame = 1; frame <= 3; ++frame) {
        SetTime(frame * 100, 100);
        // BeginFrame() collects the handles that are due, so the objects have to be added before
        // it. The counts are read only after Render(), when the steps are over.
        renderer->NewFrame();
        for (CEffectRenderObject* object : m_Objects)
            renderer->AddObject(object);
        renderer->BeginFrame();
        ASSERT_EQ(renderer->GetSimulationList().size(), 41u);
        m_Engine->SetPassFlags(1);
        renderer->Render();
    }
    // With a factor of 1 a step of 100 ms makes 1 + 90 / 10 = 10 births, 30 in three frames. The
    // intervals fill the step without a rest, so the frames do not influence each other.
    for (CEffectRenderObject* object : m_Objects)
        EXPECT_EQ(Live(Handle(object)), 3 * (1 + (100 - 10 * m_Factor) / 10));
}

// Nothing may touch a handle while its step runs: a release in the window
// between the frame's start and its first render waits for the jobs.
TEST_P(ParticleSimulateJobs, AReleaseWhileTheStepsMayRunWaitsForThem)
{
    Make(Timing(0, 100000, 100000) + Pep("0"));
    for (int32 i = 1; i < 80; ++i)
        MakeAgain(0);
    CEffectRenderer* renderer = EffectRenderer();
    SetTime(0, 0);
    for (CEffectRenderObject* object : m_Objects)
        object->StartAll(0);
    // One step of 100 ms at 1 ms per interval brings every handle to 100 births.
    SetTime(100, 100);
    renderer->NewFrame();
    for (CEffectRenderObject* object : m_Objects)
        renderer->AddObject(object);
    renderer->BeginFrame();
    ASSERT_EQ(renderer->GetSimulationList().size(), 80u);
    // The last object is kept so that the result of its step can still be read once the others are
    // released.
    CParticleEffectHandle* kept = Handle(m_Objects.back());
    // No Render() comes between BeginFrame() and these calls, so the wait has to come from the
    // release itself. Writing i + 1 < size leaves out the last object.
    for (size_t i = 0; i + 1 < m_Objects.size(); ++i)
        Effects()->ReleaseRenderObject(m_Objects[i]);
    EXPECT_EQ(Live(kept), 100) << "the jobs had ended";
    EXPECT_EQ(Effects()->GetRenderObjectCount(), 1u);
    // Drops the pointers to released objects, so that m_Objects keeps the one that still exists.
    m_Objects.erase(m_Objects.begin(), m_Objects.end() - 1);
    renderer->NewFrame();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWorkers, ParticleSimulateJobs, ::testing::Values(false, true));

// Red flat sprites rising from the middle of a side view.
class ParticleDrawOnScreen : public ParticleEffectTest, public ::testing::WithParamInterface<int32>
{
protected:
    void SetUp() override
    {
        // Has to precede the base SetUp(), so that the device is made with this type. The camera
        // is changed after it, because it does not exist earlier.
        m_DeviceType = GetParam();
        ParticleEffectTest::SetUp();
        m_Camera->m_Position = D3DXVECTOR3(0.0f, 0.0f, -10.0f);
        m_Camera->m_Target = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        m_Camera->m_Up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        // The position, target and up vector are written straight into the fields, so the flags
        // must be set for the matrices to be computed again.
        m_Camera->m_DirtyFlags |= CCamera::kPoseDirty | CCamera::kProjectionDirty;
    }
    void WriteRedTexture()
    {
        // The vector starts as zeros; only red and alpha are filled in, which leaves green and
        // blue at 0.
        std::vector<uint8> texels(8 * 8 * 4);
        for (size_t i = 0; i < texels.size(); i += 4) {
            texels[i] = 255;
            texels[i + 3] = 255;
        }
        std::vector<uint8> png;
        ASSERT_TRUE(Platform::Image::EncodePNG(texels.data(), 8, 8, Platform::Image::EChannelOrder::RGBA, true, png));
        // The folder is made first because an output stream does not create missing directories.
        std::filesystem::create_directories(m_Folder / "data/effects");
        std::ofstream out(m_Folder / "data/effects/red.png", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    std::vector<uint8> Frame(CEffectRenderObject* object)
    {
        // The object is handed to the renderer anew in each frame, after the frame has begun and
        // before it is rendered; the picture is read back last.
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(1);
        EffectRenderer()->AddObject(object);
        m_Engine->RenderFrame(1);
        return ReadBackBufferRGB(m_Engine->m_pDevice);
    }
    static bool IsRed(const std::vector<uint8>& rgb, int32 x, int32 y)
    {
        // The picture is 64 pixels wide with three bytes each and no padding: pixel (28, 20)
        // starts at byte (20 * 64 + 28) * 3 = 3924. The thresholds leave some room for filtering
        // and blending.
        const uint8* p = rgb.data() + (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 3;
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    }
};

// 64 rows see 5.107 units at the distance of 10: the particles climb to
// 1.3 units (16 rows) above the middle in 330 ms.
TEST_P(ParticleDrawOnScreen, RisingRedParticlesLightThePixelsAboveThePointAndNotBelow)
{
    // The texture is written before the effect that names it is created.
    WriteRedTexture();
    CEffectRenderObject* object = Make(
        Timing(0, 100000, 1000) + Pep("20") + Element("Texture0", "data\\effects\\red.png") +
        Element("Shader", "data\\system\\shaders\\fx\\effect_particle.fx") + Element("AtlasTilingU", "1") +
        Element("AtlasTilingV", "1") + Element("AtlasOffsetU", "0") + Element("AtlasOffsetV", "0") +
        Element("ColorSize", "1") + Element("ColorKnotX_0", "1") + Element("ColorKnotY_0", "1") +
        Element("ColorKnotZ_0", "1") + Element("AlphaValueDef", "1") + Element("ScaleValueDef", "0.4") +
        Element("VelocityYSize", "2") + Element("VelocityYKnotPos_0", "0") + Element("VelocityYKnotX_0", "0") +
        Element("VelocityYKnotPos_1", "1") + Element("VelocityYKnotX_1", "4"));
    ASSERT_NE(object, nullptr);
    CParticleEffectHandle* handle = Handle(object);
    // Shader and texture arrive while frames run. The effect is not started yet, so this waiting
    // time makes no particles.
    for (int32 frame = 0; frame < 50 && (!handle->GetDrawShader() || !handle->m_pDefinition->m_pTextures[0]);
         ++frame)
        Frame(object);
    ASSERT_NE(handle->GetDrawShader(), nullptr);
    EFFECT_TRANSFORM placement = object->GetTransform();
    placement.Position[0] = placement.Position[1] = placement.Position[2] = 0.0f;
    placement.Rotation[3] = 1.0f;
    object->SetTransform(&placement);
    SetTime(0, 0);
    object->StartAll(0);
    std::vector<uint8> pixels;
    // Ten frames of 33 ms bring the oldest particles to an age of about 0.33, and the curve that
    // ends at 4 puts them about 1.3 units up.
    for (int32 frame = 1; frame <= 10; ++frame) {
        SetTime(frame * 33, 33);
        pixels = Frame(object);
    }
    ASSERT_EQ(pixels.size(), 64u * 64u * 3u);
    EXPECT_GE(Live(handle), 10);
    int32 above = 0;
    int32 below = 0;
    // The eight middle columns are searched. Rows 19 to 27 count as above and rows from 37 on as
    // below; those between are left out, because a sprite of 0.4 units, about 5 rows, reaches to
    // both sides of the emitter at row 32.
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 28; x < 36; ++x) {
            above += y < 28 && y > 18 && IsRed(pixels, x, y) ? 1 : 0;
            below += y > 36 && IsRed(pixels, x, y) ? 1 : 0;
        }
    EXPECT_GT(above, 20);
    EXPECT_EQ(below, 0);
}

INSTANTIATE_TEST_SUITE_P(BothFronts, ParticleDrawOnScreen, ::testing::Values(2, 3));
} // namespace
