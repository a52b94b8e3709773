/*
 * Tells whether a window name is listed as hidden or disabled, and applies that to the live
 * window, which Apply finds in the element map by the same name. Hidden wins over disabled. Apply
 * does not look at the process-wide switch, so a caller that wants it respected asks IsEnabled
 * first.
 */
#include "gui/definitions/ElementFilter.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"

#include <atomic>
#include <fstream>

namespace
{
std::atomic<bool> g_FilterOn{false};

bool Contains(const CElementFilter::NameSet& set, const char* name)
{
    // The null test comes first because the lookup makes a std::string from the name, which must
    // not be done with null.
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
    // The new text goes in with the alignment and reference the window's tip already has.
    window->SetToolTip(kDisabledToolTipText, window->GetToolTipSetting().m_Alignment,
                       window->GetToolTipSetting().m_ReferenceAccessID);
    // A button would put its own state tips back on the next state change.
    if (window->GetWidgetType() == CGUIWndButton::kWidgetType) {
        auto* button = static_cast<CGUIWndButton*>(window);
        for (int32 state = 0; state < 3; ++state)
            button->StoreStateToolTip(kDisabledButtonToolTipText, state, kDisabledButtonToolTipValue);
    }
}

void CElementFilter::LoadNames(const char* path, NameSet& set)
{
    set.clear();
    std::ifstream file(path != nullptr ? path : "", std::ios::binary);
    std::string line;
    while (file && std::getline(file, line)) {
        // Binary mode keeps the carriage return of a CRLF file; left in, "NAME\r" would not match
        // "NAME".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            set.insert(line);
    }
}
