/*
 * Reads whole files into reusable records, either on the loader's thread or directly on the
 * caller's. A queued record goes from m_Pending through m_pLoading to its owner's callback by way
 * of the processor, then by CancelRequest to m_Released, and Process moves it on to m_Free. An
 * immediate load skips the pending set and the buffer pool. m_Lock guards the sets, m_Records and
 * m_pLoading, and is not held while a file is read or an owner is called. Stop has to finish
 * before the records are deleted.
 */
#include "render/resources/ResourceLoader.h"

#include "engine/files/EngineFile.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "render/device/Manager.h"
#include "render/resources/ResourceProcess.h"

#include <cstdlib>
#include <new>

CResourceRequest::~CResourceRequest()
{
    FreeResourceBuffer(m_pBuffer);
    m_pBuffer = nullptr;
    m_Done.store(false, std::memory_order_relaxed);
}

void CResourceRequest::AssignResourcePath(const char* path)
{
    CZQStringW wide(path ? path : "");
    AssignResourcePathW(wide.GetString());
}

void CResourceRequest::AssignResourcePathW(const WCHAR* path)
{
    NormalizeResourcePathW(path, m_Path);
    m_NarrowPath = CZQString(m_Path);
    m_Done.store(false, std::memory_order_release);
}

uint32 CResourceRequest::ReserveResourceData(uint32 size)
{
    uint32 growth = 0;
    if (size > 0) {
        if (!m_pBuffer)
            m_pBuffer = new CResourceBuffer;
        // The old block is freed rather than resized, so its contents are lost. With capacity 100,
        // a size of 250 answers 150; a later size of 80 keeps the 250 bytes, sets m_Size to 80 and
        // answers 0.
        if (size > m_pBuffer->m_Capacity) {
            const uint32 before = m_pBuffer->m_Capacity;
            std::free(m_pBuffer->m_pData);
            m_pBuffer->m_pData = static_cast<uint8*>(std::malloc(size));
            // When the allocation fails the capacity drops to 0 and m_Size becomes 0 below, which
            // LoadRequest notices by comparing GetSize with the file size.
            m_pBuffer->m_Capacity = m_pBuffer->m_pData ? size : 0;
            growth = m_pBuffer->m_pData ? size - before : 0;
        }
    }
    if (m_pBuffer)
        m_pBuffer->m_Size = m_pBuffer->m_pData ? size : 0;
    return growth;
}

void FreeResourceBuffer(CResourceBuffer* buffer)
{
    if (!buffer)
        return;
    std::free(buffer->m_pData);
    delete buffer;
}

CResourceLoader::CResourceLoader() : m_Processor(new CResourceProcessor)
{
    for (size_t i = 0; i < kPoolBuffers; ++i)
        m_Pool.insert(new CResourceBuffer);
    // Comes last because the new thread may enter Process at once and needs the pool and the
    // processor.
    Start("CResourceLoader", nullptr);
}

CResourceLoader::~CResourceLoader()
{
    Stop();
    CScopedLock lock(&m_Lock);
    // A buffer is either attached to a record or in m_Pool, not both, so the two loops free each
    // one once. Detached buffers belong to whoever took them.
    for (CResourceRequest* request : m_Records)
        delete request;
    m_Records.clear();
    m_Pending.clear();
    m_Released.clear();
    m_Free.clear();
    for (CResourceBuffer* buffer : m_Pool)
        FreeResourceBuffer(buffer);
    m_Pool.clear();
}

void CResourceLoader::Stop()
{
    // The exchange lets only the first caller through, so the destructor may call this again after
    // an explicit stop.
    if (m_Stopped.exchange(true, std::memory_order_acq_rel))
        return;
    // The loader thread ends before the drain, because its LoadRequest feeds the processor's queue
    // and could otherwise add a request after the drain.
    CThread::Stop();
    std::vector<CResourceRequest*> queued;
    if (m_Processor)
        m_Processor->Drain(queued);
    CScopedLock lock(&m_Lock);
    for (CResourceRequest* request : queued) {
        request->m_pOwner = nullptr;
        m_Released.insert(request);
    }
    for (CResourceRequest* request : m_Pending) {
        request->m_pOwner = nullptr;
        m_Released.insert(request);
    }
    m_Pending.clear();
}

