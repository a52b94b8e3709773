/*
 * Translates the GUI's requests, sounds apart, into calls on two objects of the layer: the
 * recorder, which takes commands, textures, fonts and videos, and the scene preview, which holds
 * the slots behind render targets and 3D icons. Both are looked up on each request, and without
 * one a request sends nothing or returns a failure value. A target handle may name a slot or a
 * video, so drawing, selecting and releasing one asks IsPreviewSlot first. Rectangles and quads
 * end in WriteQuad, which sets state, writes four vertices and undoes the state; slots are drawn
 * by the preview.
 */
#include "menus/hud/GUIRenderer3DEngine.h"

#include "al/ALGUI.h"
#include "al/ALGUICommands.h"
#include "al/ALImplementation.h"
#include "al/ALScenePreview.h"
#include "platform/WideString.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <bit>
#include <string>

namespace
{
// Replaces the top byte and keeps the other three: 0xFF336699 with alpha 128 gives 0x80336699. The
// mask would turn 256 into 0, so WriteQuad calls this only for an alpha below 256.
uint32 WithAlpha(uint32 colour, int32 alpha)
{
    return (colour & 0x00FFFFFFu) | (static_cast<uint32>(alpha & 0xFF) << 24);
}

std::u16string WideText(const WCHAR* text)
{
    // A string built straight from a null pointer is undefined behaviour, so null text becomes an
    // empty string here.
    return text != nullptr ? std::u16string(text) : std::u16string();
}

void RectWords(const RECT& rect, int32 (&out)[4])
{
    // The four words are edges, not an origin with a size; the clip commands, the line's clip and
    // the text call all take them in this order.
    out[0] = rect.left;
    out[1] = rect.top;
    out[2] = rect.right;
    out[3] = rect.bottom;
}

// The second (u, v) of each corner in the corners' order: top-left,
// bottom-left, top-right, bottom-right.
void CornerPairs(const SGUIRectF& uv, float (&out)[8])
{
    // Coordinates of 0, 0, 0.5, 1 expand to (0, 0), (0, 1), (0.5, 0), (0.5, 1), so entry 2 * i
    // belongs to corner i in WriteQuad.
    const float pairs[8] = {uv.m_Left, uv.m_Top, uv.m_Left, uv.m_Bottom, uv.m_Right, uv.m_Top, uv.m_Right, uv.m_Bottom};
    std::copy(std::begin(pairs), std::end(pairs), out);
}
} // namespace

std::unique_ptr<CGUIRenderer3DEngine> CreateGUIRenderer(CALImplementation* layer)
{
    return std::make_unique<CGUIRenderer3DEngine>(layer);
}

CALGUI* CGUIRenderer3DEngine::GetRecorder() const
{
    // Reading m_AL at each call lets a SetAL take effect with the next request. The result can be
    // null, so callers test it before they write.
    return m_AL != nullptr ? m_AL->GetGUI() : nullptr;
}

std::string CGUIRenderer3DEngine::GetFontFaceName(uint32 font) const
{
    // The name is returned as a copy made under the lock, so it stays valid when the font is
    // released straight afterwards.
    CScopedLock lock(m_FontLock);
    const auto found = m_FontNames.find(font);
    return found != m_FontNames.end() ? found->second : std::string();
}

size_t CGUIRenderer3DEngine::GetFontCount() const
{
    CScopedLock lock(m_FontLock);
    return m_FontNames.size();
}

// --- Textures ------------------------------------------------------------------

uint32 CGUIRenderer3DEngine::LoadTexture(const char* fileName)
{
    CALGUI* gui = GetRecorder();
    const int32 id = gui != nullptr ? gui->CreateTextureFromFile(fileName) : -1;
    // The layer's ids are signed and the GUI's handles are not: zero and negative ids, with the -1
    // for a missing recorder, become handle 0, which stands for no texture.
    return id > 0 ? static_cast<uint32>(id) : 0;
}

uint32 CGUIRenderer3DEngine::LoadTextureByPath(const char* path)
{
    return LoadTexture(path);
}

uint32 CGUIRenderer3DEngine::LoadTextureW(const WCHAR* fileName)
{
    CALGUI* gui = GetRecorder();
    const int32 id = gui != nullptr ? gui->CreateTextureFromWideFile(fileName) : -1;
    return id > 0 ? static_cast<uint32>(id) : 0;
}

