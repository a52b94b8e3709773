// The Direct3D 10 vertex and index buffers on the headless front, inside the
// tenth version's engine: usage by flags, index formats, initial data, the
// lent lock blocks of static buffers and the maps of dynamic ones.

#include "render/resources/d3d10/Buffer10.h"

#include "render/core/RenderEngine10.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D10.h"
#include "render/resources/BufferManager.h"
#include "tests/render/HeadlessDevice.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace
{

// Creates vertex and index buffers through the engine's buffer manager and checks both the wrapper
// and the native buffer behind it. The flags in the description pick the usage, and the usage
// decides how a lock works: a static buffer lends a block of memory that is written at Unlock,
// while a dynamic one hands out the mapped buffer itself. Contents are therefore compared only
// after Unlock, through ReadBuffer, which copies them into a staging buffer the processor can
// read. The fixture starts a new engine for each test, and the manager and the device both come
// from it.
BUFFER_DESC Desc(int32 size, int32 stride, int32 flags = 0)
{
    BUFFER_DESC description;
    description.Size = size;
    description.ElementSize = stride;
    description.Flags = flags;
    return description;
}

class Buffer10Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine writes its shader cache index below the working folder.
        m_Folder = std::make_unique<QuorTest::CWorkingFolder>("quor-d3d10-buffers");
        m_Window = QuorTest::MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
        m_Engine = std::make_unique<CRenderEngine10>();
        // The words after the first are zero.
        int32 startup[CRenderEngine::kStartupWords] = {3};
        ASSERT_EQ(m_Engine->Initialize(startup, QuorTest::TestDeviceSettings(*m_Window), RenderSettingsRecord()), 1);
        // Device gives null when the engine's device is not of the tenth version, so this stops
        // the test before a body uses it.
        ASSERT_NE(Device(), nullptr);
    }
    void TearDown() override
    {
        // The engine goes first, while the window its device was made for and the folder it writes
        // to still exist. This also runs after a failed SetUp, when some of the pointers may be
        // empty.
        m_Engine.reset();
        m_Window.reset();
        Platform::ClearWindowMessages();
        m_Folder.reset();
    }

    CDirect3D10* Device() const { return dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice); }
    CBufferManager* Buffers() const { return dynamic_cast<CBufferManager*>(m_Engine->GetManager(MANAGER_BUFFER)); }

    // The bytes of a native buffer through a staging copy.
    std::vector<uint8> ReadBuffer(ID3D10Buffer* buffer)
    {
        D3D10_BUFFER_DESC desc {};
        buffer->GetDesc(&desc);
        // Only the usage, binding and access change: a staging buffer may not be bound to the
        // pipeline, and CopyResource needs both buffers to be of the same size.
        desc.Usage = D3D10_USAGE_STAGING;
        desc.BindFlags = 0;
        desc.CPUAccessFlags = D3D10_CPU_ACCESS_READ;
        ID3D10Buffer* staging = nullptr;
        std::vector<uint8> bytes;
        EXPECT_EQ(Device()->GetDevice()->CreateBuffer(&desc, nullptr, &staging), S_OK);
        // A failed creation or map is reported by the checks and leaves the result empty, so
        // callers see a wrong size and not stray bytes.
        if (!staging)
            return bytes;
        Device()->GetDevice()->CopyResource(staging, buffer);
        void* data = nullptr;
        EXPECT_EQ(staging->Map(D3D10_MAP_READ, 0, &data), S_OK);
        if (data) {
            bytes.assign(static_cast<const uint8*>(data), static_cast<const uint8*>(data) + desc.ByteWidth);
            staging->Unmap();
        }
        staging->Release();
        return bytes;
    }

    std::unique_ptr<QuorTest::CWorkingFolder> m_Folder;
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    std::unique_ptr<CRenderEngine10> m_Engine;
};

