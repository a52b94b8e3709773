#pragma once
// The render side's file loader: reads whole files for the managers on a
// thread of its own (or at once on the caller's thread) and hands the data to
// the owner of each request; the resource processor's thread runs the
// owners' callbacks of queued loads. Records and the buffers of queued loads
// are reused, so steady streaming allocates nothing.

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "platform/PlatformTypes.h"
#include "render/renderers/RenderThread.h"

#include <atomic>
#include <memory>
#include <set>
#include <vector>

class CResourceProcess;

// The data of one file.
struct CResourceBuffer
{
    uint8* m_pData = nullptr;
    // Valid bytes of the last load.
    uint32 m_Size = 0;
    uint32 m_Capacity = 0;
};

// One load. The done flag is polled by other threads, so it is atomic
// (release on the write, acquire on the read).
class CResourceRequest
{
public:
    CResourceRequest() = default;
    // Frees the data block.
    ~CResourceRequest();
    CResourceRequest(const CResourceRequest&) = delete;
    CResourceRequest& operator=(const CResourceRequest&) = delete;

    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    void SetDone() { m_Done.store(true, std::memory_order_release); }
    // The path in both forms, lower case with "\" separators; clears the done flag.
    void AssignResourcePath(const char* path);
    void AssignResourcePathW(const WCHAR* path);
    // Room for size bytes: the block is made when missing (not for size 0),
    // one smaller than size is replaced by exactly size bytes, and the byte
    // count becomes size. Answers the bytes the capacity grew by, which the
    // loader counts; a reused record keeps its capacity.
    uint32 ReserveResourceData(uint32 size);
    // The loaded bytes; null without data.
    const uint8* GetData() const { return m_pBuffer && m_pBuffer->m_Size ? m_pBuffer->m_pData : nullptr; }
    uint32 GetSize() const { return m_pBuffer ? m_pBuffer->m_Size : 0; }

    std::atomic<bool> m_Done {false};
    CResourceBuffer* m_pBuffer = nullptr;
    CZQStringW m_Path;
    CZQString m_NarrowPath;
    bool m_Immediate = false;
    CResourceProcess* m_pOwner = nullptr;
    void* m_pUserData = nullptr;
};

// Frees a detached buffer's block and the buffer.
void FreeResourceBuffer(CResourceBuffer* buffer);

class CResourceLoader : public CThread
{
public:
    static constexpr size_t kPoolBuffers = 5;

    // Makes the processor, the five pool buffers, then starts the thread
    // "CResourceLoader".
    CResourceLoader();
    // Stop, then frees every record and every pool buffer.
    ~CResourceLoader() override;

    // Ends the loader's and the processor's threads and drains them: every
    // pending request is cancelled and the processor's queue is emptied
    // without callbacks, so that no load reaches an owner after this
    // returns. Later calls do nothing.
    void Stop();
    bool IsStopped() const { return m_Stopped.load(std::memory_order_acquire); }

    // A record from the free set, else a new one.
    CResourceRequest* AllocRequest();
    // Queues a load; the owner may be null (the caller then polls the done
    // flag). Null only when no record could be made.
    CResourceRequest* RequestFile(const char* path, CResourceProcess* owner, void* userData);
    CResourceRequest* RequestFileW(const WCHAR* path, CResourceProcess* owner, void* userData);
    // Loads at once on the calling thread: the owner's OnPrepareLoad, the
    // whole file (no buffer when it does not open or is empty), the owner's
    // OnResourceLoaded, the done flag.
    CResourceRequest* LoadFileNow(const char* path, CResourceProcess* owner, void* userData);
    CResourceRequest* LoadFileNowW(const WCHAR* path, CResourceProcess* owner, void* userData);
    // Gives a request back (once per request, loaded or not); a pending one
    // is never loaded. Null is ignored. The record is reused by the next step.
    void CancelRequest(CResourceRequest* request);
    // Hands the request's buffer to the caller (freed with
    // FreeResourceBuffer) and clears the done flag; null without one.
    CResourceBuffer* DetachBuffer(CResourceRequest* request);
    // For an owner that goes away: its pending requests and its requests
    // queued for their callback are given back (the owner must not give
    // them back again), its posted work is dropped, and a callback of it
    // that runs on the processor now is waited for (unless the caller is
    // that callback).
    void CancelOwner(CResourceProcess* owner);

    // One loader step: recycle the given-back records, then load the
    // smallest pending request while a pool buffer is free, else sleep 1 ms.
    void Process();
    void Step() override { Process(); }
    // Loads one request on the calling thread and delivers it.
    void LoadRequest(CResourceRequest* request);

    CResourceProcessor* GetProcessor() const { return m_Processor.get(); }
    // The statistics' figures: bytes grown in pool buffers, bytes of
    // detached buffers, records made, records free.
    uint32 GetPoolBytes() const { return m_PoolBytes.load(std::memory_order_relaxed); }
    uint32 GetDetachedBytes() const { return m_DetachedBytes.load(std::memory_order_relaxed); }
    uint32 GetRecordsCreated() const { return m_RecordsCreated.load(std::memory_order_relaxed); }
    uint32 GetFreeRecords() const { return m_FreeRecords.load(std::memory_order_acquire); }
    size_t GetPendingCount();
    size_t GetPoolBufferCount();

private:
    // A record with the path in both forms and the caller's values.
    CResourceRequest* TakeRequest(const WCHAR* path, bool immediate, CResourceProcess* owner, void* userData);
    void UpdateFreeCount() { m_FreeRecords.store(static_cast<uint32>(m_Free.size()), std::memory_order_release); }
    void TakePoolBuffer(CResourceRequest* request, uint32 size);

    std::unique_ptr<CResourceProcessor> m_Processor;
    CCriticalSection m_Lock {"CResourceLoader"};
    // Ordered by address: the lowest goes first.
    std::set<CResourceRequest*> m_Pending;
    std::set<CResourceRequest*> m_Released;
    std::set<CResourceRequest*> m_Free;
    std::set<CResourceBuffer*> m_Pool;
    // The request the loader thread loads now; null between loads.
    CResourceRequest* m_pLoading = nullptr;
    // Every record ever made: the loader owns them until it ends, wherever
    // they are at that moment.
    std::vector<CResourceRequest*> m_Records;
    std::atomic<uint32> m_PoolBytes {0};
    std::atomic<uint32> m_DetachedBytes {0};
    std::atomic<uint32> m_RecordsCreated {0};
    std::atomic<uint32> m_FreeRecords {0};
    std::atomic<bool> m_Stopped {false};
};
