#pragma once
// The device's include store: the include, modifier and state files by
// lower-case bare file name, from which the effect compiler resolves its
// include directives. The ninth interface version's form is also the
// compiler's include interface.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/fx/D3DXEffectCompiler.h"
#include "render/device/Resource.h"

#include <map>
#include <string>
#include <vector>

class CShaderInclude : public CResource
{
public:
    // The shader manager stops filling the store unless this answers 1.
    virtual int32 Prepare() { return 1; }
    // Frees every entry; answers 1.
    virtual int32 Clear();

    // 0, and nothing changes, when a file of that name is there (the caller
    // removes it first on a reload).
    int32 Add(const char* path, std::vector<uint8> bytes);
    // 0 when absent.
    int32 Remove(const char* path);
    // The stored bytes of a name (its folder ignored); null when absent.
    const std::vector<uint8>* Find(const char* name) const;
    size_t GetCount() const { return m_Files.size(); }

    // The key of a path: the part after the last "\" or "/", lowered as the
    // engine's strings lower (ASCII and the Latin-1 letters A, O, U umlaut).
    static CZQString Key(const char* path);

private:
    std::map<CZQString, std::vector<uint8>> m_Files;
};

class CShaderInclude9 : public CShaderInclude, public ID3DXInclude
{
public:
    // Hands out the store's bytes. An absent name fails (E_FAIL), so the
    // compile fails instead of going on without the file.
    HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR name, LPCVOID parentData, LPCVOID* data, UINT* bytes) override;
    // The store keeps the bytes.
    HRESULT Close(LPCVOID data) override;
};

// The tenth interface version's form. Every open answers S_OK, as the
// compiler of that version expects; the outputs are written only for a
// stored name.
class CShaderInclude10 : public CShaderInclude, public ID3D10Include
{
public:
    HRESULT Open(D3D10_INCLUDE_TYPE type, LPCSTR name, LPCVOID parentData, LPCVOID* data, UINT* bytes) override;
    HRESULT Close(LPCVOID data) override;
};
