/*
 * Holds include files in memory and serves them to the effect compiler through two callback forms,
 * one per interface version. Storing and lookup both go through Key, so an include directive finds
 * its file whatever folder or letter case it is written with.
 */
#include "render/resources/ShaderInclude.h"

#include <cstring>

CZQString CShaderInclude::Key(const char* path)
{
    const char* name = path ? path : "";
    for (const char* c = name; *c; ++c) {
        if (*c == '\\' || *c == '/')
            name = c + 1;
    }
    CZQString key(name);
    key.MakeLower();
    return key;
}

int32 CShaderInclude::Clear()
{
    m_Files.clear();
    return 1;
}

int32 CShaderInclude::Add(const char* path, std::vector<uint8> bytes)
{
    return m_Files.emplace(Key(path), std::move(bytes)).second ? 1 : 0;
}

int32 CShaderInclude::Remove(const char* path)
{
    return m_Files.erase(Key(path)) ? 1 : 0;
}

const std::vector<uint8>* CShaderInclude::Find(const char* name) const
{
    auto it = m_Files.find(Key(name));
    return it == m_Files.end() ? nullptr : &it->second;
}

HRESULT CShaderInclude9::Open(D3DXINCLUDE_TYPE type, LPCSTR name, LPCVOID parentData, LPCVOID* data, UINT* bytes)
{
    (void)type;
    (void)parentData;
    // The pointer handed out leads straight into the stored vector, so the entry must not be
    // removed or cleared while a compile still reads it.
    const std::vector<uint8>* file = Find(name);
    if (!file || !data || !bytes)
        return E_FAIL;
    *data = file->data();
    *bytes = static_cast<UINT>(file->size());
    return S_OK;
}

HRESULT CShaderInclude9::Close(LPCVOID data)
{
    (void)data;
    // Open allocated nothing, so there is nothing to free.
    return S_OK;
}

HRESULT CShaderInclude10::Open(D3D10_INCLUDE_TYPE type, LPCSTR name, LPCVOID parentData, LPCVOID* data, UINT* bytes)
{
    (void)type;
    (void)parentData;
    const std::vector<uint8>* file = Find(name);
    if (file && data && bytes) {
        *data = file->data();
        *bytes = static_cast<UINT>(file->size());
    }
    return S_OK;
}

HRESULT CShaderInclude10::Close(LPCVOID data)
{
    (void)data;
    return S_OK;
}
