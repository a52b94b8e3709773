#pragma once
// The one headless context of a GL test process. A GL test never skips: when
// the context cannot be made it fails with the EGL error and the packages the
// build installs for it.

#include "platform/gfx/Context.h"
#include "platform/gfx/Framebuffer.h"
#include "platform/gfx/Program.h"

#include <gtest/gtest.h>

namespace QuorTest
{

// Null (with a failure recorded) when no context can be made.
Platform::Gfx::CContext* GetGfxContext();
// Unbinds that context from this thread if a former test left it current:
// the GL dispatch refuses a window's GL set-up beside it with an X error
// that ends the process.
void ReleaseGfxContextOnThisThread();

// A 2D render target of a format and its framebuffer.
struct SGfxTarget
{
    std::unique_ptr<Platform::Gfx::CTexture> m_Texture;
    Platform::Gfx::CFramebuffer* m_Framebuffer = nullptr;
};
SGfxTarget MakeTarget(int32 width, int32 height, uint32 formatIndex = 5,
                      Platform::Gfx::EFront front = Platform::Gfx::EFront::D3D10);

// Readback of a whole framebuffer in the front's order.
std::vector<uint8> ReadAll(const Platform::Gfx::CFramebuffer& framebuffer, Platform::Gfx::EFront front);

// Attribute-less draws: positions (x, y) and texture coordinates (z, w) come
// from the uniform array uPositions by gl_VertexID; kFlat colours with
// uColour, kTextured samples uTexture on unit 0.
extern const char* const kVertex;
extern const char* const kFlat;
extern const char* const kTextured;
std::unique_ptr<Platform::Gfx::CProgram> MakeProgram(Platform::Gfx::CContext& context, const char* fragment);
// Draws a quad in clip coordinates (x0, y0) to (x1, y1) as two triangles with
// texture coordinates u = (x + 1) / 2, v = (1 - y) / 2, over the whole target.
void DrawQuad(Platform::Gfx::CContext& context, Platform::Gfx::CProgram& program,
              const Platform::Gfx::CFramebuffer& target, float x0, float y0, float x1, float y1,
              Platform::Gfx::EPixelCentres centres = Platform::Gfx::EPixelCentres::D3D10);

} // namespace QuorTest

// Fails the test (and returns) when there is no context.
#define QUOR_GFX_CONTEXT(name)                                                                                         \
    Platform::Gfx::CContext* name = QuorTest::GetGfxContext();                                                         \
    ASSERT_NE(name, nullptr);                                                                                          \
    ASSERT_TRUE(name->TakeOnThisThread())
