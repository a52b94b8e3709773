#pragma once
// The short texts that float over the game world where something happened,
// shown on pooled labels in the in-game window "INGAME_MESSAGES_FRAME".
//
// Why it is built this way:
// - Any thread posts. Each group of posting threads has its own
//   double-buffered queue (game job, main thread, everything else); the main
//   control swaps them once per frame while the jobs stand still, and the
//   GUI job's update reads the read buffers, so a message posted during a
//   frame shows in the next one.
// - The "other" queue can have two writers at once (the GUI job and the
//   loading thread), so its posting and its swap share one mutex; the game
//   and main queues have one writer each and stay unlocked.
// - The labels live in the GUI; the frame reaches them through an interface
//   the GUI hands down. Without one (a headless program) no label can be
//   made and messages simply expire.
// - Message lifetimes use the system tick count, injectable for tests.

#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CGameEngine;
class CBaseObject;

struct CIngameMessage {
    // -1: the wide text is shown.
    int32 m_TextGUID = -1;
    CZQStringW m_Text;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    // System tick count in ms at posting.
    uint32 m_CreationTime = 0;
    // Empty until a label shows the message.
    std::string m_LabelName;
    // Handed to the label's text format: the HID concerned or -1.
    int32 m_Value = -1;
};

class CIngameMessageQueue
{
public:
    void Post(const CIngameMessage& message) { m_Buffers[m_WriteIndex].push_back(message); }
    std::vector<CIngameMessage> CopyReadBuffer() const { return m_Buffers[m_ReadIndex]; }
    // The buffers change roles and the new write buffer starts empty.
    void Swap()
    {
        std::swap(m_WriteIndex, m_ReadIndex);
        m_Buffers[m_WriteIndex].clear();
    }
    void Clear()
    {
        m_Buffers[0].clear();
        m_Buffers[1].clear();
    }

private:
    std::vector<CIngameMessage> m_Buffers[2];
    int32 m_WriteIndex = 0;
    int32 m_ReadIndex = 1;
};

// The GUI window tree of the frame, as far as the messages need it.
class IIngameMessageGUI
{
public:
    virtual ~IIngameMessageGUI() = default;
    // A label from the template, attached to the frame window; false when
    // the template yields no label.
    virtual bool CreateLabel(const char* templateName, const std::string& name) = 0;
    // A finished label's text is empty (its definition clears it).
    virtual bool IsLabelTextEmpty(const std::string& name) = 0;
    virtual void SetLabelText(const std::string& name, int32 textGUID, const CZQStringW& text) = 0;
    // Puts the value into the label's text format.
    virtual void SetLabelFormatValue(const std::string& name, int32 value) = 0;
    virtual void GetLabelSize(const std::string& name, int32& width, int32& height) = 0;
    virtual void SetLabelRect(const std::string& name, const RECT& rect) = 0;
    virtual void ShowFrameWindow(const char* frameName) = 0;
    virtual void SetLabelVisible(const std::string& name, bool visible) = 0;
    virtual void FinishLabelSequences(const std::string& name) = 0;
    // The world position projected to the screen, in GUI coordinates.
    virtual bool WorldToGUI(const float position[3], int32& x, int32& y) = 0;
};

class CIngameMessageFrame
{
public:
    static constexpr const char* kFrameName = "INGAME_MESSAGES_FRAME";
    static constexpr const char* kLabelTemplate = "INGAME_MESSAGE_LABEL_TEMPLATE";
    static constexpr uint32 kLifetime = 100000;
    // Queue indices: by posting thread.
    enum EQueue : int32 { QUEUE_GAME = 0, QUEUE_OTHER = 1, QUEUE_MAIN = 2, QUEUE_COUNT = 3 };

    explicit CIngameMessageFrame(CGameEngine* gameEngine);
    ~CIngameMessageFrame();
    CGameEngine* GetGameEngine() const { return m_GameEngine; }

    // Posting; nothing while the frame is not active.
    void AddMessage(int32 textId, const CFixedVector3& position);
    void AddTextMessage(const CZQStringW& text, const CFixedVector3& position, int32 value);
    // Money and honour in whole units, goods by index or GUID in kg.
    void AddIconMessage(int32 money, int32 honour, const std::map<int32, int32>& goods,
                        const CFixedVector3& position);
    // Per key: ware amount, money, honour.
    struct STradeEntry {
        int32 m_Ware = 0;
        int32 m_Money = 0;
        int32 m_Honour = 0;
    };
    void AddTradeMessage(const std::map<int32, STradeEntry>& entries, int32 otherHID, const CBaseObject* own);
    void AddGoodsMessage(const std::map<int32, int32>& goods, int32 hid);
    // "%s[AUTOSIZE_ICONGUID %d] %d": the unit text, the icon of the ware (an
    // item's own GUID) and the amount moved; nothing for an amount below 1.
    void AddMovedGoodsMessage(int32 ware, int32 amount, const CFixedVector3& position);

    // The texts the icon, trade and goods messages post (empty: nothing posted).
    static CZQStringW BuildIconText(int32 money, int32 honour, const std::map<int32, int32>& goods);
    // The lines of the other object's owner (first) and of the own object's
    // owner (second) as seen by the local player.
    static std::pair<CZQStringW, CZQStringW> BuildTradeTexts(const std::map<int32, STradeEntry>& entries,
                                                             bool localIsOther, bool localIsOwn);
    static CZQStringW BuildGoodsText(const std::map<int32, int32>& goods);

    // Main thread, jobs stopped: the three queues change buffers.
    void SwapQueues();
    // GUI job, once per frame.
    void Update();
    RECT GetLabelRect(const float position[3], int32 width, int32 height) const;

    void SetActive(bool active) { m_Active = active; }
    bool IsActive() const { return m_Active; }
    void SetGUI(IIngameMessageGUI* gui) { m_GUI = gui; }
    void SetTickClock(std::function<uint32()> clock) { m_TickClock = std::move(clock); }
    // The thread ids that pick the game and the main queue (null: every
    // message goes to the game queue, as with the jobs inline).
    void SetThreadIds(const std::atomic<DWORD>* gameThread, const std::atomic<DWORD>* mainThread)
    {
        m_GameThreadId = gameThread;
        m_MainThreadId = mainThread;
    }
    EQueue ChooseQueue() const;

    const std::list<CIngameMessage>& GetActiveMessages() const { return m_ActiveMessages; }
    const std::vector<std::string>& GetLabels() const { return m_Labels; }
    // The text id of the last posted text message, -1 before the first.
    int32 GetLastTextId() const { return m_LastTextId; }

private:
    void Post(CIngameMessage message);
    uint32 Now() const;
    bool AcquireLabel(std::string& name, size_t& searchFrom);
    void ShowMessage(const std::string& label, CIngameMessage& message);

    CGameEngine* m_GameEngine;
    std::list<CIngameMessage> m_ActiveMessages;
    CIngameMessageQueue m_Queues[QUEUE_COUNT];
    std::mutex m_OtherQueueMutex;
    std::vector<std::string> m_Labels;
    bool m_Active = true;
    IIngameMessageGUI* m_GUI = nullptr;
    std::function<uint32()> m_TickClock;
    const std::atomic<DWORD>* m_GameThreadId = nullptr;
    const std::atomic<DWORD>* m_MainThreadId = nullptr;
    std::atomic<int32> m_LastTextId {-1};
};
