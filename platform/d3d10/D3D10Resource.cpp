/*
 * Implements mapping, CPU copies and level arithmetic for buffers and textures over their GPU
 * storage. Dynamic resources are written into a zeroed CPU vector that Unmap uploads, while
 * staging ones hand out their CPU memory directly, a texture only once its copy fence has passed.
 * A resource has one mapping at a time. A buffer counts its changes in m_Version, which tells
 * IndexBounds when its cached ranges are stale. The three texture Map methods clear their outputs
 * and share MapSubresource, and a texture stands either on its own storage or on a back buffer, a
 * choice Attach and Readable hide from callers.
 */
#include "platform/d3d10/D3D10Internal.h"

#include <algorithm>
#include <cstring>

namespace D3D10Front
{

namespace
{

// Long enough for any copy the software rasteriser does; a map that would
// wait longer fails instead of hanging.
constexpr uint64 kCopyWaitNanoseconds = 10'000'000'000ull;

// The members every dimension's description has.
template <typename TDesc> STextureDesc10 SharedDesc(const TDesc& desc, D3D10_RESOURCE_DIMENSION dimension)
{
    // Height, Depth, ArraySize and SampleDesc keep the struct's defaults unless the DescOf
    // overload for the dimension sets them.
    STextureDesc10 d;
    d.Dimension = dimension;
    d.Width = desc.Width;
    d.MipLevels = desc.MipLevels;
    d.Format = desc.Format;
    d.Usage = desc.Usage;
    d.BindFlags = desc.BindFlags;
    d.CPUAccessFlags = desc.CPUAccessFlags;
    d.MiscFlags = desc.MiscFlags;
    return d;
}

} // namespace

CBuffer10::CBuffer10(std::shared_ptr<SCore10> core, const D3D10_BUFFER_DESC& desc, std::unique_ptr<CBuffer> storage)
    : TChild10<ID3D10Buffer>(std::move(core)), m_Desc(desc), m_Storage(std::move(storage))
{
}

void CBuffer10::GetType(D3D10_RESOURCE_DIMENSION* dimension)
{
    if (dimension)
        *dimension = D3D10_RESOURCE_DIMENSION_BUFFER;
}

HRESULT CBuffer10::Map(D3D10_MAP type, UINT flags, void** data)
{
    // Cleared before the checks, so every failure leaves the caller with null.
    if (data)
        *data = nullptr;
    // DO_NOT_WAIT is accepted but changes nothing, since mapping a buffer does not wait. Any other
    // flag is refused, and so is a second map before Unmap.
    if (!data || m_Mapped || (flags & ~D3D10_MAP_FLAG_DO_NOT_WAIT) || !Usable())
        return E_INVALIDARG;
    if (m_Desc.Usage == D3D10_USAGE_DYNAMIC) {
        if (type != D3D10_MAP_WRITE_DISCARD)
            return E_INVALIDARG;
        // Fresh memory: nothing of an earlier map shows through.
        m_Cpu.assign(m_Desc.ByteWidth, 0);
    } else if (m_Desc.Usage == D3D10_USAGE_STAGING) {
        // The map type must agree with the access the buffer was created with; READ_WRITE counts
        // as both and needs both CPU access bits.
        const bool reads = type == D3D10_MAP_READ || type == D3D10_MAP_READ_WRITE;
        const bool writes = type == D3D10_MAP_WRITE || type == D3D10_MAP_READ_WRITE;
        if ((!reads && !writes) || (reads && !(m_Desc.CPUAccessFlags & D3D10_CPU_ACCESS_READ)) ||
            (writes && !(m_Desc.CPUAccessFlags & D3D10_CPU_ACCESS_WRITE)))
            return E_INVALIDARG;
    } else {
        return E_INVALIDARG;
    }
    m_Mapped = true;
    *data = m_Cpu.data();
    return S_OK;
}

void CBuffer10::Unmap()
{
    // An Unmap without a Map does nothing, so it cannot make cached index bounds stale.
    if (!m_Mapped)
        return;
    m_Mapped = false;
    // Counted for a read-only map as well; the price is one more scan in IndexBounds.
    ++m_Version;
    // The whole buffer goes up, not just the bytes written, because the discarding map replaced
    // all of its contents.
    if (m_Storage && Usable())
        m_Storage->Upload(0, m_Desc.ByteWidth, m_Cpu.data());
}

// Records a change made other than by mapping. A constant buffer that is not staging also keeps
// its bytes in m_Cpu; with null data only the version moves.
void CBuffer10::Written(UINT offset, UINT bytes, const void* data)
{
    ++m_Version;
    if (!IsConstantBuffer() || m_Desc.Usage == D3D10_USAGE_STAGING)
        return;
    m_Cpu.resize(m_Desc.ByteWidth, 0);
    // Subtracting instead of adding keeps a large offset from wrapping round: with 64 bytes and
    // offset 60, at most 4 bytes pass.
    if (data && offset <= m_Cpu.size() && bytes <= m_Cpu.size() - offset)
        std::memcpy(m_Cpu.data() + offset, data, bytes);
}

// Finds the smallest and largest index of a range, reading the storage back only the first time a
// range is asked for. On false the outputs are untouched and nothing is cached.
bool CBuffer10::IndexBounds(UINT offset, UINT count, UINT indexSize, uint32& smallest, uint32& largest)
{
    if (!m_Storage || (indexSize != 2 && indexSize != 4))
        return false;
    // Any change to the buffer drops all ranges at once, since it is not recorded which bytes
    // changed.
    if (m_IndexBoundsVersion != m_Version) {
        m_IndexBounds.clear();
        m_IndexBoundsVersion = m_Version;
    }
    const SIndexRange key{offset, count, indexSize};
    auto found = m_IndexBounds.find(key);
    if (found == m_IndexBounds.end()) {
        std::vector<uint8> bytes(size_t(count) * indexSize);
        if (!m_Storage->Read(offset, uint32(bytes.size()), bytes.data()))
            return false;
        uint32 low = 0;
        uint32 high = 0;
        // Starts at index 0 because the bytes read already begin at the range's offset.
        GetIndexRange(bytes.data(), indexSize, 0, count, low, high);
        found = m_IndexBounds.emplace(key, std::make_pair(low, high)).first;
    }
    smallest = found->second.first;
    largest = found->second.second;
    return true;
}

void CBuffer10::GetDesc(D3D10_BUFFER_DESC* desc)
{
    if (desc)
        *desc = m_Desc;
}

STextureDesc10 DescOf(const D3D10_TEXTURE1D_DESC& desc)
{
    STextureDesc10 d = SharedDesc(desc, D3D10_RESOURCE_DIMENSION_TEXTURE1D);
    d.ArraySize = desc.ArraySize;
    return d;
}

STextureDesc10 DescOf(const D3D10_TEXTURE2D_DESC& desc)
{
    STextureDesc10 d = SharedDesc(desc, D3D10_RESOURCE_DIMENSION_TEXTURE2D);
    d.Height = desc.Height;
    d.ArraySize = desc.ArraySize;
    d.SampleDesc = desc.SampleDesc;
    return d;
}

STextureDesc10 DescOf(const D3D10_TEXTURE3D_DESC& desc)
{
    STextureDesc10 d = SharedDesc(desc, D3D10_RESOURCE_DIMENSION_TEXTURE3D);
    d.Height = desc.Height;
    d.Depth = desc.Depth;
    return d;
}

CTexture10::CTexture10(std::shared_ptr<SCore10> core, const STextureDesc10& desc, std::unique_ptr<CTexture> storage)
    : m_TextureCore(std::move(core)), m_Desc(desc), m_Storage(std::move(storage))
{
    if (IsStaging()) {
        m_Staging.resize(Subresources());
        for (UINT s = 0; s < Subresources(); ++s) {
            // Subresources run through the levels of one array slice before the next: with 3
            // levels, number 4 is level 1 of slice 1. MipLevels must therefore be the real count
            // by now, not zero.
            const UINT level = s % m_Desc.MipLevels;
            // SubresourceBytes covers one depth slice, so a volume level needs it times its depth.
            m_Staging[s].assign(size_t(SubresourceBytes(level)) * LevelDepth(level), 0);
        }
    }
}

// Only the address is kept, so the back buffer has to outlive this texture. m_Storage stays null.
CTexture10::CTexture10(std::shared_ptr<SCore10> core, const STextureDesc10& desc, CBackBuffer& backBuffer)
    : m_TextureCore(std::move(core)), m_Desc(desc), m_BackBuffer(&backBuffer)
{
}

void CTexture10::DeviceOf(ID3D10Device** device) const
{
    if (!device)
        return;
    *device = m_TextureCore->m_Device;
    // The caller receives its own reference, as COM asks. The pointer can be null here, and the
    // caller then gets null.
    if (*device)
        (*device)->AddRef();
}

UINT CTexture10::LevelWidth(UINT level) const
{
    // Halves per level but stops at one: a width of 5 gives 5, 2, 1, 1.
    return std::max<UINT>(m_Desc.Width >> level, 1);
}

UINT CTexture10::LevelHeight(UINT level) const
{
    return std::max<UINT>(m_Desc.Height >> level, 1);
}

UINT CTexture10::LevelDepth(UINT level) const
{
    return std::max<UINT>(m_Desc.Depth >> level, 1);
}

UINT CTexture10::RowPitch(UINT level) const
{
    const UINT bytes = DXGIFormats::BytesOf(m_Desc.Format);
    // Compressed formats count whole 4x4 blocks, with a part block taken as one: a width of 10 is
    // (10 + 3) / 4 = 3 blocks, 24 bytes at 8 bytes a block.
    return DXGIFormats::IsCompressed(m_Desc.Format) ? (LevelWidth(level) + 3) / 4 * bytes : LevelWidth(level) * bytes;
}

UINT CTexture10::SubresourceBytes(UINT level) const
{
    // A compressed level has one row of bytes per four texel rows, so a height of 10 gives 3 rows.
    const UINT rows = DXGIFormats::IsCompressed(m_Desc.Format) ? (LevelHeight(level) + 3) / 4 : LevelHeight(level);
    return RowPitch(level) * rows;
}

SAttachment CTexture10::Attach(UINT level, UINT slice) const
{
    // A back buffer brings its own attachment, so level and slice are ignored.
    if (m_BackBuffer)
        return m_BackBuffer->GetColourAttachment();
    SAttachment attachment;
    attachment.m_Texture = m_Storage.get();
    attachment.m_Level = int32(level);
    attachment.m_Layer = int32(slice);
    return attachment;
}

const CTexture* CTexture10::Readable() const
{
    // Asking for the back buffer resolves it first, so this is more than a getter, and null means
    // the resolve failed. A multisampled texture of one's own is not resolved here and gives null
    // too.
    if (m_BackBuffer)
        return m_BackBuffer->Resolve() ? &m_BackBuffer->GetColourTexture() : nullptr;
    return m_Desc.SampleDesc.Count > 1 ? nullptr : m_Storage.get();
}

// The callers guarantee that data is not null; either pitch may be null if it is not wanted.
HRESULT CTexture10::MapSubresource(UINT subresource, D3D10_MAP type, UINT flags, void** data, UINT* rowPitch,
                                   UINT* depthPitch)
{
    // ~0u marks that nothing is mapped. The test covers the whole texture, so a second level
    // cannot be mapped while the first still is.
    if (subresource >= Subresources() || (flags & ~D3D10_MAP_FLAG_DO_NOT_WAIT) || !Usable() ||
        m_MappedSubresource != ~0u)
        return E_INVALIDARG;
    const UINT level = subresource % m_Desc.MipLevels;
    // Reached only when all checks have passed, so a failed map never leaves the texture marked as
    // mapped.
    auto answer = [&](std::vector<uint8>& bytes) {
        m_MappedSubresource = subresource;
        *data = bytes.data();
        if (rowPitch)
            *rowPitch = RowPitch(level);
        if (depthPitch)
            *depthPitch = SubresourceBytes(level);
        return S_OK;
    };
    if (m_Desc.Usage == D3D10_USAGE_DYNAMIC) {
        if (type != D3D10_MAP_WRITE_DISCARD)
            return E_INVALIDARG;
        m_Discard.assign(size_t(SubresourceBytes(level)) * LevelDepth(level), 0);
        return answer(m_Discard);
    }
    if (m_Desc.Usage != D3D10_USAGE_STAGING)
        return E_INVALIDARG;
    const bool reads = type == D3D10_MAP_READ || type == D3D10_MAP_READ_WRITE;
    const bool writes = type == D3D10_MAP_WRITE || type == D3D10_MAP_READ_WRITE;
    if ((!reads && !writes) || (reads && !(m_Desc.CPUAccessFlags & D3D10_CPU_ACCESS_READ)) ||
        (writes && !(m_Desc.CPUAccessFlags & D3D10_CPU_ACCESS_WRITE)))
        return E_INVALIDARG;
    if (flags & D3D10_MAP_FLAG_DO_NOT_WAIT) {
        // Each pending count refuses one non-waiting map before the fence is even asked: with 2,
        // two calls are turned away and the third polls. Waiting maps skip the count.
        if (m_PendingMaps > 0) {
            --m_PendingMaps;
            return DXGI_ERROR_WAS_STILL_DRAWING;
        }
        if (m_CopyFence && !m_CopyFence->Poll())
            return DXGI_ERROR_WAS_STILL_DRAWING;
    } else if (m_CopyFence && !m_CopyFence->Wait(kCopyWaitNanoseconds)) {
        return E_FAIL;
    }
    // The copy is done, so later maps need not ask until a new fence is set.
    m_CopyFence.reset();
    return answer(m_Staging[subresource]);
}

void CTexture10::UnmapSubresource(UINT subresource)
{
    // Unmapping anything but the mapped subresource is ignored and leaves the mapping as it was.
    if (subresource != m_MappedSubresource)
        return;
    m_MappedSubresource = ~0u;
    if (m_Desc.Usage == D3D10_USAGE_DYNAMIC && m_Storage && Usable()) {
        // Dynamic textures have one level; a volume uploads slice by slice.
        const SRect all{0, 0, int32(LevelWidth(0)), int32(LevelHeight(0))};
        // Slices lie SubresourceBytes(0) apart, the same distance MapSubresource reported as the
        // depth pitch.
        for (UINT z = 0; z < LevelDepth(0); ++z)
            m_Storage->Upload(0, int32(z), all, m_Discard.data() + size_t(z) * SubresourceBytes(0));
    }
}

HRESULT CTexture1D10::Map(UINT subresource, D3D10_MAP type, UINT flags, void** data)
{
    // Checked here because MapSubresource writes through data unchecked.
    if (!data)
        return E_INVALIDARG;
    *data = nullptr;
    return MapSubresource(subresource, type, flags, data, nullptr, nullptr);
}

HRESULT CTexture2D10::Map(UINT subresource, D3D10_MAP type, UINT flags, D3D10_MAPPED_TEXTURE2D* mapped)
{
    if (!mapped)
        return E_INVALIDARG;
    *mapped = D3D10_MAPPED_TEXTURE2D{nullptr, 0};
    return MapSubresource(subresource, type, flags, &mapped->pData, &mapped->RowPitch, nullptr);
}

HRESULT CTexture3D10::Map(UINT subresource, D3D10_MAP type, UINT flags, D3D10_MAPPED_TEXTURE3D* mapped)
{
    if (!mapped)
        return E_INVALIDARG;
    *mapped = D3D10_MAPPED_TEXTURE3D{nullptr, 0, 0};
    return MapSubresource(subresource, type, flags, &mapped->pData, &mapped->RowPitch, &mapped->DepthPitch);
}

} // namespace D3D10Front
