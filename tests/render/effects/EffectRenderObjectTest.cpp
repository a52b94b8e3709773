// Effect render objects and billboard handles on the headless engine with
// the engine clock set by hand: binding, the playing operations, the
// longest sub-effect, the bounds, the pass mask, the handle list's editing,
// and the billboard's cycle.

#include "render/effects/BillboardEffect.h"
#include "tests/render/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace QuorTest;

namespace
{
// Writes small billboard effects from timing triples, loads them through the effect manager and
// drives their render objects and handles with a clock that moves only when a test sets it. A
// typical test sets the time, starts the object, sets a later time, then updates one handle and
// reads its state bits, age or sprite values. The start has to come before the later time, since
// the handle measures its age from there. Objects made here are kept in a list that the fixture
// releases at teardown, so a test does not release them itself.
class EffectRenderObjectTest : public EffectObjectsFixture
{
protected:
    // An effect of billboards with (delay, duration, lifetime) each.
    CEffectRenderObject* Make(const std::vector<std::array<int32, 3>>& timing, const std::string& extra = "")
    {
        // An empty timing list leaves this text empty, which still loads as an effect without
        // sub-effects; the longest sub-effect test relies on that.
        std::string text;
        for (size_t i = 0; i < timing.size(); ++i)
            text += SubEffect(i, 3, Element("Delay", std::to_string(timing[i][0])) +
                                        Element("Duration", std::to_string(timing[i][1])) +
                                        Element("LifeTime", std::to_string(timing[i][2])) + extra);
        // Each call writes its own file, e0.efc then e1.efc, so two objects in one test keep
        // separate timings. GoogleTest builds a new fixture per test, so the count starts at 0
        // again.
        const std::string file = "data/effects/e" + std::to_string(m_Count++) + ".efc";
        WriteText(file, text);
        CEffectRenderObject* object = Effects()->CreateRenderObject(file.c_str());
        // A null result is not stored, because teardown hands each stored pointer to the manager.
        // The caller still receives the null.
        if (object)
            m_Objects.push_back(object);
        return object;
    }
    CBillboardEffectHandle* Billboard(CEffectRenderObject* object, size_t index = 0)
    {
        // An index past the end throws from at(), while a handle of another kind gives null.
        return dynamic_cast<CBillboardEffectHandle*>(object->GetHandles().at(index));
    }
    int32 m_Count = 0;
};

TEST_F(EffectRenderObjectTest, AFreshObjectHasNoPositionAndItsBoundsTakeTheOrigin)
{
    CEffectRenderObject* object = Make({{0, 0, 1000}});
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetHandles().size(), 1u);
    EXPECT_EQ(object->GetHandles()[0]->m_pOwner, object);
    // This value stands for a position that was never set. The bounds below treat it as the origin
    // instead of adding it to the box.
    EXPECT_EQ(object->GetTransform().Position[0], -FLT_MAX);
    EXPECT_EQ(object->GetTransform().Colour, 0xFFFFFFFFu);
    D3DXVECTOR3 centre;
    D3DXVECTOR3 extent;
    object->GetCenter(centre);
    object->GetHalfExtent(extent);
    // The curves without knots give 0: the box is the origin alone.
    EXPECT_EQ(centre, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(extent, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // The transform is read, changed and set back whole, so the fields not touched here, such as
    // the colour, keep their values.
    EFFECT_TRANSFORM placement = object->GetTransform();
    placement.Position[0] = 10.0f;
    placement.Position[1] = 0.0f;
    placement.Position[2] = 0.0f;
    placement.Scale = 2.0f;
    object->SetTransform(&placement);
    auto* definition = static_cast<CBillboardEffect*>(object->GetHandles()[0]->m_pDefinition);
    // With no knots the curve gives its default everywhere, here 1. The half extent is then 1
    // times the object's scale 2, and the centre moves to x 10.
    definition->GetParams().Scale.SetDefault(1.0f);
    definition->GetParams().Scale.ClearKnots();
    object->GetCenter(centre);
    object->GetHalfExtent(extent);
    EXPECT_EQ(centre, D3DXVECTOR3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(extent, D3DXVECTOR3(2.0f, 2.0f, 2.0f)) << "the scale-1 box, scaled by 2";
}

TEST_F(EffectRenderObjectTest, ToggleAfterFreezeStartsAgainAndToggleWhileRunningFinishes)
{
    CEffectRenderObject* object = Make({{0, 0, 1000}});
    CBaseEffectHandle* handle = object->GetHandles()[0];
    object->StartAll(0);
    object->FreezeAll();
    EXPECT_TRUE(object->IsFrozen());
    EXPECT_FALSE(object->IsRunning());
    // A frozen object is not running, so the toggle takes the starting branch. The next toggle
    // finds it running and finishes it instead.
    object->ToggleAll();
    EXPECT_EQ(handle->m_State, 0x1Cu) << "started again at time 0";
    object->ToggleAll();
    EXPECT_TRUE(object->IsFinishing());
    EXPECT_EQ(handle->m_State & 0x10u, 0x10u) << "the first-update bit stays";
    object->ResetAll();
    EXPECT_EQ(handle->m_State, 0x02u);
}

TEST_F(EffectRenderObjectTest, TheLongestSubEffectKeepsTheFirstOfEqualOnes)
{
    // Delay, duration and lifetime add up to 600 in each of the three, so only the order decides.
    // The period 400 is the first one's delay 100 plus its lifetime 300.
    CEffectRenderObject* object = Make({{100, 200, 300}, {300, 300, 0}, {0, 400, 200}});
    object->UpdateLongest();
    EXPECT_EQ(object->GetLongestTotal(), 600u);
    EXPECT_EQ(object->GetLongest(), object->GetHandles()[0]);
    EXPECT_EQ(object->GetLongestPeriod(), 400u);
    // Without handles the total is 0 and the longest handle is null, so users of GetLongest have
    // to expect null.
    CEffectRenderObject* empty = Make({});
    ASSERT_NE(empty, nullptr);
    empty->UpdateLongest();
    EXPECT_EQ(empty->GetLongestTotal(), 0u);
    EXPECT_EQ(empty->GetLongest(), nullptr);
}

TEST_F(EffectRenderObjectTest, MovingTheEndsChangesNothingAndRenderTargetZeroDrawsInNoPass)
{
    CEffectRenderObject* object = Make({{0, 0, 1}, {0, 0, 2}});
    CBaseEffectHandle* first = object->GetHandles()[0];
    // The first handle cannot go up and the last cannot go down; both calls leave the list as it
    // is. Moving index 0 down then swaps the two.
    object->MoveHandleUp(0);
    object->MoveHandleDown(1);
    EXPECT_EQ(object->GetHandles()[0], first);
    object->MoveHandleDown(0);
    EXPECT_EQ(object->GetHandles()[1], first);
    EXPECT_EQ(object->GetPassMask(), 0x20000u);
    for (CBaseEffectHandle* handle : object->GetHandles()) {
        uint32 zero = 0;
        // Id 205 is the render target. The edit goes through SetParameter rather than the field
        // because the objects' pass mask has to follow it, as the check after the loop shows.
        handle->m_pDefinition->SetParameter(205, &zero, 4);
    }
    EXPECT_EQ(object->GetPassMask(), 0u) << "the definitions' edit refreshed the mask";
}

TEST_F(EffectRenderObjectTest, AReplacedHandleTakesTheCopiedParametersOfTheOldDefinition)
{
    CEffectRenderObject* object = Make({{250, 0, 800}});
    CEffect* effect = object->GetEffect();
    CBaseEffect* old = effect->GetSubEffects()[0];
    // A knot is added so that the copy is checked on a curve as well as on plain values such as
    // the delay.
    old->m_PEP.AddKnot({0.0f, 0.75f});
    CBaseEffect* replacement = Effects()->ReplaceSubEffect(effect, EFFECT_TYPE_LINE, 0);
    ASSERT_NE(replacement, nullptr);
    // The copied values come from a billboard, kind 3, yet the replacement has to remain a line,
    // kind 4.
    EXPECT_EQ(replacement->m_EffectType, 4u) << "the new kind is set back";
    // The pool hands the old one out again and it is reset; the handle's
    // values came from the copy, not from it.
    CBaseEffect* reused = Effects()->CreateDefinition(EFFECT_TYPE_BILLBOARD);
    EXPECT_EQ(reused, old);
    EXPECT_EQ(reused->m_Delay, 0u);
    ASSERT_EQ(object->GetHandles().size(), 1u);
    EXPECT_EQ(object->GetHandles()[0]->GetType(), EFFECT_HANDLE_LINE);
    EXPECT_EQ(replacement->m_Delay, 250u);
    EXPECT_EQ(replacement->m_LifeTime, 800u);
    EXPECT_EQ(replacement->m_PEP.GetKnotCount(), 1u);
    // This definition was taken straight from the manager and belongs to no effect, so the test
    // gives it back itself.
    Effects()->ReleaseDefinition(reused);
}

TEST_F(EffectRenderObjectTest, AlphaZeroDrawsNothingWhileTheHandlesUpdate)
{
    CEffectRenderObject* object = Make({{0, 0, 1000}});
    EFFECT_TRANSFORM placement = object->GetTransform();
    // The top byte is alpha. It is 0 here while the colour stays white, so only the alpha can be
    // what stops the drawing.
    placement.Colour = 0x00FFFFFFu;
    object->SetTransform(&placement);
    SetTime(0);
    object->StartAll(0);
    SetTime(100);
    EXPECT_EQ(object->GetHandles()[0]->Update(0), 1);
    const float before = Billboard(object)->m_Sprite[6];
    // This sprite value is the age divided by the lifetime: 100 / 1000 = 0.1.
    EXPECT_FLOAT_EQ(before, 0.1f);
    // The count is taken just before Draw. A draw that set the colour constant would raise it, so
    // an equal count means nothing was set up.
    const int32 changes = Effects()->GetConstantCache()->GetConstant(Effects()->GetColorConstant())->m_ChangeCount;
    object->Draw(0x20000);
    EXPECT_EQ(Effects()->GetConstantCache()->GetConstant(Effects()->GetColorConstant())->m_ChangeCount, changes);
}

// The billboard's cycle, on the same objects.
class BillboardEffectTest : public EffectRenderObjectTest
{
};

TEST_F(BillboardEffectTest, ABillboardWaitsItsDelayRunsOneCycleThenResets)
{
    CEffectRenderObject* object = Make({{500, 0, 1000}});
    CBillboardEffectHandle* handle = Billboard(object);
    SetTime(0);
    object->StartAll(0);
    SetTime(200);
    EXPECT_EQ(handle->Update(0), 1);
    // The age starts at minus the delay: 200 - 500 = -300, hence a negative share of the lifetime.
    EXPECT_LT(handle->m_Sprite[6], 0.0f) << "negative during the delay";
    SetTime(1000);
    handle->Update(0);
    // The age is 1000 - 500 = 500, half of the lifetime 1000.
    EXPECT_FLOAT_EQ(handle->m_Sprite[6], 0.5f) << "only the time after the delay counts";
    // The cycle ends at 500 + 1000 = 1500, so this update is the first one past it.
    SetTime(1600);
    handle->Update(0);
    EXPECT_EQ(handle->m_State & EFFECT_HANDLE_RUNNING, 0u) << "stopped and reset after its cycle";
    EXPECT_EQ(handle->m_State, 0x02u);
    SetTime(2000);
    // A handle at rest returns 0 from Update and does not start again by itself.
    EXPECT_EQ(handle->Update(0), 0);
}

TEST_F(BillboardEffectTest, ALoopingBillboardWaitsItsDelayEveryCycleAndStopFinishesTheCycle)
{
    CEffectRenderObject* object = Make({{200, 0, 1000}}, Element("Loop", "1"));
    CBillboardEffectHandle* handle = Billboard(object);
    SetTime(0);
    object->StartAll(0);
    SetTime(1000);
    handle->Update(0);
    // One cycle is delay 200 plus lifetime 1000, so it ends exactly at 1200 and the next one
    // begins with its delay.
    SetTime(1200);
    handle->Update(0);
    EXPECT_EQ(handle->m_Age, -200) << "back to minus the delay";
    EXPECT_NE(handle->m_State & EFFECT_HANDLE_RUNNING, 0u);
    SetTime(1900);
    handle->Update(0);
    // Stopping only records a request. The second cycle runs from 1200 to 2400, so the update at
    // 2000 still finds it running and the one at 2500 resets it.
    object->StopAll();
    EXPECT_EQ(handle->m_StopRequested, 1);
    SetTime(2000);
    handle->Update(0);
    EXPECT_NE(handle->m_State & EFFECT_HANDLE_RUNNING, 0u) << "the running cycle goes on";
    SetTime(2500);
    handle->Update(0);
    EXPECT_EQ(handle->m_State, 0x02u) << "reset at the cycle's end";
}

TEST_F(BillboardEffectTest, AStepIsShortenedToOneCycleAndLifeTimeZeroEndsAtOnce)
{
    CEffectRenderObject* object = Make({{100, 300, 200}});
    CBaseEffectHandle* handle = object->GetHandles()[0];
    SetTime(0);
    object->StartAll(0);
    SetTime(5000);
    // Only the timing is updated, so the shortened step can be read by itself. The clock jumped by
    // 5000, but one cycle is delay 100 plus duration 300, the longer of duration and lifetime.
    handle->UpdateTiming();
    EXPECT_EQ(handle->m_Step, 400u);

    CEffectRenderObject* zero = Make({{0, 0, 0}});
    CBillboardEffectHandle* billboard = Billboard(zero);
    SetTime(0);
    zero->StartAll(0);
    SetTime(16);
    EXPECT_EQ(billboard->Update(0), 1);
    // The age is divided by the lifetime, so a lifetime of 0 must not let an infinity or NaN reach
    // the sprite.
    EXPECT_TRUE(std::isfinite(billboard->m_Sprite[6]));
    EXPECT_EQ(billboard->m_State, 0x02u) << "a cycle of no length has ended";
}

TEST_F(BillboardEffectTest, OrientationAndTechnique)
{
    CEffectRenderObject* object = Make({{0, 0, 1000}}, Element("Alignment", "2"));
    CBillboardEffectHandle* handle = Billboard(object);
    SetTime(0);
    object->StartAll(0);
    SetTime(50);
    handle->Update(0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(handle->m_Orientation, identity) << "alignment 2 with no rotation";
    EXPECT_EQ(handle->GetTechnique(), 0) << "RenderTarget 0x20000 gives the Blending value";
    // The technique is worked out from the definition at each call, so writing its fields directly
    // is enough here. Target 0x80 then gives 4 although the blending is still 2, and 0x3 has no
    // technique.
    handle->m_pDefinition->m_Blending = 2;
    EXPECT_EQ(handle->GetTechnique(), 2);
    handle->m_pDefinition->m_RenderTarget = 0x80;
    EXPECT_EQ(handle->GetTechnique(), 4);
    handle->m_pDefinition->m_RenderTarget = 0x3;
    EXPECT_EQ(handle->GetTechnique(), -1);
}

TEST_F(BillboardEffectTest, AFrozenBillboardKeepsFacingTheScreen)
{
    CEffectRenderObject* object = Make({{0, 0, 1000}});
    CBillboardEffectHandle* handle = Billboard(object);
    SetTime(0);
    object->StartAll(0);
    SetTime(50);
    handle->Update(0);
    object->FreezeAll();
    D3DXMATRIX turned;
    D3DXMatrixRotationYawPitchRoll(&turned, 0.5f, 0.25f, 0.0f);
    const int32 inverse = Effects()->GetConstantCache()->GetConstantIndex("cMtxViewInv");
    ASSERT_GE(inverse, 0);
    // The inverse view matrix is replaced only after the freeze, so the orientation can match it
    // only if a frozen handle still reads the view.
    Effects()->GetConstantCache()->SetMatrices(inverse, &turned._11, 1);
    SetTime(100);
    // The return value 0 says that the handle did not advance, although its orientation was
    // renewed. The sprite keeps 50 / 1000 = 0.05 with the clock at 100.
    EXPECT_EQ(handle->Update(0), 0);
    EXPECT_EQ(handle->m_Orientation, turned);
    EXPECT_FLOAT_EQ(handle->m_Sprite[6], 0.05f) << "time stands";
}
} // namespace
