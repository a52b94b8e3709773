/*
 * Exercises Direct3D 9 vertex and index buffers through creation, Lock and Unlock, device loss and
 * use from other threads. Lock returns a pointer into a CPU copy and Unlock uploads the locked
 * range, so the tests read the GPU side back with ReadBufferContent and compare the two. Each test
 * makes its own device first, and the TRef holders release the buffers at scope end. The exception
 * is a default-pool buffer that has to be released by hand before Reset can succeed.
 */
#include "D3D9TestSupport.h"

#include "platform/gfx/TestHooks.h"

#include <cstring>
#include <thread>

using namespace Platform::Gfx;
using QuorTest::TRef;

using D3D9Buffer = QuorTest::D3D9Fixture;

namespace
{

// The usage of buffers that are rewritten often: D3DUSAGE_DYNAMIC (0x200) combined with
// D3DUSAGE_WRITEONLY (0x8).
constexpr DWORD kDynamicWriteOnly = 0x208;

} // namespace

// Runs one table against both kinds of buffer, as they share the rules for length, usage and pool.
TEST_F(D3D9Buffer, CreationChecksLengthFormatUsageAndPool)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    struct SCase
    {
        UINT m_Length;
        DWORD m_Usage;
        DWORD m_Fvf;
        D3DFORMAT m_Format;
        D3DPOOL m_Pool;
        HRESULT m_Expected;
    };
    // The refused rows each break one rule: zero length, dynamic usage in the managed pool, the
    // system memory pool, a render target usage and a non-zero FVF.
    const SCase cases[] = {
        {64, D3DUSAGE_WRITEONLY, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, S_OK},
        {64, kDynamicWriteOnly, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, S_OK},
        {64, 0, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, S_OK},
        {0, D3DUSAGE_WRITEONLY, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {64, kDynamicWriteOnly, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {64, D3DUSAGE_WRITEONLY, 0, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, D3DERR_INVALIDCALL},
        {64, D3DUSAGE_RENDERTARGET, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
        // Only the vertex buffer has an FVF, only the index buffer a format.
        {64, D3DUSAGE_WRITEONLY, 0x2, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Length << " usage " << c.m_Usage << " fvf " << c.m_Fvf << " format "
                                        << c.m_Format << " pool " << c.m_Pool);
        IDirect3DVertexBuffer9* vertices = nullptr;
        EXPECT_EQ(m_Device->CreateVertexBuffer(c.m_Length, c.m_Usage, c.m_Fvf, c.m_Pool, &vertices, nullptr),
                  c.m_Expected);
        EXPECT_EQ(vertices != nullptr, c.m_Expected == S_OK);
        TRef<IDirect3DVertexBuffer9> vertexRef(vertices);
        IDirect3DIndexBuffer9* indices = nullptr;
        // The row with an FVF has no meaning for an index buffer. It is created with
        // D3DFMT_INDEX16 there and must succeed, while the vertex buffer of the same row is
        // refused.
        const HRESULT indexExpected = c.m_Fvf != 0 ? S_OK : c.m_Expected;
        EXPECT_EQ(m_Device->CreateIndexBuffer(c.m_Length, c.m_Usage, c.m_Fvf ? D3DFMT_INDEX16 : c.m_Format, c.m_Pool,
                                              &indices, nullptr),
                  indexExpected);
        TRef<IDirect3DIndexBuffer9> indexRef(indices);
    }
    // Index formats other than the two, UNKNOWN among them (a stride that is
    // neither 2 nor 4), are refused.
    for (D3DFORMAT format : {D3DFMT_UNKNOWN, D3DFMT_A8R8G8B8, D3DFMT_D16}) {
        IDirect3DIndexBuffer9* indices = nullptr;
        EXPECT_EQ(m_Device->CreateIndexBuffer(64, D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED, &indices, nullptr),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(indices, nullptr);
    }
}

// The descriptions must repeat the creation arguments unchanged, for one buffer of each kind and
// in different pools.
TEST_F(D3D9Buffer, DescriptionsGiveWhatWasCreated)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    IDirect3DVertexBuffer9* vertices = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(96, kDynamicWriteOnly, 0, D3DPOOL_DEFAULT, &vertices, nullptr), S_OK);
    TRef<IDirect3DVertexBuffer9> vertexRef(vertices);
    D3DVERTEXBUFFER_DESC vertexDesc{};
    ASSERT_EQ(vertices->GetDesc(&vertexDesc), S_OK);
    EXPECT_EQ(vertexDesc.Type, D3DRTYPE_VERTEXBUFFER);
    EXPECT_EQ(vertexDesc.Usage, kDynamicWriteOnly);
    EXPECT_EQ(vertexDesc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(vertexDesc.Size, 96u);
    EXPECT_EQ(vertexDesc.FVF, 0u);

    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_Device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices, nullptr),
              S_OK);
    TRef<IDirect3DIndexBuffer9> indexRef(indices);
    D3DINDEXBUFFER_DESC indexDesc{};
    ASSERT_EQ(indices->GetDesc(&indexDesc), S_OK);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX32);
    EXPECT_EQ(indexDesc.Type, D3DRTYPE_INDEXBUFFER);
    EXPECT_EQ(indexDesc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(indexDesc.Size, 12u);
}