void CGUIRenderer3DEngine::ReleaseTexture(uint32 texture)
{
    // Handle 0 is what a failed load returned, so there is nothing to give back for it.
    if (CALGUI* gui = GetRecorder(); gui != nullptr && texture != 0)
        gui->ReleaseTexture(static_cast<int32>(texture));
}

SGUISize CGUIRenderer3DEngine::GetTextureInfo(uint32 texture)
{
    SGUISize size;
    if (CALGUI* gui = GetRecorder())
        gui->GetTextureSize(static_cast<int32>(texture), size.m_Width, size.m_Height);
    return size;
}

// --- Fonts -----------------------------------------------------------------------

uint32 CGUIRenderer3DEngine::CreateFont(const LOGFONTW& description, const SGUIFontFormat& format)
{
    CALGUI* gui = GetRecorder();
    if (gui == nullptr)
        return 0;
    // The id is reserved before anything is written, because the command has to carry it; without
    // an id no command goes out and the caller gets 0.
    const int32 id = gui->NewID();
    if (id <= 0)
        return 0;
    ALGUI::SFontRecord record;
    // The length SetFace reports is kept for the UTF-8 conversion at the end, which takes the
    // characters and their count.
    const size_t length = record.SetFace(description.lfFaceName, LF_FACESIZE);
    record.m_Width = description.lfWidth;
    record.m_Height = description.lfHeight;
    record.m_Weight = description.lfWeight;
    record.m_Italic = description.lfItalic;
    record.m_Quality = description.lfQuality;
    record.m_Underline = description.lfUnderline;
    record.m_Outline = format.m_Outline;
    record.m_OutlineColour = format.m_OutlineColor;
    record.m_Shadow = format.m_Shadow;
    record.m_ShadowOffsetX = format.m_ShadowOffsetX;
    record.m_ShadowOffsetY = format.m_ShadowOffsetY;
    record.m_ShadowColour = format.m_ShadowColor;
    record.m_PageFont = format.m_TextureFont;
    // The command itself holds just the 4-byte id and the record follows as data, so these two
    // writes must stay together and in this order.
    gui->WriteCommand(ALGUI::kCreateFont, 4, &id);
    gui->WriteData(sizeof(record), &record);
    // The lock guards the name map and not the recorder, so it is taken only after the commands
    // are written.
    CScopedLock lock(m_FontLock);
    m_FontNames[static_cast<uint32>(id)] = Platform::Utf16ToUtf8(record.m_FaceName, static_cast<ptrdiff_t>(length));
    return static_cast<uint32>(id);
}

// Writes the release for whatever id is given, but hands the id back to the recorder only if the
// name map still held it. A second release of the same font finds no name and stops, so one id is
// not handed back twice.
void CGUIRenderer3DEngine::ReleaseFont(uint32 font)
{
    CALGUI* gui = GetRecorder();
    if (gui != nullptr) {
        const auto id = static_cast<int32>(font);
        gui->WriteCommand(ALGUI::kReleaseFont, 4, &id);
    }
    CScopedLock lock(m_FontLock);
    const auto found = m_FontNames.find(font);
    if (found == m_FontNames.end())
        return;
    m_FontNames.erase(found);
    // The id goes back after the release command is written. A font that later takes the id over
    // therefore has its create command behind the old font's release in this thread's buffer.
    if (gui != nullptr)
        gui->ReleaseID(static_cast<int32>(font));
}

// --- Render targets and videos ----------------------------------------------------

// A render target of a size is a scene-preview slot: its texture comes and
// goes with the slot's lifetime, so the handle is the slot, never the texture.
uint32 CGUIRenderer3DEngine::CreateRenderTarget(int32 width, int32 height)
{
    return CreateIcon3D(width, height);
}

void CGUIRenderer3DEngine::ReleaseRenderTarget(uint32 target)
{
    // A handle that is no live slot is treated as a video. Handle 0 falls through to CloseVideo,
    // which ignores it.
    if (IsPreviewSlot(target))
        ReleaseIcon3D(target);
    else
        CloseVideo(target);
}

CALScenePreview* CGUIRenderer3DEngine::GetPreview() const
{
    return m_AL != nullptr ? m_AL->GetScenePreview() : nullptr;
}

