/*
 * Checks requests for 2D, volume and cube textures, creates their GPU storage and serves their
 * locks and surfaces. A create call enters the device, has the request checked and its level count
 * completed, makes the storage and only then the object around it. A lock hands out a pointer into
 * the CPU copy and remembers the area; the matching unlock uploads that area from the same memory.
 * CPU copies, locks and surfaces are indexed alike, by face and then level. Once the storage is
 * dropped, unlocks no longer upload, attachments come back empty and read-back fails.
 */
#include "platform/d3d9/D3D9Texture.h"

#include "platform/d3d9/D3D9TestHooks.h"
#include "platform/gfx/Caps.h"

#include <algorithm>

namespace D3D9Front
{

namespace
{

constexpr DWORD kTargetUsages = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL;

// Checks a request of any kind and completes its level count.
HRESULT CheckRequest(STextureDesc9& desc)
{
    // Only the dynamic and target bits may be set, and never both target bits together.
    const DWORD usage = desc.m_Usage;
    // No driver mips: every level comes from its owner.
    if ((usage & ~(D3DUSAGE_DYNAMIC | kTargetUsages)) != 0 || (usage & kTargetUsages) == kTargetUsages)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && (usage & kTargetUsages))
        return D3DERR_INVALIDCALL;
    if (desc.m_Pool != D3DPOOL_DEFAULT && desc.m_Pool != D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    // With the usage checks above, this leaves dynamic textures and targets to the default pool.
    if (desc.m_Pool == D3DPOOL_MANAGED && (usage & (D3DUSAGE_DYNAMIC | kTargetUsages)))
        return D3DERR_INVALIDCALL;
    if (desc.m_Width == 0 || desc.m_Height == 0 || desc.m_Depth == 0)
        return D3DERR_INVALIDCALL;
    const SCaps& caps = ProbeCaps();
    // Each kind has its own size limit. The outer max with 0 keeps a negative cap from turning
    // into a huge unsigned limit, so such a cap refuses every size.
    const UINT largest = UINT(std::max(desc.m_Kind == ETextureKind::Tex3D  ? caps.m_Max3DTextureSize
                                       : desc.m_Kind == ETextureKind::Cube ? caps.m_MaxCubeTextureSize
                                                                           : caps.m_MaxTextureSize,
                                       0));
    // Depth can take part for all kinds: it is 1 for 2D and cube textures, which never exceeds
    // their width.
    if (std::max({desc.m_Width, desc.m_Height, desc.m_Depth}) > largest)
        return D3DERR_INVALIDCALL;
    const int32 index = GetDeviceFormatIndex(desc.m_Format);
    // The target bits go along because a format has to be usable for the requested kind of target,
    // not just for sampling.
    if (index < 0 || !IsFormatUsable(index, usage & kTargetUsages))
        return D3DERR_INVALIDCALL;
    const SFormatInfo& info = GetFormatInfo(uint32(index), EFront::D3D9);
    // Depth formats are textures only as depth targets; "NULL" is none.
    if (info.m_NullColour || info.m_Depth != ((usage & D3DUSAGE_DEPTHSTENCIL) != 0))
        return D3DERR_INVALIDCALL;
    if (desc.m_Kind == ETextureKind::Tex3D && ((usage & kTargetUsages) || info.m_Compressed))
        return D3DERR_INVALIDCALL;
    if (desc.m_Kind == ETextureKind::Cube && (usage & D3DUSAGE_DEPTHSTENCIL))
        return D3DERR_INVALIDCALL;
    const UINT full = UINT(GetFullChainLevels(int32(desc.m_Width), int32(desc.m_Height),
                                              desc.m_Kind == ETextureKind::Tex3D ? int32(desc.m_Depth) : 1));
    // Zero asks for the full chain. The count is written back because the storage and the
    // per-level slots are both sized from it.
    if (desc.m_Levels == 0)
        desc.m_Levels = full;
    if (desc.m_Levels > full)
        return D3DERR_INVALIDCALL;
    // Set only once every check has passed; pitch, row and block calculations look the format up
    // through this index.
    desc.m_FormatIndex = uint32(index);
    return S_OK;
}

// Takes the description by value, so completing the level count changes only this copy. The output
// is cleared before the checks, so a refused request leaves null there.
template <typename TMade, typename TInterface>
HRESULT MakeTexture(const std::shared_ptr<SDeviceCore>& core, STextureDesc9 desc, TInterface** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    HRESULT result = CheckRequest(desc);
    if (FAILED(result))
        return result;
    // Made before the object, so a failure here has nothing to undo.
    std::unique_ptr<CTexture> storage =
        CTexture::Create(*core->m_Context, desc.m_Kind, desc.m_FormatIndex, EFront::D3D9, int32(desc.m_Width),
                         int32(desc.m_Height), int32(desc.m_Depth), int32(desc.m_Levels));
    if (!storage)
        return E_OUTOFMEMORY;
    TMade* made = new TMade(core, desc, std::move(storage));
    // This reference belongs to the caller, who gives it back with Release.
    made->AddRef();
    *out = made;
    return S_OK;
}

} // namespace

CTexture9Base::CTexture9Base(std::shared_ptr<SDeviceCore> core, const STextureDesc9& desc,
                             std::unique_ptr<CTexture> storage)
    : CDefaultPoolObject(std::move(core), desc.m_Pool == D3DPOOL_DEFAULT), m_Desc(desc), m_Gpu(std::move(storage))
{
    // One slot per face and level. A cube with 3 levels has 18 slots, and level 1 of face 2 is
    // slot 2 * 3 + 1 = 7.
    const size_t slots = size_t(GetFaces()) * m_Desc.m_Levels;
    m_Locks.resize(slots);
    m_Surfaces.resize(slots, nullptr);
    // Whether these copies exist is also what IsLockable tests, so a static default-pool texture
    // or a target refuses every lock.
    if (m_Desc.m_Pool == D3DPOOL_MANAGED || (m_Desc.m_Usage & D3DUSAGE_DYNAMIC)) {
        m_Cpu.resize(slots);
        for (UINT face = 0; face < GetFaces(); ++face)
            for (UINT level = 0; level < m_Desc.m_Levels; ++level)
                m_Cpu[Slot(face, level)].assign(size_t(GetPitch(level)) * GetRows(level) * GetLevelDepth(level), 0);
    }
}

CTexture9Base::~CTexture9Base() = default;

// Rows are packed without padding. With 8-byte blocks a compressed level 10 texels wide takes (10
// + 3) / 4 = 3 blocks, or 24 bytes; with 4-byte texels an uncompressed one takes 40.
UINT CTexture9Base::GetPitch(UINT level) const
{
    const SFormatInfo& info = GetFormatInfo(m_Desc.m_FormatIndex, EFront::D3D9);
    const UINT width = GetLevelWidth(level);
    return info.m_Compressed ? (width + 3) / 4 * info.m_Bytes : width * info.m_Bytes;
}

// Rounds up like the pitch, so a compressed level 2 texels high still has one row of blocks.
UINT CTexture9Base::GetRows(UINT level) const
{
    const bool compressed = GetFormatInfo(m_Desc.m_FormatIndex, EFront::D3D9).m_Compressed;
    const UINT height = GetLevelHeight(level);
    return compressed ? (height + 3) / 4 : height;
}

// Needs neither storage nor a usable device object, so it answers after a loss too.
HRESULT CTexture9Base::GetSurfaceDesc(UINT level, D3DSURFACE_DESC* desc) const
{
    if (!desc || level >= m_Desc.m_Levels)
        return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{m_Desc.m_Format,     D3DRTYPE_SURFACE, m_Desc.m_Usage,       m_Desc.m_Pool,
                            D3DMULTISAMPLE_NONE, 0,                GetLevelWidth(level), GetLevelHeight(level)};
    return S_OK;
}

// Surfaces are made on first request. The slot keeps a plain pointer without a reference of its
// own, so the surface has to be forgotten through ForgetSurface before its memory goes.
HRESULT CTexture9Base::GetSurface(UINT face, UINT level, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!IsUsable() || face >= GetFaces() || level >= m_Desc.m_Levels || m_Desc.m_Kind == ETextureKind::Tex3D)
        return D3DERR_INVALIDCALL;
    // A reference to the slot, so the assignment below also records the new surface for later
    // calls.
    CSurface9*& slot = m_Surfaces[Slot(face, level)];
    if (!slot) {
        D3DSURFACE_DESC desc{};
        GetSurfaceDesc(level, &desc);
        const ESurfaceKind kind = (m_Desc.m_Usage & D3DUSAGE_RENDERTARGET)   ? ESurfaceKind::RenderTarget
                                  : (m_Desc.m_Usage & D3DUSAGE_DEPTHSTENCIL) ? ESurfaceKind::DepthStencil
                                                                             : ESurfaceKind::Texture;
        slot = new CSurface9(*this, kind, desc, face, level);
    }
    slot->AddRef();
    *surface = slot;
    return S_OK;
}

