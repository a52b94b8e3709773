// The handle base's timing and the arrow effect on the headless engine with
// the engine clock set by hand: delay, duration, life time and loop, the
// render bucket, the arrow definition's curves and colour-map row, and the
// arrow handle's arc, ribbon, messages and its grow, retract and fade.

#include "render/effects/ArrowEffect.h"
#include "render/effects/ArrowEffectHandle.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Shader.h"
#include "tests/render/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using namespace QuorTest;

namespace
{
constexpr const char* kArrowShader = "data/system/shaders/fx/effect_arrow.fx";

// The contract's own rules, bound to a definition of a file: every kind
// now has its own update and draw.
class CContractHandle : public CBaseEffectHandle
{
public:
    int32 GetType() const override { return EFFECT_HANDLE_LINE; }
};

// Each test builds its objects from small effect files written on the spot and moves the engine
// clock by hand, so every age and step below is an exact number.
class EffectHandleTest : public EffectObjectsFixture
{
protected:
    // The contract handle on the definition of the object's first handle.
    CBaseEffectHandle* Contract(CEffectRenderObject* object)
    {
        // The contract handle shares the definition of the object's own handle. Fields changed
        // through m_pDefinition therefore change what the object uses as well. There is one
        // m_Contract per test, so a second call binds the same handle anew.
        m_Contract.Bind(object->GetHandles().at(0)->m_pDefinition);
        m_Contract.m_pOwner = object;
        return &m_Contract;
    }
    static void Freeze(CBaseEffectHandle* handle)
    {
        // The running bit must go as the frozen bit comes; the other state bits stay as they were.
        handle->m_State = (handle->m_State & ~EFFECT_HANDLE_RUNNING) | EFFECT_HANDLE_FROZEN;
    }
    CContractHandle m_Contract;
    CEffectRenderObject* Make(int32 type, const std::string& inner)
    {
        // The counter gives each object its own file, h0.efc, h1.efc and so on, so a test that
        // makes several arrows never writes over the file of an earlier one.
        const std::string file = "data/effects/h" + std::to_string(m_Count++) + ".efc";
        WriteText(file, SubEffect(0, type, inner));
        CEffectRenderObject* object = Effects()->CreateRenderObject(file.c_str());
        if (object)
            m_Objects.push_back(object);
        return object;
    }
    static std::string Timing(int32 delay, int32 duration, int32 life)
    {
        return Element("Delay", std::to_string(delay)) + Element("Duration", std::to_string(duration)) +
               Element("LifeTime", std::to_string(life));
    }
    // One knot: the curve's value everywhere.
    static std::string Constant(const std::string& name, float maximum, float value)
    {
        // The knot's X is a fraction of the range from ValueMin to ValueMax, hence the division:
        // value 0.5 with maximum 1 is stored as 0.5, value 1 with maximum 4 as 0.25. The maximum
        // must not be zero.
        return Element(name + "ValueMin", "0") + Element(name + "ValueMax", std::to_string(maximum)) +
               Element(name + "Size", "1") + Element(name + "KnotPos_0", "0") +
               Element(name + "KnotX_0", std::to_string(value / maximum));
    }
    int32 m_Count = 0;
};

// The arrow lies on the x axis with its target at x = 0. The tip's x is thus the distance it still
// has to go, and the ribbon's sides show up in z.
class ArrowEffectTest : public EffectHandleTest
{
protected:
    // An arrow of width 0.5 growing over life milliseconds from (length, 0, 0) to the origin.
    CArrowEffectHandle* MakeArrow(int32 life, float length, bool bothHeads = false, const std::string& extra = "")
    {
        // Duration and LifeTime are both life and there is no delay, so the longest step the
        // handle accepts is also life. One update can therefore take an arrow from nothing to
        // fully grown.
        CEffectRenderObject* object = Make(6, Timing(0, life, life) + Element("Shader", kArrowShader) +
                                                  Constant("Scale", 1.0f, 0.5f) + extra);
        // A null result stands for any failed load, which is why the tests assert on the pointer
        // before they use it.
        if (!object || object->GetHandles().size() != 1)
            return nullptr;
        m_Object = object;
        auto* arrow = dynamic_cast<CArrowEffectHandle*>(object->GetHandles()[0]);
        if (!arrow)
            return nullptr;
        const int32 heads = bothHeads ? CArrowEffectHandle::MESSAGE_BOTH_HEADS : CArrowEffectHandle::MESSAGE_ONE_HEAD;
        // The message is nothing but its four-byte id; which id is sent decides between one head
        // and two.
        arrow->ReceiveData(&heads, sizeof(heads));
        Aim(*arrow, {length, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        return arrow;
    }
    static void Aim(CArrowEffectHandle& arrow, std::array<float, 3> origin, std::array<float, 3> target)
    {
        // The layout is the id at byte 0, the origin at 4 and the target at 16: 4 + 12 + 12 = 28
        // bytes.
        uint8 block[28];
        const int32 id = CArrowEffectHandle::MESSAGE_POSITIONS;
        std::memcpy(block, &id, 4);
        std::memcpy(block + 4, origin.data(), 12);
        std::memcpy(block + 16, target.data(), 12);
        arrow.ReceiveData(block, sizeof(block));
    }
    static void Send(CArrowEffectHandle& arrow, int32 id) { arrow.ReceiveData(&id, sizeof(id)); }
    void At(CArrowEffectHandle& arrow, int32 time)
    {
        // The clock has to move before the update, because the handle takes its step from the
        // clock. Calling At twice with the same time gives a step of 0.
        SetTime(time);
        arrow.Update(0);
    }
    static float Highest(const CArrowEffectHandle& arrow)
    {
        // The start value lies below the arc's ground at 0, so an arrow without vertices returns
        // -1 and cannot pass for a flat one.
        float y = -1.0f;
        for (const ARROW_VERTEX& vertex : arrow.GetVertices())
            y = std::max(y, vertex.Position[1]);
        return y;
    }
    CEffectRenderObject* m_Object = nullptr;
};
} // namespace

TEST_F(EffectHandleTest, TheBaseRunsItsDelayAndTimeSinceStartOnlyWhilePlayingAndNotPaused)
{
    CEffectRenderObject* object = Make(4, Timing(100, 1000, 2000));
    ASSERT_NE(object, nullptr);
    CBaseEffectHandle* handle = Contract(object);
    EXPECT_EQ(handle->m_Age, -100) << "reset: minus the delay";
    EXPECT_EQ(handle->m_State, EFFECT_HANDLE_STOPPING);
    SetTime(0);
    // Steps are measured from the clock at the start, so the time is set to 0 first.
    handle->Start(0);
    EXPECT_EQ(handle->m_State, 0x1Cu);
    SetTime(60);
    EXPECT_EQ(handle->Update(0), 1);
    // The age starts at -100 and the step is 60, which gives -40. The time since the start has no
    // delay taken off and reads 60.
    EXPECT_EQ(handle->m_Age, -40) << "still inside the delay";
    EXPECT_EQ(handle->m_SinceStart, 60);
    EXPECT_EQ(handle->Update(0), 0) << "a step of 0 does nothing";
    Freeze(handle);
    SetTime(90);
    EXPECT_EQ(handle->Update(0), 0);
    EXPECT_EQ(handle->m_Age, -40) << "paused: the time stands";
    handle->Start(0);
    // A pause of ten seconds is one cycle: Delay + max(Duration, LifeTime).
    SetTime(10090);
    // ComputeStep is called on its own so that the limited step can be read directly: 100 +
    // max(1000, 2000) = 2100, although the clock moved by 10000.
    handle->ComputeStep();
    EXPECT_EQ(handle->m_Step, 2100u);
    handle->m_pDefinition->m_Bound = 1;
    handle->m_pDefinition->m_Loop = 1;
    // The clock has moved 110 since the last step, well under the limit of 2100. Reading 33
    // therefore proves that the frame time replaced the difference.
    SetTime(10200, 33);
    handle->ComputeStep();
    EXPECT_EQ(handle->m_Step, 33u) << "bound and looping: the engine's frame time";
    EXPECT_TRUE(handle->IsLooping());
    handle->Stop();
    // Compared with the 0x1C after a start, bit 0x10 is gone and bit 0x02 is set.
    EXPECT_EQ(handle->m_State, 0x0Eu);
    // The extra bit marks the state. Had the second stop written the state again, 0x0F would have
    // fallen back to 0x0E.
    handle->m_State |= EFFECT_HANDLE_FROZEN;
    handle->Stop();
    EXPECT_EQ(handle->m_State, 0x0Fu) << "a stopping handle ignores another stop";
    handle->Reset();
    EXPECT_EQ(handle->m_State, EFFECT_HANDLE_STOPPING);
    EXPECT_EQ(handle->m_Age, -100);
    EXPECT_EQ(handle->m_SinceStart, 0);
}

TEST_F(EffectHandleTest, RenderBucketPassTestAndTheBaseRender)
{
    CEffectRenderObject* object = Make(4, Timing(0, 100, 100));
    ASSERT_NE(object, nullptr);
    CBaseEffectHandle* handle = Contract(object);
    CBaseEffect* definition = handle->m_pDefinition;
    // A target without a bucket of its own, such as 0x3, gives -1. The row for 0x20000 has to stay
    // last: the loop leaves its target in the definition, and the pass checks further down rely on
    // it.
    const struct
    {
        uint32 target;
        int32 bucket;
    } table[] = {{0x80, 4},      {0x200, 8},     {0x400, 7},     {0x40000, 10}, {0x80000, 9},
                 {0x100000, 5},  {0x200000, 6},  {0x3, -1},      {0x20000, 2}};
    definition->m_Blending = 2;
    for (const auto& row : table) {
        definition->m_RenderTarget = row.target;
        EXPECT_EQ(handle->GetRenderBucket(), row.bucket) << std::hex << row.target;
    }
    // The reflection mask counts in addition to the render target, so 0x200 and 0x20000 both match
    // while 0x80 matches neither.
    definition->m_Reflect = 0x200;
    EXPECT_TRUE(handle->MatchesPass(0x200)) << "the reflection mask";
    EXPECT_TRUE(handle->MatchesPass(0x20000));
    EXPECT_FALSE(handle->MatchesPass(0x80));
    EXPECT_EQ(handle->Render(0x20000), 0) << "reset: not visible";
    handle->Start(0);
    EXPECT_EQ(handle->Render(0x20000), 1);
    EXPECT_EQ(handle->Render(0x80), 0);
    // Switching off the definition stops a handle that is started and in the right pass.
    definition->m_Enabled = 0;
    EXPECT_EQ(handle->Render(0x20000), 0);
    EXPECT_EQ(handle->GetDrawShader(), definition->m_pShader);
}

TEST_F(ArrowEffectTest, TheDefinitionReadsItsCurvesAndKeepsOneColourMapRow)
{
    CArrowEffectHandle* arrow = MakeArrow(1000, 20.0f, false, Constant("Color", 1.0f, 0.5f));
    ASSERT_NE(arrow, nullptr);
    auto* definition = dynamic_cast<CArrowEffect*>(arrow->m_pDefinition);
    ASSERT_NE(definition, nullptr);
    EXPECT_FLOAT_EQ(definition->GetScaleCurve().Evaluate(0.0f), 0.5f);
    EXPECT_EQ(definition->m_KindDataSize, 0u) << "an arrow has no instance data";
    // The first value of the vector is the row's index held as a float, with -1 for no row. It has
    // to be checked before it is used as an index.
    const float row = definition->GetColorMapVector()[0];
    ASSERT_GE(row, 0.0f) << "prepared: a colour-map row";
    const EFFECT_COLORMAP_ROW& entry = Effects()->GetColorMapRows()[static_cast<int32>(row)];
    // The row points at the definition's own curve, not at a copy, so a row must not outlive the
    // definition it was taken for.
    EXPECT_EQ(entry.Gradient, &definition->m_Curves[CArrowEffect::COLOR]);

    const float curve[9] = {1, 0, 2, 0, 0, 0.25f, 0, 0, 0};
    ASSERT_TRUE(definition->SetParameter(235, curve, sizeof(curve)));
    EXPECT_FLOAT_EQ(definition->GetScaleCurve().Evaluate(0.0f), 0.5f);
    EXPECT_EQ(definition->GetColorMapVector()[0], row) << "Scale leaves the row alone";
    // Changing Alpha registers the colours again, yet the index must not move.
    ASSERT_TRUE(definition->SetParameter(233, curve, sizeof(curve)));
    EXPECT_EQ(definition->GetColorMapVector()[0], row) << "Alpha re-registers in place";
    const float variance = 0.3f;
    ASSERT_TRUE(definition->SetParameter(236, &variance, sizeof(variance)));
    const void* data = nullptr;
    uint32 bytes = 0;
    ASSERT_TRUE(definition->GetParameter(236, data, bytes));
    EXPECT_EQ(bytes, 4u);
    EXPECT_FLOAT_EQ(*static_cast<const float*>(data), 0.3f);

    // The index was saved in row beforehand, because the release sets the definition's own value
    // to -1 and the table entry could not be found through it any more.
    definition->ReleaseColorMapRow();
    EXPECT_EQ(definition->GetColorMapVector()[0], -1.0f);
    EXPECT_EQ(Effects()->GetColorMapRows()[static_cast<int32>(row)].Gradient, nullptr) << "the row is given back";
}

TEST_F(ArrowEffectTest, ResetForgetsTheRowWithoutGivingItBack)
{
    CArrowEffectHandle* arrow = MakeArrow(1000, 20.0f, false, Constant("Color", 1.0f, 0.5f));
    ASSERT_NE(arrow, nullptr);
    auto* definition = static_cast<CArrowEffect*>(arrow->m_pDefinition);
    // This saved index is the only way left to reach the row once Reset has forgotten it.
    const int32 row = static_cast<int32>(definition->GetColorMapVector()[0]);
    ASSERT_GE(row, 0);
    definition->Reset();
    EXPECT_EQ(definition->GetColorMapVector()[0], -1.0f);
    EXPECT_NE(Effects()->GetColorMapRows()[row].Gradient, nullptr) << "Reset keeps the row taken";
    EXPECT_EQ(definition->m_Curves[CArrowEffect::SCALE].GetKnotCount(), 0u);
    // Reset left the row taken and pointing into this definition, so the test gives it back
    // itself.
    Effects()->FreeColorMapRow(row);
}

TEST_F(ArrowEffectTest, AFullyGrownArrowArcsToItsHeightWithTheRibbonsCounts)
{
    // 21 samples with one head make 3 head vertices and 20 shaft pairs: 3 + 40 = 43 vertices and 3
    // + 19 x 6 = 117 indices. A second head takes the place of two pairs: 6 + 36 = 42 vertices and
    // 6 + 17 x 6 = 108 indices.
    const struct
    {
        float length;
        bool both;
        uint32 vertices;
        uint32 indices;
    } table[] = {{4.0f, false, 43, 117}, {20.0f, false, 43, 117}, {20.0f, true, 42, 108}, {4.0f, true, 42, 108}};
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.length) + (row.both ? " both heads" : " one head"));
        CArrowEffectHandle* arrow = MakeArrow(1000, row.length, row.both);
        ASSERT_NE(arrow, nullptr);
        // The row before left the clock at 1000, so it goes back to 0 before this arrow starts.
        SetTime(0);
        arrow->Start(0);
        At(*arrow, 1000);
        ASSERT_TRUE(arrow->HasBuffers());
        EXPECT_EQ(arrow->m_DrawnSamples, 21);
        EXPECT_EQ(arrow->GetVertexCount(), row.vertices);
        EXPECT_EQ(arrow->GetIndexCount(), row.indices);
        EXPECT_EQ(arrow->GetVertices().size(), row.vertices);
        EXPECT_EQ(arrow->m_Indices.size(), row.indices);
        EXPECT_NEAR(Highest(*arrow), 3.0f, 1e-3f) << "0.75 x 4 and 0.15 x 20";
        // An index past the last vertex would make the draw read outside the buffer.
        for (uint16 index : arrow->m_Indices)
            EXPECT_LT(index, arrow->GetVertices().size());
        const ARROW_VERTEX& tip = arrow->GetVertices()[0];
        EXPECT_NEAR(tip.Position[0], 0.0f, 1e-5f) << "grown: the tip on the target";
        EXPECT_EQ(tip.U, 0.25f);
        EXPECT_EQ(tip.V, 0.0f);
        // The head's base corners at twice the side, the shaft's pair at the side (width 0.5 across x).
        EXPECT_NEAR(arrow->GetVertices()[1].Position[2], 0.5f, 1e-5f);
        EXPECT_NEAR(arrow->GetVertices()[2].Position[2], -0.5f, 1e-5f);
        // Vertices 0 to 2 are the head, so the shaft's first pair is 3 and 4. Each lies 0.25 from
        // the middle line, which makes up the width of 0.5.
        const ARROW_VERTEX& shaft = arrow->GetVertices()[3];
        EXPECT_NEAR(shaft.Position[2], 0.25f, 1e-5f);
        EXPECT_EQ(shaft.U, 0.5f);
        EXPECT_EQ(arrow->GetVertices()[4].U, 1.0f);
        const float s = shaft.Position[0];
        // V counts widths from the origin's end: at x = 10 on an arrow of length 20 it would be
        // (20 - 10) / 0.5 = 20.
        EXPECT_NEAR(shaft.V, (row.length - s) / 0.5f, 1e-4f) << "the shaft repeats once per width from the origin";
        if (row.both) {
            const ARROW_VERTEX& farTip = arrow->GetVertices().back();
            EXPECT_NEAR(farTip.Position[0], row.length, 1e-4f) << "the second head ends at the origin";
            EXPECT_EQ(farTip.U, 0.25f);
        }
        // The kept vertices count with 32 bytes each, so 43 of them add 1376; the indices are not
        // part of the sum.
        EXPECT_EQ(arrow->GetMemorySize(),
                  static_cast<int32>(sizeof(CArrowEffectHandle) + 32 * arrow->GetVertices().size()));
    }
}

