#include "menus/hud/PageLayouts.h"

#include <map>
#include <string>

namespace
{
std::map<std::string, SPageLayout>& Layouts()
{
    static std::map<std::string, SPageLayout> layouts;
    return layouts;
}
} // namespace

int32 SPageLayout::GetPageCount() const
{
    if (m_PageSize <= 0 || m_ItemCount <= 0)
        return 1;
    return (m_ItemCount + m_PageSize - 1) / m_PageSize;
}

SPageLayout* FindPageLayout(const char* name)
{
    auto found = Layouts().find(name ? name : "");
    return found != Layouts().end() ? &found->second : nullptr;
}

SPageLayout* SetupPageLayout(const char* name, const char* category, const char* buttonLayout, const char* extra,
                             int32 pageSize)
{
    SPageLayout layout;
    layout.m_Name = name ? name : "";
    layout.m_Category = category ? category : "";
    layout.m_ButtonLayout = buttonLayout ? buttonLayout : "";
    layout.m_Extra = extra ? extra : "";
    layout.m_PageSize = pageSize;
    SPageLayout& stored = Layouts()[name ? name : ""];
    stored = layout;
    return &stored;
}

void RemovePageLayout(const char* name) { Layouts().erase(name ? name : ""); }

bool MovePageLayout(const char* name, int32 step)
{
    SPageLayout* layout = FindPageLayout(name);
    if (!layout)
        return false;
    const int64 target = static_cast<int64>(layout->m_CurrentPage) + step;
    if (target < 0 || target >= layout->GetPageCount())
        return false;
    layout->m_CurrentPage = static_cast<int32>(target);
    return true;
}

void ClearPageLayouts() { Layouts().clear(); }