// Clears the slot so that the next GetSurface makes a new object instead of returning a dead one.
// Nothing is range checked: pass the face and level the surface was made with.
void CTexture9Base::ForgetSurface(UINT face, UINT level)
{
    m_Surfaces[Slot(face, level)] = nullptr;
}

SAttachment CTexture9Base::LevelAttachment(UINT face, UINT level) const
{
    SAttachment attachment;
    if (m_Gpu && face < GetFaces() && level < m_Desc.m_Levels) {
        attachment.m_Texture = m_Gpu.get();
        attachment.m_Level = int32(level);
        attachment.m_Layer = int32(face);
    }
    return attachment;
}

// CPU copies, lock records and surface slots stay as they are. Code using the storage has to test
// it for null first.
void CTexture9Base::DropStorage()
{
    m_Gpu.reset();
}

// Turns corners into origin and size: left 4, top 8, right 12, bottom 16 becomes x 4, y 8, 8 wide
// and 8 high. Empty, inverted or overhanging rectangles are refused, and out is then left unset.
bool CTexture9Base::ToRect(UINT level, const RECT* rect, SRect& out) const
{
    const int32 width = int32(GetLevelWidth(level));
    const int32 height = int32(GetLevelHeight(level));
    if (!rect) {
        out = SRect{0, 0, width, height};
        return true;
    }
    if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
        rect->right > width || rect->bottom > height)
        return false;
    if (GetFormatInfo(m_Desc.m_FormatIndex, EFront::D3D9).m_Compressed) {
        // Whole blocks, or to the level's edge.
        auto onBlocks = [](LONG start, LONG end, int32 extent) {
            // On a level 10 texels wide, 4 to 8 and 4 to 10 pass, while 4 to 9 cuts through a
            // block and fails.
            return start % 4 == 0 && (end % 4 == 0 || end == extent);
        };
        if (!onBlocks(rect->left, rect->right, width) || !onBlocks(rect->top, rect->bottom, height))
            return false;
    }
    out = SRect{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    return true;
}

