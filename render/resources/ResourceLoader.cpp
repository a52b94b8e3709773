#include "render/resources/ResourceLoader.h"

#include "engine/files/EngineFile.h"
#include "render/device/Manager.h"
#include "render/resources/ResourceProcess.h"

#include <cstdlib>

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

bool CResourceRequest::ReserveBuffer(uint32 size)
{
    if (!m_pBuffer)
        m_pBuffer = new CResourceBuffer;
    if (m_pBuffer->m_Capacity < size) {
        std::free(m_pBuffer->m_pData);
        m_pBuffer->m_pData = static_cast<uint8*>(std::malloc(size));
        m_pBuffer->m_Capacity = m_pBuffer->m_pData ? size : 0;
        if (!m_pBuffer->m_pData) {
            m_pBuffer->m_Size = 0;
            return false;
        }
    }
    m_pBuffer->m_Size = size;
    return true;
}

void FreeResourceBuffer(CResourceBuffer* buffer)
{
    if (!buffer)
        return;
    std::free(buffer->m_pData);
    delete buffer;
}

CResourceRequest* CResourceLoader::LoadFileNow(const char* path, CResourceProcess* owner, void* userData)
{
    CZQStringW wide(path ? path : "");
    return LoadFileNowW(wide.GetString(), owner, userData);
}

CResourceRequest* CResourceLoader::LoadFileNowW(const WCHAR* path, CResourceProcess* owner, void* userData)
{
    auto* request = new CResourceRequest;
    request->AssignResourcePathW(path);
    request->m_Immediate = true;
    request->m_pOwner = owner;
    request->m_pUserData = userData;
    LoadRequest(request);
    return request;
}

void CResourceLoader::LoadRequest(CResourceRequest* request)
{
    if (request->m_pOwner)
        request->m_pOwner->OnPrepareLoad(request);
    CEngineFile file;
    if (file.Open(request->m_Path.GetString(), ENGINEFILE_READ)) {
        const uint32 size = file.GetSize();
        if (size == 0) {
            // An empty file is a failed load: no buffer for an immediate one.
            FreeResourceBuffer(request->m_pBuffer);
            request->m_pBuffer = nullptr;
        } else if (request->ReserveBuffer(size)) {
            file.Read(request->m_pBuffer->m_pData, size);
        }
        file.Close();
    } else if (request->m_pBuffer) {
        request->m_pBuffer->m_Size = 0;
    }
    if (request->m_pOwner)
        request->m_pOwner->OnResourceLoaded(request);
    request->SetDone();
}

void CResourceLoader::CancelRequest(CResourceRequest* request)
{
    if (!request)
        return;
    FreeResourceBuffer(request->m_pBuffer);
    delete request;
}

CResourceBuffer* CResourceLoader::DetachBuffer(CResourceRequest* request)
{
    if (!request || !request->m_pBuffer)
        return nullptr;
    CResourceBuffer* buffer = request->m_pBuffer;
    request->m_pBuffer = nullptr;
    request->m_Done.store(false, std::memory_order_release);
    return buffer;
}
