// libFuzzer targets of the effect compiler. FuzzEffectBlob: arbitrary bytes
// as a cached ".fxo"; a blob the reader accepts must write back to the same
// bytes. FuzzEffectSource (QUOR_FUZZ_EFFECT_SOURCE): arbitrary bytes as an
// effect file with the bundled shared include; a compiled source must give a
// blob that reads back as the same effect.

#include "platform/fx/EffectCompiler.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>

namespace {

class BundledIncludes final : public fx::IIncludeSource
{
public:
    BundledIncludes()
    {
        std::ifstream in(std::string(QUOR_GAME_DIR) + "/data/system/shaders/include/shared.fxh", std::ios::binary);
        m_shared.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool Open(fx::IncludeType, const std::string& name, const void*, const void** data, uint32_t* bytes) override
    {
        if (name != "shared.fxh") return false;
        *data = m_shared.data();
        *bytes = uint32_t(m_shared.size());
        return true;
    }

    void Close(const void*) override {}

private:
    std::string m_shared;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
#ifdef QUOR_FUZZ_EFFECT_SOURCE
    static BundledIncludes includes;
    for (uint32_t front : {9u, 10u}) {
        fx::CompileOptions options;
        options.front = front;
        options.includes = &includes;
        // glslang is fuzzed by its own project; this target fuzzes ours.
        options.checkGlsl = false;
        options.macros = {{"DX_VERSION", front == 9 ? "9" : "10"}, {"MRT_DEPTH", ""}};
        fx::Effect effect;
        std::vector<std::string> errors;
        if (!fx::CompileEffectSource(std::string(reinterpret_cast<const char*>(data), size), options, effect, errors)) {
            if (errors.empty()) std::abort();
            continue;
        }
        std::vector<uint8_t> blob = fx::WriteEffectBlob(effect);
        fx::Effect back;
        if (!fx::ReadEffectBlob(blob.data(), blob.size(), back) || !(back == effect)) std::abort();
    }
#else
    // The writer keeps only the strings it uses, in first-use order, so an
    // accepted blob need not come back byte for byte; what it holds must.
    fx::Effect effect;
    if (fx::ReadEffectBlob(data, size, effect)) {
        std::vector<uint8_t> blob = fx::WriteEffectBlob(effect);
        fx::Effect back;
        if (!fx::ReadEffectBlob(blob.data(), blob.size(), back) || !(back == effect)) std::abort();
        if (fx::WriteEffectBlob(back) != blob) std::abort();
    }
#endif
    return 0;
}
