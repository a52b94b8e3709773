/*
 * Decides at each drawing of a button or label whether a GUI sequence should start on it, and
 * keeps the states behind that choice. First blinks are remembered in m_States by GUID, explicit
 * blinks in m_Blinking by element name. Drawing enters through Blink, which asks StateOf, records
 * a first blink as started and hands the window's name to the sequence player. One non-recursive
 * mutex guards the tables and is released before the player is called.
 */
#include "gui/managers/BlinkManager.h"

#include "gui/core/GUICore.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <string>

namespace
{
const char* const kFirstBlinkSequence = "data/config/gui/sequences/firstblink.xml";

CGUISequenceManager* Sequences()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? &core->GetSequenceManager() : nullptr;
}

std::string NameOf(const CGUIWnd* window) { return window->GetAccessID(); }
} // namespace

const char* CBlinkManager::GetFirstBlinkSequence() { return kFirstBlinkSequence; }

// Windows that show the same icon or text share one entry and so have one first blink between
// them. On false the key is left as it was.
bool CBlinkManager::KeyOf(const CGUIWnd* window, int32& key)
{
    if (window->GetWidgetType() == CGUIWndButton::kWidgetType) {
        const auto* button = dynamic_cast<const CGUIWndButton*>(window);
        if (button == nullptr)
            return false;
        key = button->GetIconGUID();
        return true;
    }
    if (window->GetWidgetType() == CGUIWndLabel::kWidgetType) {
        const auto* label = dynamic_cast<const CGUIWndLabel*>(window);
        if (label == nullptr)
            return false;
        key = label->GetTextGUID();
        return true;
    }
    return false;
}

int32 CBlinkManager::StateOf(const CGUIWnd* window) const
{
    if (window == nullptr)
        return kNone;
    // Explicit blinks come first: they need neither the flag nor a key, and they hide whatever
    // m_States holds for the window.
    if (m_Blinking.count(NameOf(window)) != 0)
        return kExplicit;
    if (!window->HasFlag(CGUIWndCreateParams::kFlagBlinkFirst))
        return kNone;
    int32 key = 0;
    if (!KeyOf(window, key))
        return kNone;
    // A key without an entry counts as due, so a new game can start with an empty table.
    const auto it = m_States.find(key);
    return it != m_States.end() ? it->second : kFirstBlinkDue;
}

int32 CBlinkManager::GetBlinkState(const CGUIWnd* window) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return StateOf(window);
}

void CBlinkManager::SetState(int32 guid, int32 state)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_States[guid] = state;
}

bool CBlinkManager::IsEnabled() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Enabled;
}

void CBlinkManager::StartBlink(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Blinking.insert(name);
}

void CBlinkManager::StopBlink(const std::string& name)
{
    {
        // The inner scope drops the lock before the player is called, so a call from there back
        // into this manager cannot block on it.
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Blinking.erase(name);
    }
    // Off the GUI threads the sequence player queues the request.
    if (CGUISequenceManager* sequences = Sequences())
        sequences->FinishAllSequences(name);
}

void CBlinkManager::ResetWindowBlink(const CGUIWnd* window)
{
    int32 key = 0;
    if (window == nullptr || !KeyOf(window, key))
        return;
    std::lock_guard<std::mutex> guard(m_Lock);
    m_States[key] = kFirstBlinkDue;
}

void CBlinkManager::Blink(CGUIWnd* window, int32 widgetType, int32 startedState)
{
    // Tested before any state is written, so a window disabled in its tree keeps its first blink
    // for later.
    if (window == nullptr || window->GetWidgetType() != widgetType || !window->IsEnabledInTree())
        return;
    int32 state = kNone;
    int32 key = 0;
    std::string sequence;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Enabled)
            return;
        state = StateOf(window);
        // Marked under the same lock that read the state, so the next render finds it blinked and
        // does not start the first sequence twice.
        if (state == kFirstBlinkDue && KeyOf(window, key))
            m_States[key] = startedState;
        sequence = m_Sequence.GetString();
    }
    CGUISequenceManager* sequences = Sequences();
    if (sequences == nullptr)
        return;
    const std::string name = NameOf(window);
    // Drawing comes here on every render; HasSequences keeps an explicit blink from gaining
    // another sequence while one plays on the name.
    if (state == kFirstBlinkDue)
        sequences->StartSequence(kFirstBlinkSequence, "complete", name, false);
    else if (state == kExplicit && !sequences->HasSequences(name))
        sequences->StartSequence(sequence, "", name, true);
}

void CBlinkManager::BlinkButton(CGUIWnd* button) { Blink(button, CGUIWndButton::kWidgetType, kButtonBlinked); }

void CBlinkManager::BlinkLabel(CGUIWnd* label) { Blink(label, CGUIWndLabel::kWidgetType, kLabelBlinked); }

void CBlinkManager::OnButtonPressed(CGUIWnd* button)
{
    if (button == nullptr || button->GetWidgetType() != CGUIWndButton::kWidgetType)
        return;
    int32 key = 0;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // The order of the EState numbers matters: 2 to 5 return here, so an explicit blink (4) or
        // a window without a first blink (5) stays untouched, while 0 and 1 become 2.
        if (StateOf(button) >= kButtonPressed || !KeyOf(button, key))
            return;
        m_States[key] = kButtonPressed;
    }
    button->SetMarked(false, 0);
}

void CBlinkManager::Reset()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_States.clear();
    m_Blinking.clear();
    m_Enabled = true;
    m_BlinkTab = -1;
    ++m_ResetCount;
}

void CBlinkManager::SetBlinkSequence(const char* file)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Sequence = file != nullptr ? file : "";
}

CZQString CBlinkManager::GetBlinkSequence() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Sequence;
}

void CBlinkManager::BlinkBuildMenuTab(int32 tab)
{
    // StartBlink takes the lock itself, so it must return before the guard below is made. Tab 3
    // gives the name BUILDMENU_TAB_3.
    StartBlink("BUILDMENU_TAB_" + std::to_string(tab));
    std::lock_guard<std::mutex> guard(m_Lock);
    m_BlinkTab = tab;
}

int32 CBlinkManager::GetBlinkingBuildMenuTab() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_BlinkTab;
}

int32 CBlinkManager::GetResetCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_ResetCount;
}

bool CBlinkManager::Serialize(CInOut& ar)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    const bool reading = ar.IsReading();
    // Savegames of the older, empty form lack both members.
    bool ok = ar.SerializeNamed("m_mapStates", CInOut::OPTIONAL, [&](CXMLNode*) {
        if (!reading) {
            for (auto& entry : m_States) {
                int32 guid = entry.first;
                ar.SerializeInt("k", guid);
                ar.BeginElement("v");
                ar.SerializeInt("State", entry.second);
                ar.EndElement("v");
            }
            return true;
        }
        // A loaded game's states replace whatever the last game left.
        m_States.clear();
        // Kept outside the callback because k and v are siblings: k 1201 followed by v with State
        // 1 stores m_States[1201] = 1.
        int32 key = 0;
        bool read = true;
        ar.ForEachChild([&](const CZQString& child) {
            if (child == "k") {
                read = ar.SerializeIntText(ar.GetCurrentNode(), key);
            } else if (child == "v") {
                int32 state = kFirstBlinkDue;
                read = ar.SerializeInt("State", state);
                if (read)
                    m_States[key] = state;
            }
            return read;
        });
        return read;
    });
    // The call stands left of the &&, so the flag is serialized even when the states failed.
    ok = ar.SerializeBool("m_isEnabled", m_Enabled, CInOut::OPTIONAL) && ok;
    return ok;
}
