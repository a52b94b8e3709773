#pragma once
// Rows of one record type made from GUI templates and kept in a box layout
// found by name. The list grows and shrinks only at its end, so rows that
// stay keep their windows. A record type provides Create() (it builds the
// row's windows) and GetRoot() (the row's root window, its first member).

#include "engine/base/ZQString.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndBoxLayout.h"

#include <utility>
#include <vector>

template <class Record>
class GUISlotList
{
public:
    explicit GUISlotList(const char* boxLayout) : m_BoxLayout(boxLayout) {}
    // The rows leave the GUI tree with the list.
    ~GUISlotList() { Resize(0); }
    GUISlotList(const GUISlotList&) = delete;
    GUISlotList& operator=(const GUISlotList&) = delete;

    void Resize(size_t count)
    {
        while (m_Records.size() < count) {
            Record record;
            record.Create();
            if (CGUIWndBoxLayout* box = FindBox(); box != nullptr && record.GetRoot() != nullptr)
                box->AddChild(record.GetRoot(), nullptr);
            m_Records.push_back(std::move(record));
        }
        while (m_Records.size() > count) {
            Record& last = m_Records.back();
            if (CGUIWnd* root = last.GetRoot(); root != nullptr) {
                if (CGUIWndBoxLayout* box = FindBox(); box != nullptr && root->GetParent() == box)
                    box->RemoveChild(root, true);
                else
                    delete root;
            }
            m_Records.pop_back();
        }
    }

    size_t GetCount() const { return m_Records.size(); }
    Record& operator[](size_t index) { return m_Records[index]; }
    const CZQString& GetBoxLayoutName() const { return m_BoxLayout; }

private:
    CGUIWndBoxLayout* FindBox() const
    {
        CGUIWndBoxLayout* box = GetGUIElementMap().GetElementOrDummy<CGUIWndBoxLayout>(m_BoxLayout);
        // The dummy is never a home for rows.
        if (box == nullptr || box->HasFlag(CGUIWndCreateParams::kFlagDummy))
            return nullptr;
        return box;
    }

    CZQString m_BoxLayout;
    std::vector<Record> m_Records;
};