TEST_F(ArrowEffectTest, TheArrowGrowsHeadFirstFromTheOriginAndStartsUndrawn)
{
    CArrowEffectHandle* arrow = MakeArrow(1000, 20.0f);
    ASSERT_NE(arrow, nullptr);
    // An update before the start returns 1 like a normal one, so the return value does not tell
    // whether the arrow is running.
    EXPECT_EQ(arrow->Update(0), 1) << "not started: nothing happens";
    SetTime(0);
    arrow->Start(0);
    At(*arrow, 0);
    EXPECT_EQ(arrow->m_DrawnSamples, 0) << "no length yet";
    EXPECT_FALSE(arrow->HasBuffers());
    EXPECT_EQ(arrow->Draw(0x20000), 0);
    At(*arrow, 500);
    ASSERT_TRUE(arrow->HasBuffers());
    // Half the life time covers half of the 20 sections, and 10 sections need 11 samples.
    EXPECT_EQ(arrow->m_DrawnSamples, 11);
    const ARROW_VERTEX& tip = arrow->GetVertices()[0];
    EXPECT_NEAR(tip.Position[0], 10.0f, 1e-4f) << "half way: the tip half way from the origin";
    // The arc spans the whole distance, not just the grown part. Its peak of 0.15 x 20 = 3 lies at
    // x = 10, where the tip is now.
    EXPECT_NEAR(tip.Position[1], 3.0f, 1e-3f) << "at the top of the arc";
    EXPECT_EQ(arrow->GetVertexCount(), 3u + 2u * 10u);
    EXPECT_EQ(arrow->GetVertices().size(), arrow->GetVertexCount());
    EXPECT_NE(arrow->m_State & EFFECT_HANDLE_VISIBLE, 0u);
}

