/*
 * Keeps the tag, value and point registries that a game-side tag expander fills and reads. The
 * point lists are owned here through raw pointers, so destructor and reset share one routine that
 * deletes them before the maps are emptied.
 */
#include "gui/text/TextEngineInterface.h"

CTextEngineInterface::~CTextEngineInterface()
{
    ResetBase();
}

void CTextEngineInterface::ResetBase()
{
    for (auto& [name, points] : m_Points)
        delete points;
    m_Points.clear();
    m_Values.clear();
    m_Tags.clear();
}

void CTextEngineInterface::Reset()
{
    ResetBase();
}

void CTextEngineInterface::AddPoint(const std::string& name, int32 x, int32 y)
{
    auto*& points = m_Points[name];
    if (points == nullptr)
        points = new std::list<std::pair<int32, int32>>;
    points->emplace_back(x, y);
}

// "[GUIDNAME 123]" looks up "GUIDNAME" and leaves "123]", closing bracket included.
int32 CTextEngineInterface::ParseTagName(std::string& text) const
{
    const size_t end = text.find_first_of("] ;");
    if (end == std::string::npos || end == 0)
        return -1;
    const std::string name = text.substr(1, end - 1);
    text = text.substr(end + 1);
    const auto found = m_Tags.find(name);
    return found != m_Tags.end() ? found->second : -1;
}