CResourceRequest* CResourceLoader::AllocRequest()
{
    {
        CScopedLock lock(&m_Lock);
        if (!m_Free.empty()) {
            CResourceRequest* request = *m_Free.begin();
            m_Free.erase(m_Free.begin());
            UpdateFreeCount();
            return request;
        }
    }
    auto* request = new (std::nothrow) CResourceRequest;
    if (!request)
        return nullptr;
    CScopedLock lock(&m_Lock);
    m_Records.push_back(request);
    m_RecordsCreated.fetch_add(1, std::memory_order_relaxed);
    return request;
}

CResourceRequest* CResourceLoader::RequestFile(const char* path, CResourceProcess* owner, void* userData)
{
    CZQStringW wide(path ? path : "");
    return RequestFileW(wide.GetString(), owner, userData);
}

CResourceRequest* CResourceLoader::TakeRequest(const WCHAR* path, bool immediate, CResourceProcess* owner,
                                               void* userData)
{
    CResourceRequest* request = AllocRequest();
    if (!request)
        return nullptr;
    // Also clears the done flag that a reused record may still carry from its last load.
    request->AssignResourcePathW(path);
    request->m_Immediate = immediate;
    request->m_pOwner = owner;
    request->m_pUserData = userData;
    return request;
}

CResourceRequest* CResourceLoader::RequestFileW(const WCHAR* path, CResourceProcess* owner, void* userData)
{
    CResourceRequest* request = TakeRequest(path, false, owner, userData);
    if (!request)
        return nullptr;
    // The record is filled in completely before it enters m_Pending, since the loader thread may
    // take it as soon as the lock is free.
    CScopedLock lock(&m_Lock);
    m_Pending.insert(request);
    return request;
}

CResourceRequest* CResourceLoader::LoadFileNow(const char* path, CResourceProcess* owner, void* userData)
{
    CZQStringW wide(path ? path : "");
    return LoadFileNowW(wide.GetString(), owner, userData);
}

CResourceRequest* CResourceLoader::LoadFileNowW(const WCHAR* path, CResourceProcess* owner, void* userData)
{
    CResourceRequest* request = TakeRequest(path, true, owner, userData);
    if (request)
        LoadRequest(request);
    return request;
}

void CResourceLoader::CancelRequest(CResourceRequest* request)
{
    if (!request)
        return;
    // The record only changes sets here; its buffer stays attached until Process recycles it.
    CScopedLock lock(&m_Lock);
    m_Pending.erase(request);
    m_Released.insert(request);
}

CResourceBuffer* CResourceLoader::DetachBuffer(CResourceRequest* request)
{
    if (!request || !request->m_pBuffer)
        return nullptr;
    CResourceBuffer* buffer = request->m_pBuffer;
    request->m_pBuffer = nullptr;
    request->m_Done.store(false, std::memory_order_release);
    // Counts the capacity handed out, not the valid bytes, and is not lowered when the caller
    // frees the buffer.
    m_DetachedBytes.fetch_add(buffer->m_Capacity, std::memory_order_relaxed);
    if (!request->m_Immediate) {
        // Five buffers stay in circulation for queued loads.
        auto* fresh = new CResourceBuffer;
        CScopedLock lock(&m_Lock);
        m_Pool.insert(fresh);
    }
    return buffer;
}

void CResourceLoader::CancelOwner(CResourceProcess* owner)
{
    if (!owner)
        return;
    // An owner may call this from OnPrepareLoad on the loader thread; waiting there for m_pLoading
    // to clear would be waiting for itself.
    const bool onLoader = Platform::GetCurrentThreadId() == GetThreadId();
    for (;;) {
        bool loading = false;
        {
            CScopedLock lock(&m_Lock);
            for (auto it = m_Pending.begin(); it != m_Pending.end();) {
                if ((*it)->m_pOwner == owner) {
                    (*it)->m_pOwner = nullptr;
                    m_Released.insert(*it);
                    it = m_Pending.erase(it);
                } else {
                    ++it;
                }
            }
            // A load of the owner on the loader thread ends in the
            // processor's queue, where the next part finds it.
            loading = m_pLoading && m_pLoading->m_pOwner == owner && !onLoader;
        }
        // The lock is dropped between passes so that Process can clear m_pLoading, and each pass
        // searches m_Pending again for requests added meanwhile.
        if (!loading)
            break;
        Idle(1);
    }
    std::vector<CResourceRequest*> queued;
    // Called without m_Lock: it may wait for a running callback, and that callback may need the
    // lock to request or cancel a file.
    m_Processor->RemoveOwner(owner, queued);
    CScopedLock lock(&m_Lock);
    for (CResourceRequest* request : queued) {
        request->m_pOwner = nullptr;
        m_Released.insert(request);
    }
}