TEST_F(ArrowEffectTest, NewEndsAtTheSameDistanceKeepTheBuffersAndTurnTheRibbon)
{
    CArrowEffectHandle* arrow = MakeArrow(1000, 20.0f);
    ASSERT_NE(arrow, nullptr);
    SetTime(0);
    arrow->Start(0);
    At(*arrow, 1000);
    CVertexBuffer* vertices = arrow->m_pVertexBuffer;
    CIndexBuffer* indices = arrow->m_pIndexBuffer;
    ASSERT_NE(vertices, nullptr);
    // The manager's count is taken once the arrow has its buffers, so a buffer leaked by a later
    // rebuild would show as a higher number.
    const size_t made = Buffers()->GetVertexBufferCount();
    Aim(*arrow, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 0.0f});
    // The clock stands still at 1000, so the step is 0 and whatever changes comes from the new
    // ends alone.
    At(*arrow, 1000);
    EXPECT_EQ(arrow->m_pVertexBuffer, vertices);
    EXPECT_EQ(arrow->m_pIndexBuffer, indices);
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), made);
    const ARROW_VERTEX& shaft = arrow->GetVertices()[3];
    // The sign depends on which way the side turned, so only the distance from the middle line is
    // compared.
    EXPECT_NEAR(std::fabs(shaft.Position[0]), 0.25f, 1e-5f) << "the side turned with the arrow";
    EXPECT_NEAR(arrow->GetVertices().back().Position[2], 20.0f, 1e-4f);

    Aim(*arrow, {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 0.0f});
    At(*arrow, 1000);
    EXPECT_EQ(arrow->m_Length, 30.0f) << "another distance: built again";
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), made);

    // With both points equal there is no length and no direction to build a ribbon from, and the
    // buffers are given up.
    Aim(*arrow, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f});
    At(*arrow, 1000);
    EXPECT_FALSE(arrow->HasBuffers()) << "origin on the target: nothing to draw";
    EXPECT_EQ(arrow->m_DrawnSamples, 0);

    // The id and 8 more bytes are short of the 28 a positions message needs. The rest is zero, so
    // an accepted message would have turned the origin's x from 1 to 0.
    uint8 shortMessage[12] = {};
    const int32 id = CArrowEffectHandle::MESSAGE_POSITIONS;
    std::memcpy(shortMessage, &id, 4);
    arrow->ReceiveData(shortMessage, sizeof(shortMessage));
    EXPECT_EQ(arrow->m_Origin[0], 1.0f) << "a message without both points is refused";
}

