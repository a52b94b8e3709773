#include "al/ALGUI.h"

#include "al/ALImplementation.h"

#include <cstring>

namespace
{
const std::vector<BYTE> kNoBytes;

void Append(std::vector<BYTE>& buffer, const void* data, size_t size)
{
    if (size == 0 || data == nullptr)
        return;
    const auto* bytes = static_cast<const BYTE*>(data);
    buffer.insert(buffer.end(), bytes, bytes + size);
}

const std::vector<BYTE>& Find(const std::map<int32, std::vector<BYTE>>& buffer, int32 channel)
{
    const auto found = buffer.find(channel);
    return found != buffer.end() ? found->second : kNoBytes;
}
} // namespace

std::map<int32, std::vector<BYTE>>& CALGUI::CurrentBuffer()
{
    const bool immediate = m_ImmediateThread != std::thread::id() && m_ImmediateThread == std::this_thread::get_id();
    return m_Buffers[immediate ? 2 : m_WriteIndex];
}

void CALGUI::WriteCommand(BYTE code, uint32 size, const void* data)
{
    std::vector<BYTE>& bytes = CurrentBuffer()[m_Channel];
    bytes.push_back(code);
    Append(bytes, data, size);
}

void CALGUI::WriteData(uint32 size, const void* data)
{
    if (size == 0)
        return;
    Append(CurrentBuffer()[m_Channel], data, size);
}

void CALGUI::WriteText(const std::string& text)
{
    const auto length = static_cast<uint32>(text.size());
    WriteData(4, &length);
    WriteData(length, text.data());
}

void CALGUI::WriteText(const std::u16string& text)
{
    const auto length = static_cast<uint32>(text.size());
    WriteData(4, &length);
    WriteData(static_cast<uint32>(length * sizeof(char16_t)), text.data());
}

void CALGUI::SetClipRect(const float rect[4])
{
    int32 words[4];
    for (int i = 0; i < 4; ++i)
        words[i] = static_cast<int32>(rect[i]);
    WriteCommand(28, sizeof(words), words);
}

void CALGUI::ResetClipRect()
{
    WriteCommand(29, 0, nullptr);
}

int32 CALGUI::NewID()
{
    return m_Layer != nullptr ? m_Layer->GetIDManager().GetNewID() : -1;
}

void CALGUI::ReleaseID(int32 id)
{
    if (m_Layer != nullptr && id > 0)
        m_Layer->GetIDManager().ReleaseID(id);
}

int32 CALGUI::CreateTextureFromFile(const char* name)
{
    const int32 id = NewID();
    WriteCommand(14, 4, &id);
    WriteText(std::string(name != nullptr ? name : ""));
    return id;
}

int32 CALGUI::CreateTextureFromWideFile(const char16_t* name)
{
    const int32 id = NewID();
    WriteCommand(15, 4, &id);
    WriteText(std::u16string(name != nullptr ? name : u""));
    return id;
}

void CALGUI::ReleaseTexture(int32 id)
{
    WriteCommand(16, 4, &id);
    ReleaseID(id);
    CScopedLock lock(m_NotificationLock);
    m_TextureSizes.erase(id);
}

int32 CALGUI::CreateVideo(const char* fileName, bool looping, int32 value)
{
    const int32 id = NewID();
    const BYTE loop = looping ? 1 : 0;
    WriteCommand(17, 4, &id);
    WriteData(1, &loop);
    WriteData(4, &value);
    WriteText(std::string(fileName != nullptr ? fileName : ""));
    CScopedLock lock(m_NotificationLock);
    SVideoState state;
    state.m_Looping = looping;
    state.m_RequestedValue = value;
    m_VideoStates[id] = state;
    return id;
}

void CALGUI::DestroyVideo(int32 id)
{
    {
        CScopedLock lock(m_NotificationLock);
        if (m_VideoStates.erase(id) == 0)
            return;
    }
    WriteCommand(18, 4, &id);
    ReleaseID(id);
}

void CALGUI::SetVideoFlag(int32 id, BYTE flag)
{
    WriteCommand(20, 4, &id);
    WriteData(1, &flag);
}

void CALGUI::GetTextureSize(int32 id, int32& width, int32& height) const
{
    CScopedLock lock(m_NotificationLock);
    const auto found = m_TextureSizes.find(id);
    width = found != m_TextureSizes.end() ? found->second.first : 0;
    height = found != m_TextureSizes.end() ? found->second.second : 0;
}

CALGUI::SVideoState CALGUI::GetVideoState(int32 id) const
{
    CScopedLock lock(m_NotificationLock);
    const auto found = m_VideoStates.find(id);
    return found != m_VideoStates.end() && found->second.m_Ready ? found->second : SVideoState{};
}

bool CALGUI::IsVideoKnown(int32 id) const
{
    CScopedLock lock(m_NotificationLock);
    return m_VideoStates.count(id) != 0;
}

int32 CALGUI::GetVideoValue(int32 id) const
{
    return GetVideoState(id).m_Value;
}

void CALGUI::SwapBuffers()
{
    std::swap(m_WriteIndex, m_ReadIndex);
}

const std::vector<BYTE>& CALGUI::GetReadChannel(int32 channel) const
{
    return Find(m_Buffers[m_ReadIndex], channel);
}

const std::vector<BYTE>& CALGUI::GetWriteChannel(int32 channel) const
{
    return Find(m_Buffers[m_WriteIndex], channel);
}

const std::vector<BYTE>& CALGUI::GetImmediateChannel(int32 channel) const
{
    return Find(m_Buffers[2], channel);
}

void CALGUI::RenderChannels()
{
    ChannelMap& read = m_Buffers[m_ReadIndex];
    for (auto it = read.begin(); it != read.end();)
        it = it->first != kScreenChannel ? read.erase(it) : std::next(it);
}

void CALGUI::FlushScreen()
{
    m_Buffers[m_ReadIndex].erase(kScreenChannel);
}

void CALGUI::MoveImmediateToScreen()
{
    ChannelMap& immediate = m_Buffers[2];
    const auto found = immediate.find(kScreenChannel);
    if (found != immediate.end()) {
        std::vector<BYTE>& screen = m_Buffers[m_ReadIndex][kScreenChannel];
        screen.insert(screen.end(), found->second.begin(), found->second.end());
    }
    immediate.clear();
}

void CALGUI::OnTextureSize(int32 id, int32 width, int32 height)
{
    CScopedLock lock(m_NotificationLock);
    m_TextureSizes[id] = {width, height};
}

void CALGUI::OnVideoFrame(int32 id)
{
    CScopedLock lock(m_NotificationLock);
    const auto found = m_VideoStates.find(id);
    if (found == m_VideoStates.end())
        return;
    if (found->second.m_Looping)
        ++found->second.m_FrameCounter;
    else
        found->second.m_FrameCounter = -1;
}

void CALGUI::OnVideoInfo(int32 id, int32 x, int32 y, int32 value)
{
    CScopedLock lock(m_NotificationLock);
    const auto found = m_VideoStates.find(id);
    if (found == m_VideoStates.end())
        return;
    found->second.m_X = x;
    found->second.m_Y = y;
    found->second.m_Value = value;
    found->second.m_Ready = true;
    found->second.m_FrameCounter = 0;
}
