/*
 * Plays a Bink video into two textures and records the shown one as a quad for the GUI. Open finds
 * the file's data, opens the video there and makes the textures. Advance then paces and decodes
 * frames, and CopyFrame switches to the other texture before writing it. Draw only adds vertices
 * to a GUI batch, so the texture must live until the GUI has drawn its items. Close also cleans up
 * after an Open that failed part way.
 */
#include "render/output/VideoTexture.h"

#include "engine/base/ZQString.h"
#include "engine/files/ResFile.h"
#include "platform/File.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/output/GUIManager.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"

namespace
{

// The device format, the surface type of the copy and a flag word; the
// frame format is the first entry without flags.
constexpr CVideoTexture::SFrameFormat kFormatTable[3] = {
    {4, BINKSURFACE32, 0},
    {5, 0x100005, 1},
    {0, 0, 0},
};
constexpr uint32 kCopyFlags = 0x80080000;
constexpr int32 kDeviceDirect3D10 = 3;

CTextureManager* TextureManagerOf(CRenderEngine* engine)
{
    return engine ? static_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

} // namespace

CVideoTexture::SFrameFormat CVideoTexture::ChooseFrameFormat(int32 deviceType)
{
    // The all-zero last entry stands for no format, and Open refuses it by its zero device format.
    // As the table stands, the first entry already has no flags, so the loop stops there.
    SFrameFormat format = kFormatTable[2];
    for (const SFrameFormat& entry : kFormatTable) {
        if (entry.Flags == 0) {
            format = entry;
            break;
        }
    }
    // The table's copy writes B, G, R, X, which is what an R8G8B8X8 texture
    // holds on Direct3D 9; Direct3D 10 keeps it as R, G, B, X.
    if (format.SurfaceType == BINKSURFACE32 && deviceType == kDeviceDirect3D10)
        format.SurfaceType = BINKSURFACE32R;
    return format;
}

bool CVideoTexture::Open(const char* file, CRenderEngine* engine)
{
    if (!engine || !file)
        return false;
    m_pEngine = engine;
    m_FrameFormat = ChooseFrameFormat(engine->m_pDevice ? engine->m_pDevice->GetDeviceType() : 0);
    if (m_FrameFormat.DeviceFormat == 0)
        return false;
    CZQString physical;
    uint32 offset = 0;
    uint32 size = 0;
    uint32 flags = 0;
    if (!GetArchiveEntryData(file, physical, offset, size, flags))
        return false;
    m_File = Platform::OpenFile(physical.GetString(), true, false, Platform::FILE_OPEN_EXISTING);
    if (m_File < 0)
        return false;
    // The video may lie inside a larger archive file, so the handle has to stand at the entry's
    // offset before BinkOpen starts reading from it.
    if (Platform::SeekFile(m_File, offset, 0) < 0)
        return false;
    m_pVideo = BinkOpen(m_File, kOpenFlags);
    if (!m_pVideo)
        return false;
    m_Open = true;
    m_Width = static_cast<int32>(m_pVideo->Width);
    m_Height = static_cast<int32>(m_pVideo->Height);
    m_FrameCount = static_cast<int32>(m_pVideo->Frames);
    m_FrameRate = static_cast<int32>(m_pVideo->FrameRate);
    m_FrameRateDivisor = static_cast<int32>(m_pVideo->FrameRateDiv);
    CTextureManager* textures = TextureManagerOf(engine);
    if (!textures)
        return false;
    TEXTURE_DESC description;
    description.Type = 1;
    description.Width = m_Width;
    description.Height = m_Height;
    description.Depth = 0;
    description.MipLevels = 1;
    description.ArraySize = 1;
    description.MinMipSize = -1;
    description.Usage = 4;
    description.Format = m_FrameFormat.DeviceFormat;
    description.Streamed = 1;
    description.DeferFullQuality = 0;
    // Both textures are tried even when the first fails; Close releases whichever exists.
    for (CTexture*& texture : m_Textures)
        texture = textures->CreateUniqueTexture(description, nullptr);
    return m_Textures[0] && m_Textures[1];
}

void CVideoTexture::Close()
{
    // The video goes before the file, because Bink reads through this handle until it is closed.
    if (m_pVideo)
        BinkClose(m_pVideo);
    if (m_File >= 0)
        Platform::CloseFile(m_File);
    // The manager is reached through m_pEngine, so the textures have to be released before the
    // fields are reset. After the reset a second Close finds nothing to free, which lets the
    // destructor call it on an object already closed. The loop and stop-at-end settings are
    // cleared as well.
    CTextureManager* textures = TextureManagerOf(m_pEngine);
    for (CTexture* texture : m_Textures) {
        if (texture && textures)
            textures->ReleaseTexture(texture);
    }
    m_pEngine = nullptr;
    m_pVideo = nullptr;
    m_Open = false;
    m_Paused = false;
    m_StopAtEnd = false;
    m_Loop = 0;
    m_CurrentTexture = 0;
    m_FrameCounter = 0;
    m_Textures[0] = m_Textures[1] = nullptr;
    m_FrameFormat = kFormatTable[2];
    m_File = -1;
    m_EndReported = false;
    m_Width = m_Height = m_FrameCount = m_FrameRateDivisor = m_FrameRate = 0;
}

void CVideoTexture::Pause(bool pause)
{
    if (m_pVideo)
        BinkPause(m_pVideo, pause ? 1 : 0);
    m_Paused = pause;
}

int32 CVideoTexture::Advance()
{
    if (!m_pVideo)
        return kStateNothing;
    const int32 frames = static_cast<int32>(m_pVideo->Frames);
    // With m_StopAtEnd and no loop, playing ends two short of the frame count: for 100 frames the
    // counter runs from 0 to 98, and at 98 control falls to the code below the block. Looping, or
    // leaving m_StopAtEnd unset, keeps every call in this block.
    if (m_Loop || !m_StopAtEnd || m_FrameCounter < frames - 2) {
        // The first frame is due at once; later ones wait until Bink says their time has come, and
        // the shown texture stays as it is.
        if (m_FrameCounter != 0 && BinkWait(m_pVideo))
            return kStateWaiting;
        if (BinkDoFrame(m_pVideo) == 0) {
            // When playback has fallen behind, one more frame is decoded and only that one is
            // copied. The counter then moves by two in this call, here and below.
            if (BinkShouldSkip(m_pVideo)) {
                ++m_FrameCounter;
                BinkNextFrame(m_pVideo);
                BinkDoFrame(m_pVideo);
            }
            CopyFrame();
        }
        // Without looping, a 100-frame video that reaches counter 100 reports nothing to draw. The
        // counter stops there, so later calls give the same answer.
        if (m_FrameCounter >= frames && !m_Loop)
            return kStateNothing;
        ++m_FrameCounter;
        BinkNextFrame(m_pVideo);
        return kStateNewFrame;
    }
    // At the end the last decoded frame is copied again on each call, while m_EndReported makes
    // kStateEnded come only once.
    CopyFrame();
    if (m_EndReported)
        return kStateAfterEnd;
    m_EndReported = true;
    return kStateEnded;
}

void CVideoTexture::CopyFrame()
{
    if (!m_pVideo)
        return;
    // The switch comes before the lock, so the texture shown until now is not the one written.
    m_CurrentTexture ^= 1;
    CTexture* texture = m_Textures[m_CurrentTexture];
    if (!texture)
        return;
    TEXTURE_LOCK locked;
    if (!texture->Lock(0, 0, locked, nullptr) || !locked.Data)
        return;
    // Rows are spaced by the lock's pitch rather than by the width, since the driver may pad them.
    BinkCopyToBuffer(m_pVideo, locked.Data, locked.RowPitch, m_pVideo->Height, 0, 0,
                     m_FrameFormat.SurfaceType | kCopyFlags);
    texture->Unlock(0, 0);
}

void CVideoTexture::RefreshFrame()
{
    // While the counter is 0 no frame has been decoded, so there is nothing to copy.
    if (m_pVideo && m_FrameCounter != 0)
        CopyFrame();
}

void CVideoTexture::Draw(CGUIManager* gui, const float rectangle[4], const float uv0[2], const float uv1[2],
                         uint32 colour)
{
    if (!gui)
        return;
    const float x = rectangle[0];
    const float y = rectangle[1];
    const float width = rectangle[2] - rectangle[0];
    const float height = rectangle[3] - rectangle[1];
    gui->BeginBatch(nullptr, GetCurrentTexture(), nullptr, nullptr, 7, 0);
    // Top left, bottom left, top right, bottom right. The tint travels in the vertices, as the
    // batch colour is 0, and both texture coordinate pairs get the same values.
    const float corners[4][4] = {
        {x, y, uv0[0], uv0[1]},
        {x, y + height, uv0[0], uv1[1]},
        {x + width, y, uv1[0], uv0[1]},
        {x + width, y + height, uv1[0], uv1[1]},
    };
    for (const auto& corner : corners) {
        SGUIScreenVertex vertex;
        vertex.X = corner[0];
        vertex.Y = corner[1];
        vertex.Colour = colour;
        vertex.U0 = vertex.U1 = corner[2];
        vertex.V0 = vertex.V1 = corner[3];
        gui->AddScreenVertex(vertex);
    }
}

void CVideoTexture::Draw(CGUIManager* gui, float x, float y, uint32 colour)
{
    const float rectangle[4] = {x, y, x + static_cast<float>(m_Width), y + static_cast<float>(m_Height)};
    const float uv0[2] = {0.0f, 0.0f};
    const float uv1[2] = {1.0f, 1.0f};
    Draw(gui, rectangle, uv0, uv1, colour);
}

void CVideoTexture::SetTrackVolume(int32 track, int32 volume)
{
    if (m_pVideo)
        BinkSetVolume(m_pVideo, static_cast<uint32>(track), volume);
}

void CVideoTexture::GetInfo(int32& width, int32& height, int32& lengthMs) const
{
    width = m_Open ? m_Width : 0;
    height = m_Open ? m_Height : 0;
    lengthMs = m_Open ? GetDurationMs() : 0;
}

int32 CVideoTexture::GetDurationMs() const
{
    if (m_FrameRate == 0)
        return 0;
    // The product needs 64 bits: 3000 frames at 30000 / 1001 per second give 3,003,000,000 before
    // the division, beyond int32, and 100,100 ms after it.
    return static_cast<int32>(static_cast<int64>(m_FrameCount) * m_FrameRateDivisor * 1000 / m_FrameRate);
}