bool CGUIRenderer3DEngine::IsPreviewSlot(uint32 target) const
{
    // The answer comes from the preview's slot table at the moment of the call, so it holds no
    // longer than the slot does. A true result also implies that GetPreview is not null, which the
    // callers below rely on when they use it unchecked.
    CALScenePreview* preview = GetPreview();
    return preview != nullptr && target != 0 && preview->GetSlots().count(static_cast<int32>(target)) != 0;
}

SGUISize CGUIRenderer3DEngine::GetRenderTextureSize(uint32 target)
{
    CALGUI* gui = GetRecorder();
    if (gui == nullptr)
        return {};
    // The video state carries the width in m_X and the height in m_Y.
    const CALGUI::SVideoState state = gui->GetVideoState(static_cast<int32>(target));
    return SGUISize{state.m_X, state.m_Y};
}

int32 CGUIRenderer3DEngine::GetRenderTextureState(uint32 target)
{
    CALGUI* gui = GetRecorder();
    // The -1 for an unknown target is what both update methods test before they write a command; a
    // known one reports its frame counter.
    if (gui == nullptr || !gui->IsVideoKnown(static_cast<int32>(target)))
        return -1;
    return gui->GetVideoState(static_cast<int32>(target)).m_FrameCounter;
}

bool CGUIRenderer3DEngine::UpdateRenderTexture(uint32 target, const RECT& rect, const int32 (&source)[4], int32 value)
{
    CALGUI* gui = GetRecorder();
    if (gui == nullptr || GetRenderTextureState(target) == -1)
        return false;
    ALGUI::SUpdate update;
    update.m_Id = static_cast<int32>(target);
    // The rectangle goes as a corner with a size, not as four edges: 10, 20, 110, 70 is sent as x
    // 10, y 20, width 100, height 50. UpdateVideoFrame writes the same command with a different
    // record, so the two layouts must not be mixed.
    update.m_X = rect.left;
    update.m_Y = rect.top;
    update.m_Width = rect.right - rect.left;
    update.m_Height = rect.bottom - rect.top;
    std::copy(std::begin(source), std::end(source), update.m_Source);
    update.m_Value = value;
    gui->WriteCommand(ALGUI::kUpdateRenderTexture, sizeof(update), &update);
    return true;
}

void CGUIRenderer3DEngine::SetRenderTextureFlag(uint32 target, int32 flag)
{
    // Only the low byte of the flag reaches the recorder.
    if (CALGUI* gui = GetRecorder())
        gui->SetVideoFlag(static_cast<int32>(target), static_cast<BYTE>(flag));
}

void CGUIRenderer3DEngine::DrawRenderTarget(uint32 target, const SGUIRenderTargetContent& content)
{
    if (target == 0)
        return;
    // A slot's content is the scene preview's: its object seen through the
    // camera of the object's preview file, drawn into the slot's texture.
    if (IsPreviewSlot(target)) {
        // This path only queues the rendering of the object into the slot's texture. The content's
        // rectangle and alpha play no part in it; DrawRenderTargetRect or DrawIcon3D puts the
        // finished texture on screen.
        SGUIIcon3DRequest request;
        // A null file name is replaced before it is stored in the request, so the name is then an
        // empty string.
        request.m_Name = content.m_ObjectFileName != nullptr ? content.m_ObjectFileName : "";
        request.m_First = content.m_ContentId;
        request.m_Second = content.m_CameraId;
        QueueIcon3DCommand(target, request);
        return;
    }
    // Anything else is drawn as a texture under its own handle, whole and in white, with the
    // content's alpha passed on to WriteQuad.
    DrawRect(content.m_Rect, target, 0xFFFFFFFFu, SGUIRectF{0.0f, 0.0f, 1.0f, 1.0f}, 0, content.m_Alpha);
}

void CGUIRenderer3DEngine::DrawRenderTargetRect(const RECT& rect, uint32 target, uint32 stencilTexture,
                                                uint32 colour, const SGUIRectF& textureCoordinates,
                                                bool fullQuality)
{
    if (target == 0)
        return;
    // Only a slot uses the stencil texture and the quality flag, since the preview draws it. Other
    // targets take the plain rectangle path below, where alpha 256 leaves the colour's own top
    // byte in force.
    if (IsPreviewSlot(target)) {
        const SGUIRectF& t = textureCoordinates;
        const float corners[4] = {static_cast<float>(rect.left), static_cast<float>(rect.top),
                                  static_cast<float>(rect.right), static_cast<float>(rect.bottom)};
        // One pair for each corner, in the same order as CornerPairs: top-left, bottom-left,
        // top-right, bottom-right.
        const float uv[8] = {t.m_Left, t.m_Top, t.m_Left, t.m_Bottom, t.m_Right, t.m_Top, t.m_Right, t.m_Bottom};
        GetPreview()->DrawSlot(corners, static_cast<int32>(target), static_cast<int32>(stencilTexture), colour, uv,
                               fullQuality);
        return;
    }
    DrawRect(rect, target, colour, textureCoordinates, 0, 256);
}

