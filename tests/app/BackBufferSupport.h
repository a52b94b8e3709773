#pragma once
// The program's back buffer read back on either back end.

#include "al/ALImplementation.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D10.h"
#include "render/device/Direct3D9.h"
#include "render/resources/TextureManager.h"
#include "tests/render/HeadlessDevice10.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace QuorTest
{
// The program's back buffer as B, G, R, A rows on either back end; false
// without one to read.
inline bool ReadBackBuffer(CALImplementation& layer, std::vector<uint8>& bytes, UINT& width, UINT& height)
{
    CRenderEngine* engine = layer.GetEngine();
    width = height = 0;
    if (auto* tenth = engine ? dynamic_cast<CDirect3D10*>(engine->m_pDevice) : nullptr) {
        ID3D10Texture2D* back = nullptr;
        if (!tenth->GetSwapChain() || FAILED(tenth->GetSwapChain()->GetBuffer(0, &back)) || !back)
            return false;
        bytes = ReadTexture10(tenth->GetDevice(), back, &width, &height);
        back->Release();
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            std::swap(bytes[i], bytes[i + 2]);
        return !bytes.empty() && width * height != 0;
    }
    auto* device = engine ? dynamic_cast<CDirect3D9*>(engine->m_pDevice) : nullptr;
    return device && device->GetBackBufferSurface() &&
           ReadSurface(device->GetBackBufferSurface(), bytes, width, height) == S_OK && width * height != 0;
}

// A back buffer read back whole, as B, G, R, A rows.
struct SBackBufferFrame
{
    std::vector<uint8> m_Bytes;
    UINT m_Width = 0;
    UINT m_Height = 0;
};

// Whether the pixel at x, y differs between two frames of one size by more
// than 24 over its three colour channels together.
inline bool PixelChanged(const SBackBufferFrame& a, const SBackBufferFrame& b, UINT x, UINT y)
{
    const size_t at = (static_cast<size_t>(y) * a.m_Width + x) * 4;
    int32 difference = 0;
    for (size_t channel = 0; channel < 3; ++channel)
        difference += std::abs(a.m_Bytes[at + channel] - b.m_Bytes[at + channel]);
    return difference > 24;
}

// Whether every texture the frames drew so far has streamed in: the texture
// manager and its streamer hold no load. A frame that draws a texture first
// asks for it; the frames after it bring it in.
inline bool TexturesStreamedIn(CALImplementation& layer)
{
    CRenderEngine* engine = layer.GetEngine();
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    return textures && textures->GetResourceCount() == 0 &&
           (!textures->GetStreamer() || textures->GetStreamer()->GetPendingCount() == 0);
}

// The back buffer's colour at a pixel, as 0xRRGGBB; -1 outside it or without one.
inline int64 BackBufferPixel(CALImplementation& layer, int32 x, int32 y)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!ReadBackBuffer(layer, bytes, width, height))
        return -1;
    const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
    if (x < 0 || y < 0 || x >= static_cast<int32>(width) || at + 3 >= bytes.size())
        return -1;
    return (static_cast<int64>(bytes[at + 2]) << 16) | (static_cast<int64>(bytes[at + 1]) << 8) | bytes[at];
}

// Where a world point falls on the back buffer under the camera; false
// behind it or off the buffer.
inline bool ProjectToPixel(CCamera& camera, const float point[3], UINT width, UINT height, int32& x, int32& y)
{
    const D3DXMATRIX& m = camera.GetViewProjection();
    const float cx = point[0] * m._11 + point[1] * m._21 + point[2] * m._31 + m._41;
    const float cy = point[0] * m._12 + point[1] * m._22 + point[2] * m._32 + m._42;
    const float cw = point[0] * m._14 + point[1] * m._24 + point[2] * m._34 + m._44;
    if (!(cw > 0.0f))
        return false;
    x = int32((cx / cw * 0.5f + 0.5f) * float(width));
    y = int32((0.5f - cy / cw * 0.5f) * float(height));
    return x >= 0 && y >= 0 && x < int32(width) && y < int32(height);
}

// The screen row of the horizon (negative above the screen): a point far
// along the camera's heading at the eye's height.
inline bool HorizonRow(CCamera& camera, int32 screenWidth, int32 screenHeight, int32& row)
{
    const float* eye = camera.GetPosition();
    const float* direction = camera.GetDirection();
    const float flat = std::hypot(direction[0], direction[2]);
    if (!(flat > 0.0f))
        return false;
    const float far[3] = {eye[0] + direction[0] / flat * 100000.0f, eye[1],
                          eye[2] + direction[2] / flat * 100000.0f};
    // The projection writes the pixel also when it lies off the screen.
    constexpr int32 kUnset = -0x7FFFFFFF;
    int32 column = 0;
    row = kUnset;
    ProjectToPixel(camera, far, UINT(screenWidth), UINT(screenHeight), column, row);
    return row != kUnset && row < screenHeight;
}
} // namespace QuorTest
