#pragma once
// The presented frame of a device of either back end as R, G, B bytes per
// pixel, top row first; empty without a back buffer to read.

#include "render/device/Direct3D10.h"
#include "render/device/Direct3D9.h"
#include "tests/render/HeadlessDevice.h"
#include "tests/render/HeadlessDevice10.h"

#include <vector>

namespace QuorTest
{
inline std::vector<uint8> ReadBackBufferRGB(CDirect3D* device)
{
    std::vector<uint8> bytes;
    bool swapped = false;
    if (auto* tenth = dynamic_cast<CDirect3D10*>(device)) {
        ID3D10Texture2D* back = nullptr;
        if (SUCCEEDED(tenth->GetSwapChain()->GetBuffer(0, &back)) && back) {
            bytes = ReadTexture10(tenth->GetDevice(), back);
            back->Release();
        }
    } else if (auto* ninth = dynamic_cast<CDirect3D9*>(device)) {
        bytes = ReadPixels(ninth->GetBackBufferSurface());
        swapped = true;
    }
    std::vector<uint8> rgb;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        rgb.push_back(bytes[i + (swapped ? 2 : 0)]);
        rgb.push_back(bytes[i + 1]);
        rgb.push_back(bytes[i + (swapped ? 0 : 2)]);
    }
    return rgb;
}
} // namespace QuorTest
