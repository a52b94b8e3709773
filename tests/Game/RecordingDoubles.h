#pragma once
// Recording doubles of the GUI core (with a table of texts) and of the AI
// control engine for the game's tests.

#include "Game/KIEngine/KIControlEngine.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/TextEngine.h"

#include <map>
#include <string>
#include <vector>

class CTableTextEngine : public CTextEngine
{
public:
    bool FindText(uint32 guid, CZQStringW& text) const override
    {
        const auto found = m_Texts.find(guid);
        if (found == m_Texts.end()) {
            text.Empty();
            return false;
        }
        text = CZQStringW(found->second.c_str());
        return true;
    }
    using CTextEngine::GetTextVariant;
    // The table stands for the speech files too: a GUID's entry is its one
    // recording.
    bool GetTextVariant(uint32 guid, CZQStringW& path, int32 /*index*/) const override
    {
        CZQStringW text;
        if (!FindText(guid, text))
            return false;
        path = text;
        return true;
    }
    std::map<uint32, std::string> m_Texts;
};

// Runs after the GUI core's destructor, which destroys the widget dummies
// for the rest of the program: a test's core leaves them usable again, as a
// later test of the same process without a core of its own expects.
struct SRevivedGUIDummies
{
    ~SRevivedGUIDummies() { ReviveGUIDummies(); }
};

// Becomes the process's GUI core for its lifetime.
class CRecordingGUICore : private SRevivedGUIDummies, public CGUICore
{
public:
    struct SWindowMessage {
        int32 id;
        std::vector<int32> args;
        bool operator==(const SWindowMessage&) const = default;
    };
    CTextEngine* GetTextEngine() override { return &m_Texts; }
    void PostWindowMessage(int32 id, const std::vector<int32>& args) override { m_Messages.push_back({id, args}); }
    // "event|parameters" of every listener message.
    void PostListenerMessage(const CGUIListenerMessage& message) override
    {
        m_ListenerMessages.push_back(message.m_EventName + "|" + message.m_Parameters);
    }

    CTableTextEngine m_Texts;
    std::vector<SWindowMessage> m_Messages;
    std::vector<std::string> m_ListenerMessages;
};

// Records every module start; the starts of the listed texts fail.
class CRecordingKIControlEngine : public CKIControlEngine
{
public:
    struct SStart {
        int32 player;
        std::string text;
        int32 hid;
        bool operator==(const SStart&) const = default;
    };
    CRecordingKIControlEngine() : CKIControlEngine(nullptr, nullptr) {}
    bool StartKIModuleFromString(int32 player, const char* text, int32 hid) override
    {
        m_Starts.push_back({player, text, hid});
        for (const std::string& failing : m_Failing)
            if (failing == text)
                return false;
        return true;
    }
    std::vector<SStart> m_Starts;
    std::vector<std::string> m_Failing;
};
