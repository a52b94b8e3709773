// Kept apart from the render engine's headers, whose texture class shares a
// name with the core's.
#include "platform/d3d10/D3D10Internal.h"
#include "tests/render/HeadlessDevice10.h"

namespace QuorTest
{

std::vector<uint32> ReadDepthStorage10(ID3D10Texture2D* texture)
{
    std::vector<uint32> depths;
    auto* own = dynamic_cast<D3D10Front::CTexture10*>(static_cast<ID3D10Resource*>(texture));
    const Platform::Gfx::CTexture* storage = own ? own->Readable() : nullptr;
    if (!storage || !storage->GetFormat().m_Depth)
        return depths;
    const Platform::Gfx::SFormatInfo& format = storage->GetFormat();
    const int32 width = storage->GetWidth();
    const int32 height = storage->GetHeight();
    std::vector<uint8> bytes;
    if (!storage->Read(0, 0, Platform::Gfx::SRect {0, 0, width, height}, bytes) || format.m_Bytes != 4)
        return depths;
    depths.resize(bytes.size() / 4);
    for (size_t i = 0; i < depths.size(); ++i) {
        uint32 word = 0;
        std::memcpy(&word, &bytes[i * 4], sizeof(word));
        // Packed depth and stencil keep the depth in the upper 24 bits.
        depths[i] = format.m_Stencil ? word >> 8 : word;
    }
    return depths;
}

} // namespace QuorTest