// Later commands go to the channel chosen here until another is selected, so a caller that drew
// into a target selects 0 to return to the screen. The result is the channel in use, or -1 without
// a recorder.
int32 CGUIRenderer3DEngine::SelectRenderTarget(uint32 target)
{
    CALGUI* gui = GetRecorder();
    if (gui == nullptr)
        return -1;
    // A slot's drawing goes to its texture's channel, which the slot keeps alive.
    const int32 channel = IsPreviewSlot(target) ? GetPreview()->GetSlotTexture(static_cast<int32>(target))
                          : target != 0         ? static_cast<int32>(target)
                                                : CALGUI::kScreenChannel;
    gui->SetChannel(channel);
    return channel;
}

// Returns 0 when the video could not be made. A volume of 1.0f travels as the word 0x3F800000,
// where a numeric cast would send 1.
uint32 CGUIRenderer3DEngine::OpenVideo(const char* fileName, bool loop, float volume)
{
    CALGUI* gui = GetRecorder();
    // The layer keeps the 32-bit word its video command carries, which the
    // render side reads as the float volume: the volume goes as its bits.
    const int32 id = gui != nullptr ? gui->CreateVideo(fileName, loop, std::bit_cast<int32>(volume)) : -1;
    return id > 0 ? static_cast<uint32>(id) : 0;
}

void CGUIRenderer3DEngine::CloseVideo(uint32 video)
{
    if (CALGUI* gui = GetRecorder(); gui != nullptr && video != 0)
        gui->DestroyVideo(static_cast<int32>(video));
}

SGUIVideoTexture CGUIRenderer3DEngine::GetVideoTexture(uint32 video)
{
    // The render engine draws a video under its own id.
    CALGUI* gui = GetRecorder();
    // The known check comes first so that an unknown video yields an empty result and not its own
    // id with some size.
    if (gui == nullptr || !gui->IsVideoKnown(static_cast<int32>(video)))
        return {};
    const SGUISize size = GetRenderTextureSize(video);
    return SGUIVideoTexture{video, size.m_Width, size.m_Height};
}

int32 CGUIRenderer3DEngine::GetVideoState(uint32 video)
{
    return GetRenderTextureState(video);
}

bool CGUIRenderer3DEngine::UpdateVideoFrame(const SGUIVideoFrame& frame)
{
    // The render engine reads a video's command 5 as float corners, the two
    // texture-coordinate pairs (the part of a cut video shown) and the colour.
    CALGUI* gui = GetRecorder();
    if (gui == nullptr || GetRenderTextureState(frame.m_Video) == -1)
        return false;
    ALGUI::SVideoDraw draw;
    draw.m_Id = static_cast<int32>(frame.m_Video);
    // Here the rectangle goes as four float edges, unlike the corner and size of
    // UpdateRenderTexture: 10, 20, 110, 70 stays 10.0, 20.0, 110.0, 70.0.
    draw.m_Rect[0] = static_cast<float>(frame.m_Rect.left);
    draw.m_Rect[1] = static_cast<float>(frame.m_Rect.top);
    draw.m_Rect[2] = static_cast<float>(frame.m_Rect.right);
    draw.m_Rect[3] = static_cast<float>(frame.m_Rect.bottom);
    // The first pair is the top-left of the part shown and the second its bottom-right, so the
    // lower half of a video is (0, 0.5) and (1, 1).
    draw.m_First[0] = frame.m_TextureCoordinates.m_Left;
    draw.m_First[1] = frame.m_TextureCoordinates.m_Top;
    draw.m_Second[0] = frame.m_TextureCoordinates.m_Right;
    draw.m_Second[1] = frame.m_TextureCoordinates.m_Bottom;
    draw.m_Colour = frame.m_Colour;
    gui->WriteCommand(ALGUI::kUpdateRenderTexture, sizeof(draw), &draw);
    return true;
}

// --- 3D icons ------------------------------------------------------------------------

