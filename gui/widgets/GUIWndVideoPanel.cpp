/*
 * Plays either a queue of videos one after another or a tree of video layers between which the
 * view zooms. Loading a list file picks the kind: an .xml list builds the tree, anything else
 * fills the queue. Drawing drives the rest: DrawContent opens a pending file, passes on from
 * finished videos and advances a running zoom. Queue entries are bare renderer handles, closed by
 * hand and subject to m_ClosesVideos, while tree entries close their own video when destroyed. The
 * view path holds plain pointers into the tree, so the two must be dropped together.
 */
#include "gui/widgets/GUIWndVideoPanel.h"

#include "engine/base/ConfigDoc.h"
#include "engine/files/EngineFile.h"
#include "engine/services/Logger.h"
#include "engine/services/Timer.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/widgets/WidgetDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <strings.h>

namespace
{
void CloseVideo(uint32 video)
{
    if (GUIRenderer* renderer = GetGUIRenderer())
        renderer->CloseVideo(video);
}

// Gives 0 when there is no renderer to open it.
uint32 OpenVideo(const char* fileName, bool loop, float volume)
{
    GUIRenderer* renderer = GetGUIRenderer();
    return renderer != nullptr ? renderer->OpenVideo(fileName, loop, volume) : 0;
}

// Callers take a width or height of 0 or less to mean that there is no frame to show.
SGUIVideoTexture VideoTexture(uint32 video)
{
    GUIRenderer* renderer = GetGUIRenderer();
    return renderer != nullptr ? renderer->GetVideoTexture(video) : SGUIVideoTexture{};
}

// Keeps at most 259 characters and a terminator; null gives an empty name. The text must not lie
// inside the target, which is wiped before the copy.
void CopyName(char (&target)[260], const char* text)
{
    std::memset(target, 0, sizeof(target));
    if (text != nullptr)
        std::strncpy(target, text, sizeof(target) - 1);
}

int32 Now() { return CTimer::Instance().GetTime(); }
} // namespace

// An entry owns its video, so dropping the root of a tree closes the videos of all layers below
// it. A handle must therefore not be shared between entries.
CGUIWndVideoPanel::SVideoEntry::~SVideoEntry()
{
    CloseVideo(m_Video);
}

CGUIWndVideoPanel::CGUIWndVideoPanel(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    // The names always end inside their fields.
    m_Setting.m_VideoFile[sizeof(m_Setting.m_VideoFile) - 1] = '\0';
    m_Setting.m_VideoListFile[sizeof(m_Setting.m_VideoListFile) - 1] = '\0';
    RegisterWidget(parent);
}

CGUIWndVideoPanel::CGUIWndVideoPanel(const char* accessId)
    : CGUIWndVideoPanel(CGUIWndCreateParams(accessId), Params{}, nullptr)
{
}

// Reads the settings but opens no video; that waits for OnCreate.
CGUIWndVideoPanel::CGUIWndVideoPanel(CConfigDocTemplate& doc)
    : CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

CGUIWndVideoPanel::~CGUIWndVideoPanel()
{
    // Stop closes the queue as well as the tree, while the other branch leaves the queue's handles
    // open.
    if (m_Setting.m_ClosesVideos != 0)
        Stop();
    else
        // Another owner took the videos over; the tree's entries are the panel's.
        DestroyTree();
}

bool CGUIWndVideoPanel::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    ReadDefinitionString(doc, m_Setting.m_VideoFile, "VIDEOFILE", sizeof(m_Setting.m_VideoFile));
    ReadDefinitionString(doc, m_Setting.m_VideoListFile, "VIDEOLISTFILE", sizeof(m_Setting.m_VideoListFile));
    ReadDefinitionByte(doc, m_Setting.m_Loop, "LOOP");
    ReadDefinitionInt(doc, m_Setting.m_ScaleMode, "SCALEMODE");
    // The reader wants a signed integer while the field is unsigned. The colour goes through a
    // local and comes back just when a value was read; the casts keep its bits.
    int32 colour = static_cast<int32>(m_Setting.m_BackgroundColor);
    if (ReadDefinitionInt(doc, colour, "BACKGROUNDCOLOR"))
        m_Setting.m_BackgroundColor = static_cast<uint32>(colour);
    ReadDefinitionByte(doc, m_Setting.m_EnableBackground, "ENABLEBACKGROUND");
    return true;
}

