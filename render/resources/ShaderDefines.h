#pragma once
// Preprocessor define sets for the effect compiler. The device owns the global
// set every effect is compiled with; each back end keeps beside it the
// null-terminated macro array its compiler takes, rebuilt after every change.

#include "engine/base/ZQString.h"
#include "platform/fx/D3DXEffectCompiler.h"
#include "render/device/Resource.h"

#include <vector>

struct SShaderDefine
{
    CZQString m_Name;
    CZQString m_Value;
};

// A plain list of defines, in its producer's order.
using ShaderDefineList = std::vector<SShaderDefine>;

class CShaderDefines : public CResource
{
public:
    // Keeps the native array in step with the defines.
    virtual int32 Rebuild();
    virtual int32 ReleaseNative() { return 1; }

    // 0 when the name is there already (its value stays); else adds, sorts
    // by name then value as unsigned bytes, rebuilds and answers 1.
    int32 AddDefine(const char* name, const char* value);
    // 0 when no define has the name; else erases it, rebuilds and answers 1.
    int32 RemoveDefine(const char* name);
    // 1 when a define has exactly this name (case-sensitive).
    int32 HasDefine(const char* name) const;

    const ShaderDefineList& GetDefines() const { return m_Defines; }

protected:
    ShaderDefineList m_Defines;
};

// The ninth interface version's set: a D3DXMACRO array.
class CShaderDefines9 : public CShaderDefines
{
public:
    int32 Rebuild() override;
    int32 ReleaseNative() override;
    // Null before the first Rebuild.
    const D3DXMACRO* GetMacros() const { return m_Macros.empty() ? nullptr : m_Macros.data(); }

private:
    std::vector<D3DXMACRO> m_Macros;
};

// The tenth interface version's set: a D3D10_SHADER_MACRO array.
class CShaderDefines10 : public CShaderDefines
{
public:
    int32 Rebuild() override;
    int32 ReleaseNative() override;
    const D3D10_SHADER_MACRO* GetMacros() const { return m_Macros.empty() ? nullptr : m_Macros.data(); }

private:
    std::vector<D3D10_SHADER_MACRO> m_Macros;
};

// Same length and entry i equal in name and value for every i.
bool EqualDefines(const ShaderDefineList& a, const ShaderDefineList& b);
bool DifferentDefines(const ShaderDefineList& a, const ShaderDefineList& b);
// "name|A=1;B=2": the loaded shaders' key.
void BuildShaderKey(const ShaderDefineList* defines, CZQString& out, const char* effectPath);
// "name|global defines|local defines": the compiled-shader cache's entry key.
void BuildCacheKey(CZQString& out, const char* effectPath, const CShaderDefines& global,
                   const ShaderDefineList* defines);
// false unless the key has one to three parts.
bool ParseCacheKey(const char* key, CZQString& effectPath, CZQString& globalText, CZQString& localText);
// false at the first item of more than two parts; the entries before it stay.
bool ParseDefines(const char* text, ShaderDefineList& out);
