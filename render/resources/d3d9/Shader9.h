#pragma once
// A shader on the ninth graphics interface version: an effect with its
// techniques, passes, one vertex declaration per technique and the bindings
// of its used parameters to the device's shared constants, sent only when a
// constant changed since the last send.

#include "platform/d3d9/D3DX9Effect.h"
#include "render/resources/Shader.h"

#include <utility>
#include <vector>

class CConstant;

class CShader9 : public CShader
{
public:
    struct Binding
    {
        CConstant* m_pConstant = nullptr;
        D3DXHANDLE m_Handle = nullptr;
        // The constant's change count at its last send.
        int32 m_SentChangeCount = 0;
    };
    struct Technique
    {
        D3DXHANDLE m_Handle = nullptr;
        IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;
        std::vector<Binding> m_Bindings;
        std::vector<D3DXHANDLE> m_Passes;
    };
    // (parameter index, member index) of a used parameter without constant.
    using Unbound = std::pair<uint32, uint32>;

    CShader9() = default;
    ~CShader9() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    int32 GetMemoryUsage() override;
    int32 CreateFromData(const char* name, const void* data, uint32 size) override;
    int32 Unload() override;
    int32 Release() override;
    int32 BeginTechnique(int32 index) override;
    void EndTechnique() override;
    int32 BeginPass(int32 index, int32 commit) override;
    void EndPass() override;
    int32 CommitConstants() override;
    int32 ResolveConstants() override;
    int32 GetPassCount(int32 technique) override;
    int32 CompileToCache(const char* cachePath, const void* source, uint32 size) override;
    CZQString GetVertexFormats() override;

    // The vertex-format text ("p3n3t2", "," for the next stream) as
    // elements ending with the end marker; a trailing single character is
    // ignored.
    static void BuildVertexElements(const char* text, std::vector<D3DVERTEXELEMENT9>& elements);
    // The creation flags: column-major packing, and large-address-aware only
    // for a 32-bit program marked so (never a 64-bit one).
    static DWORD GetCreationFlags();

    ID3DXEffect* GetEffect() const { return m_pEffect; }
    const std::vector<Technique>& GetTechniques() const { return m_Techniques; }
    const std::vector<std::vector<Unbound>>& GetUnbound() const { return m_Unbound; }

private:
    int32 CreateEffect(const void* data, uint32 size);
    int32 ReadTechniques();
    int32 BindParameters();
    int32 ReadPasses();
    int32 CreateDeclarations();
    // The technique's "VertexDecl" text, else its "format" text; null when neither.
    const char* GetVertexFormat(D3DXHANDLE technique) const;
    // The shared constant of a parameter (or structure member) by name.
    CConstant* FindConstant(D3DXHANDLE parameter) const;
    IDirect3DDevice9* GetNativeDevice() const;

    ID3DXEffect* m_pEffect = nullptr;
    std::vector<Technique> m_Techniques;
    std::vector<std::vector<Unbound>> m_Unbound;
};