void CResourceLoader::Process()
{
    CResourceRequest* request = nullptr;
    {
        CScopedLock lock(&m_Lock);
        // Recycling comes before the choice of a new load, so a buffer given back now can serve a
        // pending request in the same step.
        for (CResourceRequest* released : m_Released) {
            released->m_pOwner = nullptr;
            if (CResourceBuffer* buffer = released->m_pBuffer) {
                // Buffers of immediate loads did not come from the pool and are freed; adding them
                // would make it grow beyond its share.
                if (released->m_Immediate) {
                    released->m_Immediate = false;
                    FreeResourceBuffer(buffer);
                    released->m_Done.store(false, std::memory_order_release);
                } else {
                    m_Pool.insert(buffer);
                }
                released->m_pBuffer = nullptr;
            }
            m_Free.insert(released);
        }
        m_Released.clear();
        UpdateFreeCount();
        // Queued requests that were not given back keep their pool buffers, so once five of them
        // hold one, further loads wait for a CancelRequest or a DetachBuffer.
        if (!m_Pending.empty() && !m_Pool.empty()) {
            request = *m_Pending.begin();
            m_Pending.erase(m_Pending.begin());
            // Set under the same lock as the erase, so CancelOwner finds the request in m_Pending
            // or in m_pLoading, with no gap between.
            m_pLoading = request;
        }
    }
    if (!request) {
        Idle(1);
        return;
    }
    LoadRequest(request);
    // Cleared only after LoadRequest has queued the request, so a CancelOwner that sees null here
    // can find it in the processor's queue.
    CScopedLock lock(&m_Lock);
    m_pLoading = nullptr;
}

void CResourceLoader::TakePoolBuffer(CResourceRequest* request, uint32 size)
{
    CScopedLock lock(&m_Lock);
    if (m_Pool.empty())
        return;
    auto chosen = m_Pool.begin();
    // Takes the first buffer in address order that is large enough, else the first of all. With
    // capacities 100, 400 and 900, a size of 300 takes the 400; a size of 1000 takes the 100,
    // which ReserveResourceData then grows by 900.
    for (auto it = m_Pool.begin(); it != m_Pool.end(); ++it) {
        if ((*it)->m_Capacity >= size) {
            chosen = it;
            break;
        }
    }
    request->m_pBuffer = *chosen;
    m_Pool.erase(chosen);
}

void CResourceLoader::LoadRequest(CResourceRequest* request)
{
    // Must run before the open, because the owner may replace m_Path.
    if (request->m_pOwner)
        request->m_pOwner->OnPrepareLoad(request);
    CEngineFile file;
    if (file.Open(request->m_Path.GetString(), ENGINEFILE_READ)) {
        const uint32 size = file.GetSize();
        if (!request->m_Immediate && !request->m_pBuffer)
            TakePoolBuffer(request, size);
        if (size == 0 && request->m_Immediate) {
            // An empty file is a failed load: no buffer for an immediate one.
            FreeResourceBuffer(request->m_pBuffer);
            request->m_pBuffer = nullptr;
        } else {
            const uint32 grown = request->ReserveResourceData(size);
            if (size != 0 && request->GetSize() == size)
                file.Read(request->m_pBuffer->m_pData, size);
            if (!request->m_Immediate)
                m_PoolBytes.fetch_add(grown, std::memory_order_relaxed);
        }
        file.Close();
    } else if (request->m_pBuffer) {
        // Prevents a buffer that is already attached from showing the bytes of an earlier load.
        request->m_pBuffer->m_Size = 0;
    }
    if (!request->m_pOwner) {
        request->SetDone();
    } else if (request->m_Immediate) {
        // The done flag follows the callback, so a thread that polls it sees the owner's work
        // finished.
        request->m_pOwner->OnResourceLoaded(request);
        request->SetDone();
    } else {
        m_Processor->QueueFile(request);
    }
}

size_t CResourceLoader::GetPendingCount()
{
    CScopedLock lock(&m_Lock);
    return m_Pending.size();
}

size_t CResourceLoader::GetPoolBufferCount()
{
    CScopedLock lock(&m_Lock);
    return m_Pool.size();
}
