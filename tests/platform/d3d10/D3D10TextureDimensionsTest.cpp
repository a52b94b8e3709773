/*
 * Checks 1D and 3D textures, and views of a 2D array, from creation through upload, copy and map
 * to sampling in a shader. Most tests write a known byte pattern, bring it back through a staging
 * texture and compare it texel by texel. Update and copy calls return no result, so their refusals
 * are read from the device's counter of refused calls, as a difference from a value taken just
 * before. The two sampling tests draw with a view bound and compare one pixel on the left with one
 * on the right.
 */
#include "D3D10EffectSupport.h"

#include <cstring>

namespace QuorTest
{

namespace
{

// The initialiser is positional and follows the structure's order, so levels sits second there
// although it comes late in the parameters. ArraySize is fixed at 1 and MiscFlags at 0; a test
// that needs others changes the result.
D3D10_TEXTURE1D_DESC Desc1D(UINT width, D3D10_USAGE usage, UINT bind, UINT cpu = 0, UINT levels = 1,
                            DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM)
{
    return D3D10_TEXTURE1D_DESC{width, levels, 1, format, usage, bind, cpu, 0};
}

// A volume has no ArraySize; depth takes its place among the sizes, and the chain of levels
// shrinks it along with width and height.
D3D10_TEXTURE3D_DESC Desc3D(UINT width, UINT height, UINT depth, D3D10_USAGE usage, UINT bind, UINT cpu = 0,
                            UINT levels = 1, DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM)
{
    return D3D10_TEXTURE3D_DESC{width, height, depth, levels, format, usage, bind, cpu, 0};
}

// Texel (x, y, z) of a volume: bytes x, y, z, 0x80 + z.
std::vector<uint8> Volume(UINT width, UINT height, UINT depth, UINT rowPitch, UINT depthPitch)
{
    // Padding keeps the value 0xEE, so an upload that steps by a wrong pitch brings visible
    // garbage into the comparison. The pitches must be at least width * 4 and height * rowPitch,
    // or texels overwrite each other.
    std::vector<uint8> bytes(size_t(depthPitch) * depth, 0xEE);
    for (UINT z = 0; z < depth; ++z)
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                // With pitches 12 and 40, texel (1, 1, 1) starts at 40 + 12 + 4 = 56 and holds 1,
                // 1, 1, 0x81.
                uint8* texel = bytes.data() + size_t(z) * depthPitch + size_t(y) * rowPitch + size_t(x) * 4;
                texel[0] = uint8(x);
                texel[1] = uint8(y);
                texel[2] = uint8(z);
                texel[3] = uint8(0x80 + z);
            }
    return bytes;
}

// Adds the 1D and 3D counterparts of the base helpers for making and reading textures. A failed
// creation gives an empty reference after recording the failure.
class D3D10Dimensions : public D3D10DrawFixture
{
protected:
    TRef10<ID3D10Texture1D> Make1D(const D3D10_TEXTURE1D_DESC& d, const D3D10_SUBRESOURCE_DATA* initial = nullptr)
    {
        ID3D10Texture1D* texture = nullptr;
        EXPECT_EQ(m_Device->CreateTexture1D(&d, initial, &texture), S_OK);
        return TRef10<ID3D10Texture1D>(texture);
    }
    TRef10<ID3D10Texture3D> Make3D(const D3D10_TEXTURE3D_DESC& d, const D3D10_SUBRESOURCE_DATA* initial = nullptr)
    {
        ID3D10Texture3D* texture = nullptr;
        EXPECT_EQ(m_Device->CreateTexture3D(&d, initial, &texture), S_OK);
        return TRef10<ID3D10Texture3D>(texture);
    }

