// libFuzzer target: a registry key file on arbitrary bytes. Every value
// named in the file is queried (size first, then the data); a write of
// another value rewrites the file, after which every one of them must read
// as before.

#include "FuzzSupport.h"

#include "platform/RegistryStore.h"
#include "platform/WideString.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

struct SRead
{
    LONG m_Result = 0;
    DWORD m_Type = 0;
    std::vector<BYTE> m_Data;
    bool operator==(const SRead& other) const
    {
        return m_Result == other.m_Result && m_Type == other.m_Type && m_Data == other.m_Data;
    }
};

SRead Query(HKEY key, const std::u16string& name)
{
    SRead read;
    DWORD size = 0;
    read.m_Result = RegQueryValueExW(key, name.c_str(), &read.m_Type, nullptr, &size);
    if (read.m_Result != ERROR_SUCCESS)
        return read;
    read.m_Data.resize(size);
    DWORD room = size;
    read.m_Result = RegQueryValueExW(key, name.c_str(), &read.m_Type, read.m_Data.data(), &room);
    if (read.m_Result != ERROR_SUCCESS || room != size)
        std::abort();
    return read;
}

// The name at the start of each line, with the file's escapes undone.
std::vector<std::u16string> NamesIn(const std::string& text)
{
    std::vector<std::u16string> names = {u"LANGUAGE", u"selectedProfile"};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] != '"')
            continue;
        std::string name;
        for (size_t i = 1; i < line.size() && line[i] != '"'; ++i) {
            char c = line[i];
            if (c == '\\' && i + 1 < line.size()) {
                c = line[++i];
                c = c == 'n' ? '\n' : c == 'r' ? '\r' : c;
            }
            name += c;
        }
        names.push_back(Utf8ToUtf16(name.c_str(), static_cast<ptrdiff_t>(name.size()), EUtfInvalid::Escape));
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzSupport::WriteInput("key.reg", data, size);
    HKEY key = OpenRegistryKeyFile(path, u"HKEY_CURRENT_USER\\Software\\Fuzz");
    if (key == nullptr)
        std::abort();
    const std::vector<std::u16string> names =
        NamesIn(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<SRead> before;
    for (const std::u16string& name : names)
        before.push_back(Query(key, name));
    const uint32 probe = 0x12345678;
    if (RegSetValueExW(key, u"\x01probe", REG_DWORD, reinterpret_cast<const BYTE*>(&probe), 4) != ERROR_SUCCESS)
        std::abort();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == u"\x01probe")
            continue;
        if (!(Query(key, names[i]) == before[i]))
            std::abort();
    }
    RegCloseKey(key);
    return 0;
}