TEST_F(Buffer10Test, UsageFollowsTheFlagsFirstMatch)
{
    // Flag 4 is looked at first and makes the buffer dynamic even beside 1; then 1 or 16 gives a
    // default buffer. What is left is immutable, and so is flag 2 alone.
    const struct
    {
        int32 m_Flags;
        D3D10_USAGE m_Usage;
    } cases[] = {
        {0, D3D10_USAGE_IMMUTABLE}, {1, D3D10_USAGE_DEFAULT},  {16, D3D10_USAGE_DEFAULT},
        {4, D3D10_USAGE_DYNAMIC},   {4 | 1, D3D10_USAGE_DYNAMIC}, {2, D3D10_USAGE_IMMUTABLE},
    };
    // Passed in every case because the immutable ones cannot be created without it.
    const std::vector<uint8> initial(64, 7);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_Flags);
        EXPECT_EQ(CVertexBuffer10::UsageOf(test.m_Flags), test.m_Usage);
        CVertexBuffer* buffer = Buffers()->CreateVertexBuffer(Desc(64, 16, test.m_Flags), initial.data());
        ASSERT_NE(buffer, nullptr);
        D3D10_BUFFER_DESC desc {};
        dynamic_cast<CVertexBuffer10*>(buffer)->GetBuffer()->GetDesc(&desc);
        EXPECT_EQ(desc.Usage, test.m_Usage);
        EXPECT_EQ(desc.BindFlags, D3D10_BIND_VERTEX_BUFFER);
        // Only dynamic buffers are mapped for writing, so the others ask for no processor access.
        EXPECT_EQ(desc.CPUAccessFlags, test.m_Usage == D3D10_USAGE_DYNAMIC ? D3D10_CPU_ACCESS_WRITE : 0u);
        EXPECT_EQ(desc.ByteWidth, 64u);
    }
    // An immutable buffer needs its data, as the platform says.
    EXPECT_EQ(Buffers()->CreateVertexBuffer(Desc(64, 16, 0), nullptr), nullptr);
    // A default buffer can be filled later, so it needs no data. A size of 0 is refused even so,
    // and so is an index size of 0.
    EXPECT_NE(Buffers()->CreateVertexBuffer(Desc(64, 16, 1), nullptr), nullptr);
    EXPECT_EQ(Buffers()->CreateVertexBuffer(Desc(0, 16, 1), nullptr), nullptr);
    EXPECT_EQ(Buffers()->CreateIndexBuffer(Desc(64, 0, 1), nullptr), nullptr);
}

TEST_F(Buffer10Test, IndexFormatFollowsTheIndexSize)
{
    // A size of 3 has no index format, yet the buffer is still created and Bind still returns 1;
    // only the format tells.
    const struct
    {
        int32 m_Size;
        DXGI_FORMAT m_Format;
    } cases[] = {{2, DXGI_FORMAT_R16_UINT}, {4, DXGI_FORMAT_R32_UINT}, {3, DXGI_FORMAT_UNKNOWN}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_Size);
        EXPECT_EQ(CIndexBuffer10::IndexFormat(test.m_Size), test.m_Format);
        auto* buffer = dynamic_cast<CIndexBuffer10*>(Buffers()->CreateIndexBuffer(Desc(48, test.m_Size, 1), nullptr));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetIndexFormat(), test.m_Format);
        D3D10_BUFFER_DESC desc {};
        buffer->GetBuffer()->GetDesc(&desc);
        EXPECT_EQ(desc.BindFlags, D3D10_BIND_INDEX_BUFFER);
        // The counter belongs to the device and runs on from turn to turn, so only its growth is
        // compared.
        const uint32 before = Device()->m_SetCallCounters[SC_INDEX_BUFFER];
        EXPECT_EQ(buffer->Bind(), 1);
        EXPECT_EQ(Device()->m_SetCallCounters[SC_INDEX_BUFFER], before + 1);
    }
}

TEST_F(Buffer10Test, StaticVertexLocksAreClippedAndWrittenAtUnlock)
{
    std::vector<uint8> initial(1000);
    // The bytes wrap after 255, so byte 900 starts out as 900 - 3 * 256 = 132, which differs from
    // the 0xAB written later.
    std::iota(initial.begin(), initial.end(), uint8(0));
    auto* buffer = dynamic_cast<CVertexBuffer10*>(Buffers()->CreateVertexBuffer(Desc(1000, 20, 1), initial.data()));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(ReadBuffer(buffer->GetBuffer()), initial) << "the initial data";

    // Bytes 900 to 1399 are asked for, but the buffer ends at 1000, so 100 remain. The pointer
    // stands for byte 900, not for the buffer's start.
    auto* block = static_cast<uint8*>(buffer->Lock(900, 500));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(buffer->GetLockOffset(), 900u);
    EXPECT_EQ(buffer->GetLockSize(), 100u) << "clipped to the buffer";
    EXPECT_EQ(buffer->Lock(0, 0), nullptr) << "a second lock gives nothing";
    std::memset(block, 0xAB, 100);
    buffer->Unlock();
    EXPECT_EQ(buffer->GetLockBlock(), nullptr);
    // Only the locked range may change: the 900 bytes before it must keep their initial values.
    std::vector<uint8> expected = initial;
    std::fill(expected.begin() + 900, expected.end(), uint8(0xAB));
    EXPECT_EQ(ReadBuffer(buffer->GetBuffer()), expected);

    // Size 0: everything from the offset.
    ASSERT_NE(buffer->Lock(250, 0), nullptr);
    // 1000 - 250 = 750.
    EXPECT_EQ(buffer->GetLockSize(), 750u);
    buffer->Unlock();
}

