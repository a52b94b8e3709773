// The Direct3D 9 vertex and index buffers on the headless front: the index
// format by stride, the pools by flag, initial data, the lent lock ranges,
// binding, and the loss rule of each pool.

#include "render/resources/d3d9/Buffer9.h"

#include "tests/render/D3D9ResourceSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using QuorTest::D3D9ResourceFixture;

BUFFER_DESC Desc(int32 size, int32 stride, int32 flags = 0)
{
    BUFFER_DESC description;
    description.Size = size;
    description.ElementSize = stride;
    description.Flags = flags;
    return description;
}

using Buffer9Test = D3D9ResourceFixture;

TEST_F(Buffer9Test, TheIndexFormatFollowsTheStride)
{
    struct SCase
    {
        int32 m_Stride;
        D3DFORMAT m_Format;
    };
    for (const SCase& test : {SCase {2, D3DFMT_INDEX16}, SCase {4, D3DFMT_INDEX32}, SCase {3, D3DFMT_UNKNOWN}}) {
        SCOPED_TRACE(test.m_Stride);
        EXPECT_EQ(CIndexBuffer9::IndexFormat(test.m_Stride), test.m_Format);
        CIndexBuffer* buffer = Buffers()->CreateIndexBuffer(Desc(48, test.m_Stride), nullptr);
        if (test.m_Format == D3DFMT_UNKNOWN) {
            // The device is asked and refuses, as the platform does.
            EXPECT_EQ(buffer, nullptr);
            continue;
        }
        ASSERT_NE(buffer, nullptr);
        D3DINDEXBUFFER_DESC desc {};
        ASSERT_EQ(dynamic_cast<CIndexBuffer9*>(buffer)->GetBuffer()->GetDesc(&desc), S_OK);
        EXPECT_EQ(desc.Format, test.m_Format);
        EXPECT_EQ(desc.Size, 48u);
    }
}

TEST_F(Buffer9Test, FlagFourMakesADynamicBufferOfTheDefaultPool)
{
    const UINT before = GetDefaultPoolObjectCount(Native());
    CVertexBuffer* staticBuffer = Buffers()->CreateVertexBuffer(Desc(64, 16), nullptr);
    CVertexBuffer* dynamicBuffer = Buffers()->CreateVertexBuffer(Desc(64, 16, 4 | 1), nullptr);
    ASSERT_NE(staticBuffer, nullptr);
    ASSERT_NE(dynamicBuffer, nullptr);
    D3DVERTEXBUFFER_DESC desc {};
    ASSERT_EQ(dynamic_cast<CVertexBuffer9*>(staticBuffer)->GetBuffer()->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Usage, DWORD(0x8));
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.FVF, 0u);
    ASSERT_EQ(dynamic_cast<CVertexBuffer9*>(dynamicBuffer)->GetBuffer()->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Usage, DWORD(0x208));
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(GetDefaultPoolObjectCount(Native()), before + 1);
}

TEST_F(Buffer9Test, ASizeOrStrideOfZeroFailsWithoutTheDevice)
{
    // Without a device a creation that reached it would fail as well; the
    // base refuses first and keeps no description.
    CVertexBuffer9 detached;
    EXPECT_EQ(detached.Create(Desc(0, 12), nullptr), 0);
    EXPECT_EQ(detached.Create(Desc(12, 0), nullptr), 0);
    EXPECT_EQ(detached.GetSize(), 0);
    CIndexBuffer9 indices;
    EXPECT_EQ(indices.Create(Desc(0, 2), nullptr), 0);
    // The start made the GUI's vertex buffer (4000 vertices of 36 bytes) and
    // the template quads of the sprites (220) and volume lines (108 on 216
    // constant vectors), 4 vertices of 12 bytes each, and the instancing
    // renderer's index stream (68 slots of 4 bytes on 256 constant vectors),
    // the coast manager's strip (88 vertices of two floats), the sky's
    // dome (562 directions of 12 bytes) and screen quad (4), and the
    // minimap's view outline (5 vertices of 12 bytes), the storm cloud
    // deck's quad (4 vertices of 12 bytes) and the sand drifts' unit strip
    // (103 quads of 4 vertices of two floats).
    const int32 bytes = Buffers()->GetVertexBufferBytes();
    EXPECT_EQ(bytes, 144000 + 220 * 48 + 108 * 48 + 68 * 4 + 88 * 8 + 562 * 12 + 4 * 12 + 5 * 12 + 4 * 12 + 103 * 32);
    EXPECT_EQ(Buffers()->CreateVertexBuffer(Desc(0, 12), nullptr), nullptr);
    EXPECT_EQ(Buffers()->CreateIndexBuffer(Desc(32, 0), nullptr), nullptr);
    EXPECT_EQ(Buffers()->GetVertexBufferBytes(), bytes);
}

