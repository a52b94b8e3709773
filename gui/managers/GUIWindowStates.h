#pragma once
// The shown state and the label texts of the main control's named windows
// ("POPUP_INFO", "SAVING_BOX", "SAFETY_CHECK_DIALOG", ...), kept by name.
//
// Every call also reaches the loaded dialog's window of the name (a name
// without a window reaches nothing); the records stay for the callers' tests.

#include "platform/PlatformTypes.h"

#include <map>
#include <mutex>
#include <string>

class CGUIWindowStates
{
public:
    static CGUIWindowStates& GetInstance();

    void SetVisible(const char* window, bool visible);
    bool IsVisible(const char* window) const;
    // A label's text id (or a card's name as text); 0 / empty when never set.
    void SetLabelTextId(const char* label, int32 textId);
    int32 GetLabelTextId(const char* label) const;
    void SetCurrentCard(const char* layout, const char* card);
    std::string GetCurrentCard(const char* layout) const;
    // The mouse pointer forced by the main control (1 normal, 43 busy).
    void SetMousePointer(int32 pointer);
    int32 GetMousePointer() const;
    // Forgets every record.
    void Reset();

private:
    mutable std::mutex m_Lock;
    std::map<std::string, bool> m_Visible;
    std::map<std::string, int32> m_Labels;
    std::map<std::string, std::string> m_Cards;
    int32 m_MousePointer = 1;
};
