// The Direct3D 9 post-effect manager's surface copy: null and empty
// arguments standing for the main target or the back buffer, the same
// target on both sides, and the filter chosen by the sizes.

#include "render/effects/PostEffectManager9.h"
#include "render/posteffects/PostEffectTarget.h"
#include "render/resources/d3d9/RenderTarget9.h"

#include "tests/render/D3D9ResourceSupport.h"

#include <gtest/gtest.h>

namespace
{

RENDERTARGET_DESC Named(const char* name, int32 width, int32 height)
{
    RENDERTARGET_DESC description;
    description.Name = name;
    description.Width = width;
    description.Height = height;
    description.ColourFormat = 5;
    description.DepthFormat = 2;
    return description;
}

class PostEffectCopy9Test : public QuorTest::D3D9ResourceFixture
{
protected:
    CPostEffectManager9* PostEffects() const
    {
        return dynamic_cast<CPostEffectManager9*>(m_Engine->GetManager(MANAGER_POSTEFFECT));
    }
    // Everything the back buffer holds is one colour.
    void ClearBackBuffer(uint32 colour) const { ASSERT_EQ(Device()->ClearColour(colour), 1); }
    static std::vector<uint8> Pixels(CPostEffectTarget& target)
    {
        return QuorTest::ReadPixels(dynamic_cast<CRenderTarget9*>(target.GetRenderTarget())->GetColourSurface(0));
    }
};

TEST_F(PostEffectCopy9Test, TheBackBufferIsCopiedIntoASmallerTargetWithLinearFiltering)
{
    ASSERT_NE(PostEffects(), nullptr);
    ClearBackBuffer(0xFF112233u);
    CPostEffectTarget small(m_Engine.get(), Named("copy-small", 32, 32), 1);
    ASSERT_EQ(PostEffects()->CopySurface(nullptr, &small), 1);
    // The target was made on the way, at its described size.
    ASSERT_NE(small.GetRenderTarget(), nullptr);
    EXPECT_EQ(small.GetRenderTarget()->GetDesc().Width, 32);
    EXPECT_EQ(GetLastStretchRectFilter(), D3DTEXF_LINEAR);
    EXPECT_EQ(QuorTest::CountOtherPixels(Pixels(small), 0x33, 0x22, 0x11), 0);
}

TEST_F(PostEffectCopy9Test, EqualSizesCopyWithPointFilteringAndTheSameTargetCopiesNothing)
{
    ClearBackBuffer(0xFF405060u);
    // Width 0 follows the screen: 64 x 64 like the back buffer.
    CPostEffectTarget screen(m_Engine.get(), Named("copy-screen", 0, -1), 0);
    EXPECT_TRUE(screen.FollowsScreen());
    ASSERT_EQ(PostEffects()->CopySurface(nullptr, &screen), 1);
    EXPECT_EQ(screen.GetRenderTarget()->GetDesc().Width, 64);
    EXPECT_EQ(screen.GetRenderTarget()->GetDesc().Height, 64);
    // Mode 0 takes no depth format.
    EXPECT_EQ(screen.GetRenderTarget()->GetDesc().DepthFormat, 0);
    EXPECT_EQ(GetLastStretchRectFilter(), D3DTEXF_POINT);
    EXPECT_EQ(QuorTest::CountOtherPixels(Pixels(screen), 0x60, 0x50, 0x40), 0);

    CPostEffectTarget half(m_Engine.get(), Named("copy-half", -2, -2), 0);
    ASSERT_EQ(PostEffects()->CopySurface(&screen, &half), 1);
    EXPECT_EQ(half.GetRenderTarget()->GetDesc().Width, 32);
    EXPECT_EQ(GetLastStretchRectFilter(), D3DTEXF_LINEAR);

    ASSERT_EQ(PostEffects()->CopySurface(&half, &half), 0);
    EXPECT_EQ(GetLastStretchRectFilter(), D3DTEXF_LINEAR);
    // Both null: the main target on both sides.
    EXPECT_EQ(PostEffects()->CopySurface(nullptr, nullptr), 0);
    EXPECT_EQ(GetLastStretchRectFilter(), D3DTEXF_LINEAR);
    // A frame target stands for null; the copy onto it is no copy at all.
    m_Engine->m_pFrameTarget = screen.GetRenderTarget();
    EXPECT_EQ(PostEffects()->CopySurface(nullptr, &screen), 0);
    ASSERT_EQ(PostEffects()->CopySurface(nullptr, &half), 1);
    m_Engine->m_pFrameTarget = nullptr;
}

} // namespace
