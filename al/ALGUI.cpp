#include "al/ALGUI.h"

#include "al/ALCommandWriters.h"
#include "al/ALGUICommands.h"
#include "al/ALImplementation.h"
#include "engine/services/Logger.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <algorithm>
#include <cmath>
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

// Reads a recorded channel front to back; every read is checked against the
// end, and a failed read leaves the reader failed.
class CPayloadReader
{
public:
    explicit CPayloadReader(const std::vector<BYTE>& bytes) : m_Bytes(bytes) {}
    bool AtEnd() const { return m_At >= m_Bytes.size(); }
    bool Failed() const { return m_Failed; }
    BYTE Code() { return m_Bytes[m_At++]; }
    size_t Position() const { return m_At; }
    const BYTE* Take(size_t size)
    {
        if (m_Failed || size > m_Bytes.size() - m_At) {
            m_Failed = true;
            return nullptr;
        }
        const BYTE* data = m_Bytes.data() + m_At;
        m_At += size;
        return data;
    }
    int32 Int()
    {
        int32 value = 0;
        if (const BYTE* data = Take(4))
            std::memcpy(&value, data, 4);
        return value;
    }
    template <size_t N>
    bool Block(BYTE (&out)[N])
    {
        const BYTE* data = Take(N);
        if (data != nullptr)
            std::memcpy(out, data, N);
        return data != nullptr;
    }
    bool Text(std::string& out)
    {
        const auto length = static_cast<uint32>(Int());
        const BYTE* data = m_Failed ? nullptr : Take(length);
        if (data != nullptr)
            out.assign(reinterpret_cast<const char*>(data), length);
        return data != nullptr;
    }
    bool WideText(std::u16string& out)
    {
        const auto length = static_cast<uint32>(Int());
        const BYTE* data = m_Failed ? nullptr : Take(static_cast<size_t>(length) * 2);
        if (data == nullptr)
            return false;
        out.resize(length);
        std::memcpy(out.data(), data, static_cast<size_t>(length) * 2);
        return true;
    }

private:
    const std::vector<BYTE>& m_Bytes;
    size_t m_At = 0;
    bool m_Failed = false;
};

