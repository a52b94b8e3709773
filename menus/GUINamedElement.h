#pragma once
// One bound name of a menu's binding base: the window registered under it
// when it is a T, else T's dummy; every access looks the name up again. And
// the fill of a numbered family's names.

#include "engine/base/ZQString.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIPointerArray.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <string_view>
#include <vector>

template <class T>
class GUINamedElement
{
public:
    // The dialog, when named, is the one the log names if the element is missing.
    explicit GUINamedElement(const char* accessId, std::string_view dialog = {}) : m_Name(accessId), m_Dialog(dialog)
    {
    }
    T* Get() const { return GetGUIElementMap().GetElementOrDummy<T>(m_Name, m_Dialog); }
    T* operator->() const { return Get(); }
    const CZQString& GetName() const { return m_Name; }

private:
    CZQString m_Name;
    std::string_view m_Dialog;
};

// The names stem + first to stem + last, in that order.
template <class T>
void FillGUIFamily(GUIPointerArray<T>& family, const char* stem, int32 first, int32 last, std::string_view dialog = {})
{
    family.SetDialog(dialog);
    std::vector<CZQString> names;
    for (int32 number = first; number <= last; ++number)
        names.emplace_back((std::string(stem) + std::to_string(number)).c_str());
    family.SetElementNames(names);
}
