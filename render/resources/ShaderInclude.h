#pragma once
// The device's include handler: the effect include files by lower-case file
// name, handed to the effect compiler.
//
// TODO: least form (GPU resources): the store by file name; the compiler's
// include interfaces of both back ends are missing.

#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"

#include <map>
#include <string>
#include <vector>

class CShaderInclude : public CResource
{
public:
    virtual int32 Prepare() { return 1; }
    virtual void RemoveAll() { m_Files.clear(); }
    // 0 when a file of that name is present.
    int32 AddInclude(const std::string& path, std::vector<uint8> buffer);
    void RemoveInclude(const std::string& path);
    const std::vector<uint8>* FindInclude(const std::string& path) const;

private:
    static std::string Key(const std::string& path);
    std::map<std::string, std::vector<uint8>> m_Files;
};