// Needs a CPU copy and a rectangle that ToRect accepted. In a 16 x 16 volume level with 4-byte
// texels the pitch is 64, so x 2, y 3 in slice 1 lies at 1024 + 192 + 8 = 1224.
uint8* CTexture9Base::At(UINT face, UINT level, const SRect& rect, UINT slice)
{
    const SFormatInfo& info = GetFormatInfo(m_Desc.m_FormatIndex, EFront::D3D9);
    const UINT block = info.m_Compressed ? 4 : 1;
    const size_t offset = size_t(slice) * GetPitch(level) * GetRows(level) + size_t(rect.m_Y / block) * GetPitch(level) +
                          size_t(rect.m_X / block) * info.m_Bytes;
    return m_Cpu[Slot(face, level)].data() + offset;
}

// The callers check face, level and area first, since the slot is indexed directly here.
HRESULT CTexture9Base::Lock(UINT face, UINT level, const SRect& rect, UINT front, UINT back, DWORD flags,
                            void** bits)
{
    if (!IsUsable() || !IsLockable())
        return D3DERR_INVALIDCALL;
    SLock& lock = m_Locks[Slot(face, level)];
    // A level of a face holds one lock at a time; a second is refused even for a separate
    // rectangle.
    if (lock.m_Locked)
        return D3DERR_INVALIDCALL;
    // Unlock is given only face and level, so the area and the read-only flag have to be kept
    // here.
    lock = SLock{true, (flags & D3DLOCK_READONLY) != 0, rect, front, back};
    // DISCARD hands out the same memory: its content promises nothing.
    *bits = At(face, level, rect, front);
    return S_OK;
}

