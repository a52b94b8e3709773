/*
 * Keeps surfaces and event queries alive by two counts, the application's references and the
 * device's, and deletes an object when both reach zero. Tracked objects stand in the core's
 * m_DefaultPool list from construction to destruction. A surface either has an attachment or
 * renderbuffer of its own or stands for one level of a texture, which it holds by a device
 * reference and asks for attachments and locks. A query reports on a fence put in when it was
 * issued.
 */
#include "platform/d3d9/D3D9Texture.h"

#include <algorithm>

namespace D3D9Front
{

CDefaultPoolObject::CDefaultPoolObject(std::shared_ptr<SDeviceCore> core, bool tracked)
    : m_Core(std::move(core)), m_Tracked(tracked)
{
    if (m_Tracked)
        m_Core->m_DefaultPool.push_back(this);
}

CDefaultPoolObject::~CDefaultPoolObject()
{
    if (m_Tracked) {
        auto& pool = m_Core->m_DefaultPool;
        // The list holds plain pointers, so an object that stayed in it would dangle.
        pool.erase(std::remove(pool.begin(), pool.end(), this), pool.end());
    }
}

ULONG CDefaultPoolObject::ReleaseApplicationRef()
{
    // A surplus release must not wrap the count round or delete an object the device still holds.
    if (m_ApplicationRefs == 0)
        return 0;
    ULONG left = --m_ApplicationRefs;
    DeleteWhenUnreferenced();
    return left;
}

void CDefaultPoolObject::ReleaseDeviceRef()
{
    if (m_DeviceRefs > 0)
        --m_DeviceRefs;
    DeleteWhenUnreferenced();
}

// The object may be gone on return, so callers must not touch a member afterwards.
void CDefaultPoolObject::DeleteWhenUnreferenced()
{
    if (m_ApplicationRefs == 0 && m_DeviceRefs == 0)
        delete this;
}

bool CDefaultPoolObject::IsUsable() const
{
    return m_Core->m_Alive && m_Core->m_Context->CheckOwner();
}

CSurface9::CSurface9(std::shared_ptr<SDeviceCore> core, ESurfaceKind kind, const D3DSURFACE_DESC& desc,
                     const SAttachment& attachment)
    : CDefaultPoolObject(std::move(core), true), m_Kind(kind), m_Desc(desc), m_Attachment(attachment)
{
}

CSurface9::CSurface9(std::shared_ptr<SDeviceCore> core, ESurfaceKind kind, const D3DSURFACE_DESC& desc,
                     std::unique_ptr<CRenderbuffer> storage)
    : CDefaultPoolObject(std::move(core), true), m_Kind(kind), m_Desc(desc), m_Storage(std::move(storage))
{
    // Points into m_Storage, which is why DropStorage clears the two together.
    m_Attachment.m_Renderbuffer = m_Storage.get();
}

CSurface9::CSurface9(CTexture9Base& texture, ESurfaceKind kind, const D3DSURFACE_DESC& desc, UINT face, UINT level)
    : CDefaultPoolObject(texture.CoreShared(), desc.Pool == D3DPOOL_DEFAULT),
      m_Kind(kind), m_Desc(desc), m_Texture(&texture), m_Face(face), m_Level(level)
{
    m_Texture->AddDeviceRef();
}

CSurface9::~CSurface9()
{
    if (m_Texture) {
        // Must come before the release, which may delete the texture.
        m_Texture->ForgetSurface(m_Face, m_Level);
        m_Texture->ReleaseDeviceRef();
    }
}

SAttachment CSurface9::Attachment() const
{
    // Asked afresh each time, so the surface follows its texture when the storage changes.
    return m_Texture ? m_Texture->LevelAttachment(m_Face, m_Level) : m_Attachment;
}

HRESULT CSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    return m_Texture ? m_Texture->LockFaceRect(m_Face, m_Level, locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT CSurface9::UnlockRect()
{
    return m_Texture ? m_Texture->UnlockFaceRect(m_Face, m_Level) : D3DERR_INVALIDCALL;
}

HRESULT CSurface9::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return S_OK;
}

void CSurface9::DropStorage()
{
    // The back buffer and its depth surface are the device's own: they
    // survive the loss. A texture's level goes with its texture.
    if (m_Kind == ESurfaceKind::BackBuffer || m_Kind == ESurfaceKind::AutoDepth || m_Texture)
        return;
    m_Attachment = SAttachment();
    m_Storage.reset();
}

int32 CSurface9::GetSamples() const
{
    const CStorageObject* object = Attachment().Object();
    return object ? object->GetSamples() : 0;
}

CQuery9::CQuery9(std::shared_ptr<SDeviceCore> core) : CDefaultPoolObject(std::move(core), true) {}

HRESULT CQuery9::Issue(DWORD flags)
{
    // An event query has only an end.
    if (!IsUsable() || flags != D3DISSUE_END)
        return D3DERR_INVALIDCALL;
    m_Issued = true;
    // The count is fixed at issue; a later SetQueryPendingPolls does not affect this query.
    m_PendingPolls = GetQueryPendingPolls();
    m_Fence = m_Core->m_Lost ? nullptr : CFence::Insert(*m_Core->m_Context);
    return S_OK;
}

HRESULT CQuery9::GetData(void* data, DWORD size, DWORD)
{
    if (!IsUsable() || (data && size != 0 && size < sizeof(BOOL)))
        return D3DERR_INVALIDCALL;
    // The engine's flush loop ends on a loss.
    if (m_Core->m_Lost)
        return D3DERR_DEVICELOST;
    // A query that was not issued, or has no fence, counts as finished. With two pending polls,
    // the first two calls answer S_FALSE and the third asks the fence.
    bool done = true;
    if (m_Issued && m_PendingPolls > 0) {
        --m_PendingPolls;
        done = false;
    } else if (m_Issued && m_Fence) {
        done = m_Fence->Poll();
    }
    if (data && size >= sizeof(BOOL))
        *static_cast<BOOL*>(data) = done ? TRUE : FALSE;
    return done ? S_OK : S_FALSE;
}

} // namespace D3D9Front
