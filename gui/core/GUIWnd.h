#pragma once
// The window base: every GUI element is a window in one tree under the GUI
// core's desktop. A window owns its settings record, its children (those
// with the owned-by-parent flag), its background layouts and its event
// bindings; it caches the rectangle, scale, alpha and colour it draws with
// once per GUI frame. Coordinates are GUI units of the 1280 x 1024 design
// unless called pixels; integer results truncate toward zero.

#include "engine/base/ZQString.h"
#include "gui/core/GUIWndCreateParams.h"
#include "gui/core/GUIWndState.h"
#include "gui/definitions/GUIRenderer.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <list>
#include <map>
#include <string>
#include <vector>

class CBackgroundLayout;
class CConfigDocTemplate;
class CGUISerializationContainer;
class CGUIEvent;
class CGUIEventContext;
class CGUIListenerMessage;
class CGUIEventHandler;
class CGUIListener;
class CKeyDef;
class CGUIWndSlider;

// The marked overlay and the rotation a window draws with; the GUI renderer
// and the background layout read them.
struct SGUIMarkedOverlay
{
    int32 m_Value = 0;
    uint32 m_Color = 0xFFCCCC00u;
    float m_Scale = 1.2f;
    uint32 m_StartTick = 0;
    int32 m_CenterX = 0;
    int32 m_CenterY = 0;
    int32 m_Spare = 0;
};

struct SGUIRotation
{
    int32 m_Function = 0;
    uint32 m_Period = 5000;
    float m_Spare = 0.0f;
    int32 m_CenterX = 0;
    int32 m_CenterY = 0;
    uint32 m_StartTick = 0;
    float m_MinAngle = 0.0f;
    float m_MaxAngle = 0.0f;
    uint32 m_OffsetTick = 0;
    bool m_Clockwise = true;
};

struct SGUIRenderExtras
{
    SGUIMarkedOverlay* m_Marked = nullptr;
    SGUIRotation* m_Rotation = nullptr;
    int32 m_Zero = 0;
    int32 m_MinusOne = -1;
};

class CGUIWnd : public CGUIMonitoring
{
public:
    using EventHandlerMap = std::map<std::string, CGUIEventHandler*>;
    static constexpr int32 kTopZOrder = 2147483647;
    static constexpr int32 kComboBoxType = 7;

    CGUIWnd();
    // The constructor every widget uses; takes the event-handler map (null allowed).
    CGUIWnd(const CGUIWndCreateParams& settings, int32 widgetType, bool visible, EventHandlerMap* handlers);
    // A shown plain window with the default settings under the access id.
    explicit CGUIWnd(const char* accessId);
    virtual ~CGUIWnd();
    // A template instance: the source's settings and state and copies of its
    // bindings; no layouts, render extras or parent, and no registration.
    CGUIWnd(const CGUIWnd& other);
    // The values, not what the window owns or holds a reference on.
    CGUIWnd& operator=(const CGUIWnd& other);

    // --- Settings --------------------------------------------------------------
    const CGUIWndCreateParams& GetSettings() const { return m_Settings; }
    const char* GetAccessID() const { return m_Settings.m_AccessID; }
    const char* GetPathID() const { return m_Settings.m_PathID; }
    // Windows made at run time take a path id of their own.
    void SetPathID(const char* pathId)
    {
        m_Settings.SetPathID(pathId);
        m_PathDirty = true;
    }
    int32 GetWidgetType() const { return m_Settings.m_WidgetType; }
    uint32 GetFlags() const { return m_Settings.m_Flags; }
    bool HasFlag(uint32 flag) const { return (m_Settings.m_Flags & flag) != 0; }
    const CZQString& GetDebugName() const { return m_DebugName; }
    void SetDebugName(const char* name) { m_DebugName = name ? name : ""; }

