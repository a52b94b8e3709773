#include "render/resources/ShaderInclude.h"

#include <cctype>

std::string CShaderInclude::Key(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

int32 CShaderInclude::AddInclude(const std::string& path, std::vector<uint8> buffer)
{
    return m_Files.emplace(Key(path), std::move(buffer)).second ? 1 : 0;
}

void CShaderInclude::RemoveInclude(const std::string& path)
{
    m_Files.erase(Key(path));
}

const std::vector<uint8>* CShaderInclude::FindInclude(const std::string& path) const
{
    auto it = m_Files.find(Key(path));
    return it == m_Files.end() ? nullptr : &it->second;
}