uint32 CGUIRenderer3DEngine::CreateIcon3D(int32 width, int32 height)
{
    CALScenePreview* preview = GetPreview();
    // Sizes of zero or less are refused here and do not reach the preview; the caller gets handle
    // 0.
    if (preview == nullptr || width <= 0 || height <= 0)
        return 0;
    return static_cast<uint32>(preview->CreateSlot(width, height, kPreviewFormat));
}

void CGUIRenderer3DEngine::ReleaseIcon3D(uint32 icon)
{
    if (CALScenePreview* preview = GetPreview())
        preview->ReleaseSlot(static_cast<int32>(icon));
}

void CGUIRenderer3DEngine::QueueIcon3DCommand(uint32 icon, const SGUIIcon3DRequest& request)
{
    if (CALScenePreview* preview = GetPreview())
        preview->QueueRender(static_cast<int32>(icon), request.m_Name, request.m_First, request.m_Second);
}

void CGUIRenderer3DEngine::DrawIcon3D(uint32 icon, const SGUIIcon3DPlacement& placement)
{
    if (CALScenePreview* preview = GetPreview()) {
        const RECT& r = placement.m_Rect;
        const float rect[4] = {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                               static_cast<float>(r.bottom)};
        // The whole texture in the corner order used throughout: top-left, bottom-left, top-right,
        // bottom-right. The icon is drawn white, without a stencil texture and not in full
        // quality.
        static const float kWhole[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
        preview->DrawSlot(rect, static_cast<int32>(icon), 0, 0xFFFFFFFFu, kWhole, false);
    }
}

void CGUIRenderer3DEngine::SetCurrentIcon3D(uint32 icon)
{
    ActivateIcon3D(icon);
}

int32 CGUIRenderer3DEngine::ActivateIcon3D(uint32 icon)
{
    CALScenePreview* preview = GetPreview();
    // Returns the texture behind the slot, or -1 without a preview. SelectRenderTarget is the
    // method that moves the recorder to that texture's channel.
    return preview != nullptr ? preview->GetSlotTexture(static_cast<int32>(icon)) : -1;
}

// --- Drawing ---------------------------------------------------------------------------

void CGUIRenderer3DEngine::DrawRect(const SGUIRectF& rect, uint32 texture, uint32 colour,
                                    const SGUIRectF& textureCoordinates, int32 mode, int32 alpha)
{
    const SGUIRectF& uv = textureCoordinates;
    // The order top-left, bottom-left, top-right, bottom-right has to match CornerPairs, because
    // WriteQuad joins the two by index. Depth is 0 for all four.
    const SGUIVertex corners[4] = {{rect.m_Left, rect.m_Top, 0.0f, uv.m_Left, uv.m_Top},
                                   {rect.m_Left, rect.m_Bottom, 0.0f, uv.m_Left, uv.m_Bottom},
                                   {rect.m_Right, rect.m_Top, 0.0f, uv.m_Right, uv.m_Top},
                                   {rect.m_Right, rect.m_Bottom, 0.0f, uv.m_Right, uv.m_Bottom}};
    DrawQuad(corners, texture, colour, textureCoordinates, mode, alpha);
}

void CGUIRenderer3DEngine::DrawRect(const RECT& rect, uint32 texture, uint32 colour,
                                    const SGUIRectF& textureCoordinates, int32 mode, int32 alpha)
{
    // Whole pixels become floats so that both overloads share the one path through the corner
    // table.
    const SGUIRectF floats{static_cast<float>(rect.left), static_cast<float>(rect.top),
                           static_cast<float>(rect.right), static_cast<float>(rect.bottom)};
    DrawRect(floats, texture, colour, textureCoordinates, mode, alpha);
}

// The single writer of quads. The commands change state that later commands would inherit, so the
// order is fixed: colour, textures and render states first, then the vertices, then whatever
// undoes the states and the colour. A second texture of 0 means none.
void CGUIRenderer3DEngine::WriteQuad(const SGUIVertex (&corners)[4], const float (&second)[8], uint32 texture,
                                     uint32 secondTexture, uint32 colour, int32 mode, int32 alpha)
{
    CALGUI* gui = GetRecorder();
    if (gui == nullptr)
        return;
    // Mode 2 hands the colour over as a command and leaves the vertices white. With colour
    // 0xFF336699 and alpha 128 the command carries 0xFF336699 and the vertices 0x80FFFFFF, because
    // the alpha below is applied to the vertex colour only.
    if (mode == 2) {
        const int32 value = static_cast<int32>(colour);
        gui->WriteCommand(ALGUI::kSetColour, 4, &value);
    }
    uint32 vertexColour = mode == 2 ? 0xFFFFFFFFu : colour;
    // Remembers whether any state was written, so that a plain textured quad costs no reset
    // command.
    bool stateChanged = false;
    const auto writeState = [gui](int32 state) { gui->WriteCommand(ALGUI::kSetState, 4, &state); };
    if (texture != 0) {
        const auto id = static_cast<int32>(texture);
        gui->WriteCommand(ALGUI::kSetTexture, 4, &id);
        // The second texture is bound only on top of a first one; without a first texture it is
        // passed over.
        if (secondTexture != 0) {
            const auto secondId = static_cast<int32>(secondTexture);
            gui->WriteCommand(ALGUI::kSecondTexture, 4, &secondId);
        }
        // Modes 1 and 3 matter only with a texture. Other modes add no state here.
        if (mode == 1 || mode == 3) {
            writeState(mode == 1 ? ALGUI::kStateMode1 : ALGUI::kStateMode3);
            stateChanged = true;
        }
    } else {
        // Without a texture this state takes the place of the texture command, and the mode's own
        // state is not written.
        writeState(ALGUI::kStateUntextured);
        stateChanged = true;
    }
    // 256 means that the colour keeps its own top byte. 255 already counts as an override: it sets
    // the alpha state and forces the byte to 0xFF.
    if (alpha < 256) {
        writeState(ALGUI::kStateAlpha);
        vertexColour = WithAlpha(vertexColour, alpha);
        stateChanged = true;
    }
    ALGUI::SVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].m_X = corners[i].m_X;
        vertices[i].m_Y = corners[i].m_Y;
        vertices[i].m_Z = corners[i].m_Z;
        vertices[i].m_Colour = vertexColour;
        vertices[i].m_U0 = corners[i].m_U;
        vertices[i].m_V0 = corners[i].m_V;
        // The second coordinates are a flat array of pairs, so corner 2, the top-right, reads
        // entries 4 and 5.
        vertices[i].m_U1 = second[2 * i];
        vertices[i].m_V1 = second[2 * i + 1];
    }
    gui->WriteCommand(ALGUI::kQuad, sizeof(vertices), vertices);
    // One reset covers all states set above: mode 1 with alpha 128 writes two states and a single
    // reset. It must follow the vertices, or the quad would be drawn without them.
    if (stateChanged)
        writeState(ALGUI::kStateReset);
    // Mode 2's colour is not a render state, so it is cleared by a command of its own, or it would
    // carry over to the next drawing.
    if (mode == 2) {
        const int32 none = 0;
        gui->WriteCommand(ALGUI::kSetColour, 4, &none);
    }
}