    // --- Virtual operations ------------------------------------------------------
    virtual void RefreshText();
    virtual bool OnRightDoubleClick(const POINT& point);
    virtual bool OnMiddleDoubleClick(const POINT& point);
    virtual bool OnLeftDoubleClick(const POINT& point);
    virtual bool OnLeftClick(const POINT& point);
    virtual bool OnMiddleClick(const POINT& point);
    virtual bool OnRightClick(const POINT& point);
    virtual bool OnRightButtonDown(const POINT& point);
    virtual bool OnMiddleButtonDown(const POINT& point);
    virtual bool OnLeftButtonDown(const POINT& point);
    virtual bool OnRightButtonUp(const POINT& point);
    virtual bool OnMiddleButtonUp(const POINT& point);
    virtual bool OnLeftButtonUp(const POINT& point);
    virtual bool OnMouseEnter();
    virtual bool OnMouseExit();
    virtual bool OnMouseEnterIncludingChildren();
    virtual bool OnMouseExitIncludingChildren();
    virtual bool OnMouseMove(const POINT& point);
    virtual bool OnMouseWheelUp();
    virtual bool OnMouseWheelDown();
    virtual bool OnGameSelection();
    virtual bool OnCreate();
    virtual bool OnHide();
    virtual bool OnBeforeHide();
    virtual bool OnShow();
    virtual bool OnKeyPressed(const CKeyDef& key);
    virtual bool OnHoverBegin();
    virtual bool OnHoverEnd();
    virtual bool OnNotification(const int32* /*block*/) { return false; }
    // The per-frame update, on every shown window before its children.
    virtual void OnUpdate() {}
    virtual bool OnRender();
    virtual void Render(const RECT& clip);
    virtual void DrawContent(const RECT& /*pixelClip*/) {}
    virtual void DrawBackgrounds(const RECT& pixelClip);
    virtual bool OnKey(const CKeyDef& key);
    virtual void RemoveAllChildren();
    virtual void RemoveChild(CGUIWnd* child, bool destroy);
    virtual void AddChild(CGUIWnd* child, CGUIWnd* after = nullptr, bool keepOnTop = false);
    virtual bool IsVisible(bool inTree = false) const;
    virtual void SetVisible(bool show, bool notify = true, bool force = false);
    virtual void SetEnabled(bool enabled);
    virtual void SetInputBlocked(bool blocked);
    virtual bool HitTest(const POINT& point);
    virtual bool SetBackground(const char* name);
    virtual bool SetFadeBackground(const char* name);
    virtual void SetBackgroundLayout(CBackgroundLayout* layout);
    virtual void EndHover();
    virtual RECT GetRect(bool extent);
    // The window takes the size of its visible children: mode 0 the width,
    // 1 the height downwards, 2 the height upwards, 3 both; anchor 0 keeps the
    // left edge, 1 the right one. A minimum other than -1 raises the size, a
    // positive maximum lowers it.
    virtual void FitToChildren(int32 mode, int32 anchor, int32 maxWidth, int32 maxHeight, int32 minWidth,
                               int32 minHeight, bool rectMode);
    virtual void SetFocus();
    virtual void KillFocus();
    virtual bool HasFocus() const;
    virtual void FocusOnClick();
    virtual bool IsMouseOver() const;
    virtual void MouseLeaveTree();
    // Dispatches an event through the window's tree; true when a window took it.
    virtual bool HandleEvent(const CGUIEvent& event);
    virtual const CGUIToolTipSetting& GetToolTipSetting() const { return m_Settings.m_ToolTip; }
    virtual void SetToolTipSetting(const CGUIToolTipSetting& setting) { m_Settings.m_ToolTip = setting; }
    // A word of the tool tip's text format (-1 until set): a list box's
    // column value, the quest log's; a button writes all three states.
    virtual void SetToolTipFormatValue(int32 value) { m_Settings.m_ToolTip.m_TextFormat.m_Value2 = value; }
    // The text format's first HID word.
    virtual void SetToolTipFormatValueB(int32 value) { m_Settings.m_ToolTip.m_TextFormat.m_Unset2[0] = value; }
    // The extent of the window's text; the empty rectangle without one.
    virtual RECT GetTextExtent() const { return RECT{0, 0, 0, 0}; }
    // Applies the text setting to the text element; nothing without one.
    virtual void ApplyTextSetting() {}
    // Marks the window's own text for re-processing; nothing without one.
    virtual void InvalidateText() {}
    virtual void SetMarked(bool on, int32 value);
    virtual RECT MakeEmptyRect(RECT& rect) const;
    // The number shown in the tool-tip text.
    virtual void SetToolTipNumber(int32 number) { m_Settings.m_ToolTip.m_TextFormat.m_Value1 = number; }
    virtual SGUIRectF GetRectRaw(bool extent);
    virtual void RefreshCachedValues();
    virtual void ComputeScale();
    // Reads the common window keys of the document's current node, in their
    // reading order (the current node is the same afterwards). Without the
    // first-read flag (a window made from its node, or a template's node) the
    // node's template is applied first and PATHID and ACCESSID always come
    // from the node; with it they are read only when present and a template
    // is applied as to a live window. Widgets read their own keys after.
    virtual bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead);
    bool ReadDefinition(CConfigDocTemplate& doc) { return ReadDefinition(doc, false); }
    // Called after a template was applied to the live window.
    virtual void OnTemplateApplied() {}

    // --- Templates and names -----------------------------------------------------
    // Applies the template of that number to the live window, which keeps its
    // access id, visibility and z-order; nothing for an unknown number.
    void ApplyTemplate(int32 number);
    void ApplyTemplateByName(const char* referenceId);
    int32 GetTemplateIndex() const { return m_Settings.m_TemplateIndex; }
    // 63 characters; registered in the element map under the new id (the
    // entries under the old one that point at this window go).
    void SetAccessID(const char* accessId);
    // 64 characters; the window joins the group.
    void SetGroup(const char* group);
    // Path, access id and group entries of the element map; nothing removed first.
    void RegisterInElementMap();

    // --- Events ------------------------------------------------------------------
    // Fires the named window event: its reaction sequence and its binding's
    // messages; without a binding the default result.
    bool FireEvent(const char* name, const CGUIEventContext& params, bool defaultResult);
    // The attached listeners in order, else the GUI core; the first answer
    // other than -1.
    int32 SendListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& params);
    // Block: id, word count n, n words.
    int32 SendNotification(const int32* block);
    bool BroadcastNotification(const int32* block);
    void AddEventHandler(CGUIEventHandler* handler);
    void RemoveEventHandler(const char* eventName);
    void AddEventMessage(const char* eventName, const char* handlerName, const char* parameters);
    void RemoveEventMessage(const char* eventName, int32 index);
    std::string GetEventMessageParameters(const char* eventName, int32 index) const;
    void SetEventMessageParameters(const char* eventName, int32 index, const char* parameters);
    void CopyEventHandlers(const EventHandlerMap* source);
    const EventHandlerMap* GetEventHandlers() const { return m_EventHandlers; }
    // The event-number table: false outside 0 to 20.
    bool GetEventName(int32 number, CZQString& name) const;
    // The bindings in the compiled definition cache.
    void WriteEventHandlers(CGUISerializationContainer& container) const;
    // False, and no binding read, when the block does not fit the container.
    bool ReadEventHandlers(CGUISerializationContainer& container);
    // The position the bindings start at, -1 (and nothing written) without any.
    int32 WriteEventHandlersAndRelease(CGUISerializationContainer& container);

    // --- Tool tips -------------------------------------------------------------------
    void ShowToolTip(bool show);
    void SetToolTip(int32 textGuid, int32 alignment, const char* referenceWindow);
    // The sequence played when one of the window's events fires; cut to its field.
    void SetEventReactionSequence(const char* sequence);
    // The state's tool tip of the base text: states 0 and 3, 1 and 2 add
    // 10, 20 and 30 million; other states change nothing.
    void SelectStateToolTip(int32 baseGuid, int32 state);
    const CGUIToolTipSetting& GetLastToolTip() const { return m_LastToolTip; }

    // --- Tree --------------------------------------------------------------------
    void SetParent(CGUIWnd* parent);
    CGUIWnd* GetParent() const { return m_Parent; }
    CGUIWnd* GetRoot();
    const std::list<CGUIWnd*>& GetChildren() const { return m_Children; }
    void RemoveChildLater(CGUIWnd* child);
    // Depth first; true when a window of the tree had a pending list.
    bool ProcessPendingRemovals();
    // The core's removal pass: the number of windows that had pending removals.
    int32 RemoveMarkedChildren() { return ProcessPendingRemovals() ? 1 : 0; }
    void MoveInParent(CGUIWnd* sibling);
    int32 GetVisibleChildIndex(const CGUIWnd* child) const;
    void CollectVisible(std::vector<CGUIWnd*>& list);
    const CZQString& GetPath();
    void SetZOrder(int32 z, bool resort);
    int32 GetZOrder() const { return m_Settings.m_ZOrder; }
    void AttachListener(CGUIListener* listener);
    void DetachListener(CGUIListener* listener);
    const std::list<CGUIListener*>& GetListeners() const { return m_Listeners; }

    // --- Sequences -------------------------------------------------------------
    void AddSequence(int32 id, bool wait);
    void RemoveSequence(int32 id);
    // A section of the sequence ended: hides put off for it are carried out
    // on this window and its ancestors once nothing they wait for runs.
    void RemoveBlockingSequence(int32 id);
    void OnSequenceEnded(int32 id);
    bool IsSequenceBlocking() const;
    bool HasRunningWaitSequences() const;
    // The sequence-driven values computed once more (a sequence reached its end).
    void ApplySequenceValues();
    const std::vector<int32>& GetSequenceIds() const { return m_Sequences; }
    const std::vector<int32>& GetBlockingSequenceIds() const { return m_WaitSequences; }
    bool IsHidePending() const { return m_HidePending; }

    // --- Geometry ------------------------------------------------------------------
    void SetRect(int32 left, int32 top, int32 right, int32 bottom);
    // As large as the rectangle plus the background's borders; the top-left
    // corner stays, or with the flag the bottom-right corner.
    void SetContentSize(const RECT& rect, bool anchorBottomRight);
    // --- Scrolling and layout -------------------------------------------------------
    // The target offset, held within 0 and the bar's step count; without
    // animation both axes jump to their targets.
    void SetScrollX(int32 x, bool animate);
    void SetScrollY(int32 y, bool animate);
    POINT GetScrollTarget() const { return m_ScrollTarget; }
    // The bars whose mode resets (or all with force) back at 0 with the offsets.
    bool ResetScroll(bool force);
    void SetStepSizeX(int32 step);
    void SetStepSizeY(int32 step);
    // 0 no bar, 1 bar, 2 bar that hides, 3 bar with reset, 4 both.
    int32 GetHScrollBarMode() const;
    int32 GetVScrollBarMode() const;
    const char* GetHScrollBarName() const;
    const char* GetVScrollBarName() const;
    CGUIWndSlider* GetHScrollBar() const { return m_HScrollBar; }
    CGUIWndSlider* GetVScrollBar() const { return m_VScrollBar; }
    bool IsScrollBar(const CGUIWnd* window) const;
    // Makes, shows, places and sizes the bars for the content rectangle.
    void UpdateScrollBars(const RECT& content);
    // The offsets move toward their targets (a quarter sine over 300 ms).
    void AnimateScroll();
    bool OfferEventToScrollBars(const CGUIEvent& event);
    // The layout pass over the window's tree, once per GUI frame.
    void LayoutTree();
    void ApplyLayoutModes();
    // Scrolls the nearest scrolled ancestor so that the window shows.
    void ScrollIntoView();
    SGUIRectF GetClientRectLocal(bool extent);
    SGUIPointF GetScreenOffsetF();
    POINT GetScreenOffset();
    RECT GetScreenRect(bool extent);
    RECT GetClientRect();
    POINT GetScreenOrigin();
    RECT GetPixelRect();
    RECT GetPixelClientRect();
    POINT ScreenToLocal(const POINT& point);
    POINT LocalToScreen(const POINT& point);
    POINT ScreenToContent(const POINT& point);
    SGUIPointF GetPivot() const;
    void MoveTo(int32 x, int32 y);
    void MoveBy(int32 dx, int32 dy);
    SGUIPointF GetCachedScale();
    float GetCachedAlpha();
    uint32 GetCachedColor();
    int32 GetCachedColorOp();
    POINT GetScrollPos() const { return m_ScrollPos; }
    int32 GetFrameStamp() const { return m_FrameStamp; }
    const RECT& GetDrawnRect() const { return m_DrawnRect; }
    void SetDrawnRect(const RECT& rect) { m_DrawnRect = rect; }

    // --- States --------------------------------------------------------------------
    void Hide() { SetVisible(false, true, false); }
    // The change itself, on a GUI thread (the core's deferred commands replay it).
    void ApplyVisible(bool show, bool notify, bool force);
    bool IsEnabledInTree() const;
    bool IsEnabled() const { return !HasFlag(CGUIWndCreateParams::kFlagDisabled); }
    void SetMouseTransparent(bool on);
    bool IsMouseTransparentOrInvisible();
    // Pressed on this window and not yet released.
    bool IsLeftButtonDown() const { return m_LeftPressed; }
    bool IsMiddleButtonDown() const { return m_MiddlePressed; }
    bool IsRightButtonDown() const { return m_RightPressed; }
    // While the mouse is over the window or one of its children.
    bool IsMouseInsideIncludingChildren() const { return m_MouseDepth != 0; }
    // The window's own pointer number; 1 = it sets none.
    void SetMousePointer(int32 number) { m_MousePointerNumber = number; }
    int32 GetMousePointer() const { return m_MousePointerNumber; }
    // Makes the window's pointer current unless its number is 1.
    void ApplyMousePointer() const;
    bool IsInputBlocked() const { return HasFlag(CGUIWndCreateParams::kFlagInputBlocked); }
    void SetPivotFlag(bool on) { SetFlag(CGUIWndCreateParams::kFlagScaleCenter, on); }
    bool GetPivotFlag() const { return HasFlag(CGUIWndCreateParams::kFlagScaleCenter); }
    void SetPixelHitTest(bool on) { SetFlag(CGUIWndCreateParams::kFlagBackgroundTestAlpha, on); }
    bool GetPixelHitTest() const { return HasFlag(CGUIWndCreateParams::kFlagBackgroundTestAlpha); }
    void SetUnclipped(bool on) { SetFlag(CGUIWndCreateParams::kFlagClippingDisabled, on); }
    bool IsUnclipped() const { return HasFlag(CGUIWndCreateParams::kFlagClippingDisabled); }
    void SetOwnRenderTarget(bool on);
    bool HasOwnRenderTarget() const { return HasFlag(CGUIWndCreateParams::kFlagRenderToTarget); }
    bool IsModalFrame() const { return HasFlag(CGUIWndCreateParams::kFlagFrameModal); }
    bool IsPopupFrame() const { return HasFlag(CGUIWndCreateParams::kFlagFramePopup); }
    void SetSoundGUIDShow(int32 guid) { m_Settings.m_SoundGUIDShow = guid; }
    void SetSoundGUIDHide(int32 guid) { m_Settings.m_SoundGUIDHide = guid; }
    int32 GetRenderTarget() const { return m_RenderTarget; }
    void SetBlinkResetPending() { m_BlinkResetPending = true; }

    // --- Drawing ---------------------------------------------------------------------
    bool SetBackgroundIndex(int32 index);
    bool SetFadeBackgroundIndex(int32 index);
    bool SetBackgroundByName(const char* name);
    bool SetFadeBackgroundByName(const char* name);
    int32 GetBackgroundIndex() const;
    const char* GetBackgroundName() const { return m_Settings.m_Background; }
    // The MOUSEPOINTER name; "NORMAL" for an empty one.
    void SetStateName(const char* name)
    {
        m_Settings.SetMousePointer(name != nullptr && *name != '\0' ? name : "NORMAL");
    }
    void ReleaseBackground();
    void ReleaseFadeBackground();
    void SizeToBackground();
    CBackgroundLayout* GetBackgroundLayout() const { return m_BackgroundLayout; }
    CBackgroundLayout* GetFadeLayout() const { return m_FadeLayout; }
    bool IsBackgroundMissing() const { return m_BackgroundMissing; }
    bool IsBackgroundValid() const { return m_BackgroundValid; }
    float GetBackgroundFade() const { return m_BackgroundFade; }
    void SetBackgroundFade(float fade) { m_BackgroundFade = fade; }
    void SetColor(uint32 colour);
    void SetAlpha(float alpha);
    void SetColorMode(int32 mode) { m_Settings.m_ColorMode = mode; }
    int32 GetColorMode() const { return m_Settings.m_ColorMode; }
    void SetBackgroundTechnique(int32 technique);
    void SetInheritColor(bool on) { m_InheritColor = on; }
    void StartRotation(bool on);
    void SetRotationAngle(float radians);
    void SetupRotation();
    // The window's rotation record, null when none; SetRotation takes the
    // record over (null removes it).
    SGUIRotation* GetRotation() const { return m_RenderExtras ? m_RenderExtras->m_Rotation : nullptr; }
    void SetRotation(SGUIRotation* rotation);
    const SGUIRenderExtras* GetRenderExtras() const { return m_RenderExtras; }
    static CGUIWnd* GetFocusWindow() { return CGUIWndState::GetFocusWindow(); }
    bool IsHoverWindow() const { return CGUIWndState::GetHoverWindow() == this; }
    int32 GetMouseDepth() const { return m_MouseDepth; }
    void MarkMouseChain(int32 depth);
    void RefreshMouseChain();

    // --- Hit tests -----------------------------------------------------------------
    CGUIWnd* FindWindowAt(const POINT& point);
    CGUIWnd* FindWindowAtUnclipped(const POINT& point, bool skipTransparent);