TEST_F(ArrowEffectTest, RetractAndFadeLastLifeTimeAndIgnoreEachOther)
{
    CArrowEffectHandle* arrow = MakeArrow(1000, 20.0f);
    ASSERT_NE(arrow, nullptr);
    SetTime(0);
    arrow->Start(0);
    At(*arrow, 1000);
    Send(*arrow, CArrowEffectHandle::MESSAGE_RETRACT);
    // Retracting counts its own time from 0, so it lasts a full life time whatever came before it.
    EXPECT_EQ(arrow->m_Progress, 0.0f);
    Send(*arrow, CArrowEffectHandle::MESSAGE_FADE);
    EXPECT_EQ(arrow->m_ArrowState & CArrowEffectHandle::ARROW_FADING, 0u) << "ignored while retracting";
    At(*arrow, 1500);
    ASSERT_TRUE(arrow->HasBuffers());
    EXPECT_NEAR(arrow->GetVertices()[0].Position[0], 0.0f, 1e-5f) << "the tip stays on the target";
    // Half way back there are 10 samples, one fewer than the 11 of an arrow half grown.
    EXPECT_EQ(arrow->m_DrawnSamples, 10);
    float farthest = 0.0f;
    for (const ARROW_VERTEX& vertex : arrow->GetVertices())
        farthest = std::max(farthest, vertex.Position[0]);
    EXPECT_NEAR(farthest, 10.0f, 1e-4f) << "the tail half way in";
    At(*arrow, 2000);
    EXPECT_EQ(arrow->m_DrawnSamples, 0) << "retracted";
    // The visible bit is read one update after the ribbon has gone.
    At(*arrow, 2100);
    EXPECT_EQ(arrow->m_State & EFFECT_HANDLE_VISIBLE, 0u);

    Send(*arrow, CArrowEffectHandle::MESSAGE_RESTART);
    // From 2100 to 3100 is exactly one life time, enough to grow again without another Start.
    At(*arrow, 3100);
    EXPECT_EQ(arrow->m_DrawnSamples, 21) << "167: grown again";
    Send(*arrow, CArrowEffectHandle::MESSAGE_FADE);
    // Unlike retracting, fading leaves the growth progress where it was, which keeps the ribbon
    // whole while it fades.
    EXPECT_EQ(arrow->m_Progress, 1000.0f);
    Send(*arrow, CArrowEffectHandle::MESSAGE_RETRACT);
    EXPECT_EQ(arrow->m_ArrowState & CArrowEffectHandle::ARROW_RETRACTING, 0u) << "ignored while fading";
    At(*arrow, 3350);
    // The fade is time over life time: 250 / 1000 = 0.25, running from 0 to 1.
    EXPECT_FLOAT_EQ(arrow->m_Fade, 0.25f);
    EXPECT_EQ(arrow->m_DrawnSamples, 21) << "a fading arrow keeps its shape";
    At(*arrow, 4350);
    At(*arrow, 4400);
    EXPECT_EQ(arrow->m_State & EFFECT_HANDLE_VISIBLE, 0u) << "faded out";
}