TEST_F(Buffer9Test, LocksLendTheirRangeAndTheBytesReachTheDeviceAtUnlock)
{
    struct SCase
    {
        uint32 m_Offset;
        uint32 m_Length;
        uint32 m_Lent;
    };
    const SCase cases[] = {{200, 0, 800}, {0, 0, 1000}, {200, 100, 100}, {999, 0, 1}, {0, 1000, 1000}};
    for (int32 flags : {0, 4}) {
        CVertexBuffer* buffer = Buffers()->CreateVertexBuffer(Desc(1000, 20, flags), nullptr);
        ASSERT_NE(buffer, nullptr);
        for (const SCase& test : cases) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " at " << test.m_Offset << " for "
                                            << test.m_Length);
            auto* data = static_cast<uint8*>(buffer->Lock(test.m_Offset, test.m_Length));
            ASSERT_NE(data, nullptr);
            std::memset(data, static_cast<int>(test.m_Lent & 0xFF), test.m_Lent);
            buffer->Unlock();
            std::vector<uint8> content;
            ASSERT_EQ(ReadBufferContent(dynamic_cast<CVertexBuffer9*>(buffer)->GetBuffer(), content), S_OK);
            ASSERT_EQ(content.size(), 1000u);
            EXPECT_EQ(content[test.m_Offset], static_cast<uint8>(test.m_Lent & 0xFF));
            EXPECT_EQ(content[test.m_Offset + test.m_Lent - 1], static_cast<uint8>(test.m_Lent & 0xFF));
        }
        // Past the end nothing is lent.
        EXPECT_EQ(buffer->Lock(1001, 0), nullptr);
        EXPECT_EQ(buffer->Lock(900, 200), nullptr);
    }
}

TEST_F(Buffer9Test, InitialDataFillsTheWholeBufferAndBindingCounts)
{
    std::vector<uint8> indices(24);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8>(i + 1);
    CIndexBuffer* buffer = Buffers()->CreateIndexBuffer(Desc(24, 2), indices.data());
    ASSERT_NE(buffer, nullptr);
    std::vector<uint8> content;
    ASSERT_EQ(ReadBufferContent(dynamic_cast<CIndexBuffer9*>(buffer)->GetBuffer(), content), S_OK);
    EXPECT_EQ(content, indices);
    // The index buffer always locks whole.
    auto* data = static_cast<uint8*>(buffer->Lock());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, indices.data(), 24), 0);
    buffer->Unlock();

    const uint32 indexBindings = Device()->m_SetCallCounters[SC_INDEX_BUFFER];
    const uint32 vertexBindings = Device()->m_SetCallCounters[SC_VERTEX_BUFFER];
    EXPECT_EQ(buffer->Bind(), 1);
    CVertexBuffer* vertices = Buffers()->CreateVertexBuffer(Desc(96, 12), nullptr);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->Bind(3), 1);
    EXPECT_EQ(Device()->m_SetCallCounters[SC_INDEX_BUFFER], indexBindings + 1);
    EXPECT_EQ(Device()->m_SetCallCounters[SC_VERTEX_BUFFER], vertexBindings + 1);
    // Stream 16 does not exist: the count grows, the binding fails.
    EXPECT_EQ(vertices->Bind(16), 0);
    EXPECT_EQ(Device()->m_SetCallCounters[SC_VERTEX_BUFFER], vertexBindings + 2);
}

TEST_F(Buffer9Test, AStaticBufferKeepsItsBytesAcrossALossAndADynamicOneIsMadeAgain)
{
    std::vector<uint8> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8>(200 - i);
    CVertexBuffer* staticBuffer = Buffers()->CreateVertexBuffer(Desc(64, 16), bytes.data());
    CIndexBuffer* dynamicBuffer = Buffers()->CreateIndexBuffer(Desc(64, 2, 4), bytes.data());
    ASSERT_NE(staticBuffer, nullptr);
    ASSERT_NE(dynamicBuffer, nullptr);
    IDirect3DIndexBuffer9* before = dynamic_cast<CIndexBuffer9*>(dynamicBuffer)->GetBuffer();
    ASSERT_NE(before, nullptr);
    // The reset succeeds only with nothing left in the default pool.
    ASSERT_TRUE(LoseAndReset());
    std::vector<uint8> content;
    ASSERT_EQ(ReadBufferContent(dynamic_cast<CVertexBuffer9*>(staticBuffer)->GetBuffer(), content), S_OK);
    EXPECT_EQ(content, bytes);
    IDirect3DIndexBuffer9* after = dynamic_cast<CIndexBuffer9*>(dynamicBuffer)->GetBuffer();
    ASSERT_NE(after, nullptr);
    D3DINDEXBUFFER_DESC desc {};
    ASSERT_EQ(after->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Size, 64u);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_NE(dynamicBuffer->Lock(), nullptr);
    dynamicBuffer->Unlock();
}

} // namespace