// Follows one buffer through a partial lock: the pointer arithmetic, the refusal of a nested lock,
// writes from several threads and a single upload at the end.
TEST_F(D3D9Buffer, LockHandsOutTheCpuCopyAtTheOffsetAndUnlockUploadsTheRange)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(1000, kDynamicWriteOnly, 0, D3DPOOL_DEFAULT, &buffer, nullptr), S_OK);
    TRef<IDirect3DVertexBuffer9> ref(buffer);
    std::vector<uint8> gpu;
    ASSERT_EQ(ReadBufferContent(buffer, gpu), S_OK);
    EXPECT_EQ(gpu, std::vector<uint8>(1000, 0));

    void* whole = nullptr;
    // A size of 0 locks everything from the offset on, here all 1000 bytes. The pointer serves as
    // the base for the comparison with the later lock.
    ASSERT_EQ(buffer->Lock(0, 0, &whole, 0), S_OK);
    ASSERT_EQ(buffer->Unlock(), S_OK);
    void* part = nullptr;
    // From offset 200 with size 0 the lock covers the remaining 800 bytes.
    ASSERT_EQ(buffer->Lock(200, 0, &part, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), S_OK);
    EXPECT_EQ(static_cast<uint8*>(part), static_cast<uint8*>(whole) + 200);
    // A second lock before the unlock is refused.
    void* again = nullptr;
    EXPECT_EQ(buffer->Lock(0, 4, &again, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(again, nullptr);

    // Four job threads fill disjoint quarters of the 800 locked bytes.
    std::vector<std::thread> jobs;
    for (int job = 0; job < 4; ++job) {
        // The threads write plain memory and make no Direct3D call. Job 3, for example, fills
        // bytes 600 to 799 of the locked part, which are bytes 800 to 999 of the buffer.
        jobs.emplace_back([part, job] { std::memset(static_cast<uint8*>(part) + job * 200, 10 + job, 200); });
    }
    for (std::thread& job : jobs)
        job.join();
    // Reset after the joins and after the first Unlock, so the count covers the next Unlock alone.
    // The joins must come before that Unlock, since it reads what the threads wrote.
    GetCounters().m_BufferUploads = 0;
    ASSERT_EQ(buffer->Unlock(), S_OK);
    EXPECT_EQ(GetCounters().m_BufferUploads.load(), 1u);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    ASSERT_EQ(ReadBufferContent(buffer, gpu), S_OK);
    for (size_t i = 0; i < gpu.size(); ++i) {
        // Byte 450 belongs to job (450 - 200) / 200 = 1 and must be 11. The first 200 bytes lie
        // before the locked range and stay zero.
        const uint8 expected = i < 200 ? 0 : uint8(10 + (i - 200) / 200);
        ASSERT_EQ(gpu[i], expected) << "byte " << i;
    }
}

TEST_F(D3D9Buffer, LocksOutsideTheBufferAreRefused)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    IDirect3DIndexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateIndexBuffer(100, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer, nullptr),
              S_OK);
    TRef<IDirect3DIndexBuffer9> ref(buffer);
    struct SCase
    {
        UINT m_Offset;
        UINT m_Size;
        HRESULT m_Expected;
    };
    // Offset 99 with size 0 still has one byte left to lock, offset 100 has none. 50 + 51 = 101 is
    // one too many, and 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so a check on the plain sum would
    // let it pass.
    const SCase cases[] = {{0, 100, S_OK},   {99, 1, S_OK},  {99, 0, S_OK}, {100, 0, D3DERR_INVALIDCALL},
                           {0, 101, D3DERR_INVALIDCALL},     {50, 51, D3DERR_INVALIDCALL},
                           {1, 0xFFFFFFFFu, D3DERR_INVALIDCALL}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Offset << " + " << c.m_Size);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(c.m_Offset, c.m_Size, &data, 0), c.m_Expected);
        // Unlocking after each success returns the buffer to the unlocked state, without which the
        // next case would be refused for the wrong reason.
        if (c.m_Expected == S_OK) {
            EXPECT_EQ(buffer->Unlock(), S_OK);
        }
    }
    EXPECT_EQ(buffer->Lock(0, 0, nullptr, 0), D3DERR_INVALIDCALL);
}