bool CGUIWndVideoPanel::OnCreate()
{
    if (m_Settings.m_Background[0] != '\0')
        SetBackground(m_Settings.m_Background);
    // A list file, when one is named, takes precedence over the single video file.
    LoadVideos();
    return CGUIWnd::OnCreate();
}

void CGUIWndVideoPanel::SetVideoFile(const char* fileName)
{
    // A new file plays from its start.
    m_PlayedTime = 0;
    // Reset here as well as in Stop, which is skipped when the panel does not close its videos. In
    // that case the earlier videos also stay queued ahead of the new one.
    m_PlayStarted = 0;
    if (m_Setting.m_ClosesVideos != 0)
        Stop();
    CopyName(m_Setting.m_VideoFile, fileName);
    // The file is opened by the next DrawContent that finds a renderer, so this can be called
    // before there is one.
    if (m_Setting.m_VideoFile[0] != '\0')
        m_LoadPending = 1;
}

// Stores the name and loads nothing; LoadVideos reads it.
void CGUIWndVideoPanel::SetVideoListFile(const char* fileName)
{
    CopyName(m_Setting.m_VideoListFile, fileName);
}

// Without a list, the single file is marked for opening at the next draw. The ending is compared
// without regard to case, so menu.XML builds a tree and menu.txt is read line by line.
void CGUIWndVideoPanel::LoadVideos()
{
    const char* list = m_Setting.m_VideoListFile;
    if (list[0] == '\0') {
        if (m_Setting.m_VideoFile[0] != '\0')
            m_LoadPending = 1;
        return;
    }
    const char* point = std::strrchr(list, '.');
    if (point == nullptr || strcasecmp(point, ".xml") != 0) {
        LoadVideoTextList(list);
        return;
    }
    CConfigDoc document;
    CConfigDocTemplate doc(list, &document);
    if (!doc.Load(list))
        return;
    CConfigNode* top = nullptr;
    CConfigNode* file = doc.GetCurrent();
    // The first child that is not a comment is the root layer; later ones are ignored.
    for (int32 i = 0; file != nullptr && i < file->GetChildCount() && top == nullptr; ++i) {
        CConfigNode* child = file->GetChild(i);
        if (child != nullptr && !child->IsComment())
            top = child;
    }
    // The old tree goes before the new one is built, closing its videos and clearing the pointers
    // into it.
    DestroyTree();
    m_Tree = std::make_unique<SVideoEntry>();
    m_TransitionStart = 0;
    m_TransitionState = 0;
    m_ViewPath.clear();
    if (top != nullptr && ParseVideoEntry(doc, top, *m_Tree, 0)) {
        // Tree mode starts just when a root layer was found. The view path then holds the root
        // alone, which means not zoomed in.
        m_Setting.m_ListMode = 1;
        m_ViewPath.push_back(m_Tree.get());
    }
}

// Reads one file name per line and opens them all at once, skipping blank lines. The videos queued
// so far are closed first, even when the new list cannot be opened.
void CGUIWndVideoPanel::LoadVideoTextList(const char* fileName)
{
    for (uint32 video : m_Playing)
        CloseVideo(video);
    m_Playing.clear();
    CEngineFile file;
    if (fileName == nullptr || !file.OpenA(fileName, ENGINEFILE_READ))
        return;
    CZQString line;
    while (file.ReadLine(line)) {
        // A list written on another system may end its lines with blanks.
        std::string name = line.GetString();
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        // Opened without looping, because the panel itself goes round the queue in
        // OnVideoFinished. A file that fails to open is queued too and dropped when its turn
        // comes.
        if (!name.empty())
            m_Playing.push_back(OpenVideo(name.c_str(), false, m_Volume));
    }
}

