#pragma once
// A render-target window: shows what the renderer draws into an off-screen
// target of its own (an object, an animation, a camera view). The target is
// made lazily at the window's inner pixel size and given back whenever the
// window size changes; the next draw makes it again.

#include "engine/base/ZQString.h"
#include "gui/core/GUIWnd.h"

class CConfigDocTemplate;

// What one render target shows, kept by the menu manager from frame to
// frame under the target's handle. The main thread resolves the active
// records (the portraits) between two GUI passes.
struct CGUIRenderTargetContent
{
    uint8 m_Active = 0;
    int32 m_RenderHint = 0;
    CZQString m_ObjectFileName;
    int32 m_ContentNumber = 0;
    // Set from the window when it renders the record.
    int32 m_CameraId = 0;
};

struct CGUIRenderTargetSetting
{
    static constexpr size_t kStencilSize = 260;
    static constexpr size_t kObjectSize = 64;

    char m_StencilTexture[kStencilSize] = {};
    uint8 m_Colorize = 0;
    int32 m_Quality = 0;
    uint32 m_ColorizeColor = 0;
    int32 m_ContentID = 0;
    // Negative: the window shows its target without content rendered into it.
    int32 m_RenderHint = 0;
    // 0 none, 1 vertical, 2 horizontal, others both.
    int32 m_FlipMode = 0;
    int32 m_CameraID = 0;
    char m_ObjectFileName[kObjectSize] = {};
};

class CGUIWndRenderTarget : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 12;
    using Params = CGUIRenderTargetSetting;

    CGUIWndRenderTarget(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndRenderTarget(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndRenderTarget(CConfigDocTemplate& doc);
    ~CGUIWndRenderTarget() override;

    int32 GetContentID() const { return m_Setting.m_ContentID; }
    // Negative: the target is shown without content drawn into it.
    void SetRenderHint(int32 hint) { m_Setting.m_RenderHint = hint; }
    void SetContentID(int32 id);
    static constexpr size_t kFileNameSize = 260;
    // The file the content is made from (a portrait's path): up to 259
    // characters arrive whole in the window's own field, always terminated;
    // the cached setting keeps its 64-character OBJECTFILENAME cut.
    void SetFileName(const char* name);
    const char* GetFileName() const { return m_FileName; }
    // The target, made first when there is none; -1 when none can be made.
    int32 GetTarget();
    bool CreateTarget(int32 width, int32 height);
    void ReleaseTarget();
    int32 GetTargetHandle() const { return m_Target; }
    void SetQuality(int32 quality);
    // The content step: with a target and a render hint of 0 or more the
    // record takes the window's camera id and the renderer draws the content
    // it describes into the target.
    void RenderContent(CGUIRenderTargetContent& content);
    const CGUIRenderTargetSetting& GetTargetSetting() const { return m_Setting; }
    bool HasContent() const { return m_ContentDrawn != 0; }

    bool OnHide() override { return true; }
    void DrawContent(const RECT& pixelClip) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;

private:
    int32 m_Target = -1;
    uint32 m_Stencil = 0;
    uint8 m_ContentDrawn = 0;
    CGUIRenderTargetSetting m_Setting;
    char m_FileName[kFileNameSize] = {};
};
