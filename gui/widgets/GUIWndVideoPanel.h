#pragma once
// A video panel: plays one video, the videos of a text list one after the
// other, or an XML tree of videos through which the view zooms from a main
// video into detail videos and back. It keeps the video's aspect in one of
// three scale modes and cuts the texture coordinates at the clip. All video
// work goes through the GUI renderer's video slots; the panel holds handles.

#include "gui/core/GUIWnd.h"
#include "engine/base/ZQString.h"

#include <deque>
#include <memory>
#include <vector>

class CConfigDocTemplate;
class CXMLExtNode;
using CConfigNode = CXMLExtNode;

// The panel's own settings; copied as a whole.
struct CGUIVideoPanelSetting
{
    char m_VideoFile[260] = {};
    char m_VideoListFile[260] = {};
    // 0 stretch, 1 fit inside, 2 fill.
    int32 m_ScaleMode = 0;
    // 1 while an XML video tree is shown.
    int32 m_ListMode = 0;
    // 0xRRGGBB in the low 24 bits.
    uint32 m_BackgroundColor = 0;
    uint8 m_EnableBackground = 0;
    uint8 m_Loop = 0;
    // Handed to the renderer for each video.
    uint8 m_VideoValue = 0;
    // Changing the videos or destroying the panel closes the videos it holds.
    uint8 m_ClosesVideos = 1;
};

// The settings record under the name the start-up screen and the control
// creator use: both texts empty, every number and byte 0, stop before change 1.
using CGUIWndVideoPanelParams = CGUIVideoPanelSetting;

class CGUIWndVideoPanel : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 15;
    static constexpr int32 kScaleStretch = 0;
    static constexpr int32 kScaleFit = 1;
    static constexpr int32 kScaleFill = 2;
    // A video tree nests no deeper than this.
    static constexpr int32 kMaxTreeDepth = 16;
    using Params = CGUIVideoPanelSetting;

    // One node of an XML video tree; destroying it closes its video.
    struct SVideoEntry
    {
        uint32 m_Video = 0;
        int32 m_LookAtX = 0;
        int32 m_LookAtY = 0;
        // 0 for "left", else 1; kept only.
        int32 m_Alignment = 0;
        std::vector<std::unique_ptr<SVideoEntry>> m_Children;
        int32 m_Duration = 0;
        bool m_AcceleratedMovement = false;
        SVideoEntry() = default;
        SVideoEntry(const SVideoEntry&) = delete;
        SVideoEntry& operator=(const SVideoEntry&) = delete;
        ~SVideoEntry();
    };

    CGUIWndVideoPanel(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndVideoPanel(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndVideoPanel(CConfigDocTemplate& doc);
    ~CGUIWndVideoPanel() override;

    const CGUIVideoPanelSetting& GetVideoSetting() const { return m_Setting; }

    // --- Window slots -------------------------------------------------------------------
    bool OnCreate() override;
    void DrawContent(const RECT& pixelClip) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;

    // --- Videos -------------------------------------------------------------------------
    CZQString GetVideoFile() const { return CZQString(m_Setting.m_VideoFile); }
    // The file opens at the next content draw.
    void SetVideoFile(const char* fileName);
    void SetVideoListFile(const char* fileName);
    void LoadVideos();
    void LoadVideoTextList(const char* fileName);
    void SetVideos(const std::vector<uint32>& videos);
    void GetVideos(std::vector<uint32>& videos) const;
    void Stop();
    bool IsPlaying() const { return !m_Playing.empty(); }
    // 0 without videos, else the renderer's state of the video drawn now.
    int32 GetVideoState() const;
    void SetVideoValue(uint8 value);
    void SetClosesVideos(bool closes) { m_Setting.m_ClosesVideos = closes ? 1 : 0; }
    void SetLoop(bool loop) { m_Setting.m_Loop = loop ? 1 : 0; }
    void SetScaleMode(int32 mode) { m_Setting.m_ScaleMode = mode; }
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume) { m_Volume = volume; }
    // The video drawn now leaves the list: again at its end with LOOP, else closed.
    void OnVideoFinished();
    // The current video is skipped as if it had ended; nothing without videos.
    void SkipVideo() { OnVideoFinished(); }
    int32 GetPlayedCount() const { return m_PlayedCount; }
    bool IsLoadPending() const { return m_LoadPending != 0; }
    // Starts or pauses the play clock and the videos themselves. The position
    // is the milliseconds the panel has played its videos, on the GUI's
    // clock; 0 without videos.
    void SetPlaying(bool playing);
    bool IsPlayClockRunning() const { return m_PlayStarted != 0; }
    int32 GetPlayPosition() const;

    // --- The video tree -----------------------------------------------------------------
    void ZoomIn();
    void ZoomOut();
    int32 GetTransitionState() const { return m_TransitionState; }
    const SVideoEntry* GetVideoTree() const { return m_Tree.get(); }
    const std::vector<SVideoEntry*>& GetViewPath() const { return m_ViewPath; }

private:
    void DestroyTree();
    bool ParseVideoEntry(CConfigDocTemplate& doc, CConfigNode* node, SVideoEntry& entry, int32 depth);
    void UpdateTransition();
    void DrawTransition(float x);
    void DrawBackgroundColour(const RECT& pixelClip);
    // The window's alpha as a colour's top byte.
    uint32 AlphaByte();

    CGUIVideoPanelSetting m_Setting;
    std::deque<uint32> m_Playing;
    int32 m_LoadPending = 0;
    int32 m_TransitionState = 0;
    int32 m_TransitionStart = 0;
    std::unique_ptr<SVideoEntry> m_Tree;
    std::vector<SVideoEntry*> m_ViewPath;
    float m_Volume = 0.5f;
    int32 m_PlayedCount = 0;
    // The play clock: the time played before the last start, and the start.
    int32 m_PlayedTime = 0;
    int32 m_PlayStart = 0;
    uint8 m_PlayStarted = 0;
};