// Fills one entry and, through recursion, the layers below it. The node paths are read from the
// document's current node, which the recursion moves, so the entry's own values must be read
// before the loop over the children.
bool CGUIWndVideoPanel::ParseVideoEntry(CConfigDocTemplate& doc, CConfigNode* node, SVideoEntry& entry, int32 depth)
{
    doc.SetCurrent(node);
    const CZQString videoFile = doc.GetNodeText("VideoFile");
    // A layer loops for as long as it exists, since the view can rest on it for any time.
    if (!videoFile.IsEmpty())
        entry.m_Video = OpenVideo(videoFile.GetString(), true, m_Volume);
    entry.m_LookAtX = doc.GetNodeInt("LookAt/x");
    entry.m_LookAtY = doc.GetNodeInt("LookAt/y");
    // "left" in any case gives 0; all other texts, an absent one included, give 1.
    entry.m_Alignment = doc.GetNodeText("Alignment").CompareNoCase("left") == 0 ? 0 : 1;
    entry.m_AcceleratedMovement = doc.GetNodeInt("BlendEffect/AcceleratedMovement") != 0;
    entry.m_Duration = doc.GetNodeInt("BlendEffect/Duration");
    for (int32 i = 0; i < node->GetChildCount(); ++i) {
        CConfigNode* child = node->GetChild(i);
        if (child == nullptr || child->IsComment() || strcasecmp(child->GetName().c_str(), "VideoLayer") != 0)
            continue;
        // A file nesting without end cannot run the stack dry.
        if (depth + 1 >= kMaxTreeDepth) {
            CLogger::GetInstance()->Printf("GUI", "VideoPanel", "ParseVideoEntry",
                                           "video layers of %s nest deeper than %d; the deeper ones are left out",
                                           doc.GetFileName().GetString(), kMaxTreeDepth);
            // The remaining children lie at the same depth and would be cut as well, so the loop
            // ends after one log line.
            break;
        }
        auto layer = std::make_unique<SVideoEntry>();
        ParseVideoEntry(doc, child, *layer, depth + 1);
        // Entries are held by pointer, so their addresses stay put when the vector grows; the view
        // path relies on that.
        entry.m_Children.push_back(std::move(layer));
    }
    return true;
}

// Appends handles opened elsewhere. With m_ClosesVideos set the panel first closes what it had and
// will later close these too; otherwise the earlier ones stay in front and closing remains with
// another owner.
void CGUIWndVideoPanel::SetVideos(const std::vector<uint32>& videos)
{
    if (m_Setting.m_ClosesVideos != 0)
        Stop();
    m_Playing.insert(m_Playing.end(), videos.begin(), videos.end());
}

// Hands out copies of the handles; the queue keeps them, and who closes them does not change.
void CGUIWndVideoPanel::GetVideos(std::vector<uint32>& videos) const
{
    videos.assign(m_Playing.begin(), m_Playing.end());
}

// Closes the videos whatever m_ClosesVideos says, so callers that must respect it test it first.
void CGUIWndVideoPanel::Stop()
{
    for (uint32 video : m_Playing)
        CloseVideo(video);
    m_Playing.clear();
    DestroyTree();
    m_PlayedTime = 0;
    m_PlayStarted = 0;
}

void CGUIWndVideoPanel::SetPlaying(bool playing)
{
    // A repeated call changes nothing; without this a second start would reset m_PlayStart and
    // lose the time since the first.
    if (playing == (m_PlayStarted != 0))
        return;
    // The render side holds or resumes the videos' own decoding (flag 1 pauses).
    if (GUIRenderer* renderer = GetGUIRenderer())
        for (const uint32 video : m_Playing)
            renderer->SetRenderTextureFlag(video, playing ? 0 : 1);
    if (playing) {
        m_PlayStart = Now();
        m_PlayStarted = 1;
        return;
    }
    // The position must be taken while m_PlayStarted is still set, or the running stretch would be
    // missing: 2000 played before, started at 5000 and paused at 6500 gives 3500.
    m_PlayedTime = GetPlayPosition();
    m_PlayStarted = 0;
}

// Counts clock time between start and pause, not the decoder's position. It is 0 while the queue
// is empty and no file waits to be opened, so layers of a tree do not count.
int32 CGUIWndVideoPanel::GetPlayPosition() const
{
    if (m_Playing.empty() && m_LoadPending == 0)
        return 0;
    return m_PlayStarted != 0 ? m_PlayedTime + (Now() - m_PlayStart) : m_PlayedTime;
}

void CGUIWndVideoPanel::DestroyTree()
{
    // The path points into the tree, so it is emptied before the entries go.
    m_ViewPath.clear();
    m_Tree.reset();
}

