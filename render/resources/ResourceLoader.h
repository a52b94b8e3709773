#pragma once
// The render side's file loader: reads whole files for the managers and hands
// the data to the owner of each request.
//
// TODO: least form (GPU resources and background loading): only immediate
// loads exist, read at once on the calling thread; the loader's own thread,
// its queue, the buffer pool, the recycling of records and the resource
// processor come with that issue, which completes this class in place.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <atomic>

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
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    void SetDone() { m_Done.store(true, std::memory_order_release); }
    // The path in both forms, lower case with "\" separators; clears the done flag.
    void AssignResourcePath(const char* path);
    void AssignResourcePathW(const WCHAR* path);
    // Room for size bytes in the request's buffer, made when missing; the
    // buffer's size becomes size.
    bool ReserveBuffer(uint32 size);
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

class CResourceLoader
{
public:
    CResourceLoader() = default;
    virtual ~CResourceLoader() { Stop(); }
    CResourceLoader(const CResourceLoader&) = delete;
    CResourceLoader& operator=(const CResourceLoader&) = delete;

    // Ends the loader's and the processor's threads, so that no finished load
    // reaches an owner after this returns.
    virtual void Stop() { m_Stopped = true; }
    bool IsStopped() const { return m_Stopped; }

    // Loads at once on the calling thread: the owner's OnPrepareLoad, the
    // whole file (no buffer when it does not open or is empty), the owner's
    // OnResourceLoaded, the done flag. The caller gives it back with
    // CancelRequest.
    CResourceRequest* LoadFileNow(const char* path, CResourceProcess* owner, void* userData);
    CResourceRequest* LoadFileNowW(const WCHAR* path, CResourceProcess* owner, void* userData);
    // Gives a request back; null is ignored.
    // TODO: (GPU resources and background loading) records are freed here
    // instead of recycled.
    void CancelRequest(CResourceRequest* request);
    // Hands the request's buffer to the caller (freed with
    // FreeResourceBuffer); null without one.
    CResourceBuffer* DetachBuffer(CResourceRequest* request);

private:
    void LoadRequest(CResourceRequest* request);
    bool m_Stopped = false;
};