int32 FloatBits(float value)
{
    int32 bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Reads past the payload of a recorded code, as the translation reads it.
void SkipPayload(CPayloadReader& in, BYTE code)
{
    switch (code) {
    case 0: case 1: case 2: case 8: case 9: case 11: case 13: case 16: case 18: case 21: case 23: case 26:
    case 27:
        in.Take(4);
        break;
    case 3:
        in.Take(128);
        break;
    case 4:
        in.Take(64);
        break;
    case 5:
        in.Take(40);
        break;
    case 6:
        in.Take(120);
        break;
    case 7: {
        std::u16string text;
        if (in.Take(sizeof(ALGUI::STextHead)) != nullptr)
            in.WideText(text);
        break;
    }
    case 10:
        in.Take(8);
        break;
    case 12:
    case 14: {
        std::string name;
        in.Take(4);
        in.Text(name);
        break;
    }
    case 15: {
        std::u16string name;
        in.Take(4);
        in.WideText(name);
        break;
    }
    case 17: {
        std::string name;
        in.Take(9);
        in.Text(name);
        break;
    }
    case 20:
        in.Take(5);
        break;
    case 22:
    case 25:
        in.Take(80);
        break;
    case 24:
    case 28:
        in.Take(16);
        break;
    default:
        break;
    }
}

// Codes that make, change or release a font, texture, video, render target
// or influence-layer object; the rest only draw into the frame.
bool IsResourceCode(BYTE code)
{
    switch (code) {
    case 6: case 8: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 20: case 21: case 22:
    case 23: case 24: case 25: case 26: case 27:
        return true;
    default:
        return false;
    }
}

bool IsUnclipped(const int32 (&clip)[4])
{
    return clip[0] == -1 && clip[1] == -1 && clip[2] == -1 && clip[3] == -1;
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

int32 CALGUI::CreateText(const std::u16string& text, const int32 (&parameters)[9], BYTE flag0, BYTE flag1,
                         int32 value)
{
    const int32 id = NewID();
    BYTE payload[120] = {};
    std::memcpy(payload, &id, 4);
    const size_t units = std::min<size_t>(text.size(), 32);
    std::memcpy(payload + 4, text.data(), units * sizeof(char16_t));
    std::memcpy(payload + 68, parameters, sizeof(parameters));
    payload[104] = flag0;
    payload[105] = flag1;
    std::memcpy(payload + 108, &value, 4);
    WriteCommand(6, sizeof(payload), payload);
    return id;
}

void CALGUI::RemoveText(int32 id)
{
    WriteCommand(8, 4, &id);
    ReleaseID(id);
}

namespace
{
// The order both quad recorders keep: the white batch colour around a mode-2
// quad, the texture(s), the blend state, the vertices, the resets.
void RecordQuad(CALGUI& gui, const float (&positions)[4][2], const float (&uvs)[4][2], const uint32 (&colours)[4],
                int32 texture, int32 secondTexture, int32 mode, bool alpha)
{
    const int32 none = 0;
    const int32 white = -1;
    if (mode == 2)
        gui.WriteCommand(0, 4, &white);
    gui.WriteCommand(2, 4, &texture);
    if (secondTexture != 0)
        gui.WriteCommand(11, 4, &secondTexture);
    const int32 state = texture == 0 ? ALGUI::kStateUntextured
                                     : (mode == 1 ? ALGUI::kStateMode1 : (mode == 3 ? ALGUI::kStateMode3 : 0));
    if (state != 0)
        gui.WriteCommand(1, 4, &state);
    if (alpha) {
        const int32 alphaState = ALGUI::kStateAlpha;
        gui.WriteCommand(1, 4, &alphaState);
    }
    ALGUI::SVertex vertices[4];
    for (int32 i = 0; i < 4; ++i) {
        vertices[i].m_X = positions[i][0];
        vertices[i].m_Y = positions[i][1];
        vertices[i].m_Colour = colours[i];
        vertices[i].m_U0 = vertices[i].m_U1 = uvs[i][0];
        vertices[i].m_V0 = vertices[i].m_V1 = uvs[i][1];
    }
    gui.WriteCommand(3, sizeof(vertices), vertices);
    if (state != 0 || alpha)
        gui.WriteCommand(1, 4, &none);
    if (mode == 2)
        gui.WriteCommand(0, 4, &none);
}
} // namespace

void CALGUI::DrawQuad(const float (&positions)[4][2], const uint32 (&colours)[4], int32 texture, int32 mode,
                      int32 alpha)
{
    static constexpr float kCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    uint32 corners[4];
    for (int32 i = 0; i < 4; ++i)
        corners[i] = alpha < 256 ? (colours[i] & 0x00FFFFFFu) | (static_cast<uint32>(alpha & 0xFF) << 24)
                                 : colours[i];
    RecordQuad(*this, positions, kCorners, corners, texture, 0, mode, alpha < 256);
}

void CALGUI::DrawTexturedQuad(const float (&positions)[4][2], const float (&uvs)[4][2], const uint32 (&colours)[4],
                              int32 texture, int32 secondTexture, int32 mode)
{
    RecordQuad(*this, positions, uvs, colours, texture, secondTexture, mode, false);
}

void CALGUI::DrawText(int32 textId, const std::u16string& text, const int32 (&rect)[4], const int32 (&clip)[4],
                      uint32 colour, const float (&pivot)[2], const float (&scale)[2])
{
    ALGUI::STextHead head;
    head.m_Font = textId;
    std::copy(std::begin(rect), std::end(rect), head.m_Rect);
    std::copy(std::begin(clip), std::end(clip), head.m_Clip);
    head.m_Colour = colour;
    head.m_OffsetX = pivot[0];
    head.m_OffsetY = pivot[1];
    head.m_ScaleX = scale[0];
    head.m_ScaleY = scale[1];
    WriteCommand(7, sizeof(head), &head);
    WriteText(text);
}

void CALGUI::DrawLine(const int32 (&from)[2], const int32 (&to)[2], uint32 colour, const int32 (&clip)[4], float width)
{
    ALGUI::SPrimitive primitive;
    primitive.m_Points[0] = from[0];
    primitive.m_Points[1] = from[1];
    primitive.m_Points[2] = to[0];
    primitive.m_Points[3] = to[1];
    primitive.m_Colour = colour;
    std::copy(std::begin(clip), std::end(clip), primitive.m_Clip);
    primitive.m_Width = static_cast<uint32>(std::lround(std::max(width, 0.0f)));
    WriteCommand(4, sizeof(primitive), &primitive);
}

int32 CALGUI::CreateRenderTexture(const char* name)
{
    const int32 id = NewID();
    WriteCommand(12, 4, &id);
    WriteText(std::string(name != nullptr ? name : ""));
    return id;
}

void CALGUI::DestroyRenderTexture(int32 id)
{
    WriteCommand(13, 4, &id);
}

void CALGUI::SetLayerLook(bool send, const SLayerLook& look)
{
    SLayerRecord& record = m_LayerRecords[m_WriteIndex];
    record.m_Look = look;
    record.m_Send = send;
    WriteCommand(19, 0, nullptr);
}

void CALGUI::WriteLook(BYTE code, int32 id, uint32 colour, int32 globalAlpha)
{
    float look[19] = {};
    look[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    look[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    look[2] = static_cast<float>(colour & 0xFF) / 255.0f;
    look[3] = static_cast<float>((colour >> 24) & 0xFF) / 255.0f;
    look[4] = 0.5f;
    look[5] = 0.5f;
    look[6] = static_cast<float>(std::clamp(globalAlpha, 0, 255)) / 255.0f;
    WriteCommand(code, 4, &id);
    WriteData(sizeof(look), look);
}

void CALGUI::CreateLayerTargets(int32 count, const uint32* colours, int32 globalAlpha)
{
    if (colours == nullptr || count <= 0)
        return;
    m_LayersValid = 0;
    for (int32 i = 0; i < count; ++i) {
        const int32 id = NewID();
        WriteCommand(23, 4, &id);
        m_LayerTargets.push_back(id);
    }
    for (int32 i = 0; i < count; ++i) {
        const int32 id = NewID();
        WriteLook(22, id, colours[i], globalAlpha);
        m_LayerObjects.push_back(id);
    }
    for (size_t object = 0; object < m_LayerObjects.size(); ++object)
        for (size_t target = 0; target < m_LayerTargets.size(); ++target) {
            const int32 link[4] = {m_LayerObjects[object], m_LayerTargets[target], object != target ? 1 : 0, 0};
            WriteCommand(24, sizeof(link), link);
        }
}

void CALGUI::UpdateLayerColours(int32 count, const uint32* colours, int32 globalAlpha)
{
    if (colours == nullptr)
        return;
    const auto existing = static_cast<int32>(m_LayerObjects.size());
    for (int32 i = 0; i < std::min(count, existing); ++i)
        WriteLook(25, m_LayerObjects[static_cast<size_t>(i)], colours[i], globalAlpha);
}

void CALGUI::ReleaseLayerTargets()
{
    for (int32 id : m_LayerTargets) {
        WriteCommand(26, 4, &id);
        ReleaseID(id);
    }
    for (int32 id : m_LayerObjects) {
        WriteCommand(27, 4, &id);
        ReleaseID(id);
    }
    m_LayerTargets.clear();
    m_LayerObjects.clear();
    m_LayersValid = 1;
}

void CALGUI::DescribeQueues(std::vector<CZQString>& lines) const
{
    for (int32 buffer = 0; buffer < 3; ++buffer)
        for (const auto& [channel, bytes] : m_Buffers[buffer]) {
            CZQString line;
            line.Format("ALGUI queue %d/%d size: %u", buffer, channel, static_cast<uint32>(bytes.size()));
            lines.push_back(line);
        }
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
    // A frame run without drawing leaves its recording here; the GUI records
    // its whole drawing every frame, so kept it would pile up and one later
    // frame would draw every frame's items. Kept in translation order: the
    // render-texture channels, then the screen.
    ChannelMap& stale = m_Buffers[m_WriteIndex];
    if (stale.empty())
        return;
    const ChannelMap& next = m_Buffers[m_ReadIndex];
    for (const auto& [channel, bytes] : stale) {
        if (channel == kScreenChannel || bytes.empty())
            continue;
        // A texture drawn again by the next frame is drawn anew from its begin.
        if (next.count(channel) != 0)
            CarryResources(bytes);
        else
            m_Carried.push_back(SCarriedSegment{channel, bytes});
    }
    if (const auto screen = stale.find(kScreenChannel); screen != stale.end())
        CarryResources(screen->second);
    stale.clear();
}

void CALGUI::CarryResources(const std::vector<BYTE>& bytes)
{
    CPayloadReader in(bytes);
    while (!in.AtEnd()) {
        const size_t start = in.Position();
        const BYTE code = in.Code();
        SkipPayload(in, code);
        // A payload cut short ends the channel, as in its translation.
        if (in.Failed())
            break;
        if (!IsResourceCode(code))
            continue;
        if (m_Carried.empty() || m_Carried.back().m_Channel != -2)
            m_Carried.push_back(SCarriedSegment{});
        std::vector<BYTE>& kept = m_Carried.back().m_Bytes;
        kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                    bytes.begin() + static_cast<std::ptrdiff_t>(in.Position()));
    }
}

void CALGUI::PlayCarried()
{
    // Before this frame's recording, as the frames were recorded.
    for (const SCarriedSegment& segment : m_Carried) {
        if (segment.m_Channel == -2) {
            Translate(segment.m_Bytes);
        } else if (m_Layer != nullptr) {
            m_Layer->BeginFrame(true, segment.m_Channel, false, false);
            Translate(segment.m_Bytes);
            m_Layer->Update(false, 0xFFFFFFFFu, false);
        }
    }
    m_Carried.clear();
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
    PlayCarried();
    ChannelMap& read = m_Buffers[m_ReadIndex];
    for (auto it = read.begin(); it != read.end();) {
        if (it->first == kScreenChannel) {
            ++it;
            continue;
        }
        if (m_Layer != nullptr) {
            m_Layer->BeginFrame(true, it->first, false, false);
            Translate(it->second);
            m_Layer->Update(false, 0xFFFFFFFFu, false);
        }
        it = read.erase(it);
    }
}

void CALGUI::FlushScreen()
{
    ChannelMap& read = m_Buffers[m_ReadIndex];
    if (const auto found = read.find(kScreenChannel); found != read.end()) {
        Translate(found->second);
        read.erase(found);
    }
    CMessageQueue* queue = m_Layer != nullptr ? m_Layer->GetWriterQueue() : nullptr;
    const auto target = [this](int32 index) {
        return index >= 0 && index < static_cast<int32>(m_LayerTargets.size()) ? m_LayerTargets[index] : -1;
    };
    std::vector<SLayerShape>& shapes = m_LayerShapes[m_ListReadIndex];
    std::vector<SLayerShapeValue>& values = m_LayerShapeValues[m_ListReadIndex];
    std::vector<SLayerClear>& clears = m_LayerClears[m_ListReadIndex];
    if (queue != nullptr) {
        const BYTE zero[8] = {};
        for (const SLayerShape& item : shapes)
            ALCommands::WriteInfluenceCircle(queue, target(item.m_Target), item.m_Shape, item.m_Centre, item.m_Value,
                                             zero);
        for (const SLayerShapeValue& item : values) {
            const int32 pair[2] = {1, item.m_Value};
            BYTE bytes[8];
            std::memcpy(bytes, pair, sizeof(bytes));
            ALCommands::WriteInfluenceShapeValue(queue, target(item.m_Target), item.m_Shape, bytes);
        }
        for (const SLayerClear& item : clears)
            ALCommands::WriteIdIntCommand(queue, RC_REMOVE_INFLUENCE_SHAPE, target(item.m_Target), item.m_Value);
    }
    shapes.clear();
    values.clear();
    clears.clear();
}

void CALGUI::FlushInfluenceTextures()
{
    CMessageQueue* queue = m_Layer != nullptr ? m_Layer->GetWriterQueue() : nullptr;
    SInfluenceList& list = m_InfluenceLists[m_ListReadIndex];
    if (list.m_Dirty) {
        if (queue != nullptr)
            ALCommands::WriteMinimapEntries(queue, static_cast<int32>(list.m_Textures.size()), list.m_Textures.data(),
                                            list.m_Items.data());
        list.m_Textures.clear();
        list.m_Items.clear();
        list.m_Dirty = false;
    }
    if (queue != nullptr)
        for (int32 id : m_LayerObjects)
            ALCommands::WriteIntCommand(queue, RC_DRAW_INFLUENCE_AREA, id);
}

void CALGUI::AddInfluenceTexture(int32 texture, const BYTE (&item)[24])
{
    SInfluenceList& list = m_InfluenceLists[m_ListWriteIndex];
    list.m_Textures.push_back(texture);
    list.m_Items.insert(list.m_Items.end(), std::begin(item), std::end(item));
    list.m_Dirty = true;
}

bool CALGUI::Translate(const std::vector<BYTE>& bytes)
{
    CMessageQueue* queue = m_Layer != nullptr ? m_Layer->GetWriterQueue() : nullptr;
    if (queue == nullptr)
        return true;
    CPayloadReader in(bytes);
    BYTE code = 0;
    while (!in.AtEnd() && !in.Failed()) {
        code = in.Code();
        switch (code) {
        case 0:
        case 1:
        case 2:
        case 8:
        case 9:
        case 11:
        case 13:
        case 16:
        case 18:
        case 26:
        case 27: {
            static constexpr int32 kOpcodes[28] = {RC_SET_GUI_COLOUR, RC_SET_GUI_MODE, RC_SET_GUI_TEXTURE, 0,
                                                   0, 0, 0, 0, RC_RELEASE_FONT, RC_SET_GUI_RENDER_TARGET, 0,
                                                   RC_SET_GUI_TEXTURE_WITH_PREVIOUS, 0, RC_RELEASE_TEXTURE, 0, 0,
                                                   RC_RELEASE_TEXTURE, 0, RC_RELEASE_VIDEO, 0, 0, 0, 0, 0, 0, 0,
                                                   RC_RELEASE_INFLUENCE_SHAPE_SET, RC_RELEASE_INFLUENCE_AREA};
            const int32 value = in.Int();
            if (!in.Failed())
                ALCommands::WriteIntCommand(queue, kOpcodes[code], value);
            break;
        }
        case 3: {
            uint8 quad[128];
            if (in.Block(quad))
                ALCommands::WriteGuiQuad(queue, quad);
            break;
        }
        case 4: {
            BYTE line[32];
            int32 clip[4];
            int32 words[4];
            in.Block(line);
            for (int32& word : clip)
                word = in.Int();
            for (int32& word : words)
                word = in.Int();
            if (in.Failed())
                break;
            // The GUI records whole screen pixels; the line command reads its end points as floats.
            for (int32 i = 0; i < 4; ++i) {
                int32 pixel = 0;
                std::memcpy(&pixel, line + i * 4, sizeof(pixel));
                const float position = static_cast<float>(pixel);
                std::memcpy(line + i * 4, &position, sizeof(position));
            }
            const bool clipped = !IsUnclipped(clip);
            if (clipped) {
                uint8 rect[16];
                std::memcpy(rect, clip, sizeof(rect));
                ALCommands::WriteGuiClipRect(queue, rect);
            }
            ALCommands::WriteGuiLines(queue, 1, line, words);
            if (clipped)
                ALCommands::WriteBareCommand(queue, RC_RESET_GUI_CLIP_RECT);
            break;
        }
        case 5: {
            const int32 id = in.Int();
            int32 rect[4];
            for (int32& word : rect)
                word = in.Int();
            uint8 first[8];
            uint8 second[8];
            in.Block(first);
            in.Block(second);
            const int32 value = in.Int();
            if (!in.Failed())
                ALCommands::WriteDrawVideo(queue, id, rect, first, second, value);
            break;
        }
        case 6: {
            const int32 id = in.Int();
            BYTE look[116];
            if (in.Block(look)) {
                WriteRenderCommand(queue, RC_CREATE_FONT, id);
                ALCommands::Block(queue, sizeof(look), look);
            }
            break;
        }
        case 7: {
            BYTE headBytes[sizeof(ALGUI::STextHead)];
            std::u16string text;
            if (!in.Block(headBytes) || !in.WideText(text))
                break;
            ALGUI::STextHead head;
            std::memcpy(&head, headBytes, sizeof(head));
            const bool leaves = !IsUnclipped(head.m_Clip) &&
                                (head.m_Rect[0] < head.m_Clip[0] || head.m_Rect[1] < head.m_Clip[1] ||
                                 head.m_Rect[2] > head.m_Clip[2] || head.m_Rect[3] > head.m_Clip[3]);
            if (leaves) {
                uint8 rect[16];
                std::memcpy(rect, head.m_Clip, sizeof(rect));
                ALCommands::WriteGuiClipRect(queue, rect);
            }
            const float position[2] = {
                (static_cast<float>(head.m_Rect[0]) - head.m_OffsetX) * head.m_ScaleX + head.m_OffsetX,
                (static_cast<float>(head.m_Rect[1]) - head.m_OffsetY) * head.m_ScaleY + head.m_OffsetY};
            uint8 positionBytes[8];
            std::memcpy(positionBytes, position, sizeof(positionBytes));
            ALCommands::WriteDrawTextScaled(queue, head.m_Font, text.c_str(), positionBytes,
                                            static_cast<int32>(head.m_Colour), FloatBits(head.m_ScaleX),
                                            FloatBits(head.m_ScaleY));
            if (leaves)
                ALCommands::WriteBareCommand(queue, RC_RESET_GUI_CLIP_RECT);
            break;
        }
        case 10: {
            const int32 target = in.Int();
            const int32 texture = in.Int();
            if (!in.Failed())
                ALCommands::WriteGuiTargetAndTexture(queue, target, texture);
            break;
        }
        case 12:
        case 14: {
            const int32 id = in.Int();
            std::string name;
            if (!in.Text(name))
                break;
            ALCommands::WriteIdTextCommand(queue, RC_LOAD_TEXTURE, id, name.c_str());
            ALCommands::WriteIdIntCommand(queue, RC_QUERY_TEXTURE_SIZE, id, id);
            break;
        }
        case 15: {
            const int32 id = in.Int();
            std::u16string name;
            if (!in.WideText(name))
                break;
            ALCommands::WriteLoadTextureW(queue, id, name.c_str());
            ALCommands::WriteIdIntCommand(queue, RC_QUERY_TEXTURE_SIZE, id, id);
            break;
        }
        case 17: {
            const int32 id = in.Int();
            const BYTE* looping = in.Take(1);
            const int32 value = in.Int();
            std::string name;
            if (looping == nullptr || !in.Text(name))
                break;
            ALCommands::WriteCreateVideo(queue, id, name.c_str(), *looping, value);
            ALCommands::WriteIdIntCommand(queue, RC_QUERY_VIDEO_INFO, id, id);
            break;
        }
        case 19: {
            SLayerRecord& record = m_LayerRecords[m_ReadIndex];
            if (record.m_Send) {
                const SLayerLook& look = record.m_Look;
                ALCommands::WriteDrawMinimap(queue, look.m_Rect, look.m_Flag, look.m_Value, look.m_Byte1,
                                             look.m_Byte2, look.m_Block);
                record.m_Send = false;
            }
            break;
        }
        case 20: {
            const int32 id = in.Int();
            const BYTE* flag = in.Take(1);
            if (flag != nullptr)
                ALCommands::WriteIdByteCommand(queue, RC_PAUSE_VIDEO, id, *flag);
            break;
        }
        case 21: {
            const int32 id = in.Int();
            if (!in.Failed())
                WriteRenderCommand(queue, RC_RELEASE_RENDER_TARGET, id);
            break;
        }
        case 22:
        case 25: {
            const int32 id = in.Int();
            uint8 look[76];
            if (in.Block(look))
                ALCommands::WriteInfluenceArea(
                    queue, code == 22 ? RC_CREATE_INFLUENCE_AREA : RC_UPDATE_INFLUENCE_AREA, id, look);
            break;
        }
        case 23: {
            const int32 id = in.Int();
            if (!in.Failed())
                ALCommands::WriteIdIntCommand(queue, RC_CREATE_INFLUENCE_SHAPE_SET, id, 1);
            break;
        }
        case 24: {
            int32 words[4];
            for (int32& word : words)
                word = in.Int();
            if (!in.Failed())
                ALCommands::WriteLinkInfluenceAreas(queue, words[0], words[1], words[2], words[3]);
            break;
        }
        case 28: {
            uint8 rect[16];
            if (in.Block(rect))
                ALCommands::WriteGuiClipRect(queue, rect);
            break;
        }
        case 29:
            ALCommands::WriteBareCommand(queue, RC_RESET_GUI_CLIP_RECT);
            break;
        default:
            // An unknown code is one byte.
            break;
        }
    }
    if (in.Failed()) {
        CLogger::GetInstance()->Printf("AL", "GUI", "Translate",
                                       "the payload of code %d is cut short; the rest of the channel is dropped",
                                       static_cast<int32>(code));
        return false;
    }
    return true;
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
