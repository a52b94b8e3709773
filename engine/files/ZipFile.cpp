/*
 * Converts a file's whole content between its stored form and plain bytes. Loading runs the base
 * hook, checks and cuts off the signature trailer, then unpacks; storing goes the other way round:
 * pack, append the trailer, then the base hook. The trailer therefore sits behind the packed bytes
 * and has to go before they are inflated.
 */
#include "engine/files/ZipFile.h"

#include "engine/files/CryptUtils.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"

#include <algorithm>
#include <cstring>

namespace
{

const BYTE s_ZipMagic[4] = {'Z', 'Z', 'Z', 'Z'};
constexpr size_t ZIP_HEADER_SIZE = 8;

} // namespace

void CZipFile::SetCompressionLevel(int32 level) { m_Level = std::clamp(level, 0, 9); }

bool CZipFile::WantsWholeContent(uint32 flags) const
{
    (void)flags;
    // Whatever the flags, the trailer at the end and the one-call inflate need the complete image.
    return true;
}

bool CZipFile::Unpack(std::vector<BYTE>& data)
{
    if (data.size() < 4 || std::memcmp(data.data(), s_ZipMagic, 4) != 0)
        return true;
    if (data.size() < ZIP_HEADER_SIZE)
        return false;
    // Low byte first: the bytes 00 01 00 00 give 256.
    uint32 size = static_cast<uint32>(data[4]) | (static_cast<uint32>(data[5]) << 8) |
                  (static_cast<uint32>(data[6]) << 16) | (static_cast<uint32>(data[7]) << 24);
    uint64 stream = data.size() - ZIP_HEADER_SIZE;
    // Limits the claimed size by the stream's length before inflating, so a damaged header can not
    // demand a huge buffer.
    if (static_cast<uint64>(size) > stream * RESARCHIVE_MAX_INFLATE_RATIO + 64)
        return false;
    std::vector<BYTE> out;
    if (!ZlibUncompress(data.data() + ZIP_HEADER_SIZE, static_cast<size_t>(stream), size, out))
        return false;
    // Swapped only after success; a failed unpack leaves the caller's bytes as they were.
    data.swap(out);
    return true;
}

bool CZipFile::Pack(std::vector<BYTE>& data, int32 level)
{
    // Refused before the size is narrowed to the header's 32 bits.
    if (data.size() > RESARCHIVE_MAX_MEMBER_SIZE)
        return false;
    std::vector<BYTE> stream;
    uint32 size = static_cast<uint32>(data.size());
    if (!ZlibCompress(data.data(), size, level, stream))
        return false;
    std::vector<BYTE> out(s_ZipMagic, s_ZipMagic + 4);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(size >> (8 * i)));
    out.insert(out.end(), stream.begin(), stream.end());
    data.swap(out);
    return true;
}

bool CZipFile::OnContentLoaded(std::vector<BYTE>& data)
{
    if (!CEngineFile::OnContentLoaded(data))
        return false;
    size_t content = data.size();
    ECryptTrailer trailer = CCryptUtils::CheckTrailer(data.data(), data.size(), content);
    if ((GetFlags() & RESFILE_VERIFY) && !g_bLooseDataFlag && trailer != ECryptTrailer::Valid)
        return false;
    if (trailer == ECryptTrailer::Valid)
        data.resize(content);
    return Unpack(data);
}

bool CZipFile::OnContentStoring(std::vector<BYTE>& data)
{
    if ((GetFlags() & ENGINEFILE_COMPRESS) && !Pack(data, m_Level))
        return false;
    if ((GetFlags() & RESFILE_SIGN) && !g_bLooseDataFlag && !CCryptUtils::AppendTrailer(data))
        return false;
    return CEngineFile::OnContentStoring(data);
}