protected:
    void SetFlag(uint32 flag, bool on);
    // A widget's constructor: the typed entry of the whole window, then the parent.
    void RegisterWidget(CGUIWnd* parent);
    // Fires the event of a point handler.
    bool FirePointEvent(const char* name, const POINT& point, bool defaultResult);
    void FillEventNames();
    void CopyValuesFrom(const CGUIWnd& other);
    // The sequences' backgrounds and fade factor, after the cached values.
    void ApplySequenceBackgrounds();
    SGUIRenderExtras& Extras();
    void DropExtrasWhenEmpty();
    POINT PixelCenter();
    // Own-target drawing; false when no target could be made.
    bool BeginOwnTarget(RECT& rect, bool& begun);
    void EndOwnTarget();
    void MoveDrawnRects(int32 dx, int32 dy);
    // The own values only: no parent, no sequence.
    void ComputeCachedRect();
    void ComputeCachedAlphaAndColor();
    void RefreshIfStale();
    void SetScrollAxis(bool vertical, int32 value, bool animate);
    CGUIWndSlider* MakeScrollBar(bool vertical);
    void DeleteScrollBar(CGUIWndSlider*& bar);
    // The bar handles something while the content offset counts as (0, 0).
    template <class F> auto WithoutScrollOffset(F action)
    {
        const POINT saved = m_ScrollPos;
        m_ScrollPos = POINT{0, 0};
        auto result = action();
        m_ScrollPos = saved;
        return result;
    }
    void ShowHideNotify(bool shown);

    CGUIWndCreateParams m_Settings;
    int32 m_FrameStamp = 0;
    SGUIRectF m_CachedRect;
    SGUIPointF m_CachedScale{1.0f, 1.0f};
    float m_CachedAlpha = 1.0f;
    uint32 m_CachedColor = 0xFFFFFFFFu;
    int32 m_CachedColorOp = 0;
    CZQString m_Path;
    bool m_PathDirty = true;
    CZQString m_DebugName;
    std::list<CGUIWnd*> m_PendingRemoval;
    std::list<CGUIWnd*> m_Children;
    CGUIWnd* m_Parent = nullptr;
    RECT m_DrawnRect{0, 0, 0, 0};
    int32 m_Visible = 1;
    int32 m_MouseDepth = 0;
    POINT m_ScrollPos{0, 0};
    POINT m_ScrollTarget{0, 0};
    uint32 m_ScrollStartX = 0;
    uint32 m_ScrollStartY = 0;
    CGUIWndSlider* m_HScrollBar = nullptr;
    CGUIWndSlider* m_VScrollBar = nullptr;
    bool m_LeftPressed = false;
    bool m_MiddlePressed = false;
    bool m_RightPressed = false;
    int32 m_MousePointerNumber = 1;
    EventHandlerMap* m_EventHandlers = nullptr;
    std::list<CGUIListener*> m_Listeners;
    CBackgroundLayout* m_BackgroundLayout = nullptr;
    CBackgroundLayout* m_FadeLayout = nullptr;
    bool m_BackgroundValid = false;
    bool m_FadeValid = false;
    bool m_BackgroundMissing = false;
    float m_BackgroundFade = 1.0f;
    CZQString m_FadeName;
    bool m_SequenceBackground = false;
    int32 m_RenderTarget = -1;
    CGUIToolTipSetting m_LastToolTip;
    std::map<int32, CZQString> m_EventNames;
    bool m_BlinkResetPending = false;
    std::vector<int32> m_Sequences;
    std::vector<int32> m_WaitSequences;
    bool m_HidePending = false;
    bool m_InheritColor = true;
    SGUIRenderExtras* m_RenderExtras = nullptr;
    // Own-target drawing: what the window puts back at its end.
    CGUIWnd* m_SavedParent = nullptr;
    POINT m_SavedOrigin{0, 0};
    int32 m_SavedScaleMode = 0;
};