HRESULT CTexture9Base::Unlock(UINT face, UINT level)
{
    if (!IsUsable() || face >= GetFaces() || level >= m_Desc.m_Levels)
        return D3DERR_INVALIDCALL;
    SLock& lock = m_Locks[Slot(face, level)];
    if (!lock.m_Locked)
        return D3DERR_INVALIDCALL;
    // Released before the upload, so a failed upload does not leave the level locked.
    lock.m_Locked = false;
    // After a loss only the CPU copy takes the bytes.
    if (lock.m_ReadOnly || !m_Gpu)
        return S_OK;
    // The back slice is excluded: front 2 and back 5 upload slices 2, 3 and 4. Other kinds lock 0
    // to 1, so the loop runs once with the face as layer.
    for (UINT slice = lock.m_Front; slice < lock.m_Back; ++slice) {
        const int32 layer = int32(m_Desc.m_Kind == ETextureKind::Tex3D ? slice : face);
        // The pitch is that of the whole level, because the locked rows lie inside the full-level
        // copy.
        if (!m_Gpu->Upload(int32(level), layer, lock.m_Rect, At(face, level, lock.m_Rect, slice), GetPitch(level)))
            return D3DERR_INVALIDCALL;
    }
    return S_OK;
}

// The result is cleared first, so a refused lock returns a null pointer and zero pitch.
HRESULT CTexture9Base::LockFaceRect(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    *locked = D3DLOCKED_RECT{0, nullptr};
    SRect area;
    if (face >= GetFaces() || level >= m_Desc.m_Levels || m_Desc.m_Kind == ETextureKind::Tex3D ||
        !ToRect(level, rect, area))
        return D3DERR_INVALIDCALL;
    void* bits = nullptr;
    HRESULT result = Lock(face, level, area, 0, 1, flags, &bits);
    if (SUCCEEDED(result))
        *locked = D3DLOCKED_RECT{INT(GetPitch(level)), bits};
    return result;
}

HRESULT CTexture9Base::UnlockFaceRect(UINT face, UINT level)
{
    return m_Desc.m_Kind == ETextureKind::Tex3D ? D3DERR_INVALIDCALL : Unlock(face, level);
}

HRESULT CTexture9Base::LockLevelBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    *locked = D3DLOCKED_BOX{0, 0, nullptr};
    if (level >= m_Desc.m_Levels || m_Desc.m_Kind != ETextureKind::Tex3D)
        return D3DERR_INVALIDCALL;
    SRect area;
    UINT front = 0;
    UINT back = GetLevelDepth(level);
    if (box) {
        // Box edges are unsigned but RECT is signed. Clamping keeps a huge edge from turning
        // negative; it still lies beyond the level, so ToRect refuses it.
        const RECT rect{LONG(std::min<UINT>(box->Left, 0x7FFFFFFF)), LONG(std::min<UINT>(box->Top, 0x7FFFFFFF)),
                        LONG(std::min<UINT>(box->Right, 0x7FFFFFFF)), LONG(std::min<UINT>(box->Bottom, 0x7FFFFFFF))};
        if (!ToRect(level, &rect, area) || box->Front >= box->Back || box->Back > back)
            return D3DERR_INVALIDCALL;
        front = box->Front;
        back = box->Back;
    } else {
        ToRect(level, nullptr, area);
    }
    void* bits = nullptr;
    HRESULT result = Lock(0, level, area, front, back, flags, &bits);
    if (SUCCEEDED(result)) {
        // The slice pitch is the same product At uses to step between slices, so callers and
        // uploads agree on the layout.
        const UINT rowPitch = GetPitch(level);
        *locked = D3DLOCKED_BOX{INT(rowPitch), INT(rowPitch * GetRows(level)), bits};
    }
    return result;
}

