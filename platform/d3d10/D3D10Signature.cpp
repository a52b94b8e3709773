/*
 * Turns a list of vertex inputs into a compact byte signature and back. WriteInputSignature
 * appends only the fields' own bytes, without padding, so the result depends on nothing but the
 * list. ReadInputSignature walks the same fields and checks each length and count before using it,
 * so a change of layout must be made in both.
 */
#include "platform/d3d10/D3D10Signature.h"

#include <cstring>

namespace D3D10Front
{

namespace
{

constexpr char kMagic[4] = {'Q', 'S', 'I', 'G'};
// More than any vertex program takes; bounds what damaged bytes may ask for.
constexpr uint32 kMaxInputs = 64;
constexpr uint32 kMaxName = 64;

void Put(std::vector<uint8>& out, uint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8(value >> shift));
}

bool Get(const uint8*& at, const uint8* end, uint32& value)
{
    if (end - at < 4)
        return false;
    value = uint32(at[0]) | uint32(at[1]) << 8 | uint32(at[2]) << 16 | uint32(at[3]) << 24;
    at += 4;
    return true;
}

} // namespace

std::vector<uint8> WriteInputSignature(const std::vector<SSignatureInput>& inputs)
{
    std::vector<uint8> out(kMagic, kMagic + 4);
    Put(out, uint32(inputs.size()));
    for (const SSignatureInput& input : inputs) {
        Put(out, uint32(input.m_Semantic.size()));
        out.insert(out.end(), input.m_Semantic.begin(), input.m_Semantic.end());
        Put(out, input.m_Index);
        Put(out, input.m_Components);
    }
    return out;
}

// The list is emptied first, but a failure part way leaves the inputs read so far, so use it only
// after true.
bool ReadInputSignature(const void* data, size_t size, std::vector<SSignatureInput>& inputs)
{
    inputs.clear();
    if (!data || size < 8 || std::memcmp(data, kMagic, 4) != 0)
        return false;
    const uint8* at = static_cast<const uint8*>(data) + 4;
    const uint8* end = static_cast<const uint8*>(data) + size;
    uint32 count = 0;
    if (!Get(at, end, count) || count > kMaxInputs)
        return false;
    for (uint32 i = 0; i < count; ++i) {
        SSignatureInput input;
        uint32 length = 0;
        // Both limits are tested before the copy; the second keeps a name from running beyond the
        // data.
        if (!Get(at, end, length) || length > kMaxName || uint32(end - at) < length)
            return false;
        input.m_Semantic.assign(reinterpret_cast<const char*>(at), length);
        at += length;
        if (!Get(at, end, input.m_Index) || !Get(at, end, input.m_Components) || input.m_Components < 1 ||
            input.m_Components > 4)
            return false;
        inputs.push_back(std::move(input));
    }
    // Bytes after the last input make the signature invalid.
    return at == end;
}

} // namespace D3D10Front
