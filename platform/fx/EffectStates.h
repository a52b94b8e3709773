#pragma once
// The render and sampler state names of passes and sampler_state blocks and
// their value names, with the Direct3D 9 numbers the runtimes apply.

#include <cstdint>
#include <string>

namespace fx {

enum class StateKind
{
    Bool,
    Int,
    Float,
    Color,
    Blend,
    BlendOp,
    Compare,
    Cull,
    Fill,
    StencilOp,
    Filter,
    Address
};

struct StateInfo
{
    const char* name;
    StateKind kind;
};

// The state's id (its position in the list) or -1; names are case-insensitive.
int FindRenderState(const std::string& name);
int FindSamplerState(const std::string& name);
StateKind RenderStateKind(int id);
StateKind SamplerStateKind(int id);
const char* RenderStateName(int id);
// The lengths of the two lists: ids run from 0 to the count - 1.
int RenderStateCount();
int SamplerStateCount();
const char* SamplerStateName(int id);

// Parses one value of a state of that kind: a number, TRUE/FALSE or a value
// name; floats come back as their bits.
bool ParseStateValue(StateKind kind, const std::string& text, uint32_t& value);

} // namespace fx
