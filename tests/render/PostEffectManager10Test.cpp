// The tenth version's post-effect manager in the engine of the command
// interface: its copy resource mirrors the frame, a copy onto itself does
// nothing, equal targets are copied by the device and others only drawn
// with the stretching shader when asked to.

#include "tests/render/GUITestSupport.h"

#include "render/device/Direct3D10.h"
#include "render/effects/PostEffectManager9.h"
#include "render/posteffects/PostEffectTarget.h"
#include "render/resources/TextureManager.h"
#include "render/resources/d3d10/RenderTarget10.h"
#include "tests/render/HeadlessDevice10.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QuorTest;

// Starts the engine for each test and keeps the targets a test creates. The helpers fill and read
// these targets through the device itself, so the pixels do not depend on the copy being tested.
class Managers10 : public GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        // A fatal failure here keeps the test body from running, so the tests can use the engine
        // without checking it again.
        ASSERT_TRUE(Start(false, 3));
    }
    void TearDown() override
    {
        // The targets were built with the engine's pointer, so they have to go before the base
        // fixture takes the engine down.
        m_Targets.clear();
        GUIEngineFixture::TearDown();
    }

    CDirect3D10* Device10() const { return dynamic_cast<CDirect3D10*>(Engine()->m_pDevice); }
    CPostEffectManager10* PostEffects() const
    {
        return dynamic_cast<CPostEffectManager10*>(Engine()->GetManager(MANAGER_POSTEFFECT));
    }
    // Returns a square target that is already made, so it can be filled before any copy. The name
    // takes the number of targets so far, PFX_TEST0 and then PFX_TEST1, which keeps names distinct
    // within a test. The fixture stays the owner, and the pointer remains valid when the vector
    // grows because only the unique_ptr moves.
    CPostEffectTarget* Target(int32 size)
    {
        RENDERTARGET_DESC description;
        description.Name = "PFX_TEST" + std::to_string(m_Targets.size());
        description.Width = size;
        description.Height = size;
        description.ColourFormat = 5;
        m_Targets.push_back(std::make_unique<CPostEffectTarget>(Engine(), description, 0));
        CPostEffectTarget* target = m_Targets.back().get();
        target->Make();
        EXPECT_NE(dynamic_cast<CRenderTarget10*>(target->GetRenderTarget()), nullptr);
        return target;
    }
    // Gives null when the target has no render target of the Direct3D 10 kind; Fill and Read use
    // the result unchecked and rely on the expectation in Target.
    static CRenderTarget10* Of(CPostEffectTarget* target)
    {
        return dynamic_cast<CRenderTarget10*>(target->GetRenderTarget());
    }
    void Fill(CPostEffectTarget* target, const float colour[4])
    {
        Device10()->GetDevice()->ClearRenderTargetView(Of(target)->GetRenderTargetView(), colour);
    }
    std::vector<uint8> Read(CPostEffectTarget* target) const
    {
        return ReadTexture10(Device10()->GetDevice(), Of(target)->GetColourTexture());
    }

    std::vector<std::unique_ptr<CPostEffectTarget>> m_Targets;
};

} // namespace

TEST_F(Managers10, TheCopyResourceMirrorsTheFramesColourAndDepth)
{
    ASSERT_NE(PostEffects(), nullptr);
    auto* textures = dynamic_cast<CTextureManager*>(Engine()->GetManager(MANAGER_TEXTURE));
    // The resource is registered with the texture manager under its name, and the manager's own
    // getter must lead to the same object.
    auto found = textures->RenderTargets.find(CZQString(CPostEffectManager10::kCopyResource));
    ASSERT_NE(found, textures->RenderTargets.end());
    auto* copy = dynamic_cast<CRenderTarget10*>(found->second);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(PostEffects()->GetCopyResource(), copy);
    EXPECT_EQ(copy->GetDesc().Flags, 5u);
    // The pointers themselves are compared: the resource shares the frame's views instead of
    // holding views of its own.
    EXPECT_EQ(copy->GetRenderTargetView(), Device10()->GetBackBufferView());
    EXPECT_EQ(copy->GetDepthView(), Device10()->GetDepthStencilView());
}

TEST_F(Managers10, ACopyOntoItselfLeavesThePixels)
{
    CPostEffectTarget* target = Target(16);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    Fill(target, green);
    // A result of 0 means that nothing was copied, even with the drawing flag set. The green fill
    // shows that the target was not cleared or overdrawn either.
    EXPECT_EQ(PostEffects()->CopySurface(target, target, 1), 0);
    EXPECT_EQ(CountOtherRGB(Read(target), 0, 255, 0), 0);
    EXPECT_EQ(PostEffects()->CopySurface(nullptr, nullptr, 1), 0) << "the frame onto itself";
}

TEST_F(Managers10, EqualTargetsAreCopiedAndOthersDrawnOnlyWhenAsked)
{
    CPostEffectTarget* source = Target(64);
    CPostEffectTarget* same = Target(64);
    CPostEffectTarget* smaller = Target(16);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // The source differs in colour from both destinations, so red in a destination can only come
    // from a copy.
    Fill(source, red);
    Fill(same, green);
    Fill(smaller, green);
    ASSERT_EQ(PostEffects()->CopySurface(source, same, 0), 1) << "the device's copy needs no draw";
    EXPECT_EQ(CountOtherRGB(Read(same), 255, 0, 0), 0);
    EXPECT_EQ(PostEffects()->CopySurface(source, smaller, 0), 0);
    EXPECT_EQ(CountOtherRGB(Read(smaller), 0, 255, 0), 0) << "no draw without the flag";
    // The shader is present although no stretching draw has been made yet: the refused copy was
    // enough to have it loaded.
    EXPECT_EQ(PostEffects()->GetStretchShader() != nullptr, true) << "loaded on the first need";
    // Taken after the earlier copies, so the comparison below covers just the one stretching draw.
    const uint32 sets = Device10()->GetTargetSetsInUse();
    ASSERT_EQ(PostEffects()->CopySurface(source, smaller, 1), 1);
    EXPECT_EQ(CountOtherRGB(Read(smaller), 255, 0, 0), 0) << "stretched over the smaller target";
    EXPECT_EQ(Device10()->GetTargetSetsInUse(), sets) << "the destination's set is popped again";
    // The frame's black copied into a target of its size.
    ASSERT_EQ(PostEffects()->CopySurface(nullptr, same, 0), 1);
    // This target has been red since the first copy, so black shows that the frame really replaced
    // its contents.
    EXPECT_EQ(CountOtherRGB(Read(same), 0, 0, 0), 0);
    EXPECT_EQ(PostEffects()->CopySurface(source, nullptr, 1), 0) << "without a destination target no draw";
}
