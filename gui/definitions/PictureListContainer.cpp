/*
 * Parses a list file into a map from number to file name, then turns entries into renderer
 * textures on request. Loading the list leaves the renderer alone; GetPicture asks it for the
 * texture and keeps the handle in the entry, where later calls find it. The destructor gives the
 * handles back, so a handle must not outlive its container.
 */
#include "gui/definitions/PictureListContainer.h"

#include "engine/base/ZQString.h"
#include "engine/files/EngineFile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace
{
constexpr uint32 kReadRaw = 0x8003;

// The number at the start of the text as "%d" reads it; false when there is none.
bool ParseNumber(const std::string& text, int32& number)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    // strtol leaves end at start when it finds no digits. The int32 limits matter where long has
    // 64 bits: 3000000000 raises no ERANGE there but would not survive the cast.
    if (end == start || errno == ERANGE || value < std::numeric_limits<int32>::min() ||
        value > std::numeric_limits<int32>::max())
        return false;
    number = static_cast<int32>(value);
    return true;
}
} // namespace

CPictureListContainer::~CPictureListContainer()
{
    GUIRenderer* renderer = GetGUIRenderer();
    for (auto& [number, entry] : m_Pictures) {
        if (entry.m_Texture != 0 && renderer != nullptr)
            renderer->ReleaseTexture(entry.m_Texture);
        entry.m_Texture = 0;
    }
    m_Pictures.clear();
}

bool CPictureListContainer::Load()
{
    return Load(m_Name.c_str());
}

// Adds to the map without clearing it, so a second load keeps the earlier entries and their
// textures.
bool CPictureListContainer::Load(const char* listFileName)
{
    CEngineFile file;
    if (listFileName == nullptr || !file.OpenA(listFileName, kReadRaw))
        return false;
    CZQString line;
    while (file.ReadLine(line)) {
        const std::string text = line.GetString();
        const size_t first = text.find('=');
        if (first == std::string::npos)
            continue;
        int32 number = 0;
        // Text that holds no number names no picture.
        if (!ParseNumber(text.substr(0, first), number) || m_Pictures.count(number) != 0)
            continue;
        const size_t second = text.find('=', first + 1);
        if (second == std::string::npos)
            continue;
        // The entry is made only now, so a malformed line does not block a later good one for its
        // number. "7=x=a=b" gives picture 7 the name "a=b", since further "=" stay in the name.
        m_Pictures[number].m_FileName = text.substr(second + 1);
    }
    file.Close();
    return true;
}

uint32 CPictureListContainer::GetPicture(int32 number)
{
    const auto found = m_Pictures.find(number);
    if (found == m_Pictures.end())
        return 0;
    SEntry& entry = found->second;
    if (entry.m_Texture == 0) {
        GUIRenderer* renderer = GetGUIRenderer();
        entry.m_Texture = renderer != nullptr ? renderer->LoadTexture(entry.m_FileName.c_str()) : 0;
    }
    return entry.m_Texture;
}

uint32 CPictureListContainer::GetPictureOrPlaceholder(int32 number, const SGUIRectF& rect, uint32 colour)
{
    if (const uint32 texture = GetPicture(number))
        return texture;
    if (GUIRenderer* renderer = GetGUIRenderer())
        renderer->DrawRect(rect, 0, colour, SGUIRectF{0.0f, 0.0f, 1.0f, 1.0f}, 0, 256);
    return 0;
}

std::string CPictureListContainer::GetFileName(int32 number) const
{
    const auto found = m_Pictures.find(number);
    return found != m_Pictures.end() ? found->second.m_FileName : std::string();
}
