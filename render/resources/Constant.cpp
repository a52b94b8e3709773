/*
 * Keeps the value of a shader constant, with its type, name, byte size and change count, and on
 * the Direct3D 10 class also a native buffer. The Setup functions go through the virtual Reset and
 * then a setter; vectors, matrices and raw bytes end in Write, and textures on both back ends in
 * StoreTexture. These two raise m_ChangeCount, which NeedsUpload compares with the count noted by
 * the last UploadRawBuffer. m_pData is what readers use, while m_pStorage is the block the
 * constant owns and frees.
 */
#include "render/resources/Constant.h"

#include "render/device/Direct3D10.h"

#include <cstring>

int32 GetConstantElementSize(int32 type)
{
    switch (type) {
    case CT_VECTOR:
        return 16;
    case CT_MATRIX:
        return 64;
    case CT_TEXTURE:
        return static_cast<int32>(sizeof(CTexture*));
    case CT_RAW:
        return 1;
    default:
        return 0;
    }
}

CConstant::~CConstant()
{
    // Named with its class because a derived part is already gone here; CConstant10 therefore
    // releases its native buffer in its own destructor.
    CConstant::Reset();
}

int32 CConstant::Reset()
{
    m_Type = CT_NONE;
    m_Capacity = 0;
    m_Count = 0;
    m_Bytes = 0;
    m_ChangeCount = 0;
    m_Dirty = 0;
    m_Name.clear();
    delete[] m_pStorage;
    m_pStorage = nullptr;
    m_pData = nullptr;
    return 1;
}

// Storage only grows. Three vectors give m_Count 3, m_Bytes 48 and a 48-byte block; writing two
// afterwards sets m_Bytes to 32 and keeps that block.
void CConstant::Write(const void* data, int32 count, int32 elementSize, bool byReference)
{
    ++m_ChangeCount;
    m_Dirty = 1;
    if (count < 0)
        count = 0;
    if (count != m_Count) {
        m_Count = count;
        m_Bytes = count * elementSize;
        // Capacity counts elements, not bytes, so the comparison holds only while the element size
        // stays the same; the Setup functions reset the capacity before they change the type.
        if (m_Capacity < count) {
            m_Capacity = count;
            delete[] m_pStorage;
            m_pStorage = new uint8[static_cast<size_t>(m_Bytes)];
            m_pData = m_pStorage;
        }
    }
    // Only the address is kept, so the caller's memory must stay valid for as long as the constant
    // is read. m_pStorage is not released and serves the next copied write.
    if (byReference) {
        m_pData = const_cast<void*>(data);
        return;
    }
    // Needed even when the count is unchanged, because an earlier write by reference may have left
    // m_pData on the caller's memory.
    m_pData = m_pStorage;
    if (!m_pStorage || m_Bytes == 0)
        return;
    if (data)
        std::memcpy(m_pStorage, data, static_cast<size_t>(m_Bytes));
    else
        std::memset(m_pStorage, 0, static_cast<size_t>(m_Bytes));
}

void CConstant::SetRaw(const void* data, int32 bytes, bool byReference)
{
    Write(data, bytes, 1, byReference);
}

void CConstant::SetTexture(CTexture* texture)
{
    (void)texture;
    m_Dirty = 1;
}

void CConstant::SetMatrices(const float* data, int32 count, bool byReference)
{
    Write(data, count, 64, byReference);
}

void CConstant::SetVectors(const float* data, int32 count, bool byReference)
{
    Write(data, count, 16, byReference);
}

void CConstant::StoreTexture(CTexture* texture)
{
    ++m_ChangeCount;
    m_Dirty = 1;
    constexpr int32 kPointerBytes = static_cast<int32>(sizeof(CTexture*));
    if (m_Count != 1) {
        m_Count = 1;
        m_Bytes = kPointerBytes;
        if (m_Capacity < 1) {
            delete[] m_pStorage;
            m_pStorage = new uint8[kPointerBytes];
            m_Capacity = 1;
        }
    }
    m_pData = m_pStorage;
    // Copies the pointer itself, not the texture, and takes no reference here.
    std::memcpy(m_pStorage, &texture, sizeof(texture));
}

CTexture* CConstant::GetTexture() const
{
    CTexture* texture = nullptr;
    // The type and the size are both checked before the bytes are read back as a pointer.
    if (m_Type == CT_TEXTURE && m_pData && m_Bytes == static_cast<int32>(sizeof(texture)))
        std::memcpy(&texture, m_pData, sizeof(texture));
    return texture;
}