    // Level 0 of a volume through a staging copy, tightly packed.
    std::vector<uint8> ReadVolume(ID3D10Texture3D* source)
    {
        D3D10_TEXTURE3D_DESC d{};
        source->GetDesc(&d);
        // No format is passed on, so the staging volume is R8G8B8A8_UNORM and the source has to be
        // the same for the copy to work.
        auto staging = Make3D(Desc3D(d.Width, d.Height, d.Depth, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ));
        m_Device->CopySubresourceRegion(staging.get(), 0, 0, 0, 0, source, 0, nullptr);
        D3D10_MAPPED_TEXTURE3D mapped{};
        EXPECT_EQ(staging->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
        std::vector<uint8> bytes;
        if (!mapped.pData)
            return bytes;
        // Callers index the result as if it had no padding, so the pitches themselves are checked
        // here. A 4 x 4 x 4 volume must map with 16 and 64, which makes 256 bytes.
        EXPECT_EQ(mapped.RowPitch, d.Width * 4);
        EXPECT_EQ(mapped.DepthPitch, d.Width * d.Height * 4);
        const auto* from = static_cast<const uint8*>(mapped.pData);
        bytes.assign(from, from + size_t(mapped.DepthPitch) * d.Depth);
        staging->Unmap(0);
        return bytes;
    }
};

} // namespace

// Runs each description through creation and compares the answer, then checks what GetDesc and
// GetType report. The refusals are part of the contract tested here: support for 1D arrays or for
// volume render targets, for example, would need its row changed.
TEST_F(D3D10Dimensions, D3D10Texture1DAnd3DCreationTable)
{
    const uint32 texel = 0;
    // Covers a single texel, so a row may set m_Initial only if its texture is one texel wide; a
    // wider one would read past the variable.
    const D3D10_SUBRESOURCE_DATA some{&texel, 4, 4};
    struct SCase1D
    {
        const char* m_Name;
        D3D10_TEXTURE1D_DESC m_Desc;
        bool m_Initial;
        HRESULT m_Answer;
    };
    // The two descriptions that Desc1D cannot express are made first and then altered in one field
    // each, so that field alone explains the refusal.
    D3D10_TEXTURE1D_DESC array = Desc1D(8, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE);
    array.ArraySize = 2;
    D3D10_TEXTURE1D_DESC cube = Desc1D(8, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE);
    cube.MiscFlags = D3D10_RESOURCE_MISC_TEXTURECUBE;
    // Width 8 halves to 4, 2 and 1, four levels in all, so the row with 5 is one beyond the limit.
    // The two immutable rows differ only in their data, which must come at creation because
    // nothing can write it later.
    const SCase1D cases1D[] = {
        {"sampled", Desc1D(8, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE), false, S_OK},
        {"full chain", Desc1D(8, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 0), false, S_OK},
        {"dynamic", Desc1D(8, D3D10_USAGE_DYNAMIC, D3D10_BIND_SHADER_RESOURCE, D3D10_CPU_ACCESS_WRITE), false, S_OK},
        {"staging", Desc1D(8, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ), false, S_OK},
        {"immutable with data", Desc1D(1, D3D10_USAGE_IMMUTABLE, D3D10_BIND_SHADER_RESOURCE), true, S_OK},
        {"immutable without data", Desc1D(1, D3D10_USAGE_IMMUTABLE, D3D10_BIND_SHADER_RESOURCE), false,
         E_INVALIDARG},
        {"width 0", Desc1D(0, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE), false, E_INVALIDARG},
        {"too many levels", Desc1D(8, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 5), false, E_INVALIDARG},
        {"array", array, false, E_INVALIDARG},
        {"cube flag", cube, false, E_INVALIDARG},
        {"render target", Desc1D(8, D3D10_USAGE_DEFAULT, D3D10_BIND_RENDER_TARGET), false, E_INVALIDARG},
        {"compressed", Desc1D(8, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 1, DXGI_FORMAT_BC1_UNORM),
         false, E_INVALIDARG},
    };
    for (const SCase1D& c : cases1D) {
        ID3D10Texture1D* texture = nullptr;
        EXPECT_EQ(m_Device->CreateTexture1D(&c.m_Desc, c.m_Initial ? &some : nullptr, &texture), c.m_Answer)
            << c.m_Name;
        // Taken before the next check, so a texture from an unexpected success is released as
        // well.
        TRef10<ID3D10Texture1D> held(texture);
        // The pointer must agree with the answer in both directions: set on S_OK, still null on a
        // refusal.
        EXPECT_EQ(texture != nullptr, c.m_Answer == S_OK) << c.m_Name;
    }

    struct SCase3D
    {
        const char* m_Name;
        D3D10_TEXTURE3D_DESC m_Desc;
        HRESULT m_Answer;
    };
    D3D10_TEXTURE3D_DESC cube3D = Desc3D(4, 4, 4, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE);
    cube3D.MiscFlags = D3D10_RESOURCE_MISC_TEXTURECUBE;
    // No initial data is passed for these rows, so an IMMUTABLE volume has no place in this table.
    // The last row shows that a dynamic volume is held to one level, although 4 x 4 x 4 would have
    // room for three.
    const SCase3D cases3D[] = {
        {"sampled", Desc3D(4, 4, 4, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE), S_OK},
        {"dynamic", Desc3D(4, 2, 3, D3D10_USAGE_DYNAMIC, D3D10_BIND_SHADER_RESOURCE, D3D10_CPU_ACCESS_WRITE), S_OK},
        {"staging", Desc3D(4, 2, 3, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE), S_OK},
        // The depth counts for the chain: 2 x 2 x 8 has four levels.
        {"levels by depth", Desc3D(2, 2, 8, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 4), S_OK},
        {"too many levels", Desc3D(2, 2, 8, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 5), E_INVALIDARG},
        {"depth 0", Desc3D(4, 4, 0, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE), E_INVALIDARG},
        {"cube flag", cube3D, E_INVALIDARG},
        {"depth stencil", Desc3D(4, 4, 4, D3D10_USAGE_DEFAULT, D3D10_BIND_DEPTH_STENCIL, 0, 1,
                                 DXGI_FORMAT_D24_UNORM_S8_UINT),
         E_INVALIDARG},
        {"render target", Desc3D(4, 4, 4, D3D10_USAGE_DEFAULT, D3D10_BIND_RENDER_TARGET), E_INVALIDARG},
        {"dynamic levels", Desc3D(4, 4, 4, D3D10_USAGE_DYNAMIC, D3D10_BIND_SHADER_RESOURCE, D3D10_CPU_ACCESS_WRITE, 2),
         E_INVALIDARG},
    };
    for (const SCase3D& c : cases3D) {
        ID3D10Texture3D* texture = nullptr;
        EXPECT_EQ(m_Device->CreateTexture3D(&c.m_Desc, nullptr, &texture), c.m_Answer) << c.m_Name;
        TRef10<ID3D10Texture3D> held(texture);
        EXPECT_EQ(texture != nullptr, c.m_Answer == S_OK) << c.m_Name;
    }

    // Levels 0 make the full chain, which GetDesc reports; the type follows
    // the dimension.
    auto volume = Make3D(Desc3D(8, 2, 4, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 0));
    D3D10_TEXTURE3D_DESC read{};
    volume->GetDesc(&read);
    // The largest side decides: 8 x 2 x 4, 4 x 1 x 2, 2 x 1 x 1, 1 x 1 x 1. A side that has
    // reached 1 stays there.
    EXPECT_EQ(read.MipLevels, 4u);
    EXPECT_EQ(read.Depth, 4u);
    D3D10_RESOURCE_DIMENSION dimension = D3D10_RESOURCE_DIMENSION_UNKNOWN;
    volume->GetType(&dimension);
    EXPECT_EQ(dimension, D3D10_RESOURCE_DIMENSION_TEXTURE3D);
    auto line = Make1D(Desc1D(8, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 0));
    D3D10_TEXTURE1D_DESC lineDesc{};
    line->GetDesc(&lineDesc);
    EXPECT_EQ(lineDesc.MipLevels, 4u);
    // The variable still holds the volume's answer, so a GetType that wrote nothing would fail the
    // check below.
    line->GetType(&dimension);
    EXPECT_EQ(dimension, D3D10_RESOURCE_DIMENSION_TEXTURE1D);
}

// Writes a small block into the middle of a volume, checks all 64 texels, then tries two boxes
// that must be refused.
TEST_F(D3D10Dimensions, D3D10VolumeUpdateTakesTheDepthPitchAndABoxWithZ)
{
    // Made without data, yet the texels outside the box are later expected to be 0, so the test
    // also relies on new volumes starting cleared.
    auto volume = Make3D(Desc3D(4, 4, 4, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE));
    // Rows of 12 bytes with 4 of padding, slices 40 bytes apart: two texels
    // of two rows of two slices.
    const std::vector<uint8> data = Volume(2, 2, 2, 12, 40);
    // The order is left, top, front, right, bottom, back, and the last three are exclusive: 1 to 3
    // covers texels 1 and 2 on each axis.
    const D3D10_BOX box{1, 1, 1, 3, 3, 3};
    m_Device->UpdateSubresource(volume.get(), 0, &box, data.data(), 12, 40);
    const std::vector<uint8> bytes = ReadVolume(volume.get());
    ASSERT_EQ(bytes.size(), 4u * 4 * 4 * 4);
    for (UINT z = 0; z < 4; ++z)
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 4; ++x) {
                const uint8* texel = bytes.data() + ((size_t(z) * 4 + y) * 4 + x) * 4;
                const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3 && z >= 1 && z < 3;
                // The source starts at the box's corner, hence the - 1 on each axis. Volume texel
                // (2, 2, 2) comes from source texel (1, 1, 1), bytes 1, 1, 1, 0x81, and is
                // expected as 0x01010181.
                const uint32 expected = inside ? uint32(x - 1) << 24 | uint32(y - 1) << 16 | uint32(z - 1) << 8 |
                                                     uint32(0x80 + z - 1)
                                               : 0u;
                const uint32 got = uint32(texel[0]) << 24 | uint32(texel[1]) << 16 | uint32(texel[2]) << 8 | texel[3];
                EXPECT_EQ(got, expected) << x << "," << y << "," << z;
            }