void CGUIRenderer3DEngine::DrawQuad(const SGUIVertex (&corners)[4], uint32 texture, uint32 colour,
                                    const SGUIRectF& /*textureCoordinates*/, int32 mode, int32 alpha)
{
    float second[8];
    for (int i = 0; i < 4; ++i) {
        // With one texture the second pair repeats the first. The rectangle of coordinates is not
        // needed, as each corner already carries its own.
        second[2 * i] = corners[i].m_U;
        second[2 * i + 1] = corners[i].m_V;
    }
    WriteQuad(corners, second, texture, 0, colour, mode, alpha);
}

void CGUIRenderer3DEngine::DrawQuadTwoTextures(const SGUIVertex (&corners)[4], uint32 texture,
                                               uint32 secondTexture, uint32 colour,
                                               const SGUIRectF& /*textureCoordinates*/,
                                               const SGUIRectF& secondCoordinates, int32 mode)
{
    float second[8];
    // The first texture's coordinates come from the corners and the second's from its rectangle.
    // Alpha 256 leaves the transparency to the colour.
    CornerPairs(secondCoordinates, second);
    WriteQuad(corners, second, texture, secondTexture, colour, mode, 256);
}

void CGUIRenderer3DEngine::DrawText(const RECT& rect, const WCHAR* text, uint32 font, uint32 colour,
                                    const RECT& clip, const SGUIPointF& offset, const SGUIPointF& scale)
{
    CALGUI* gui = GetRecorder();
    if (gui == nullptr)
        return;
    // The recorder takes plain words and floats, so both rectangles are flattened first. The
    // offset is passed as the text's pivot.
    int32 rectWords[4];
    int32 clipWords[4];
    RectWords(rect, rectWords);
    RectWords(clip, clipWords);
    const float pivot[2] = {offset.m_X, offset.m_Y};
    const float scales[2] = {scale.m_X, scale.m_Y};
    gui->DrawText(static_cast<int32>(font), WideText(text), rectWords, clipWords, colour, pivot, scales);
}

