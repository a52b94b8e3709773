#pragma once
// What the tests on the Direct3D 10 front share: a texture's level 0 read
// back through a staging copy, a depth texture's depths from its storage.

#include "platform/d3d10/D3D10.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace QuorTest
{

// The bytes of one subresource (level + slice x levels) row after row, each
// texel bytesPerTexel wide; empty when the texture can not be read. Width
// and height are given back when asked for.
inline std::vector<uint8> ReadSubresource10(ID3D10Device* device, ID3D10Texture2D* texture, UINT subresource,
                                            UINT bytesPerTexel, UINT* width = nullptr, UINT* height = nullptr)
{
    std::vector<uint8> bytes;
    if (!device || !texture)
        return bytes;
    D3D10_TEXTURE2D_DESC desc {};
    texture->GetDesc(&desc);
    const UINT levels = desc.MipLevels;
    desc.Width = std::max(desc.Width >> (subresource % levels), 1u);
    desc.Height = std::max(desc.Height >> (subresource % levels), 1u);
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.SampleDesc = DXGI_SAMPLE_DESC {1, 0};
    desc.Usage = D3D10_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D10_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    ID3D10Texture2D* staging = nullptr;
    if (FAILED(device->CreateTexture2D(&desc, nullptr, &staging)) || !staging)
        return bytes;
    device->CopySubresourceRegion(staging, 0, 0, 0, 0, texture, subresource, nullptr);
    D3D10_MAPPED_TEXTURE2D mapped {};
    if (SUCCEEDED(staging->Map(0, D3D10_MAP_READ, 0, &mapped)) && mapped.pData) {
        for (UINT row = 0; row < desc.Height; ++row) {
            const uint8* start = static_cast<const uint8*>(mapped.pData) + row * mapped.RowPitch;
            bytes.insert(bytes.end(), start, start + desc.Width * bytesPerTexel);
        }
        staging->Unmap(0);
    }
    staging->Release();
    if (width)
        *width = desc.Width;
    if (height)
        *height = desc.Height;
    return bytes;
}

// The bytes of level 0 row after row, R, G, B, A.
inline std::vector<uint8> ReadTexture10(ID3D10Device* device, ID3D10Texture2D* texture, UINT* width = nullptr,
                                        UINT* height = nullptr)
{
    return ReadSubresource10(device, texture, 0, 4, width, height);
}

// The depths of level 0 of a 32-bit depth texture, row after row, as the
// texture's storage holds them (24-bit depth of a packed depth and stencil
// in the low bits); empty when it can not be read. The front keeps depth
// out of staging textures.
std::vector<uint32> ReadDepthStorage10(ID3D10Texture2D* texture);

// Pixels of R, G, B, A bytes whose R, G, B differ from r, g, b.
inline int32 CountOtherRGB(const std::vector<uint8>& bytes, uint8 r, uint8 g, uint8 b)
{
    int32 other = 0;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        other += bytes[i] != r || bytes[i + 1] != g || bytes[i + 2] != b;
    return other;
}

} // namespace QuorTest