    // Boxes that leave the volume are refused, never clipped.
    const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
    // Back 5 lies beyond depth 4, while the other sides fit, so only the z range can cause this
    // refusal.
    const D3D10_BOX deep{0, 0, 3, 2, 2, 5};
    m_Device->UpdateSubresource(volume.get(), 0, &deep, data.data(), 12, 40);
    // Front equals back, so the box holds no slice. It counts as a refused call too, not as a
    // silent success, which is why the total rises by 2.
    const D3D10_BOX empty{0, 0, 2, 2, 2, 2};
    m_Device->UpdateSubresource(volume.get(), 0, &empty, data.data(), 12, 40);
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 2);
}

// Follows slices through initial data, a region copy and a dynamic map, each with its own pitches
// or offsets in z.
TEST_F(D3D10Dimensions, D3D10VolumeCopiesAndMapsByDepthSlice)
{
    // Initial data with its own pitches lands in a staging volume at the
    // volume's pitches.
    const std::vector<uint8> data = Volume(4, 2, 3, 20, 48);
    const D3D10_SUBRESOURCE_DATA initial{data.data(), 20, 48};
    auto source = Make3D(Desc3D(4, 2, 3, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE),
                         &initial);
    D3D10_MAPPED_TEXTURE3D mapped{};
    ASSERT_EQ(source->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
    EXPECT_EQ(mapped.RowPitch, 16u);
    EXPECT_EQ(mapped.DepthPitch, 32u);
    // Texel (3, 1, 2) lies at 64 + 16 + 12 = 92. Taking the far corner means that a mistake in
    // either pitch moves the address.
    const auto* texel = static_cast<const uint8*>(mapped.pData) + 2 * 32 + 1 * 16 + 3 * 4;
    EXPECT_EQ(std::vector<uint8>(texel, texel + 4), (std::vector<uint8>{3, 1, 2, 0x82}));
    source->Unmap(0);

    // Slices 1 and 2 of the source go to slices 0 and 1 of a GPU volume at
    // (1, 0); a staging copy reads them back.
    auto gpu = Make3D(Desc3D(8, 2, 2, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE));
    // Takes four texels of both rows from slices 1 and 2; back 3 is exclusive.
    const D3D10_BOX box{0, 0, 1, 4, 2, 3};
    m_Device->CopySubresourceRegion(gpu.get(), 0, 1, 0, 0, source.get(), 0, &box);
    const std::vector<uint8> bytes = ReadVolume(gpu.get());
    ASSERT_EQ(bytes.size(), 8u * 2 * 2 * 4);
    for (UINT z = 0; z < 2; ++z)
        for (UINT x = 0; x < 8; ++x) {
            // The + 8 skips row 0, so only row 1 is compared and its green byte is 1. Columns 1 to
            // 4 were written; 0 and 5 to 7 must still be 0.
            const uint8* at = bytes.data() + (size_t(z) * 2 * 8 + 8 + x) * 4;
            const bool inside = x >= 1 && x < 5;
            EXPECT_EQ(std::vector<uint8>(at, at + 4),
                      inside ? (std::vector<uint8>{uint8(x - 1), 1, uint8(z + 1), uint8(0x81 + z)})
                             : (std::vector<uint8>{0, 0, 0, 0}))
                << x << "," << z;
        }

    // A copy deeper than the destination is refused.
    const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
    // Starting at z 1, the two slices of the box would need slices 1 and 2, but the destination
    // has only 0 and 1.
    m_Device->CopySubresourceRegion(gpu.get(), 0, 0, 0, 1, source.get(), 0, &box);
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 1);

    // A dynamic volume maps fresh memory at the same pitches and uploads
    // every slice at Unmap.
    auto dynamic = Make3D(Desc3D(2, 2, 2, D3D10_USAGE_DYNAMIC, D3D10_BIND_SHADER_RESOURCE, D3D10_CPU_ACCESS_WRITE));
    // A plain write map is refused for a dynamic volume; it has to be WRITE_DISCARD, which gives
    // up the old contents.
    EXPECT_EQ(dynamic->Map(0, D3D10_MAP_WRITE, 0, &mapped), E_INVALIDARG);
    ASSERT_EQ(dynamic->Map(0, D3D10_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
    EXPECT_EQ(mapped.RowPitch, 8u);
    EXPECT_EQ(mapped.DepthPitch, 16u);
    const std::vector<uint8> written = Volume(2, 2, 2, 8, 16);
    // One memcpy is enough because the pattern was built with the pitches just checked, 8 and 16.
    // With padding in the mapping, the rows would need copying one by one.
    std::memcpy(mapped.pData, written.data(), written.size());
    dynamic->Unmap(0);
    EXPECT_EQ(ReadVolume(dynamic.get()), written);
}

// Sends one row of texels through creation, a full copy, a boxed update and two refused maps.
TEST_F(D3D10Dimensions, D3D10Texture1DMapsItsDataAndCopiesThroughStaging)
{
    std::vector<uint8> data(8 * 4);
    // The largest value is 31 * 3 = 93, so nothing wraps and all 32 bytes differ; a shifted copy
    // cannot pass.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8(i * 3);
    // Both pitches may be 0, since a 1D texture has no second row or slice to step to.
    const D3D10_SUBRESOURCE_DATA initial{data.data(), 0, 0};
    auto line = Make1D(Desc1D(8, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE), &initial);
    auto staging = Make1D(Desc1D(8, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ));
    m_Device->CopyResource(staging.get(), line.get());
    // A 1D map returns a bare pointer and no pitch, unlike the mapped structures of 2D and 3D
    // textures.
    void* mapped = nullptr;
    ASSERT_EQ(staging->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::vector<uint8>(static_cast<uint8*>(mapped), static_cast<uint8*>(mapped) + data.size()), data);
    staging->Unmap(0);
    // A write map of a read-only staging texture and a map of a default one
    // are refused.
    EXPECT_EQ(staging->Map(0, D3D10_MAP_WRITE, 0, &mapped), E_INVALIDARG);
    // The pointer held the earlier mapping, so a refused map must clear it and not leave the stale
    // address.
    EXPECT_EQ(mapped, nullptr);
    EXPECT_EQ(line->Map(0, D3D10_MAP_READ, 0, &mapped), E_INVALIDARG);

    // A box of the row: texels 2 to 5 of a DEFAULT texture.
    const uint8 four[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Right 6 is exclusive, which gives four texels, 16 bytes. Bottom and back must be 1 even for
    // a single row, or the box would be empty.
    const D3D10_BOX box{2, 0, 0, 6, 1, 1};
    m_Device->UpdateSubresource(line.get(), 0, &box, four, 0, 0);
    m_Device->CopySubresourceRegion(staging.get(), 0, 0, 0, 0, line.get(), 0, nullptr);
    ASSERT_EQ(staging->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
    const auto* bytes = static_cast<const uint8*>(mapped);
    // Texel 2 starts at byte 8 and texel 6 at byte 24. The two checks below look at the
    // neighbours, texels 1 and 6, which must keep their first values 12 and 72.
    EXPECT_EQ(std::vector<uint8>(bytes + 8, bytes + 24), std::vector<uint8>(four, four + 16));
    EXPECT_EQ(bytes[4], data[4]);
    EXPECT_EQ(bytes[24], data[24]);
    staging->Unmap(0);
}

// Checks which views a volume and a 1D texture accept, then draws with the volume's view so that
// depth turns into a position on the screen.
TEST_F(D3D10Dimensions, D3D10VolumeViewIsSampledByDepth)
{
    // Two slices of 1 x 1: red at z 0, blue at z 1.
    const uint8 texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    // A slice is one texel, so the depth pitch is 4 and blue begins at byte 4.
    const D3D10_SUBRESOURCE_DATA initial{texels, 4, 4};
    auto volume = Make3D(Desc3D(1, 1, 2, D3D10_USAGE_IMMUTABLE, D3D10_BIND_SHADER_RESOURCE), &initial);
    ID3D10ShaderResourceView* view = nullptr;
    // Without a description the view takes its dimension, format and levels from the resource; the
    // checks below read them back.
    ASSERT_EQ(m_Device->CreateShaderResourceView(volume.get(), nullptr, &view), S_OK);
    TRef10<ID3D10ShaderResourceView> held(view);
    D3D10_SHADER_RESOURCE_VIEW_DESC desc{};
    view->GetDesc(&desc);
    EXPECT_EQ(desc.ViewDimension, D3D10_SRV_DIMENSION_TEXTURE3D);
    EXPECT_EQ(desc.Texture3D.MipLevels, 1u);

    // Views of another dimension are refused, both ways.
    D3D10_SHADER_RESOURCE_VIEW_DESC flat{};
    flat.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    flat.ViewDimension = D3D10_SRV_DIMENSION_TEXTURE2D;
    flat.Texture2D = {0, 1};
    ID3D10ShaderResourceView* refused = nullptr;
    EXPECT_EQ(m_Device->CreateShaderResourceView(volume.get(), &flat, &refused), E_INVALIDARG);
    auto line = Make1D(Desc1D(4, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE));
    EXPECT_EQ(m_Device->CreateShaderResourceView(line.get(), &flat, &refused), E_INVALIDARG);
    // Only the dimension changes. The first level and the level count lie in a union, so the
    // values set through Texture2D serve the 3D view as well.
    D3D10_SHADER_RESOURCE_VIEW_DESC deep = flat;
    deep.ViewDimension = D3D10_SRV_DIMENSION_TEXTURE3D;
    EXPECT_EQ(m_Device->CreateShaderResourceView(m_Back.get(), &deep, &refused), E_INVALIDARG);
    EXPECT_EQ(m_Device->CreateShaderResourceView(line.get(), nullptr, &refused), S_OK);
    // The last call succeeded, so despite its name the pointer now holds a real view and needs an
    // owner.
    TRef10<ID3D10ShaderResourceView> heldLine(refused);
    refused->GetDesc(&desc);
    EXPECT_EQ(desc.ViewDimension, D3D10_SRV_DIMENSION_TEXTURE1D);

    // Depth runs from 0 at the left edge to 1 at the right. Point filtering over two slices
    // changes from red to blue at 0.5, the middle of the screen, without blending them.
    const char* const source = R"(texture3D tVolume;
sampler3D sVolume = sampler_state { Texture = <tVolume>; MinFilter = POINT; MagFilter = POINT; };
vertex_shader VS {
in float4 inPosition : POSITION;
out float depth;
void main() { gl_Position = inPosition; depth = inPosition.x * 0.5 + 0.5; }
}
pixel_shader PS {
in float depth;
out float4 outColor : COLOR0;
void main() { outColor = tex3D(sVolume, float3(0.5, 0.5, depth)); }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; } }
)";
    const std::vector<uint8> screen = DrawWithView(source, "tVolume", view);
    // An empty result ends the test here, before pixels are looked up in it.
    ASSERT_FALSE(screen.empty());
    // In a target 64 pixels wide, column 10 has depth 10.5 / 64, about 0.16, and reads slice 0;
    // column 54 has about 0.85 and reads slice 1. Both lie well away from the change at column 32.
    EXPECT_EQ(Rgb(screen, 10, 30), 0xFF0000u);
    EXPECT_EQ(Rgb(screen, 54, 30), 0x0000FFu);
}

// The counterpart of the volume test for a 2D array, where the third coordinate is a slice number
// and not a fraction of the depth.
TEST_F(D3D10Dimensions, D3D10TextureArrayViewIsSampledBySlice)
{
    // Two slices of 1 x 1: red in slice 0, blue in slice 1.
    const uint8 red[4] = {255, 0, 0, 255};
    const uint8 blue[4] = {0, 0, 255, 255};
    // An array takes one entry per slice, where a volume takes a single entry with a depth pitch.
    // With more levels it would need one for each level of each slice.
    const D3D10_SUBRESOURCE_DATA initial[2] = {{red, 4, 4}, {blue, 4, 4}};
    // Written out in full because TextureDesc fixes ArraySize at 1; the fourth value is the array
    // size here.
    const D3D10_TEXTURE2D_DESC d{1, 1, 1, 2, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D10_USAGE_IMMUTABLE,
                                 D3D10_BIND_SHADER_RESOURCE, 0, 0};
    ID3D10Texture2D* texture = nullptr;
    ASSERT_EQ(m_Device->CreateTexture2D(&d, initial, &texture), S_OK);
    TRef10<ID3D10Texture2D> array(texture);
    ID3D10ShaderResourceView* view = nullptr;
    ASSERT_EQ(m_Device->CreateShaderResourceView(texture, nullptr, &view), S_OK);
    TRef10<ID3D10ShaderResourceView> held(view);
    D3D10_SHADER_RESOURCE_VIEW_DESC desc{};
    view->GetDesc(&desc);
    // The default view of a texture with two slices must cover the array, not just slice 0 as a
    // plain 2D view.
    EXPECT_EQ(desc.ViewDimension, D3D10_SRV_DIMENSION_TEXTURE2DARRAY);

    // The left half of the screen reads slice 0, the right half slice 1.
    const char* const source = R"(texture2DArray tLayers;
sampler2DArray sLayers = sampler_state { Texture = <tLayers>; MinFilter = POINT; MagFilter = POINT; };
vertex_shader VS {
in float4 inPosition : POSITION;
out float slice;
void main() { gl_Position = inPosition; slice = inPosition.x < 0.0 ? 0.0 : 1.0; }
}
pixel_shader PS {
in float slice;
out float4 outColor : COLOR0;
void main() { outColor = tex2DArray(sLayers, float3(0.5, 0.5, slice)); }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; } }
)";
    // The raw pointer is only lent for the draw; held keeps the view's reference until the test
    // ends.
    const std::vector<uint8> screen = DrawWithView(source, "tLayers", view);
    ASSERT_FALSE(screen.empty());
    // The slice is chosen per vertex and interpolated, and the lookup rounds it to the nearest
    // layer. The two columns therefore stay clear of the middle, where the value passes 0.5.
    EXPECT_EQ(Rgb(screen, 10, 30), 0xFF0000u);
    EXPECT_EQ(Rgb(screen, 54, 30), 0x0000FFu);
}

} // namespace QuorTest