// Default-pool buffers must be gone before Reset works, and their contents are lost. Managed ones
// stay alive through the loss and are filled again from their CPU copy.
TEST_F(D3D9Buffer, DefaultPoolBuffersBlockResetAndManagedOnesSurviveALoss)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    IDirect3DVertexBuffer9* managed = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(8, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &managed, nullptr), S_OK);
    TRef<IDirect3DVertexBuffer9> managedRef(managed);
    void* data = nullptr;
    ASSERT_EQ(managed->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, "ABCDEFGH", 8);
    ASSERT_EQ(managed->Unlock(), S_OK);

    IDirect3DIndexBuffer9* dynamic = nullptr;
    ASSERT_EQ(m_Device->CreateIndexBuffer(8, kDynamicWriteOnly, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &dynamic, nullptr),
              S_OK);
    ASSERT_EQ(dynamic->Lock(0, 0, &data, D3DLOCK_DISCARD), S_OK);
    std::memset(data, 0x55, 8);
    ASSERT_EQ(dynamic->Unlock(), S_OK);
    // The managed buffer is not counted, so the dynamic one alone makes the Reset below fail.
    EXPECT_EQ(GetDefaultPoolObjectCount(m_Device.get()), 1u);
    D3DPRESENT_PARAMETERS p = Parameters();
    EXPECT_EQ(m_Device->Reset(&p), D3DERR_INVALIDCALL);

    ASSERT_EQ(LoseDevice(m_Device.get(), 0), S_OK);
    std::vector<uint8> gpu;
    EXPECT_EQ(ReadBufferContent(dynamic, gpu), D3DERR_INVALIDCALL);
    // Released by hand and not through a TRef, because the count has to reach zero before the next
    // Reset and not at scope end.
    dynamic->Release();
    EXPECT_EQ(GetDefaultPoolObjectCount(m_Device.get()), 0u);
    ASSERT_EQ(m_Device->Reset(&p), S_OK);

    ASSERT_EQ(ReadBufferContent(managed, gpu), S_OK);
    EXPECT_EQ(std::string(gpu.begin(), gpu.end()), "ABCDEFGH");
    // What the engine does not write again after the reset reads as zero.
    ASSERT_EQ(m_Device->CreateIndexBuffer(8, kDynamicWriteOnly, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &dynamic, nullptr),
              S_OK);
    TRef<IDirect3DIndexBuffer9> dynamicRef(dynamic);
    ASSERT_EQ(ReadBufferContent(dynamic, gpu), S_OK);
    EXPECT_EQ(gpu, std::vector<uint8>(8, 0));
}

// The device was made on the test's thread, and a Lock called from another thread must fail.
TEST_F(D3D9Buffer, LocksFromAThreadWithoutTheContextAreRefused)
{
    ASSERT_EQ(MakeDevice(Parameters()), S_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(16, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), S_OK);
    TRef<IDirect3DVertexBuffer9> ref(buffer);
    // Starts as S_OK so that the expected error can come from the Lock alone. It is read after the
    // join, when the job has finished writing it.
    HRESULT result = S_OK;
    std::thread job([&] {
        void* data = nullptr;
        result = buffer->Lock(0, 0, &data, 0);
    });
    job.join();
    EXPECT_EQ(result, D3DERR_INVALIDCALL);
}