// Speaks for the front video of the queue; 0 also stands for an empty queue or no renderer.
int32 CGUIWndVideoPanel::GetVideoState() const
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (m_Playing.empty() || renderer == nullptr)
        return 0;
    return renderer->GetVideoState(m_Playing.front());
}

void CGUIWndVideoPanel::SetVideoValue(uint8 value)
{
    // Kept even with nothing playing: DrawContent gives the value to a file it opens later and
    // puts it into each frame it sends.
    m_Setting.m_VideoValue = value;
    if (GUIRenderer* renderer = GetGUIRenderer(); renderer != nullptr && !m_Playing.empty())
        renderer->SetVideoValue(m_Playing.front(), value);
}

// Moves on to the next video. When looping, the front goes to the back, so A B C becomes B C A and
// the handle stays open; otherwise it is closed. Videos that failed to open pass through here too
// and are counted.
void CGUIWndVideoPanel::OnVideoFinished()
{
    if (m_Playing.empty())
        return;
    const uint32 video = m_Playing.front();
    m_Playing.pop_front();
    if (m_Setting.m_Loop != 0)
        m_Playing.push_back(video);
    else
        CloseVideo(video);
    ++m_PlayedCount;
}

// Goes one layer deeper, into the first child. A running transition is left to finish, so the path
// does not change in the middle of a blend.
void CGUIWndVideoPanel::ZoomIn()
{
    if (m_ViewPath.empty() || m_TransitionState != 0)
        return;
    SVideoEntry* current = m_ViewPath.back();
    if (current->m_Children.empty())
        return;
    m_TransitionStart = Now();
    m_ViewPath.push_back(current->m_Children.front().get());
    m_TransitionState = 1;
}

// The path stays as it is until UpdateTransition ends the zoom, while ZoomIn extends it at once.
// In both directions the deeper layer is thus last in the path during the blend and the outer one
// just before it.
void CGUIWndVideoPanel::ZoomOut()
{
    if (m_ViewPath.size() < 2 || m_TransitionState != 0)
        return;
    m_TransitionStart = Now();
    m_TransitionState = 2;
}

void CGUIWndVideoPanel::UpdateTransition()
{
    if (m_ViewPath.empty())
        return;
    const int32 t = Now() - m_TransitionStart;
    const int32 d = m_ViewPath.back()->m_Duration;
    // The share of the zoom that has passed, with the deeper layer's duration used both ways: 200
    // of 800 gives 0.25, which zooming out turns into 0.75 below. A duration of 0 or less finishes
    // at once and avoids the division.
    float x = d > 0 ? std::min(static_cast<float>(t) / static_cast<float>(d), 1.0f) : 1.0f;
    if (m_TransitionState == 1) {
        if (t >= d)
            m_TransitionState = 0;
    } else if (m_TransitionState == 2) {
        x = 1.0f - x;
        if (t >= d) {
            m_TransitionState = 0;
            m_ViewPath.pop_back();
            // The outer layer is now last in the path and has to be drawn in full; the 0 left from
            // zooming out would show its own parent instead.
            x = 1.0f;
        }
    }
    DrawTransition(x);
}

