#pragma once
// The game-information debug output: a block of text lines about the state
// of one of the game's parts, chosen by a channel name, collected every
// frame while a debug client has switched it on; shown on the screen with
// the console font and sent to the debug clients. A developer overlay: it
// reads the game while the game job stands still and never changes it.

#include "al/ALTextRenderer.h"
#include "engine/base/ZQString.h"
#include "engine/services/SocketMsgHandler.h"

#include <string>
#include <vector>

class CALImplementation;
class CFontContainer;
class CGameEngine;
class CTriggerEngine;

class CGameInfoDebugOutput : public CSocketMsgHandler
{
public:
    static constexpr int32 kChannel = 5;
    // Where the page's text block starts on the screen.
    static constexpr int32 kPageLeft = 160;
    static constexpr int32 kPageTop = 40;
    // Bits of the mode: the lines on the screen, and to the debug clients.
    static constexpr int32 kModeShow = 1;
    static constexpr int32 kModeSend = 2;
    // The clients get the lines at most this often (ms).
    static constexpr uint32 kSendInterval = 100;
    // The kinds of the clients' messages, and the kind of a sent line.
    static constexpr int32 kMsgListChannels = 0;
    static constexpr int32 kMsgSelectChannel = 1;
    static constexpr int32 kMsgSetMode = 2;
    static constexpr int32 kMsgLine = 3;

    // What the frame hands the page: the parts the sources live in (any may
    // be null) and the tick count for the send limit.
    struct SSources {
        CGameEngine* m_Engine = nullptr;
        CTriggerEngine* m_Triggers = nullptr;
        CALImplementation* m_Layer = nullptr;
        CFontContainer* m_Font = nullptr;
        uint32 m_Now = 0;
    };

    // Registers on its debug channel; off.
    CGameInfoDebugOutput();

    // The channel names in the order a client gets them.
    static const std::vector<const char*>& GetChannelNames();
    void SetChannel(const CZQString& channel, int32 mode);
    const CZQString& GetChannel() const { return m_Channel; }
    int32 GetMode() const { return m_Mode; }

    // Once per frame from the sync step, while the game job stands still:
    // collects the selected channel's lines, draws them, sends them, and
    // draws the fleets' debug view while it is on.
    void Update(const SSources& sources);

    // The clients' messages: the channel list, the channel, the mode.
    void OnMessage(int32 clientId, const int32* message) override;

    const std::vector<std::string>& GetLines() const { return m_Lines; }
    const CALTextRenderer& GetText() const { return m_Text; }

private:
    void Collect(const SSources& sources);
    // The "economy" page: the island in view and the local warehouse on it.
    void CollectEconomy(CGameEngine& engine);
    void Draw(const SSources& sources);
    void Send(uint32 now);

    int32 m_Mode = 0;
    CZQString m_Channel;
    std::vector<std::string> m_Lines;
    uint32 m_LastSend = 0;
    CALTextRenderer m_Text;
};