TEST_F(ArrowEffectTest, LifeTimeZeroGrowsRetractsAndFadesAtOnce)
{
    // With a life time of 0 a plain time / life time would divide by zero, so the test looks for
    // finite positions and a finite fade as well as for the end states.
    CArrowEffectHandle* arrow = MakeArrow(0, 20.0f);
    ASSERT_NE(arrow, nullptr);
    SetTime(0);
    arrow->Start(0);
    At(*arrow, 0);
    EXPECT_EQ(arrow->m_DrawnSamples, 21) << "grown at once, even without a step";
    for (const ARROW_VERTEX& vertex : arrow->GetVertices())
        EXPECT_TRUE(std::isfinite(vertex.Position[1]));
    Send(*arrow, CArrowEffectHandle::MESSAGE_RETRACT);
    At(*arrow, 16);
    EXPECT_EQ(arrow->m_DrawnSamples, 0) << "retracted at once";
    At(*arrow, 32);
    EXPECT_EQ(arrow->m_State & EFFECT_HANDLE_VISIBLE, 0u);

    // Starting again brings the arrow back after a finished retract, and the next update grows it
    // at once.
    arrow->Start(0);
    At(*arrow, 48);
    Send(*arrow, CArrowEffectHandle::MESSAGE_FADE);
    At(*arrow, 64);
    EXPECT_TRUE(std::isfinite(arrow->m_Fade));
    EXPECT_GE(arrow->m_Fade, 1.0f);
    At(*arrow, 80);
    EXPECT_EQ(arrow->m_State & EFFECT_HANDLE_VISIBLE, 0u) << "faded at once";
}