void CGUIWndVideoPanel::DrawTransition(float x)
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr || m_ViewPath.empty() || m_Tree == nullptr)
        return;
    const SVideoEntry* current = m_ViewPath.back();
    const SVideoEntry* previous = m_ViewPath.size() >= 2 ? m_ViewPath[m_ViewPath.size() - 2] : nullptr;
    // Half a sine wave starts and ends the movement gently: 0, 0.5 and 1 stay as they are, while
    // 0.25 becomes about 0.15.
    if (current->m_AcceleratedMovement)
        x = (std::sin(x * std::numbers::pi_v<float> - std::numbers::pi_v<float> / 2.0f) + 1.0f) / 2.0f;
    // Without a frame of the root video there is no picture to frame yet.
    const SGUIVideoTexture root = VideoTexture(m_Tree->m_Video);
    if (root.m_Width <= 0 || root.m_Height <= 0)
        return;
    float fx = static_cast<float>(current->m_LookAtX);
    float fy = static_cast<float>(current->m_LookAtY);
    // The view's centre travels in a straight line between the two look-at points: from 100 to 300
    // it is at 150 when x is 0.25.
    if (previous != nullptr) {
        fx = static_cast<float>(previous->m_LookAtX) +
             static_cast<float>(current->m_LookAtX - previous->m_LookAtX) * x;
        fy = static_cast<float>(previous->m_LookAtY) +
             static_cast<float>(current->m_LookAtY - previous->m_LookAtY) * x;
    }
    const RECT panel = GetPixelRect();
    const float wp = static_cast<float>(panel.right - panel.left);
    const float hp = static_cast<float>(panel.bottom - panel.top);
    // The largest window around the centre that stays inside the root picture: for a width of 1920
    // and a centre at 600 it is 2 * min(1320, 600) = 1200. A centre on or beyond the picture's
    // edge leaves nothing, and the test below ends the draw before any division by h.
    float w = 2.0f * std::min(static_cast<float>(root.m_Width) - fx, fx);
    float h = 2.0f * std::min(static_cast<float>(root.m_Height) - fy, fy);
    if (wp <= 0.0f || hp <= 0.0f || w <= 0.0f || h <= 0.0f)
        return;
    // One side is shortened to the panel's shape, so the window does not grow out of the picture:
    // 1200 by 1080 in a square panel becomes 1080 by 1080.
    if (wp / hp < w / h)
        w = h * wp / hp;
    else
        h = w / (wp / hp);
    const SGUIRectF window{fx - w / 2.0f, fy - h / 2.0f, fx + w / 2.0f, fy + h / 2.0f};
    const auto draw = [&](const SVideoEntry& entry, uint32 colour) {
        const SGUIVideoTexture texture = VideoTexture(entry.m_Video);
        if (texture.m_Width <= 0 || texture.m_Height <= 0)
            return;
        const float tw = static_cast<float>(texture.m_Width);
        const float th = static_cast<float>(texture.m_Height);
        SGUIVideoFrame frame;
        frame.m_Video = entry.m_Video;
        frame.m_Rect = panel;
        frame.m_Colour = colour;
        frame.m_Value = m_Setting.m_VideoValue;
        // The window is in pixels and is divided by the drawn texture's own size, so a layer as
        // large as the root shows the same section and the two blend in place.
        frame.m_TextureCoordinates =
            SGUIRectF{window.m_Left / tw, window.m_Top / th, window.m_Right / tw, window.m_Bottom / th};
        renderer->UpdateVideoFrame(frame);
    };
    // The outer layer is drawn opaque and first, as the ground the deeper one fades in over.
    if (previous != nullptr && x < 1.0f)
        draw(*previous, 0xFFFFFFFFu);
    if (x >= 0.5f) {
        // The deeper layer appears in the second half of the way: at 0.75 its alpha is 0.25 * 510,
        // cut to 127, and at 1 it is 255.
        const auto alpha = static_cast<uint32>(std::clamp((x - 0.5f) * 510.0f, 0.0f, 255.0f));
        draw(*current, (alpha << 24) | 0xFFFFFFu);
    }
}

// The window's alpha as 0 to 255; the clamp keeps a value above 1 from running past the top byte
// when callers shift it.
uint32 CGUIWndVideoPanel::AlphaByte()
{
    return static_cast<uint32>(std::clamp(GetCachedAlpha(), 0.0f, 1.0f) * 255.0f);
}

void CGUIWndVideoPanel::DrawBackgroundColour(const RECT& pixelClip)
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return;
    RECT r = GetPixelRect();
    // The fill is cut to the clip here, before it goes to the renderer, and left out when nothing
    // remains. Its alpha is the window's; the top byte of the configured colour is dropped.
    if (!IsUnclipped()) {
        r = RECT{std::max(r.left, pixelClip.left), std::max(r.top, pixelClip.top), std::min(r.right, pixelClip.right),
                 std::min(r.bottom, pixelClip.bottom)};
        if (r.right <= r.left || r.bottom <= r.top)
            return;
    }
    const uint32 colour = (AlphaByte() << 24) | (m_Setting.m_BackgroundColor & 0xFFFFFFu);
    renderer->DrawRectInt(r, 0, colour, SGUIRectF{0.0f, 0.0f, 1.0f, 1.0f}, 0, 256);
}

