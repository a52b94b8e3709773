#pragma once
// What both effect runtimes (the Direct3D 9 and the Direct3D 10 front) need
// of a compiled effect before they build on it: the checks the blob reader
// leaves to them and the sizes of values.

#include "platform/fx/EffectBlob.h"

#include <cstdint>
#include <string>

namespace fx {

// Far above any effect of the game; keeps a damaged blob from asking for
// gigabytes of parameter storage.
constexpr uint64_t kMaxParameterBytes = 1u << 20;
// The sampler stages (texture units) a sampler may name.
constexpr uint32_t kSamplerStages = 16;

// Bytes of a value of the type (four a component, structures their members'
// sum, times the elements), at most kMaxParameterBytes + 1; 0 for objects.
uint64_t ValueBytes(const Effect& effect, const TypeDesc& type);
// Texture parameters: objects that are no structure.
bool IsTextureType(const TypeDesc& type);
// "POSITION", "TEXCOORD", ... as vertex inputs name them.
const char* SemanticName(Semantic semantic);

// The meaning of the blob's indices: sizes, types, samplers, stages, members
// and states in range; false with the reason.
bool CheckEffect(const Effect& effect, std::string& reason);

} // namespace fx