// Both ends go as whole pixels: x and y of the start, then of the end. A negative pattern value is
// raised to 0 before the cast, since -3 as an unsigned width would read 4294967293.
void CGUIRenderer3DEngine::DrawLine(const POINT& start, const POINT& end, const SGUILinePattern& pattern, float width,
                                    float spacing, const RECT& clip)
{
    CALGUI* gui = GetRecorder();
    if (gui == nullptr)
        return;
    ALGUI::SPrimitive primitive;
    primitive.m_Points[0] = start.x;
    primitive.m_Points[1] = start.y;
    primitive.m_Points[2] = end.x;
    primitive.m_Points[3] = end.y;
    primitive.m_Colour = pattern.m_Colour;
    // The pattern value is the line's width in pixels; the given width is the
    // texture's length along the line and the spacing its scroll speed.
    primitive.m_Width = static_cast<uint32>(std::max(pattern.m_Pattern, 0));
    primitive.m_Length = width;
    primitive.m_Speed = spacing;
    // The clip travels inside the line's own record; the clip stack is not consulted for it.
    RectWords(clip, primitive.m_Clip);
    primitive.m_Additive = pattern.m_Option;
    primitive.m_UseTexture = pattern.m_Textured;
    primitive.m_Texture = pattern.m_TextureValue;
    // A leg drawn both ways takes the texture's second mode.
    primitive.m_TextureMode2 = pattern.m_SegmentFlag;
    gui->WriteCommand(ALGUI::kLines, sizeof(primitive), &primitive);
}

// Stores the overlap of the new rectangle with the current one: 50, 50, 200, 80 inside 0, 0, 100,
// 100 becomes 50, 50, 100, 80. Looking at the top entry is enough, because that one was cut to
// those below when it was pushed. The first rectangle is taken as given.
void CGUIRenderer3DEngine::PushClipRect(const RECT& rect)
{
    RECT clip = rect;
    if (!m_ClipStack.empty()) {
        const RECT& outer = m_ClipStack.back();
        clip.left = std::max(clip.left, outer.left);
        clip.top = std::max(clip.top, outer.top);
        clip.right = std::min(clip.right, outer.right);
        clip.bottom = std::min(clip.bottom, outer.bottom);
        // Rectangles that do not meet leave an empty clip, not an inverted one.
        clip.right = std::max(clip.right, clip.left);
        clip.bottom = std::max(clip.bottom, clip.top);
    }
    // The entry is pushed even without a recorder, so that each push still has its pop.
    m_ClipStack.push_back(clip);
    if (CALGUI* gui = GetRecorder()) {
        int32 words[4];
        RectWords(clip, words);
        gui->WriteCommand(ALGUI::kSetClip, sizeof(words), words);
    }
}

void CGUIRenderer3DEngine::PopClipRect()
{
    // A pop without a push is ignored.
    if (m_ClipStack.empty())
        return;
    // The stack shrinks before the recorder is looked for, which keeps it balanced when there is
    // none.
    m_ClipStack.pop_back();
    CALGUI* gui = GetRecorder();
    if (gui == nullptr)
        return;
    // With the last rectangle gone the clip is lifted by a command without data.
    if (m_ClipStack.empty()) {
        gui->WriteCommand(ALGUI::kResetClip, 0, nullptr);
        return;
    }
    int32 words[4];
    // The entry below already holds its overlap with the outer ones, so it is written unchanged:
    // popping the example in PushClipRect sends 0, 0, 100, 100 again.
    RectWords(m_ClipStack.back(), words);
    gui->WriteCommand(ALGUI::kSetClip, sizeof(words), words);
}

// --- Sounds ----------------------------------------------------------------------------

void CGUIRenderer3DEngine::PlaySound(uint32 soundGuid)
{
    // Sounds go straight to the sound manager and not through the recorder, so they play without a
    // layer too.
    CSoundManager::GetInstance()->PlayUISound(static_cast<int32>(soundGuid));
}