TEST_F(ArrowEffectTest, AStoppedArrowFadesOutThenItsHandleHasFinished)
{
    CArrowEffectHandle* arrow = MakeArrow(1000, 20.0f);
    ASSERT_NE(arrow, nullptr);
    SetTime(0);
    // Started and stopped through the object, because IsRunning is asked of the object and not of
    // the handle.
    m_Object->StartAll(0);
    At(*arrow, 1000);
    m_Object->StopAll();
    // Stopping takes the same path as the fade message: the progress stays and only the fade runs.
    EXPECT_EQ(arrow->m_Progress, 1000.0f);
    EXPECT_NE(arrow->m_ArrowState & CArrowEffectHandle::ARROW_FADING, 0u);
    EXPECT_EQ(arrow->m_State, 0x0Eu);
    At(*arrow, 1400);
    EXPECT_FLOAT_EQ(arrow->m_Fade, 0.4f) << "the stop's fade runs";
    EXPECT_TRUE(m_Object->IsRunning());
    EXPECT_TRUE(arrow->HasBuffers());
    // The fade reaches 400 + 600 = 1000 of 1000, and this same update resets the handle and drops
    // its buffers.
    At(*arrow, 2000);
    EXPECT_EQ(arrow->m_State, EFFECT_HANDLE_STOPPING) << "faded out: reset";
    EXPECT_FALSE(m_Object->IsRunning());
    EXPECT_FALSE(arrow->HasBuffers());
    EXPECT_EQ(arrow->Draw(0x20000), 0);
}

