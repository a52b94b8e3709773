#pragma once
// A trigger debugger for the tests: a raw loopback client of the trigger
// channel that writes commands in the wire form ([type][word count][words],
// little-endian) and reads the engine's reports back. It services the debug
// channels itself, as the program's frame does; every wait is bounded.

#include "engine/services/SocketManager.h"
#include "platform/Socket.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class CTriggerDebuggerPeer
{
public:
    static constexpr int32 kWaitMs = 5000;

    struct SFrame
    {
        int32 m_Type = 0;
        std::vector<uint32> m_Words;
    };

    ~CTriggerDebuggerPeer() { Close(); }

    bool Connect(int32 port)
    {
        if (port <= 0)
            return false;
        m_Socket = Platform::ConnectTcp("127.0.0.1", static_cast<uint16>(port), kWaitMs);
        return m_Socket >= 0;
    }
    void Close()
    {
        if (m_Socket >= 0)
            Platform::CloseSocket(m_Socket);
        m_Socket = -1;
    }

    // The payload words of one text field: byte length, then the bytes padded to words.
    static std::vector<uint32> Text(const std::string& text)
    {
        std::vector<uint32> words {static_cast<uint32>(text.size())};
        for (size_t i = 0; i < text.size(); i += 4) {
            uint32 word = 0;
            for (size_t k = 0; k < 4 && i + k < text.size(); ++k)
                word |= static_cast<uint32>(static_cast<unsigned char>(text[i + k])) << (8 * k);
            words.push_back(word);
        }
        return words;
    }
    // The message as the channel hands it to a handler: type, count, words.
    static std::vector<int32> Message(int32 type, const std::vector<uint32>& words = {})
    {
        std::vector<int32> message {type, static_cast<int32>(words.size())};
        for (const uint32 word : words)
            message.push_back(static_cast<int32>(word));
        return message;
    }

    bool Send(int32 type, const std::vector<uint32>& words = {})
    {
        std::vector<unsigned char> bytes;
        auto put = [&](uint32 value) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        };
        put(static_cast<uint32>(type));
        put(static_cast<uint32>(words.size()));
        for (const uint32 word : words)
            put(word);
        size_t sent = 0;
        const auto deadline = Deadline();
        while (sent < bytes.size() && std::chrono::steady_clock::now() < deadline) {
            const int64 n = Platform::SendSocket(m_Socket, bytes.data() + sent, bytes.size() - sent);
            if (n == Platform::kSocketClosed)
                return false;
            sent += n > 0 ? static_cast<size_t>(n) : 0;
        }
        return sent == bytes.size();
    }

    // Services the channels and reads until done holds; false at the bound.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = Deadline();
        while (std::chrono::steady_clock::now() < deadline) {
            CSocketManager::Instance()->PollClients();
            ReadAvailable();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Reads until a frame of the type arrives after the ones read so far.
    bool ReadUntil(int32 type)
    {
        const size_t from = m_Frames.size();
        return PumpUntil([&] {
            for (size_t i = from; i < m_Frames.size(); ++i)
                if (m_Frames[i].m_Type == type)
                    return true;
            return false;
        });
    }

    // A frame as text: the type, then the text of a text message or the words.
    static std::string Describe(const SFrame& frame)
    {
        std::string text = std::to_string(frame.m_Type);
        const bool isText = frame.m_Type == 0 || frame.m_Type == 2 || frame.m_Type == 4 || frame.m_Type == 11 ||
                            frame.m_Type == 14;
        if (isText && !frame.m_Words.empty()) {
            std::string field;
            for (uint32 i = 0; i < frame.m_Words[0] && 1 + i / 4 < frame.m_Words.size(); ++i)
                field.push_back(static_cast<char>((frame.m_Words[1 + i / 4] >> (8 * (i % 4))) & 0xFF));
            return text + " '" + field + "'";
        }
        for (size_t i = 0; i < frame.m_Words.size(); ++i)
            text += (i == 0 ? " " : ",") + std::to_string(static_cast<int32>(frame.m_Words[i]));
        return text;
    }
    // The frames read so far, described, and forgotten.
    std::vector<std::string> Take()
    {
        std::vector<std::string> texts;
        for (const SFrame& frame : m_Frames)
            texts.push_back(Describe(frame));
        m_Frames.clear();
        return texts;
    }

    std::vector<SFrame> m_Frames;

private:
    static std::chrono::steady_clock::time_point Deadline()
    {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    }
    static uint32 Word(const unsigned char* p)
    {
        return static_cast<uint32>(p[0]) | static_cast<uint32>(p[1]) << 8 | static_cast<uint32>(p[2]) << 16 |
               static_cast<uint32>(p[3]) << 24;
    }
    void ReadAvailable()
    {
        unsigned char buffer[4096];
        while (m_Socket >= 0 && Platform::WaitSocketReadable(m_Socket, 1)) {
            const int64 n = Platform::ReceiveSocket(m_Socket, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            m_In.insert(m_In.end(), buffer, buffer + n);
        }
        while (m_In.size() >= 8) {
            const uint32 count = Word(&m_In[4]);
            if (m_In.size() < 8 + static_cast<size_t>(count) * 4)
                break;
            SFrame frame;
            frame.m_Type = static_cast<int32>(Word(&m_In[0]));
            for (uint32 i = 0; i < count; ++i)
                frame.m_Words.push_back(Word(&m_In[8 + i * 4]));
            m_Frames.push_back(frame);
            m_In.erase(m_In.begin(), m_In.begin() + 8 + static_cast<std::ptrdiff_t>(count) * 4);
        }
    }

    int m_Socket = -1;
    std::vector<unsigned char> m_In;
};
