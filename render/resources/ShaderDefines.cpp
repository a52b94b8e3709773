/*
 * Keeps sets of preprocessor defines, mirrors them into the macro arrays an effect compiler reads,
 * and turns define lists into text keys and back. Adding or removing a define ends in the virtual
 * Rebuild, which in the two versioned sets refills an array of pointers into the strings of
 * m_Defines. The free functions work on plain lists: the key builders write them as text, and
 * ParseCacheKey followed by ParseDefines recovers them from a cache key.
 */
#include "render/resources/ShaderDefines.h"

#include <algorithm>
#include <cstring>

namespace
{
// strcmp compares as unsigned bytes, a prefix first.
bool DefineLess(const SShaderDefine& a, const SShaderDefine& b)
{
    const int order = std::strcmp(a.m_Name.GetString(), b.m_Name.GetString());
    if (order != 0)
        return order < 0;
    return std::strcmp(a.m_Value.GetString(), b.m_Value.GetString()) < 0;
}

// The macros borrow the strings of defines instead of copying them, so the array is valid until
// that list next changes or is destroyed. The extra entry is the null terminator: two defines give
// three entries, and an empty list still gives one.
template <class TMacro>
void FillMacros(const ShaderDefineList& defines, std::vector<TMacro>& macros)
{
    macros.resize(defines.size() + 1);
    for (size_t i = 0; i < defines.size(); ++i) {
        macros[i].Name = defines[i].m_Name.GetString();
        macros[i].Definition = defines[i].m_Value.GetString();
    }
    macros[defines.size()].Name = nullptr;
    macros[defines.size()].Definition = nullptr;
}

// A null list adds nothing, like an empty one. The "=" is written for an empty value too, so A
// without a value followed by B=2 gives "A=;B=2".
void AppendDefineText(const ShaderDefineList* defines, CZQString& out)
{
    if (!defines)
        return;
    for (size_t i = 0; i < defines->size(); ++i) {
        if (i > 0)
            out += ";";
        out += (*defines)[i].m_Name;
        out += "=";
        out += (*defines)[i].m_Value;
    }
}

// The file name without folder and extension.
CZQString EffectName(const char* effectPath)
{
    const char* start = effectPath ? effectPath : "";
    for (const char* c = start; *c; ++c) {
        if (*c == '/' || *c == '\\')
            start = c + 1;
    }
    // Searched from the last separator on, so a dot in a folder name does not count.
    // "fx\water.old.fx" gives "water.old".
    const char* dot = std::strrchr(start, '.');
    CZQString name(start);
    return dot ? name.Left(static_cast<int32>(dot - start)) : name;
}
} // namespace

int32 CShaderDefines::Rebuild()
{
    ReleaseNative();
    return 1;
}

int32 CShaderDefines::AddDefine(const char* name, const char* value)
{
    if (HasDefine(name))
        return 0;
    m_Defines.push_back(SShaderDefine {CZQString(name), CZQString(value)});
    // The sorted order makes the cache key text independent of the order in which the defines were
    // added.
    std::sort(m_Defines.begin(), m_Defines.end(), DefineLess);
    Rebuild();
    return 1;
}

int32 CShaderDefines::RemoveDefine(const char* name)
{
    const CZQString wanted(name);
    for (auto it = m_Defines.begin(); it != m_Defines.end(); ++it) {
        if (it->m_Name == wanted) {
            m_Defines.erase(it);
            Rebuild();
            return 1;
        }
    }
    return 0;
}

int32 CShaderDefines::HasDefine(const char* name) const
{
    const CZQString wanted(name);
    for (const SShaderDefine& define : m_Defines) {
        if (define.m_Name == wanted)
            return 1;
    }
    return 0;
}

int32 CShaderDefines9::Rebuild()
{
    ReleaseNative();
    FillMacros(m_Defines, m_Macros);
    return 1;
}

int32 CShaderDefines9::ReleaseNative()
{
    m_Macros.clear();
    return 1;
}

int32 CShaderDefines10::Rebuild()
{
    ReleaseNative();
    FillMacros(m_Defines, m_Macros);
    return 1;
}

int32 CShaderDefines10::ReleaseNative()
{
    m_Macros.clear();
    return 1;
}

bool EqualDefines(const ShaderDefineList& a, const ShaderDefineList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].m_Name == b[i].m_Name) || !(a[i].m_Value == b[i].m_Value))
            return false;
    }
    return true;
}

bool DifferentDefines(const ShaderDefineList& a, const ShaderDefineList& b)
{
    return !EqualDefines(a, b);
}

void BuildShaderKey(const ShaderDefineList* defines, CZQString& out, const char* effectPath)
{
    out = EffectName(effectPath);
    out += "|";
    AppendDefineText(defines, out);
}

void BuildCacheKey(CZQString& out, const char* effectPath, const CShaderDefines& global,
                   const ShaderDefineList* defines)
{
    out = EffectName(effectPath);
    out += "|";
    AppendDefineText(&global.GetDefines(), out);
    out += "|";
    AppendDefineText(defines, out);
}

bool ParseCacheKey(const char* key, CZQString& effectPath, CZQString& globalText, CZQString& localText)
{
    // Empty parts count: "water||B" has no device defines and the shader's B.
    std::vector<CZQString> parts(1);
    for (const char* c = key ? key : ""; *c; ++c) {
        if (*c == '|')
            parts.emplace_back();
        else
            parts.back() += CZQString(c, 1);
    }
    // An empty key still has one empty part, so the name test refuses it, as it does "|A=1". The
    // outputs are untouched on failure.
    if (parts[0].IsEmpty() || parts.size() > 3)
        return false;
    // The key holds no folder, so the path is rebuilt under this fixed one.
    effectPath = "data\\system\\shaders\\fx\\";
    effectPath += parts[0];
    effectPath += ".fx";
    globalText = parts.size() >= 2 ? parts[1] : CZQString();
    localText = parts.size() == 3 ? parts[2] : CZQString();
    return true;
}

bool ParseDefines(const char* text, ShaderDefineList& out)
{
    out.clear();
    std::vector<CZQString> items;
    CZQString(text).Split(";", items);
    for (const CZQString& item : items) {
        std::vector<CZQString> parts;
        item.Split("=", parts);
        // "A" becomes a define with an empty value, while "A=1=2" has three parts and ends the
        // parse.
        if (parts.size() == 1)
            out.push_back(SShaderDefine {parts[0], CZQString()});
        else if (parts.size() == 2)
            out.push_back(SShaderDefine {parts[0], parts[1]});
        else
            return false;
    }
    return true;
}