void CGUIWndVideoPanel::DrawContent(const RECT& pixelClip)
{
    if (m_Setting.m_EnableBackground != 0)
        DrawBackgroundColour(pixelClip);
    if (m_Setting.m_ListMode == 1) {
        // A video tree covers its parent.
        if (CGUIWnd* parent = GetParent()) {
            const RECT r = parent->GetRect(false);
            SetRect(r.left, r.top, r.right, r.bottom);
        }
        UpdateTransition();
        return;
    }
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return;
    if (m_LoadPending != 0) {
        // Cleared before opening, so a file that cannot be opened is not tried again on every
        // draw.
        m_LoadPending = 0;
        m_Playing.push_back(OpenVideo(m_Setting.m_VideoFile, m_Setting.m_Loop != 0, m_Volume));
        renderer->SetVideoValue(m_Playing.front(), m_Setting.m_VideoValue);
    }
    // Each video is tried once a draw: looping videos that all report no
    // frame would otherwise go round for ever.
    for (size_t tries = m_Playing.size(); !m_Playing.empty() && tries > 0; --tries) {
        const uint32 video = m_Playing.front();
        RECT r = GetPixelRect();
        const SGUIVideoTexture texture = renderer->GetVideoTexture(video);
        // A video without a frame yet has no aspect to keep; one that failed
        // to open never gets a frame and is passed over.
        if (texture.m_Width <= 0 || texture.m_Height <= 0) {
            if (renderer->GetVideoState(video) != -1)
                return;
            OnVideoFinished();
            continue;
        }
        const CGUIScreen* screen = CGUIScreen::GetInstance();
        const float screenRatio = static_cast<float>(screen->GetScreenWidth()) /
                                  static_cast<float>(std::max(screen->GetScreenHeight(), 1));
        // When the screen object's aspect ratio equals width by height, the term is 1 and the
        // picture keeps its own ratio; a difference between the two widens or narrows it. A term
        // of 0 is replaced, as it is a divisor.
        const float term = screen->GetAspectRatio() + 1.0f - screenRatio;
        const float a = (static_cast<float>(texture.m_Width) / static_cast<float>(texture.m_Height)) /
                        (term != 0.0f ? term : 1.0f);
        const float rw = static_cast<float>(r.right - r.left);
        const float rh = static_cast<float>(r.bottom - r.top);
        // The centre is taken before the rectangle changes, so resizing either side keeps the
        // picture in the panel's middle.
        const float cx = static_cast<float>(r.left + r.right) / 2.0f;
        const float cy = static_cast<float>(r.top + r.bottom) / 2.0f;
        const auto setWidth = [&](float width) {
            r.left = static_cast<int32>(std::lround(cx - width / 2.0f));
            r.right = static_cast<int32>(std::lround(cx + width / 2.0f));
        };
        const auto setHeight = [&](float height) {
            r.top = static_cast<int32>(std::lround(cy - height / 2.0f));
            r.bottom = static_cast<int32>(std::lround(cy + height / 2.0f));
        };
        if (a > 0.0f && rw > 0.0f && rh > 0.0f) {
            // Fit shrinks one side and fill enlarges one. For a panel of 400 by 300 and a ratio of
            // 2, fit gives 400 by 200 with free strips, and fill gives 600 by 300, whose overhang
            // is left to the clipping below. In other modes the picture is stretched over the
            // panel.
            if (m_Setting.m_ScaleMode == kScaleFit) {
                if (rh < rw / a)
                    setWidth(rh * a);
                else
                    setHeight(rw / a);
            } else if (m_Setting.m_ScaleMode == kScaleFill) {
                if (a > rw / rh)
                    setWidth(rh * a);
                else
                    setHeight(rw / a);
            }
        }
        SGUIRectF uv{0.0f, 0.0f, 1.0f, 1.0f};
        // Cuts the rectangle and its texture coordinates together, so the visible part is not
        // squeezed. A panel outside the clip draws nothing and keeps its place in the queue.
        if (!IsUnclipped() && !ClipTexturedRect(r, uv, pixelClip))
            return;
        SGUIVideoFrame frame;
        frame.m_Video = video;
        frame.m_Rect = r;
        frame.m_Colour = (AlphaByte() << 24) | 0xFFFFFFu;
        frame.m_Value = m_Setting.m_VideoValue;
        frame.m_TextureCoordinates = uv;
        if (renderer->UpdateVideoFrame(frame))
            return;
        // A refused frame counts as the end of the video; the loop goes straight to the next one,
        // so the change need not wait for another draw.
        OnVideoFinished();
    }
}
