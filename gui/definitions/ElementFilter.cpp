#include "gui/definitions/ElementFilter.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"

#include <atomic>
#include <fstream>

namespace
{
std::atomic<bool> g_FilterOn{false};

bool Contains(const CElementFilter::NameSet& set, const char* name)
{
    return name != nullptr && set.count(name) != 0;
}
} // namespace

CElementFilter& CElementFilter::GetInstance()
{
    static CElementFilter filter;
    return filter;
}

void CElementFilter::SetEnabled(bool on) { g_FilterOn.store(on); }

bool CElementFilter::IsEnabled() { return g_FilterOn.load(); }

bool CElementFilter::IsFiltered(const char* name) const { return Contains(m_Hidden, name); }

bool CElementFilter::IsDisabledElement(const char* name) const { return Contains(m_Disabled, name); }

void CElementFilter::Apply(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return;
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr)
        return;
    if (IsFiltered(name)) {
        window->SetVisible(false);
        return;
    }
    if (!IsDisabledElement(name))
        return;
    window->SetEnabled(false);
    window->SetToolTip(kDisabledToolTipText, window->GetToolTipSetting().m_Alignment,
                       window->GetToolTipSetting().m_ReferenceAccessID);
    // TODO: a disabled button also keeps the tool tip 3110001 (value 400) for
    // its states 0, 1 and 2 once the button with its state tool tips is built
    // (issue "GUI definition files, templates and the widgets of every dialog").
}

void CElementFilter::LoadNames(const char* path, NameSet& set)
{
    set.clear();
    std::ifstream file(path != nullptr ? path : "", std::ios::binary);
    std::string line;
    while (file && std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            set.insert(line);
    }
}
