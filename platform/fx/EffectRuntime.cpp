#include "platform/fx/EffectRuntime.h"

#include "platform/fx/EffectStates.h"

#include <algorithm>

namespace fx {

uint64_t ValueBytes(const Effect& effect, const TypeDesc& type)
{
    const uint64_t elements = std::max<uint32_t>(type.elements, 1);
    if (type.cls == ParamClass::Object) return 0;
    if (type.cls == ParamClass::Struct) {
        uint64_t bytes = 0;
        for (const Member& member : effect.structures[type.structure].members) bytes += ValueBytes(effect, member.type);
        return std::min<uint64_t>(bytes * elements, kMaxParameterBytes + 1);
    }
    return std::min<uint64_t>(4ull * type.rows * type.columns * elements, kMaxParameterBytes + 1);
}

bool IsTextureType(const TypeDesc& type)
{
    return type.cls == ParamClass::Object && type.type != BaseType::Struct;
}

const char* SemanticName(Semantic semantic)
{
    static const char* const names[] = {"POSITION", "NORMAL",   "TEXCOORD",    "COLOR",
                                        "TANGENT",  "BINORMAL", "BLENDWEIGHT", "BLENDINDICES"};
    return names[uint32_t(semantic)];
}

bool CheckEffect(const Effect& effect, std::string& reason)
{
    for (const Parameter& parameter : effect.parameters) {
        if (ValueBytes(effect, parameter.type) > kMaxParameterBytes) {
            reason = "parameter \"" + parameter.name + "\" is too large";
            return false;
        }
        if (parameter.type.cls != ParamClass::Object && parameter.type.cls != ParamClass::Struct &&
            (parameter.type.rows < 1 || parameter.type.rows > 4 || parameter.type.columns < 1 ||
             parameter.type.columns > 4)) {
            reason = "parameter \"" + parameter.name + "\" has a damaged type";
            return false;
        }
    }
    for (const Sampler& sampler : effect.samplers) {
        if (sampler.stage >= kSamplerStages ||
            (sampler.texture != kNone && !IsTextureType(effect.parameters[sampler.texture].type))) {
            reason = "sampler \"" + sampler.name + "\" is damaged";
            return false;
        }
        for (const StateValue& state : sampler.states) {
            if (state.state >= uint32_t(SamplerStateCount())) {
                reason = "sampler \"" + sampler.name + "\" has an unknown state";
                return false;
            }
        }
    }
    for (const Technique& technique : effect.techniques) {
        for (const Pass& pass : technique.passes) {
            const std::string where = "pass \"" + technique.name + "." + pass.name + "\"";
            for (uint32_t stage = 0; stage < kStageCount; ++stage) {
                const uint32_t shader = pass.shaders[stage];
                if (shader != kNone && effect.shaders[shader].stage != Stage(stage)) {
                    reason = where + " names a shader of another stage";
                    return false;
                }
                for (const auto& [parameter, member] : pass.used[stage].members) {
                    const TypeDesc& type = effect.parameters[parameter].type;
                    if (type.cls != ParamClass::Struct || member >= effect.structures[type.structure].members.size()) {
                        reason = where + " references a member that does not exist";
                        return false;
                    }
                }
            }
            if (pass.shaders[uint32_t(Stage::Vertex)] == kNone || pass.shaders[uint32_t(Stage::Pixel)] == kNone) {
                reason = where + " lacks a vertex or pixel shader";
                return false;
            }
            for (const StateValue& state : pass.states) {
                if (state.state >= uint32_t(RenderStateCount())) {
                    reason = where + " has an unknown state";
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace fx
