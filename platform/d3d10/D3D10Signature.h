#pragma once
// A pass's input signature: the vertex program's inputs as bytes, so equal
// input lists give equal bytes and input layouts can be shared by them.
//
// Layout, little-endian: "QSIG", uint32 count, then per input uint32 name
// length, the name's bytes (the semantic, e.g. "TEXCOORD"), uint32 semantic
// index, uint32 components. The input's attribute location is its place.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

namespace D3D10Front
{

struct SSignatureInput
{
    std::string m_Semantic;
    uint32 m_Index = 0;
    uint32 m_Components = 4;
    bool operator==(const SSignatureInput&) const = default;
};

std::vector<uint8> WriteInputSignature(const std::vector<SSignatureInput>& inputs);
// False for bytes that are no complete signature; never reads past the end.
bool ReadInputSignature(const void* data, size_t size, std::vector<SSignatureInput>& inputs);

} // namespace D3D10Front
