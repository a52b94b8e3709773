/*
 * Converts a picture's opacity between three forms: packed bits in memory, the ".abm" file and the
 * alpha channel of a PNG. Reading a file, taking a picture's alpha and taking a list of flags all
 * go through Allocate, which sets the extents and clears the bits, and then fill in what they
 * have. Hit tests go through Test, which checks the range before the unchecked bit access.
 */
#include "gui/definitions/AlphaBitMask.h"

#include "engine/base/FilePath.h"
#include "engine/files/EngineFile.h"
#include "engine/services/PNG.h"

#include <cstring>

namespace
{
constexpr uint32 kReadRaw = 0x8003;
constexpr uint32 kWriteRaw = 0x4002;
// Three letters, one reserved byte and two 4-byte extents.
constexpr size_t kHeaderSize = 12;

int32 ReadLittleEndian(const BYTE* bytes)
{
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // overflow a signed int. Bytes 40 01 00 00 (hex) give 320 on any host byte order.
    const uint32 value = static_cast<uint32>(bytes[0]) | (static_cast<uint32>(bytes[1]) << 8) |
                         (static_cast<uint32>(bytes[2]) << 16) | (static_cast<uint32>(bytes[3]) << 24);
    return static_cast<int32>(value);
}

void WriteLittleEndian(BYTE* bytes, int32 value)
{
    const auto bits = static_cast<uint32>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(bits >> (8 * i));
}
} // namespace

void CAlphaBitMask::Allocate(int32 width, int32 height)
{
    // Negative extents count as 0 and give an empty mask.
    m_Width = width > 0 ? width : 0;
    m_Height = height > 0 ? height : 0;
    // 64-bit arithmetic: the sizes are capped by the callers that read files.
    const int64 stride = m_Width / 8 + (m_Width % 8 != 0 ? 1 : 0);
    // Rows start on whole bytes: 10 x 3 pixels take a stride of 2 and a size of 6. At the file
    // limit of 16384 x 16384 the size is 33554432, which still fits the int32 members.
    const int64 size = stride * static_cast<int64>(m_Height);
    m_Stride = static_cast<int32>(stride);
    m_Size = static_cast<int32>(size);
    m_Bits.assign(static_cast<size_t>(size), 0);
    // Set for an empty mask too, so Write then produces a file with the header alone.
    m_HasBits = true;
}

bool CAlphaBitMask::GetBit(int32 x, int32 y) const
{
    // With a stride of 2, pixel (10, 2) is in byte 2 * 2 + 1 = 5, at bit 2.
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_Stride) + static_cast<size_t>(x / 8);
    return ((m_Bits[index] >> (x % 8)) & 1) != 0;
}

void CAlphaBitMask::SetBit(int32 value, int32 x, int32 y)
{
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_Stride) + static_cast<size_t>(x / 8);
    const auto bit = static_cast<BYTE>(1u << (x % 8));
    // Only the lowest bit of the value counts: 1 and 3 set the pixel, 0 and 2 clear it.
    if ((value & 1) != 0)
        m_Bits[index] = static_cast<BYTE>(m_Bits[index] | bit);
    else
        m_Bits[index] = static_cast<BYTE>(m_Bits[index] & ~bit);
}

bool CAlphaBitMask::Test(int32 x, int32 y) const
{
    // A mask that was never filled has width and height 0, so every point is outside and the empty
    // bit vector is not touched.
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    return GetBit(x, y);
}

bool CAlphaBitMask::Read(const char* picturePath)
{
    CFilePath path(picturePath != nullptr ? picturePath : "", false, true);
    path.SetExtension(".abm");
    CEngineFile file;
    if (!file.OpenA(path.GetFolder(true).c_str(), kReadRaw))
        return false;
    BYTE header[kHeaderSize] = {};
    const uint32 got = file.Read(header, kHeaderSize);
    bool ok = false;
    // The length is checked first, so a file shorter than the header is refused. The reserved
    // fourth byte is not looked at.
    if (got == kHeaderSize && header[0] == 'A' && header[1] == 'B' && header[2] == 'M') {
        const int32 width = ReadLittleEndian(header + 4);
        const int32 height = ReadLittleEndian(header + 8);
        // A negative or oversized extent from a file gives no mask.
        if (width >= 0 && height >= 0 && width <= kMaxDimension && height <= kMaxDimension) {
            // The old mask is replaced only from here on; a file that is missing or has a bad
            // header leaves it as it was.
            Allocate(width, height);
            // A file cut short leaves the rest transparent.
            if (m_Size > 0)
                file.Read(m_Bits.data(), static_cast<uint32>(m_Size));
            ok = true;
        }
    }
    file.Close();
    return ok;
}

bool CAlphaBitMask::MakeFromPicture(const char* pictureFileName)
{
    CPNGPicture picture;
    // Alpha is the fourth byte of a pixel, so pictures with another pixel size are refused, before
    // the old mask is touched.
    if (pictureFileName == nullptr || !ReadPNGPicture(pictureFileName, picture) || picture.m_BytesPerPixel != 4)
        return false;
    Allocate(picture.m_Width, picture.m_Height);
    for (int32 x = 0; x < m_Width; ++x) {
        for (int32 y = 0; y < m_Height; ++y) {
            const size_t pixel = static_cast<size_t>(x) + static_cast<size_t>(m_Width) * static_cast<size_t>(y);
            // In a picture 10 pixels wide, pixel (2, 1) is number 12 and its alpha is byte 51.
            SetBit(picture.m_Pixels[pixel * 4 + 3] != 0 ? 1 : 0, x, y);
        }
    }
    return true;
}

bool CAlphaBitMask::Write(const char* picturePath, uint32 extraOpenFlags) const
{
    if (!m_HasBits)
        return false;
    const CFilePath path(picturePath != nullptr ? picturePath : "", false, true);
    std::string folder = path.GetFolder(false);
    // The separator is added again below, so it is removed here to keep it from being doubled.
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    // A bare file name stays in the current folder, never the root.
    const std::string maskPath = (folder.empty() ? "" : folder + "/") + path.GetFileName(false) + ".abm";
    CEngineFile file;
    if (!file.OpenA(maskPath.c_str(), kWriteRaw | extraOpenFlags))
        return false;
    BYTE header[kHeaderSize] = {'A', 'B', 'M', 0};
    WriteLittleEndian(header + 4, m_Width);
    WriteLittleEndian(header + 8, m_Height);
    bool ok = file.Write(header, kHeaderSize) == kHeaderSize;
    if (ok && m_Size > 0)
        ok = file.Write(m_Bits.data(), static_cast<uint32>(m_Size)) == static_cast<uint32>(m_Size);
    // Close comes first in the expression so that it runs even after a failed write; a failing
    // close makes the whole write fail.
    return file.Close() && ok;
}

void CAlphaBitMask::SetBits(int32 width, int32 height, const std::vector<bool>& bits)
{
    Allocate(width, height);
    for (int32 y = 0; y < m_Height; ++y) {
        for (int32 x = 0; x < m_Width; ++x) {
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x);
            // Allocate has cleared the mask, so only set flags need writing. A list shorter than
            // width x height leaves the remaining pixels transparent.
            if (index < bits.size() && bits[index])
                SetBit(1, x, y);
        }
    }
}