void CConstant::Setup(const char* name, int32 type, int32 count)
{
    // A virtual call: on a CConstant10 it drops the native buffer as well. It must come before the
    // type and name are set, since it clears both.
    Reset();
    m_Type = type;
    m_Name = name ? name : "";
    switch (type) {
    case CT_VECTOR:
        SetVectors(nullptr, count, false);
        break;
    case CT_MATRIX:
        SetMatrices(nullptr, count, false);
        break;
    case CT_TEXTURE:
        SetTexture(nullptr);
        break;
    case CT_RAW:
        SetRaw(nullptr, count, false);
        break;
    default:
        break;
    }
}

void CConstant::SetupVectors(const char* name, const float* data, int32 count)
{
    Reset();
    m_Type = CT_VECTOR;
    m_Name = name ? name : "";
    SetVectors(data, count, false);
}

void CConstant::SetupMatrices(const char* name, const float* data, int32 count)
{
    Reset();
    m_Type = CT_MATRIX;
    m_Name = name ? name : "";
    SetMatrices(data, count, false);
}

void CConstant::SetupTexture(const char* name, CTexture* texture)
{
    Reset();
    m_Type = CT_TEXTURE;
    m_Name = name ? name : "";
    SetTexture(texture);
}

void CConstant::SetupRaw(const char* name, const void* data, int32 bytes)
{
    Reset();
    m_Type = CT_RAW;
    m_Name = name ? name : "";
    SetRaw(data, bytes, false);
}

int32 CConstant::GetMemoryUsage() const
{
    // Four matrices add 64 * 4 = 256 bytes. sizeof(*this) is the size of CConstant, also when
    // called on a derived object.
    return GetConstantElementSize(m_Type) * m_Capacity + static_cast<int32>(m_Name.capacity()) +
           static_cast<int32>(sizeof(*this));
}

void CConstant9::SetTexture(CTexture* texture)
{
    StoreTexture(texture);
}

void CConstant10::SetTexture(CTexture* texture)
{
    StoreTexture(texture);
}

CConstant10::~CConstant10()
{
    ReleaseNativeBuffer();
}

void CConstant10::ReleaseNativeBuffer()
{
    if (m_pBuffer)
        m_pBuffer->Release();
    m_pBuffer = nullptr;
}

int32 CConstant10::Reset()
{
    // The base reset sets m_ChangeCount to 0 but leaves m_UploadedChangeCount alone; the null
    // buffer is what makes NeedsUpload answer true afterwards.
    ReleaseNativeBuffer();
    return CConstant::Reset();
}

int32 CConstant10::UploadRawBuffer(const void* data, int32 bytes)
{
    ++m_ChangeCount;
    m_Dirty = 1;
    if (bytes != m_Count || !m_pBuffer) {
        m_Capacity = m_Count = m_Bytes = bytes;
        ReleaseNativeBuffer();
        auto* device10 = dynamic_cast<CDirect3D10*>(device);
        ID3D10Device* native = device10 ? device10->GetDevice() : nullptr;
        const D3D10_BUFFER_DESC desc {static_cast<UINT>(bytes), D3D10_USAGE_DYNAMIC, D3D10_BIND_CONSTANT_BUFFER,
                                      D3D10_CPU_ACCESS_WRITE, 0};
        // A failure leaves m_pBuffer null, so the next call tries to create the buffer again even
        // for the same byte count.
        if (!native || bytes <= 0 || FAILED(native->CreateBuffer(&desc, nullptr, &m_pBuffer)) || !m_pBuffer) {
            m_pBuffer = nullptr;
            return 0;
        }
    }
    void* mapped = nullptr;
    const HRESULT result = m_pBuffer->Map(D3D10_MAP_WRITE_DISCARD, 0, &mapped);
    if (FAILED(result))
        return result;
    if (data)
        std::memcpy(mapped, data, static_cast<size_t>(bytes));
    else
        std::memset(mapped, 0, static_cast<size_t>(bytes));
    m_pBuffer->Unmap();
    // Noted only after a successful copy; after a failed map the counts still differ and
    // NeedsUpload stays true.
    m_UploadedChangeCount = m_ChangeCount;
    return 1;
}