TEST_F(ArrowEffectTest, DrawingSetsTheFadeAndDrawsTheRibbonInEveryPass)
{
    CArrowEffectHandle* arrow = MakeArrow(1000, 20.0f);
    ASSERT_NE(arrow, nullptr);
    CShader* shader = arrow->GetDrawShader();
    ASSERT_NE(shader, nullptr) << kArrowShader;
    // The loader reads the shader; the engine's frames make it.
    for (int32 frame = 0; frame < 100 && shader->BeginTechnique(0) == 0; ++frame)
        RunFrame({});
    // Closes the technique that the loop's last successful BeginTechnique left open.
    shader->EndTechnique();
    SetTime(0);
    arrow->Start(0);
    At(*arrow, 1000);
    Send(*arrow, CArrowEffectHandle::MESSAGE_FADE);
    At(*arrow, 1500);
    CDirect3D* device = m_Engine->m_pDevice;
    // The device's counter keeps adding up, so only the difference across this draw is compared.
    const uint32 before = device->m_PrimitiveCounters[PT_TRIANGLELIST];
    EXPECT_EQ(arrow->Draw(0x80), 0) << "not the definition's pass";
    ASSERT_EQ(arrow->Draw(0x20000), 1);
    auto* definition = static_cast<CArrowEffect*>(arrow->m_pDefinition);
    EXPECT_FLOAT_EQ(definition->GetColorMapVector()[2], 0.5f) << "the fade is the slot's third value";
    // Opened and closed without drawing, just to learn how many passes the arrow's technique has.
    const int32 passes = shader->BeginTechnique(arrow->GetTechnique());
    shader->EndTechnique();
    ASSERT_GT(passes, 0) << "the arrow shader compiles";
    // A fading arrow keeps its 117 indices, so every pass adds 117 / 3 = 39 triangles.
    EXPECT_EQ(device->m_PrimitiveCounters[PT_TRIANGLELIST] - before,
              static_cast<uint32>(passes) * arrow->GetIndexCount() / 3);
}