HRESULT CTexture9Base::UnlockLevelBox(UINT level)
{
    return m_Desc.m_Kind == ETextureKind::Tex3D ? Unlock(0, level) : D3DERR_INVALIDCALL;
}

template <> D3DRESOURCETYPE TTexture9<IDirect3DTexture9>::GetType()
{
    return D3DRTYPE_TEXTURE;
}

template <> D3DRESOURCETYPE TTexture9<IDirect3DVolumeTexture9>::GetType()
{
    return D3DRTYPE_VOLUMETEXTURE;
}

template <> D3DRESOURCETYPE TTexture9<IDirect3DCubeTexture9>::GetType()
{
    return D3DRTYPE_CUBETEXTURE;
}

HRESULT CVolumeTexture9::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc)
{
    if (!desc || level >= Desc().m_Levels)
        return D3DERR_INVALIDCALL;
    *desc = D3DVOLUME_DESC{Desc().m_Format,       D3DRTYPE_VOLUME,       Desc().m_Usage,      Desc().m_Pool,
                           GetLevelWidth(level), GetLevelHeight(level), GetLevelDepth(level)};
    return S_OK;
}

// A cast across the class hierarchy, from the interface to the shared base beside it, which needs
// the run-time type. Null in gives null out.
CTexture9Base* ToTexture(IUnknown9* texture)
{
    return dynamic_cast<CTexture9Base*>(texture);
}

HRESULT CDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture9** texture, void** sharedHandle)
{
    if (!Enter() || sharedHandle)
        return D3DERR_INVALIDCALL;
    // The zero is a placeholder for the format index, which the request check fills in.
    STextureDesc9 desc{ETextureKind::Tex2D, format, 0, usage, pool, width, height, 1, levels};
    return MakeTexture<CTexture9>(m_Core, desc, texture);
}

HRESULT CDevice9::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                      D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                      void** sharedHandle)
{
    if (!Enter() || sharedHandle)
        return D3DERR_INVALIDCALL;
    STextureDesc9 desc{ETextureKind::Tex3D, format, 0, usage, pool, width, height, depth, levels};
    return MakeTexture<CVolumeTexture9>(m_Core, desc, texture);
}

HRESULT CDevice9::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DCubeTexture9** texture, void** sharedHandle)
{
    if (!Enter() || sharedHandle)
        return D3DERR_INVALIDCALL;
    // The edge serves as both width and height, so cube faces are square by construction.
    STextureDesc9 desc{ETextureKind::Cube, format, 0, usage, pool, edge, edge, 1, levels};
    return MakeTexture<CCubeTexture9>(m_Core, desc, texture);
}

} // namespace D3D9Front

using namespace D3D9Front;

// Reads the GPU storage and not the CPU copy, so bytes written under a lock show up only after the
// unlock uploaded them.
HRESULT ReadTextureLevel(IDirect3DBaseTexture9* texture, UINT face, UINT level, std::vector<uint8>& bytes)
{
    CTexture9Base* own = ToTexture(texture);
    if (!own || !own->IsUsable() || !own->GetStorage() || face >= own->GetFaces() || level >= own->Desc().m_Levels)
        return D3DERR_INVALIDCALL;
    const SRect whole{0, 0, int32(own->GetLevelWidth(level)), int32(own->GetLevelHeight(level))};
    bytes.clear();
    std::vector<uint8> slice;
    const UINT slices = own->Desc().m_Kind == ETextureKind::Tex3D ? own->GetLevelDepth(level) : 1;
    // Volume slices are appended front to back; other kinds read one layer, the face. If a later
    // slice fails, bytes keeps the slices read before it.
    for (UINT z = 0; z < slices; ++z) {
        const int32 layer = int32(own->Desc().m_Kind == ETextureKind::Tex3D ? z : face);
        if (!own->GetStorage()->Read(int32(level), layer, whole, slice))
            return D3DERR_INVALIDCALL;
        bytes.insert(bytes.end(), slice.begin(), slice.end());
    }
    return S_OK;
}
