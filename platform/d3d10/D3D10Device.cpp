/*
 * Implements a Direct3D 10 device on top of a rendering core reached through a context: it checks
 * descriptions, creates buffers, textures and views, binds targets and viewports, and clears,
 * copies, updates and resolves. The device and its objects share one core object, which owns the
 * context and points back to the device. Methods that touch the context call Enter first and give
 * up when it fails. Create methods report bad input through their HRESULT, while void methods
 * leave through Refuse, which counts and logs the call. Texture creation runs from CheckTexture to
 * MakeStorage to FillTexture, and both copy entry points end in CopyRegion for textures.
 */
#include "platform/DebugOutput.h"
#include "platform/d3d10/D3D10Internal.h"
#include "platform/gfx/Caps.h"
#include "platform/gfx/TestHooks.h"

#include <algorithm>
#include <cstring>

namespace D3D10Front
{

namespace
{

// Upper bound for ArraySize in CheckTexture: 512 slices pass, 513 are refused.
constexpr UINT kMaxArraySize = 512;

// Moves a device binding from one object to another.
template <typename TObject> void Rebind(TObject*& slot, TObject* object)
{
    // Binding the same object again changes no reference count.
    if (slot == object)
        return;
    // The new object gains its reference before the old one loses its own, and the slot is already
    // switched when Release runs. Should that Release destroy the old object, the slot no longer
    // points to it.
    if (object)
        object->AddRef();
    TObject* previous = slot;
    slot = object;
    if (previous)
        previous->Release();
}

// Tells whether a copy box may end at this coordinate in a compressed level: on a 4-texel block
// boundary or at the level's own edge. In a level 6 texels wide, 4 and 6 pass and 5 does not.
bool IsPowerOfBlock(UINT value, UINT edge)
{
    return value % 4 == 0 || value == edge;
}

} // namespace

// Reads the device through the shared core, so the answer is null once the device's destructor has
// cleared the pointer there. A returned device carries a new reference that the caller must
// release.
template <typename TInterface> void TChild10<TInterface>::GetDevice(ID3D10Device** device)
{
    if (!device)
        return;
    *device = m_Core->m_Device;
    if (*device)
        (*device)->AddRef();
}

// GetDevice is defined in this source file and not in a header, so other sources can link to it
// only for the interfaces instantiated here. A new child interface that relies on this definition
// needs its own line.
template class TChild10<ID3D10Buffer>;
template class TChild10<ID3D10RenderTargetView>;
template class TChild10<ID3D10DepthStencilView>;
template class TChild10<ID3D10ShaderResourceView>;
template class TChild10<ID3D10InputLayout>;

// Starts a device on a headless context; AdoptWindow can exchange that for a window's context
// later. When no context can be made the result is null, error has been handed to the context's
// factory, and no device has been allocated.
CDevice10* CDevice10::Create(std::string* error)
{
    auto core = std::make_shared<SCore10>();
    core->m_Context = CContext::CreateHeadless(error);
    if (!core->m_Context)
        return nullptr;
    CDevice10* device = new CDevice10();
    device->m_Core = std::move(core);
    // The back pointer is set before anything else uses the device: OwnTexture and OwnBuffer
    // compare it with this to recognise the device's own objects.
    device->m_Core->m_Device = device;
    device->MakeDrawState();
    return device;
}

// Replaces the headless context by one made for the window. This works only while the device is
// the sole owner of the core, so it has to come before the first buffer, texture or view that
// stays alive. Asking again for the window already adopted succeeds without any work.
bool CDevice10::AdoptWindow(HWND window, std::string* error)
{
    if (m_Core->m_Context->GetWindow() == window)
        return true;
    // Every child shares the core: another owner means objects in the old
    // context, which a new context could not see.
    if (m_Core.use_count() != 1 || !m_Core->m_Context->IsHeadless() || !Enter()) {
        if (error)
            *error = "the device already holds objects of its context";
        return false;
    }
    // The draw state's objects go while their context is current. A thread
    // holding a current EGL context cannot make a context of the window's GL
    // library current, nor the reverse: each context is released before the
    // other is taken, and the old one is freed while it is the current one.
    m_Draw.reset();
    m_Core->m_Context->ReleaseContextOnThisThread();
    std::unique_ptr<CContext> made = CContext::CreateForWindow(window, error);
    if (!made) {
        // With no window context to move to, the device goes back to its headless one and rebuilds
        // the draw state dropped above, so it stays usable after the false result.
        Enter();
        MakeDrawState();
        return false;
    }
    made->ReleaseContextOnThisThread();
    m_Core->m_Context = std::move(made);
    // The kept viewports had been applied to the old context. The list starts empty again, and the
    // application has to set viewports anew after the switch.
    m_Viewports.clear();
    if (!Enter())
        return false;
    MakeDrawState();
    return true;
}

// The draw state goes first, while its context is current, then the references on bound views. The
// back pointer is cleared last, so views destroyed by these releases still find their device.
CDevice10::~CDevice10()
{
    Enter();
    m_Draw.reset();
    for (CRenderTargetView10*& target : m_Targets)
        Rebind(target, static_cast<CRenderTargetView10*>(nullptr));
    Rebind(m_Depth, static_cast<CDepthStencilView10*>(nullptr));
    // Objects the application still holds keep the context until they go.
    m_Core->m_Device = nullptr;
}

// The way out for calls that return void and so cannot report an error. The count can be read
// through GetRefusedCalls, and the debug output names the method.
void CDevice10::Refuse(const char* what)
{
    ++m_Refused;
    Platform::OutputDebugString((std::string("d3d10: refused ") + what + "\n").c_str());
}

// Gives null for a null pointer, for a resource that is no texture and for a texture of another
// device, so callers need a single test to cover all three.
CTexture10* CDevice10::OwnTexture(ID3D10Resource* resource) const
{
    auto* own = dynamic_cast<CTexture10*>(resource);
    return own && own->Device() == this ? own : nullptr;
}

// The same filter for buffers. CopyResource and UpdateSubresource use the pair to find out which
// kind of resource they were given.
CBuffer10* CDevice10::OwnBuffer(ID3D10Resource* resource) const
{
    auto* own = dynamic_cast<CBuffer10*>(resource);
    return own && own->Device() == this ? own : nullptr;
}

// Validates the whole description before allocating anything. Staging buffers live in system
// memory only; the other usages get storage in the context.
HRESULT CDevice10::CreateBuffer(const D3D10_BUFFER_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                                ID3D10Buffer** buffer)
{
    // Cleared before the first check, so each failing path leaves the caller with null and not
    // with a stale pointer.
    if (buffer)
        *buffer = nullptr;
    if (!desc || !Enter() || desc->ByteWidth == 0 || desc->MiscFlags != 0)
        return E_INVALIDARG;
    const D3D10_BUFFER_DESC& d = *desc;
    constexpr UINT kBindable = D3D10_BIND_VERTEX_BUFFER | D3D10_BIND_INDEX_BUFFER | D3D10_BIND_CONSTANT_BUFFER;
    if (d.BindFlags & ~kBindable)
        return E_INVALIDARG;
    // A constant buffer can have no other bind flag, and its size must be a multiple of 16 bytes:
    // 64 passes, 72 is refused.
    if ((d.BindFlags & D3D10_BIND_CONSTANT_BUFFER) &&
        (d.BindFlags != D3D10_BIND_CONSTANT_BUFFER || d.ByteWidth % 16 != 0))
        return E_INVALIDARG;
    if (d.CPUAccessFlags & ~(D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE))
        return E_INVALIDARG;
    // Each usage has its own CPU access rule: none for default and immutable, exactly write for
    // dynamic, at least one of read and write for staging. Staging is also the one usage without
    // bind flags, and immutable needs its data now because it cannot be written later.
    switch (d.Usage) {
    case D3D10_USAGE_DEFAULT:
        if (d.CPUAccessFlags != 0 || d.BindFlags == 0)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_IMMUTABLE:
        if (d.CPUAccessFlags != 0 || d.BindFlags == 0 || !initial)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_DYNAMIC:
        if (d.CPUAccessFlags != D3D10_CPU_ACCESS_WRITE || d.BindFlags == 0)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_STAGING:
        if (d.BindFlags != 0 || d.CPUAccessFlags == 0)
            return E_INVALIDARG;
        break;
    default:
        return E_INVALIDARG;
    }
    if (initial && !initial->pSysMem)
        return E_INVALIDARG;
    // A null output pointer asks only whether the description is valid. S_FALSE means it is, and
    // nothing has been created.
    if (!buffer)
        return S_FALSE;
    // Stays null for staging buffers. CopyResource tests GetStorage to decide between context
    // storage and the bytes in Cpu().
    std::unique_ptr<CBuffer> storage;
    if (d.Usage != D3D10_USAGE_STAGING) {
        storage = CBuffer::Create(Context(), d.ByteWidth);
        if (!storage)
            return E_OUTOFMEMORY;
        if (initial && !storage->Upload(0, d.ByteWidth, initial->pSysMem))
            return E_OUTOFMEMORY;
    }
    auto* made = new CBuffer10(m_Core, d, std::move(storage));
    if (d.Usage == D3D10_USAGE_STAGING) {
        // Staging memory starts as zeros, so a buffer made without initial data has defined
        // contents when it is read.
        made->Cpu().assign(d.ByteWidth, 0);
        if (initial)
            std::memcpy(made->Cpu().data(), initial->pSysMem, d.ByteWidth);
    } else if (made->IsConstantBuffer()) {
        // Constant buffers are told of their first contents too, as they are after each later
        // update. Without initial data the call passes length 0 and a null pointer.
        made->Written(0, initial ? d.ByteWidth : 0, initial ? initial->pSysMem : nullptr);
    }
    *buffer = made;
    return S_OK;
}

// Decides whether a texture can be made, and changes one field: a MipLevels of 0 becomes the full
// chain's count. MakeStorage, FillTexture and the stored description all depend on that replaced
// value, so this has to run before them.
HRESULT CDevice10::CheckTexture(STextureDesc10& d, const D3D10_SUBRESOURCE_DATA* initial)
{
    const SCaps& caps = ProbeCaps();
    const DXGIFormats::SStorage storage = DXGIFormats::StorageOf(d.Format);
    const bool volume = d.Dimension == D3D10_RESOURCE_DIMENSION_TEXTURE3D;
    const bool line = d.Dimension == D3D10_RESOURCE_DIMENSION_TEXTURE1D;
    // Volumes have a limit of their own, and it applies to all three of their dimensions.
    const UINT largest = UINT(volume ? caps.m_Max3DTextureSize : caps.m_MaxTextureSize);
    // A device format of 0 marks a DXGI format with no storage to hold it. Zero dimensions are
    // refused here, before they reach the mip chain calculation.
    if (storage.m_DeviceFormat == 0 || d.Width == 0 || d.Height == 0 || d.Depth == 0 || d.ArraySize == 0 ||
        d.ArraySize > kMaxArraySize || d.Width > largest || d.Height > largest || d.Depth > largest)
        return E_INVALIDARG;
    // The core keeps 1D and volume textures single, uncompressed and sampled
    // only: no 1D arrays, no targets or depth of them.
    constexpr UINT kBindable = D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET | D3D10_BIND_DEPTH_STENCIL;
    if ((line || volume) && (d.ArraySize != 1 || d.MiscFlags != 0 || DXGIFormats::IsCompressed(d.Format) ||
                             (d.BindFlags & ~D3D10_BIND_SHADER_RESOURCE) || storage.m_Depth))
        return E_INVALIDARG;
    const SFormatInfo& info = GetFormatInfo(storage.m_DeviceFormat, EFront::D3D10);
    const UINT full = UINT(GetFullChainLevels(int32(d.Width), int32(d.Height), int32(d.Depth)));
    // Zero asks for the complete chain down to the smallest level. The replacement must come
    // before the multisample, dynamic and initial data checks, which all use the real count.
    if (d.MipLevels == 0)
        d.MipLevels = full;
    if (d.MipLevels > full)
        return E_INVALIDARG;
    const bool cube = (d.MiscFlags & D3D10_RESOURCE_MISC_TEXTURECUBE) != 0;
    // The cube flag is the only misc flag accepted, and it needs exactly six square slices, so
    // there are no arrays of cubes.
    if ((d.MiscFlags & ~D3D10_RESOURCE_MISC_TEXTURECUBE) || (cube && (d.ArraySize != 6 || d.Width != d.Height)))
        return E_INVALIDARG;
    if (d.BindFlags & ~kBindable)
        return E_INVALIDARG;
    const bool target = (d.BindFlags & D3D10_BIND_RENDER_TARGET) != 0;
    const bool depth = (d.BindFlags & D3D10_BIND_DEPTH_STENCIL) != 0;
    const bool sampled = (d.BindFlags & D3D10_BIND_SHADER_RESOURCE) != 0;
    // A texture is a colour target or a depth buffer, not both, and each role needs a format fit
    // for it. A depth format can be sampled only if it is typeless, so that a depth view and a
    // shader view can each read it through a format of their own.
    if ((target && depth) || (depth && !storage.m_Depth) || (target && (storage.m_Depth || !info.m_Renderable)) ||
        (sampled && storage.m_Depth && !storage.m_TypelessDepth))
        return E_INVALIDARG;
    if (d.SampleDesc.Count == 0)
        return E_INVALIDARG;
    const bool multisampled = d.SampleDesc.Count > 1;
    if (multisampled) {
        UINT levels = 0;
        CheckMultisampleQualityLevels(d.Format, d.SampleDesc.Count, &levels);
        // Quality counts from 0, so it must be below the reported number of levels: with one level
        // only quality 0 passes, and with zero levels the sample count is unsupported and
        // everything fails. Multisampled textures are also limited to one level, one slice and
        // default usage.
        if (d.SampleDesc.Quality >= levels || d.MipLevels != 1 || d.ArraySize != 1 || cube ||
            d.Usage != D3D10_USAGE_DEFAULT)
            return E_INVALIDARG;
    } else if (d.SampleDesc.Quality != 0) {
        // With a single sample there is no quality to choose, so only 0 is valid.
        return E_INVALIDARG;
    }
    switch (d.Usage) {
    case D3D10_USAGE_DEFAULT:
        if (d.CPUAccessFlags != 0)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_IMMUTABLE:
        if (d.CPUAccessFlags != 0 || d.BindFlags != D3D10_BIND_SHADER_RESOURCE || !initial)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_DYNAMIC:
        // A dynamic texture has exactly one subresource and serves sampling only. A MipLevels of 0
        // has already been expanded, so it passes here only if the full chain is one level long.
        if (d.CPUAccessFlags != D3D10_CPU_ACCESS_WRITE || d.BindFlags != D3D10_BIND_SHADER_RESOURCE ||
            d.MipLevels != 1 || d.ArraySize != 1)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_STAGING:
        // Staging textures cannot be bound, must be readable or writable by the CPU and take no
        // depth formats.
        if (d.BindFlags != 0 || d.CPUAccessFlags == 0 ||
            (d.CPUAccessFlags & ~(D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE)) || storage.m_Depth)
            return E_INVALIDARG;
        break;
    default:
        return E_INVALIDARG;
    }
    // Multisampled and depth textures take no initial data.
    if (initial && (multisampled || depth))
        return E_INVALIDARG;
    // The caller's array must hold one entry per subresource. A cube with 3 levels needs 3 * 6 =
    // 18 entries, and a null pointer in one of them refuses the whole texture.
    if (initial)
        for (UINT s = 0; s < d.MipLevels * d.ArraySize; ++s)
            if (!initial[s].pSysMem)
                return E_INVALIDARG;
    return S_OK;
}

// Creates the core texture for a description that CheckTexture has accepted; MipLevels must
// already be the real count. The result can be null, which MakeTexture turns into E_OUTOFMEMORY.
std::unique_ptr<CTexture> CDevice10::MakeStorage(const STextureDesc10& d)
{
    const bool cube = (d.MiscFlags & D3D10_RESOURCE_MISC_TEXTURECUBE) != 0;
    // The order of the tests matters: a cube has an ArraySize of 6, so it must be recognised
    // before the array test would take it.
    const ETextureKind kind = d.Dimension == D3D10_RESOURCE_DIMENSION_TEXTURE1D   ? ETextureKind::Tex1D
                              : d.Dimension == D3D10_RESOURCE_DIMENSION_TEXTURE3D ? ETextureKind::Tex3D
                              : d.SampleDesc.Count > 1                            ? ETextureKind::Tex2DMultisample
                              : cube                                              ? ETextureKind::Cube
                              : d.ArraySize > 1                                   ? ETextureKind::Tex2DArray
                                                                                  : ETextureKind::Tex2D;
    // The core takes one layer count: the depth for a volume, the slices for everything else,
    // which makes 6 for a cube.
    const int32 layers = kind == ETextureKind::Tex3D ? int32(d.Depth) : int32(d.ArraySize);
    return CTexture::Create(Context(), kind, DXGIFormats::StorageOf(d.Format).m_DeviceFormat, EFront::D3D10,
                            int32(d.Width), int32(d.Height), layers, int32(d.MipLevels),
                            d.SampleDesc.Count > 1 ? int32(d.SampleDesc.Count) : 0);
}

// Uploads one entry of initial data per subresource. The array must have as many entries as the
// texture has subresources, which CheckTexture has walked through already.
void CDevice10::FillTexture(CTexture10& made, const D3D10_SUBRESOURCE_DATA* initial)
{
    const STextureDesc10& d = made.Desc();
    for (UINT sub = 0; sub < made.Subresources(); ++sub) {
        const D3D10_SUBRESOURCE_DATA& data = initial[sub];
        // Subresources run through all levels of a slice before the next slice begins. With 4
        // levels, subresource 6 is level 2 of slice 1.
        const UINT level = sub % d.MipLevels;
        if (!made.IsStaging()) {
            // UpdateSubresource looks at the usage of buffers but not of textures, so immutable
            // and dynamic textures can be filled through it. The null box stands for the whole
            // level.
            UpdateSubresource(made.Resource(), sub, nullptr, data.pSysMem, data.SysMemPitch, data.SysMemSlicePitch);
            continue;
        }
        // Staging memory takes the rows as they come, at its own pitch.
        const UINT pitch = made.RowPitch(level);
        // Counts stored rows, which for compressed formats are rows of blocks. SubresourceBytes
        // covers a single depth slice; the loop below steps through a volume's slices itself.
        const UINT rows = made.SubresourceBytes(level) / pitch;
        // A pitch of 0 means the source is tightly packed: its rows lie as far apart as in the
        // staging memory, and a slice is as long as its rows together.
        const UINT from = data.SysMemPitch ? data.SysMemPitch : pitch;
        const size_t slice = data.SysMemSlicePitch ? data.SysMemSlicePitch : size_t(from) * rows;
        for (UINT z = 0; z < made.LevelDepth(level); ++z)
            for (UINT row = 0; row < rows; ++row)
                std::memcpy(made.StagingBytes(sub).data() + (size_t(z) * rows + row) * pitch,
                            static_cast<const uint8*>(data.pSysMem) + z * slice + size_t(row) * from, pitch);
    }
}

// Shared body of the three texture create methods. DescOf brings each description into one common
// form, so the checks and the storage code exist only once.
template <typename TMade, typename TDesc, typename TInterface>
HRESULT CDevice10::MakeTexture(const TDesc* desc, const D3D10_SUBRESOURCE_DATA* initial, TInterface** texture)
{
    if (texture)
        *texture = nullptr;
    if (!desc || !Enter())
        return E_INVALIDARG;
    STextureDesc10 d = DescOf(*desc);
    const HRESULT checked = CheckTexture(d, initial);
    if (FAILED(checked))
        return checked;
    if (!texture)
        return S_FALSE;
    // The storage is made before the wrapper, so a failed allocation returns with nothing to undo.
    // A staging texture passes on a null pointer and keeps its bytes in system memory.
    std::unique_ptr<CTexture> gpu;
    if (d.Usage != D3D10_USAGE_STAGING) {
        gpu = MakeStorage(d);
        if (!gpu)
            return E_OUTOFMEMORY;
    }
    // The texture keeps the caller's description with the real level count, so an application that
    // asked for 0 levels reads back how many it got.
    TDesc own = *desc;
    own.MipLevels = d.MipLevels;
    auto* made = new TMade(m_Core, own, std::move(gpu));
    // Filling comes after construction because it goes through the finished texture, whose device
    // and storage UpdateSubresource looks up.
    if (initial)
        FillTexture(*made, initial);
    *texture = made;
    return S_OK;
}

HRESULT CDevice10::CreateTexture1D(const D3D10_TEXTURE1D_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                                   ID3D10Texture1D** texture)
{
    return MakeTexture<CTexture1D10>(desc, initial, texture);
}

HRESULT CDevice10::CreateTexture2D(const D3D10_TEXTURE2D_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                                   ID3D10Texture2D** texture)
{
    return MakeTexture<CTexture2D10>(desc, initial, texture);
}

HRESULT CDevice10::CreateTexture3D(const D3D10_TEXTURE3D_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                                   ID3D10Texture3D** texture)
{
    return MakeTexture<CTexture3D10>(desc, initial, texture);
}

namespace
{

// The level and slice a view of the description selects; false for a
// description that does not fit the texture.
bool SelectTexture(const STextureDesc10& desc, bool multisampledView, bool arrayView, UINT mip,
                   UINT firstSlice, UINT slices, UINT& level, UINT& slice)
{
    const bool multisampled = desc.SampleDesc.Count > 1;
    // The kind of view must match the texture: a multisampled view of a single-sampled texture is
    // refused, and so is the reverse.
    if (multisampled != multisampledView || mip >= desc.MipLevels)
        return false;
    if (arrayView) {
        // One slice at a time: a cube face or an array layer.
        if (slices != 1 || firstSlice >= desc.ArraySize)
            return false;
    } else if (desc.ArraySize != 1 && !(desc.MiscFlags & D3D10_RESOURCE_MISC_TEXTURECUBE)) {
        // A view without a slice cannot stand for one layer of an array. Cubes pass this test with
        // slice 0, but the callers for plain 2D views also demand an ArraySize of 1, so a cube
        // face is reached through an array view only.
        return false;
    }
    level = mip;
    slice = arrayView ? firstSlice : 0;
    return true;
}

} // namespace

// Makes a view for sampling. The description is completed first, then its format, its dimension
// and its range of levels are checked against the texture.
HRESULT CDevice10::CreateShaderResourceView(ID3D10Resource* resource, const D3D10_SHADER_RESOURCE_VIEW_DESC* desc,
                                            ID3D10ShaderResourceView** view)
{
    if (view)
        *view = nullptr;
    CTexture10* texture = OwnTexture(resource);
    if (!texture || !Enter() || !(texture->Desc().BindFlags & D3D10_BIND_SHADER_RESOURCE))
        return E_INVALIDARG;
    const STextureDesc10& t = texture->Desc();
    const bool cube = (t.MiscFlags & D3D10_RESOURCE_MISC_TEXTURECUBE) != 0;
    D3D10_SHADER_RESOURCE_VIEW_DESC d{};
    if (desc) {
        d = *desc;
    } else {
        // Without a description the view covers all levels of the texture in the dimension that
        // matches its kind. The cube test precedes the array test, as a cube has six slices as
        // well.
        d.Format = t.Format;
        d.ViewDimension = t.Dimension == D3D10_RESOURCE_DIMENSION_TEXTURE1D   ? D3D10_SRV_DIMENSION_TEXTURE1D
                          : t.Dimension == D3D10_RESOURCE_DIMENSION_TEXTURE3D ? D3D10_SRV_DIMENSION_TEXTURE3D
                          : t.SampleDesc.Count > 1                            ? D3D10_SRV_DIMENSION_TEXTURE2DMS
                          : cube                                              ? D3D10_SRV_DIMENSION_TEXTURECUBE
                          : t.ArraySize > 1                                   ? D3D10_SRV_DIMENSION_TEXTURE2DARRAY
                                                                              : D3D10_SRV_DIMENSION_TEXTURE2D;
        d.Texture2D = {0, t.MipLevels};
    }
    if (!DXGIFormats::IsViewCompatible(t.Format, d.Format, DXGIFormats::EViewKind::ShaderResource))
        return E_INVALIDARG;
    // Runs after the compatibility check, so the view object is given a definite format even where
    // the description left it open.
    if (d.Format == DXGI_FORMAT_UNKNOWN)
        d.Format = t.Format;
    // Every member of the union has the first level and the level count
    // where Texture2D has them.
    const bool levelsFit = d.Texture2D.MostDetailedMip < t.MipLevels && d.Texture2D.MipLevels != 0 &&
                           (d.Texture2D.MipLevels == UINT(-1) ||
                            d.Texture2D.MipLevels <= t.MipLevels - d.Texture2D.MostDetailedMip);
    const bool flat = t.Dimension == D3D10_RESOURCE_DIMENSION_TEXTURE2D;
    // A level range is valid if it starts inside the chain, is not empty and ends inside it, or if
    // its count is UINT(-1) for all the rest. In a texture of 5 levels starting at level 2, counts
    // 1 to 3 fit. Multisampled views carry no range, so their case does not test it.
    switch (d.ViewDimension) {
    case D3D10_SRV_DIMENSION_TEXTURE1D:
        if (t.Dimension != D3D10_RESOURCE_DIMENSION_TEXTURE1D || !levelsFit)
            return E_INVALIDARG;
        break;
    case D3D10_SRV_DIMENSION_TEXTURE3D:
        if (t.Dimension != D3D10_RESOURCE_DIMENSION_TEXTURE3D || !levelsFit)
            return E_INVALIDARG;
        break;
    case D3D10_SRV_DIMENSION_TEXTURE2D:
    case D3D10_SRV_DIMENSION_TEXTURECUBE:
        // Cube textures take cube views and other 2D textures take plain ones; the comparison
        // refuses both mismatches. A plain view also needs a texture with one slice.
        if (!flat || (d.ViewDimension == D3D10_SRV_DIMENSION_TEXTURECUBE) != cube || t.SampleDesc.Count > 1 ||
            (!cube && t.ArraySize != 1) || !levelsFit)
            return E_INVALIDARG;
        break;
    case D3D10_SRV_DIMENSION_TEXTURE2DMS:
        if (!flat || t.SampleDesc.Count < 2)
            return E_INVALIDARG;
        break;
    // The whole array; the draw path samples no arrays yet.
    case D3D10_SRV_DIMENSION_TEXTURE2DARRAY:
        if (!flat || cube || t.SampleDesc.Count > 1 || !levelsFit)
            return E_INVALIDARG;
        break;
    default:
        return E_INVALIDARG;
    }
    // As with the other create methods, a null output pointer validates only; all checks have
    // passed by now.
    if (!view)
        return S_FALSE;
    *view = new CShaderResourceView10(m_Core, *texture, d, 0, 0);
    return S_OK;
}

// Makes a view of one level and one slice for drawing or clearing. Null output, null description
// and unknown format work as for shader views.
HRESULT CDevice10::CreateRenderTargetView(ID3D10Resource* resource, const D3D10_RENDER_TARGET_VIEW_DESC* desc,
                                          ID3D10RenderTargetView** view)
{
    if (view)
        *view = nullptr;
    CTexture10* texture = OwnTexture(resource);
    if (!texture || !Enter() || !(texture->Desc().BindFlags & D3D10_BIND_RENDER_TARGET))
        return E_INVALIDARG;
    const STextureDesc10& t = texture->Desc();
    D3D10_RENDER_TARGET_VIEW_DESC d{};
    if (desc) {
        d = *desc;
    } else {
        // The description was zeroed when declared, so the default view selects level 0.
        d.Format = t.Format;
        d.ViewDimension = t.SampleDesc.Count > 1 ? D3D10_RTV_DIMENSION_TEXTURE2DMS : D3D10_RTV_DIMENSION_TEXTURE2D;
    }
    if (!DXGIFormats::IsViewCompatible(t.Format, d.Format, DXGIFormats::EViewKind::RenderTarget))
        return E_INVALIDARG;
    if (d.Format == DXGI_FORMAT_UNKNOWN)
        d.Format = t.Format;
    UINT level = 0;
    UINT slice = 0;
    bool fits = false;
    switch (d.ViewDimension) {
    case D3D10_RTV_DIMENSION_TEXTURE2D:
        // SelectTexture lets a cube pass as one slice, so the slice count is tested here as well.
        fits = SelectTexture(t, false, false, d.Texture2D.MipSlice, 0, 1, level, slice) && t.ArraySize == 1;
        break;
    case D3D10_RTV_DIMENSION_TEXTURE2DARRAY:
        // The range must name exactly one slice: FirstArraySlice 3 with ArraySize 1 selects face 3
        // of a cube, while an ArraySize of 2 is refused.
        fits = SelectTexture(t, false, true, d.Texture2DArray.MipSlice, d.Texture2DArray.FirstArraySlice,
                             d.Texture2DArray.ArraySize, level, slice);
        break;
    case D3D10_RTV_DIMENSION_TEXTURE2DMS:
        fits = SelectTexture(t, true, false, 0, 0, 1, level, slice);
        break;
    default:
        break;
    }
    if (!fits)
        return E_INVALIDARG;
    if (!view)
        return S_FALSE;
    *view = new CRenderTargetView10(m_Core, *texture, d, level, slice);
    return S_OK;
}

// The depth counterpart of CreateRenderTargetView. It accepts plain and multisampled 2D views
// only, so depth is bound from textures with a single slice.
HRESULT CDevice10::CreateDepthStencilView(ID3D10Resource* resource, const D3D10_DEPTH_STENCIL_VIEW_DESC* desc,
                                          ID3D10DepthStencilView** view)
{
    if (view)
        *view = nullptr;
    CTexture10* texture = OwnTexture(resource);
    if (!texture || !Enter() || !(texture->Desc().BindFlags & D3D10_BIND_DEPTH_STENCIL))
        return E_INVALIDARG;
    const STextureDesc10& t = texture->Desc();
    D3D10_DEPTH_STENCIL_VIEW_DESC d{};
    if (desc) {
        d = *desc;
    } else {
        d.Format = t.Format;
        d.ViewDimension = t.SampleDesc.Count > 1 ? D3D10_DSV_DIMENSION_TEXTURE2DMS : D3D10_DSV_DIMENSION_TEXTURE2D;
    }
    if (!DXGIFormats::IsViewCompatible(t.Format, d.Format, DXGIFormats::EViewKind::DepthStencil))
        return E_INVALIDARG;
    if (d.Format == DXGI_FORMAT_UNKNOWN)
        d.Format = t.Format;
    UINT level = 0;
    UINT slice = 0;
    const bool fits = (d.ViewDimension == D3D10_DSV_DIMENSION_TEXTURE2D &&
                       SelectTexture(t, false, false, d.Texture2D.MipSlice, 0, 1, level, slice) && t.ArraySize == 1) ||
                      (d.ViewDimension == D3D10_DSV_DIMENSION_TEXTURE2DMS && SelectTexture(t, true, false, 0, 0, 1,
                                                                                           level, slice));
    if (!fits)
        return E_INVALIDARG;
    if (!view)
        return S_FALSE;
    *view = new CDepthStencilView10(m_Core, *texture, d, level, slice);
    return S_OK;
}

// Replaces the complete set of targets. Slots from count upwards are emptied, and so are slots
// given null or a view of another device. A refused call leaves the earlier bindings as they were.
void CDevice10::OMSetRenderTargets(UINT count, ID3D10RenderTargetView* const* views, ID3D10DepthStencilView* depth)
{
    if (!Enter() || count > D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT || (count && !views))
        return Refuse("OMSetRenderTargets");
    for (UINT i = 0; i < D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
        auto* own = i < count ? dynamic_cast<CRenderTargetView10*>(views[i]) : nullptr;
        // Rebind takes a reference for the slot, so a bound view outlives the application's own
        // release of it.
        Rebind(m_Targets[i], own && own->Device() == this ? own : nullptr);
    }
    auto* ownDepth = dynamic_cast<CDepthStencilView10*>(depth);
    Rebind(m_Depth, ownDepth && ownDepth->Device() == this ? ownDepth : nullptr);
}

// Keeps the whole list and applies it at once. The list holds the values as given, so
// RSGetViewports returns them unchanged. A count of 0 empties the list without touching the
// context's viewport.
void CDevice10::RSSetViewports(UINT count, const D3D10_VIEWPORT* viewports)
{
    if (!Enter() || (count && !viewports) || count > D3D10_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE)
        return Refuse("RSSetViewports");
    m_Viewports.assign(viewports, viewports + count);
    ApplyViewports();
}

void CDevice10::ApplyViewports()
{
    // Viewport 0 serves every draw; the others only primitives a geometry
    // stage sends to them. Past the driver's count they are kept unapplied.
    for (size_t i = 0; i < m_Viewports.size(); ++i) {
        const D3D10_VIEWPORT& v = m_Viewports[i];
        // The integer rectangle becomes floats for the core. Indices rise from here on, so the
        // first one that cannot be applied ends the loop.
        if (i == 0)
            SetViewport(Context(), float(v.TopLeftX), float(v.TopLeftY), float(v.Width), float(v.Height), v.MinDepth,
                        v.MaxDepth, EPixelCentres::D3D10);
        else if (!SetViewportIndexed(Context(), uint32(i), float(v.TopLeftX), float(v.TopLeftY), float(v.Width),
                                     float(v.Height), v.MinDepth, v.MaxDepth))
            break;
    }
}

// Copies no more entries than the caller has room for, then sets count to the number kept. With a
// null array it just reports that number, which lets a caller size its array first.
void CDevice10::RSGetViewports(UINT* count, D3D10_VIEWPORT* viewports)
{
    if (!count)
        return;
    if (viewports)
        std::copy_n(m_Viewports.begin(), std::min<size_t>(*count, m_Viewports.size()), viewports);
    *count = UINT(m_Viewports.size());
}

// Clears the view through a framebuffer made up of it alone, so the view need not be bound and the
// bound targets stay as they are.
void CDevice10::ClearRenderTargetView(ID3D10RenderTargetView* view, const float colour[4])
{
    auto* own = dynamic_cast<CRenderTargetView10*>(view);
    if (!own || own->Device() != this || !colour || !Enter())
        return Refuse("ClearRenderTargetView");
    SAttachmentSet set;
    set.m_Colour[0] = own->Attachment();
    CFramebuffer* target = Context().Framebuffers().Get(set);
    if (!target || !Clear(Context(), *target, nullptr, colour, 0, 0, kClearColour))
        return Refuse("ClearRenderTargetView");
}

void CDevice10::ClearDepthStencilView(ID3D10DepthStencilView* view, UINT flags, float depth, uint8 stencil)
{
    auto* own = dynamic_cast<CDepthStencilView10*>(view);
    // Flags other than depth and stencil are refused. Both flags may be given together, and they
    // end in a single clear.
    if (!own || own->Device() != this || !Enter() || (flags & ~(D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL)))
        return Refuse("ClearDepthStencilView");
    SAttachmentSet set;
    set.m_Depth = own->Attachment();
    CFramebuffer* target = Context().Framebuffers().Get(set);
    // Only D24S8 storage has stencil.
    const bool stencilled = own->Texture().Desc().Format == DXGI_FORMAT_R24G8_TYPELESS ||
                            own->Texture().Desc().Format == DXGI_FORMAT_D24_UNORM_S8_UINT;
    uint32 which = 0;
    if (flags & D3D10_CLEAR_DEPTH)
        which |= kClearDepth;
    if ((flags & D3D10_CLEAR_STENCIL) && stencilled)
        which |= kClearStencil;
    // The core's clear takes a colour as well; the mask built above never includes colour, so this
    // value is just filler.
    const float none[4] = {0, 0, 0, 0};
    // With nothing to clear, such as a stencil clear of a format without stencil, the call ends
    // quietly and is not counted as refused.
    if (!target || (which && !Clear(Context(), *target, nullptr, none, depth, stencil, which)))
        return Refuse("ClearDepthStencilView");
}

// Copies a box between two textures by way of system memory, one depth slice at a time, so either
// side can be staging memory or context storage. Everything about the arguments is checked before
// the first byte moves; a read or upload that fails later leaves the slices before it copied.
bool CDevice10::CopyRegion(CTexture10& destination, UINT destinationSubresource, UINT x, UINT y, UINT z,
                           CTexture10& source, UINT sourceSubresource, const D3D10_BOX* box)
{
    const STextureDesc10& s = source.Desc();
    const STextureDesc10& d = destination.Desc();
    // Source and destination must be different textures, even for different subresources, and must
    // agree in format and dimension. Immutable and dynamic textures can be a source but not a
    // destination.
    if (&source == &destination || sourceSubresource >= source.Subresources() ||
        destinationSubresource >= destination.Subresources() || s.Format != d.Format ||
        s.Dimension != d.Dimension || s.SampleDesc.Count > 1 || d.SampleDesc.Count > 1 ||
        destination.IsBackBuffer() || d.Usage == D3D10_USAGE_IMMUTABLE || d.Usage == D3D10_USAGE_DYNAMIC)
        return false;
    const UINT sourceLevel = sourceSubresource % s.MipLevels;
    const UINT sourceSlice = sourceSubresource / s.MipLevels;
    const UINT level = destinationSubresource % d.MipLevels;
    const UINT slice = destinationSubresource / d.MipLevels;
    const UINT sourceWidth = source.LevelWidth(sourceLevel);
    const UINT sourceHeight = source.LevelHeight(sourceLevel);
    const UINT sourceDepth = source.LevelDepth(sourceLevel);
    // A null box means the whole source level.
    D3D10_BOX region = box ? *box : D3D10_BOX{0, 0, 0, sourceWidth, sourceHeight, sourceDepth};
    // Coordinates are unsigned, so the order of the edges has to be proved before the sizes are
    // subtracted below.
    if (region.left >= region.right || region.top >= region.bottom || region.front >= region.back ||
        region.right > sourceWidth || region.bottom > sourceHeight || region.back > sourceDepth)
        return false;
    const UINT width = region.right - region.left;
    const UINT height = region.bottom - region.top;
    const UINT depth = region.back - region.front;
    // The position is compared first, so the subtraction cannot wrap. Testing the remaining room
    // also avoids the overflow that x + width could have: in a level 64 wide with x at 48, widths
    // up to 16 fit.
    if (x > destination.LevelWidth(level) || width > destination.LevelWidth(level) - x ||
        y > destination.LevelHeight(level) || height > destination.LevelHeight(level) - y ||
        z > destination.LevelDepth(level) || depth > destination.LevelDepth(level) - z)
        return false;
    const bool compressed = DXGIFormats::IsCompressed(s.Format);
    // Compressed data moves in whole 4x4 blocks, so both corners of origin must lie on block
    // boundaries. The far edges may be off them only where the source level itself ends.
    if (compressed && (region.left % 4 || region.top % 4 || !IsPowerOfBlock(region.right, sourceWidth) ||
                       !IsPowerOfBlock(region.bottom, sourceHeight) || x % 4 || y % 4))
        return false;
    const SRect rect{int32(region.left), int32(region.top), int32(width), int32(height)};
    const UINT texel = DXGIFormats::BytesOf(s.Format);
    // Rows and columns count blocks for compressed formats, rounded up: a width of 10 gives (10 +
    // 3) / 4 = 3 columns. The byte count per element is then per block as well.
    const UINT columns = compressed ? (width + 3) / 4 : width;
    const UINT rows = compressed ? (height + 3) / 4 : height;
    // A volume's depth slices are its layers; other textures copy one slice.
    const bool volume = source.IsVolume();
    for (UINT dz = 0; dz < depth; ++dz) {
        const UINT sourceLayer = volume ? region.front + dz : sourceSlice;
        const UINT layer = volume ? z + dz : slice;
        // The source's bytes, tightly packed rows of blocks or texels.
        std::vector<uint8> bytes;
        if (source.IsStaging()) {
            // A staging volume has its depth slices one after another in a single subresource,
            // hence the offset. Array slices are subresources of their own and start at offset 0.
            const uint8* from = source.StagingBytes(sourceSubresource).data() +
                                size_t(volume ? sourceLayer : 0) * source.SubresourceBytes(sourceLevel);
            const UINT pitch = source.RowPitch(sourceLevel);
            const UINT left = compressed ? region.left / 4 : region.left;
            const UINT top = compressed ? region.top / 4 : region.top;
            bytes.resize(size_t(columns) * rows * texel);
            for (UINT row = 0; row < rows; ++row)
                std::memcpy(bytes.data() + size_t(row) * columns * texel,
                            from + size_t(top + row) * pitch + size_t(left) * texel, size_t(columns) * texel);
        } else {
            // Context storage is read back into bytes, whose size and layout match what the
            // staging branch builds.
            const CTexture* readable = source.Readable();
            if (!readable || !readable->Read(int32(sourceLevel), int32(sourceLayer), rect, bytes))
                return false;
        }
        // Writing mirrors reading: the packed rows are spread out to the staging pitch, starting
        // at the destination's own block or texel.
        if (destination.IsStaging()) {
            uint8* to = destination.StagingBytes(destinationSubresource).data() +
                        size_t(volume ? layer : 0) * destination.SubresourceBytes(level);
            const UINT pitch = destination.RowPitch(level);
            const UINT left = compressed ? x / 4 : x;
            const UINT top = compressed ? y / 4 : y;
            for (UINT row = 0; row < rows; ++row)
                std::memcpy(to + size_t(top + row) * pitch + size_t(left) * texel,
                            bytes.data() + size_t(row) * columns * texel, size_t(columns) * texel);
            continue;
        }
        CTexture* storage = destination.Storage();
        if (!storage || !storage->Upload(int32(level), int32(layer),
                                         SRect{int32(x), int32(y), int32(width), int32(height)}, bytes.data()))
            return false;
    }
    // Inserted once per call, after the last slice has been read. The bytes are already in place;
    // the texture keeps the fence as its pending copy.
    if (destination.IsStaging())
        destination.SetPendingCopy(CFence::Insert(Context()));
    return true;
}

// Copies all of a texture or buffer into another of the same size. Textures go through CopyRegion
// one subresource at a time, which also compares the formats; a refusal midway leaves the earlier
// subresources copied.
void CDevice10::CopyResource(ID3D10Resource* destination, ID3D10Resource* source)
{
    if (!Enter())
        return Refuse("CopyResource");
    CTexture10* to = OwnTexture(destination);
    CTexture10* from = OwnTexture(source);
    if (to && from) {
        const STextureDesc10& d = to->Desc();
        const STextureDesc10& s = from->Desc();
        if (d.Width != s.Width || d.Height != s.Height || d.Depth != s.Depth || d.MipLevels != s.MipLevels ||
            d.ArraySize != s.ArraySize)
            return Refuse("CopyResource");
        for (UINT sub = 0; sub < s.MipLevels * s.ArraySize; ++sub)
            if (!CopyRegion(*to, sub, 0, 0, 0, *from, sub, nullptr))
                return Refuse("CopyResource");
        return;
    }
    CBuffer10* toBuffer = OwnBuffer(destination);
    CBuffer10* fromBuffer = OwnBuffer(source);
    D3D10_BUFFER_DESC d{};
    D3D10_BUFFER_DESC s{};
    // Reached when the two are not both textures, so a texture paired with a buffer is refused
    // here, as is a buffer copied onto itself.
    if (!toBuffer || !fromBuffer || toBuffer == fromBuffer)
        return Refuse("CopyResource");
    toBuffer->GetDesc(&d);
    fromBuffer->GetDesc(&s);
    if (d.ByteWidth != s.ByteWidth || d.Usage == D3D10_USAGE_IMMUTABLE || d.Usage == D3D10_USAGE_DYNAMIC)
        return Refuse("CopyResource");
    // The contents pass through system memory because either buffer may be a staging buffer, which
    // has no storage in the context.
    std::vector<uint8> bytes(s.ByteWidth);
    if (fromBuffer->GetStorage())
        fromBuffer->GetStorage()->Read(0, s.ByteWidth, bytes.data());
    else
        bytes = fromBuffer->Cpu();
    if (toBuffer->GetStorage())
        const_cast<CBuffer*>(toBuffer->GetStorage())->Upload(0, d.ByteWidth, bytes.data());
    else
        toBuffer->Cpu() = bytes;
    // What was kept of the old contents (constant members, index bounds) goes.
    toBuffer->Written(0, d.ByteWidth, bytes.data());
}

// Copies a box of one texture to a position in another. Both must be textures of this device; all
// other conditions are those of CopyRegion.
void CDevice10::CopySubresourceRegion(ID3D10Resource* destination, UINT destinationSubresource, UINT x, UINT y,
                                      UINT z, ID3D10Resource* source, UINT sourceSubresource, const D3D10_BOX* box)
{
    CTexture10* to = OwnTexture(destination);
    CTexture10* from = OwnTexture(source);
    if (!to || !from || !Enter() || !CopyRegion(*to, destinationSubresource, x, y, z, *from, sourceSubresource, box))
        return Refuse("CopySubresourceRegion");
}

// Writes application memory into a default buffer or into one subresource of a texture.
// FillTexture uses it as well for the initial data of textures that are not staging.
void CDevice10::UpdateSubresource(ID3D10Resource* destination, UINT subresource, const D3D10_BOX* box,
                                  const void* data, UINT rowPitch, UINT depthPitch)
{
    if (!data || !Enter())
        return Refuse("UpdateSubresource");
    if (CBuffer10* buffer = OwnBuffer(destination)) {
        D3D10_BUFFER_DESC d{};
        buffer->GetDesc(&d);
        const UINT left = box ? box->left : 0;
        const UINT right = box ? box->right : d.ByteWidth;
        // The upload is the last operand on purpose: it runs only after the range and usage
        // checks. Default usage also guarantees that the storage exists, since only staging
        // buffers are made without it. A box counts bytes here, and just its left and right edges
        // are used.
        if (subresource != 0 || left >= right || right > d.ByteWidth || d.Usage != D3D10_USAGE_DEFAULT ||
            !const_cast<CBuffer*>(buffer->GetStorage())->Upload(left, right - left, data))
            return Refuse("UpdateSubresource");
        // Tells the buffer which bytes changed, so that nothing it keeps of its old contents
        // outlives the upload.
        buffer->Written(left, right - left, data);
        return;
    }
    CTexture10* texture = OwnTexture(destination);
    // Staging textures have no storage and so are refused, as are multisampled and depth textures,
    // which take no data from memory at creation either.
    if (!texture || subresource >= texture->Subresources() || texture->IsBackBuffer() || !texture->Storage() ||
        texture->Desc().SampleDesc.Count > 1 || (texture->Desc().BindFlags & D3D10_BIND_DEPTH_STENCIL))
        return Refuse("UpdateSubresource");
    const STextureDesc10& t = texture->Desc();
    const UINT level = subresource % t.MipLevels;
    const UINT slice = subresource / t.MipLevels;
    const UINT width = texture->LevelWidth(level);
    const UINT height = texture->LevelHeight(level);
    const UINT depth = texture->LevelDepth(level);
    D3D10_BOX region = box ? *box : D3D10_BOX{0, 0, 0, width, height, depth};
    if (region.left >= region.right || region.top >= region.bottom || region.front >= region.back ||
        region.right > width || region.bottom > height || region.back > depth)
        return Refuse("UpdateSubresource");
    const SRect rect{int32(region.left), int32(region.top), int32(region.right - region.left),
                     int32(region.bottom - region.top)};
    // Depth slices lie depthPitch apart (0: right after each other).
    const bool compressed = DXGIFormats::IsCompressed(t.Format);
    const UINT rows = compressed ? (UINT(rect.m_Height) + 3) / 4 : UINT(rect.m_Height);
    const UINT columns = compressed ? (UINT(rect.m_Width) + 3) / 4 : UINT(rect.m_Width);
    // A depthPitch of 0 makes a slice as long as its rows. For a 64x64 texture of 4-byte texels
    // with both pitches 0 that is 64 * 4 * 64 = 16384 bytes; in a compressed format rows and
    // columns count blocks, 16 each.
    const size_t step =
        depthPitch ? depthPitch : size_t(rowPitch ? rowPitch : columns * DXGIFormats::BytesOf(t.Format)) * rows;
    for (UINT z = region.front; z < region.back; ++z) {
        const UINT layer = texture->IsVolume() ? z : slice;
        // The data begins at the box's front slice, not at slice 0 of the texture, so the offset
        // counts from region.front.
        const auto* bytes = static_cast<const uint8*>(data) + (z - region.front) * step;
        // The core refuses compressed rectangles off block boundaries.
        if (!texture->Storage()->Upload(int32(level), int32(layer), rect, bytes, rowPitch))
            return Refuse("UpdateSubresource");
    }
}

// Resolves a whole multisampled texture into a single-sampled one of the same size and format by a
// blit between two framebuffers, each holding one of them as its colour. Only subresource 0 is
// valid on either side.
void CDevice10::ResolveSubresource(ID3D10Resource* destination, UINT destinationSubresource, ID3D10Resource* source,
                                   UINT sourceSubresource, DXGI_FORMAT format)
{
    CTexture10* to = OwnTexture(destination);
    CTexture10* from = OwnTexture(source);
    if (!to || !from || !Enter() || destinationSubresource != 0 || sourceSubresource != 0 ||
        from->Desc().SampleDesc.Count < 2 || to->Desc().SampleDesc.Count != 1 || to->IsBackBuffer() ||
        !to->Storage() || from->Desc().Width != to->Desc().Width || from->Desc().Height != to->Desc().Height ||
        from->Desc().Format != to->Desc().Format || format != to->Desc().Format)
        return Refuse("ResolveSubresource");
    SAttachmentSet sourceSet;
    sourceSet.m_Colour[0] = from->Attach(0, 0);
    SAttachmentSet destinationSet;
    destinationSet.m_Colour[0] = to->Attach(0, 0);
    CFramebuffer* read = Context().Framebuffers().Get(sourceSet);
    CFramebuffer* write = Context().Framebuffers().Get(destinationSet);
    // The same rectangle serves both sides, which the size comparison above makes possible.
    const SRect all{0, 0, int32(to->Desc().Width), int32(to->Desc().Height)};
    if (!read || !write || !Blit(Context(), *read, all, *write, all, false))
        return Refuse("ResolveSubresource");
}

// Inserts a fence into the context and keeps no hold on it; nothing here waits for it.
void CDevice10::Flush()
{
    if (!Enter())
        return Refuse("Flush");
    CFence::Insert(Context());
}

// Reports how many quality levels a format has at a sample count. Zero with S_OK means
// unsupported; an error comes only from a null output pointer. CheckTexture uses the same answer,
// so what is reported here is what can be created.
HRESULT CDevice10::CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT count, UINT* levels)
{
    if (!levels)
        return E_INVALIDARG;
    *levels = 0;
    const uint32 index = DXGIFormats::StorageOf(format).m_DeviceFormat;
    if (index == 0 || count == 0)
        return S_OK;
    if (count == 1) {
        *levels = 1;
        return S_OK;
    }
    // A sample count the driver offers has one quality level, quality 0.
    const std::vector<int32>& offered = ProbeCaps().SampleCounts(index);
    if (std::find(offered.begin(), offered.end(), int32(count)) != offered.end())
        *levels = 1;
    // The hooks can raise the number of levels of a supported combination but not add a
    // combination the driver lacks. An entry of 4 levels makes qualities 0 to 3 valid in
    // CheckTexture.
    for (const SMultisampleLevel& entry : GetTestHooks().m_Adapter.m_Multisample)
        if (entry.m_FormatIndex == index && entry.m_Samples == count && *levels > 0)
            *levels = std::max(*levels, entry.m_QualityLevels);
    return S_OK;
}

