// libFuzzer target of the Direct3D 10 front's readers of cached bytes: a
// shader reflection record and a pass's input signature. Whatever the bytes,
// reading never leaves them; a record that is accepted answers every entry it
// announces.

#include "platform/d3d10/D3D10Reflection.h"
#include "platform/d3d10/D3D10Signature.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exact-size copies so that a read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    ID3D10ShaderReflection* reflection = nullptr;
    if (SUCCEEDED(D3D10ReflectShader(bytes.data(), bytes.size(), &reflection))) {
        D3D10_SHADER_DESC desc{};
        if (FAILED(reflection->GetDesc(&desc)))
            std::abort();
        for (UINT b = 0; b < desc.ConstantBuffers; ++b) {
            D3D10_SHADER_BUFFER_DESC buffer{};
            ID3D10ShaderReflectionConstantBuffer* constants = reflection->GetConstantBufferByIndex(b);
            if (FAILED(constants->GetDesc(&buffer)))
                std::abort();
            for (UINT v = 0; v < buffer.Variables; ++v) {
                D3D10_SHADER_VARIABLE_DESC variable{};
                if (FAILED(constants->GetVariableByIndex(v)->GetDesc(&variable)))
                    std::abort();
            }
        }
        for (UINT r = 0; r < desc.BoundResources; ++r) {
            D3D10_SHADER_INPUT_BIND_DESC bind{};
            if (FAILED(reflection->GetResourceBindingDesc(r, &bind)))
                std::abort();
        }
        reflection->Release();
    }
    std::vector<D3D10Front::SSignatureInput> inputs;
    if (D3D10Front::ReadInputSignature(bytes.data(), bytes.size(), inputs) &&
        D3D10Front::WriteInputSignature(inputs) != bytes)
        std::abort();
    return 0;
}
