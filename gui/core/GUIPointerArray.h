#pragma once
// Windows of one widget class kept by their access ids: every access looks
// the name up again, so a missing window is the class's dummy and a window
// that is gone is never reached through a stale pointer.

#include "engine/base/ZQString.h"
#include "gui/core/GUIElementMap.h"

#include <string>
#include <string_view>
#include <vector>

template <class T>
class GUIPointerArray
{
public:
    GUIPointerArray() = default;
    virtual ~GUIPointerArray() = default;
    GUIPointerArray(const GUIPointerArray&) = default;
    GUIPointerArray& operator=(const GUIPointerArray&) = default;

    void Add(const char* accessId) { m_Names.emplace_back(accessId != nullptr ? accessId : ""); }
    // Replaces the whole list by a copy of the names.
    void SetElementNames(const std::vector<CZQString>& names)
    {
        m_Names.clear();
        m_Names.reserve(names.size());
        for (const CZQString& name : names)
            m_Names.emplace_back(name.GetString());
    }
    // A copy of the name; empty outside the array.
    CZQString GetElementName(size_t index) const { return CZQString(GetName(index).c_str()); }
    void Clear() { m_Names.clear(); }
    // The dialog the log names when an element is missing.
    void SetDialog(std::string_view dialog) { m_Dialog = dialog; }
    size_t GetCount() const { return m_Names.size(); }
    // The empty name outside the array.
    const std::string& GetName(size_t index) const
    {
        static const std::string kNone;
        return index < m_Names.size() ? m_Names[index] : kNone;
    }
    // The window of the name, or T's dummy; outside the array the name is
    // empty and so the dummy. Null only after the GUI core destroyed the dummies.
    T* operator[](size_t index) const
    {
        return GetGUIElementMap().GetElementOrDummy<T>(GetElementName(index), index < m_Names.size() ? m_Dialog : std::string_view {});
    }

private:
    std::vector<std::string> m_Names;
    std::string_view m_Dialog;
};