TEST_F(Buffer10Test, StaticIndexLocksLendTheWholeBufferOnce)
{
    // Flag 16 gives default usage, and 12 bytes hold six 2-byte indices.
    auto* buffer = dynamic_cast<CIndexBuffer10*>(Buffers()->CreateIndexBuffer(Desc(12, 2, 16), nullptr));
    ASSERT_NE(buffer, nullptr);
    auto* block = static_cast<uint16*>(buffer->Lock());
    ASSERT_NE(block, nullptr);
    // Unlike a vertex buffer, which refuses a second lock, an index buffer returns the block
    // already lent.
    EXPECT_EQ(buffer->Lock(), block) << "the same block again";
    for (uint16 i = 0; i < 6; ++i)
        block[i] = static_cast<uint16>(100 + i);
    buffer->Unlock();
    const std::vector<uint8> bytes = ReadBuffer(buffer->GetBuffer());
    ASSERT_EQ(bytes.size(), 12u);
    uint16 read[6] = {};
    std::memcpy(read, bytes.data(), sizeof(read));
    for (uint16 i = 0; i < 6; ++i)
        EXPECT_EQ(read[i], 100 + i);
}

TEST_F(Buffer10Test, DynamicLocksMapTheWholeBufferWhateverTheOffset)
{
    // Flag 4 makes the buffer dynamic, which is why it can be created without data.
    auto* vertices = dynamic_cast<CVertexBuffer10*>(Buffers()->CreateVertexBuffer(Desc(256, 16, 4), nullptr));
    ASSERT_NE(vertices, nullptr);
    auto* mapped = static_cast<uint8*>(vertices->Lock(100, 16));
    ASSERT_NE(mapped, nullptr);
    // The map gives the buffer's start: writing at 100 lands at 100.
    std::memset(mapped, 0, 256);
    // The offset given to Lock is not added to the pointer, so the caller adds it. Adding it to a
    // static buffer's block would count it twice.
    std::memset(mapped + 100, 0x5A, 16);
    vertices->Unlock();
    EXPECT_EQ(vertices->GetLockBlock(), nullptr) << "a dynamic buffer borrows no block";

    // The written bytes reach the buffer: a default buffer copied from it
    // is read back through staging.
    D3D10_BUFFER_DESC desc {256, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    ID3D10Buffer* copy = nullptr;
    ASSERT_EQ(Device()->GetDevice()->CreateBuffer(&desc, nullptr, &copy), S_OK);
    Device()->GetDevice()->CopyResource(copy, vertices->GetBuffer());
    const std::vector<uint8> bytes = ReadBuffer(copy);
    copy->Release();
    ASSERT_EQ(bytes.size(), 256u);
    // The 16 bytes cover 100 to 115; the zeros on either side show that the run was neither
    // shifted nor lengthened.
    EXPECT_EQ(bytes[99], 0);
    EXPECT_EQ(bytes[100], 0x5A);
    EXPECT_EQ(bytes[115], 0x5A);
    EXPECT_EQ(bytes[116], 0);

    // Index locks take no range, so a dynamic one has only to give a pointer and accept the
    // Unlock.
    auto* indices = dynamic_cast<CIndexBuffer10*>(Buffers()->CreateIndexBuffer(Desc(64, 4, 4), nullptr));
    ASSERT_NE(indices, nullptr);
    EXPECT_NE(indices->Lock(), nullptr);
    indices->Unlock();
}

} // namespace