// Hands the count to the texture; null and objects that are not textures of this implementation
// are ignored.
void SetStagingPendingMaps(ID3D10Resource* texture, UINT maps)
{
    if (auto* own = dynamic_cast<CTexture10*>(texture))
        own->SetPendingMaps(maps);
}

// Reads the count that Refuse keeps. A null or foreign device gives 0, the same as a device that
// has refused nothing.
uint64 GetRefusedCalls(ID3D10Device* device)
{
    auto* own = dynamic_cast<CDevice10*>(device);
    return own ? own->GetRefusedCalls() : 0;
}

} // namespace D3D10Front

// Entry point for applications. It accepts the hardware and reference driver types alike, and the
// adapter has no influence on the device made. The output is cleared first, so it is null after
// each failure.
HRESULT D3D10CreateDevice(IDXGIAdapter* adapter, D3D10_DRIVER_TYPE driverType, void* software, UINT flags,
                          UINT sdkVersion, ID3D10Device** device)
{
    using namespace D3D10Front;
    if (device)
        *device = nullptr;
    // Unlike the create methods of the device, a null output pointer is an error here. The
    // single-threaded flag is the only one accepted.
    if (sdkVersion != D3D10_SDK_VERSION || software ||
        (driverType != D3D10_DRIVER_TYPE_HARDWARE && driverType != D3D10_DRIVER_TYPE_REFERENCE) ||
        (flags & ~D3D10_CREATE_DEVICE_SINGLETHREADED) || !device)
        return E_INVALIDARG;
    (void)adapter;
    std::vector<std::string> missing;
    // Tested before a context is created, so an unavailable front end fails without that work.
    if (!IsFrontAvailable(EFront::D3D10, &missing))
        return E_FAIL;
    std::string error;
    CDevice10* made = CDevice10::Create(&error);
    if (!made) {
        // The HRESULT cannot carry the reason, so the text from the context's creation goes to the
        // debug output.
        Platform::OutputDebugString(("d3d10: no render context: " + error + "\n").c_str());
        return E_FAIL;
    }
    *device = made;
    return S_OK;
}
