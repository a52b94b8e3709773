/*
 * Implements the base window of the GUI tree: child order, visibility, geometry, mouse and focus
 * state, and hit tests. Children are kept in ascending z-order unless placed explicitly, and hit
 * tests walk them from the back, so the last child is the topmost. Scale, rectangle, alpha and
 * colour are cached per frame under the core's effect lock; a getter that finds an old frame stamp
 * recomputes them and pulls the parent's values first. Hover and focus window are shared by all
 * windows through CGUIWndState. A hide may wait for running sequences and is completed when the
 * last of them ends.
 */
#include "gui/core/GUIWnd.h"
#include "gui/input/MousePointer.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/ElementFilter.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/managers/DragAndDropManager.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/managers/GUIStatistics.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/ToolTipManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sizes and positions come from definition files: a value beyond the int
// range saturates (NaN gives 0) instead of being undefined.
int32 Trunc(float value)
{
    if (!(value == value))
        return 0;
    // The literal has no exact float and becomes 2147483648, so this catches the first value that
    // no longer fits.
    if (value >= 2147483647.0f)
        return 0x7FFFFFFF;
    if (value <= -2147483648.0f)
        return static_cast<int32>(0x80000000u);
    return static_cast<int32>(value);
}

CGUISequenceManager* SequenceManager()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? &core->GetSequenceManager() : nullptr;
}

// The core's lock for cached values; none before the core exists.
CCriticalSection* CacheLock()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? &core->GetEffectLock() : nullptr;
}

void StableSortByZOrder(std::list<CGUIWnd*>& children)
{
    // std::list::sort is stable: equal z-orders keep their order.
    children.sort([](const CGUIWnd* a, const CGUIWnd* b) { return a->GetZOrder() < b->GetZOrder(); });
}
} // namespace

CGUIMonitoring::CGUIMonitoring()
{
    s_Count.fetch_add(1);
    // Counts the size of the base window for each object, also when the object is a larger widget.
    s_Bytes.fetch_add(static_cast<int64>(sizeof(CGUIWnd)));
}

// Delegates so that copies are counted as well; the destructor subtracts for them too.
CGUIMonitoring::CGUIMonitoring(const CGUIMonitoring&) : CGUIMonitoring() {}

CGUIMonitoring::~CGUIMonitoring()
{
    s_Count.fetch_sub(1);
    s_Bytes.fetch_sub(static_cast<int64>(sizeof(CGUIWnd)));
}

CGUIWnd::CGUIWnd()
{
    TrackWindowCreated();
    ComputeCachedRect();
    FillEventNames();
}

CGUIWnd::CGUIWnd(const CGUIWndCreateParams& settings, int32 widgetType, bool visible, EventHandlerMap* handlers)
{
    TrackWindowCreated();
    m_Visible = visible ? 1 : 0;
    // The window takes ownership: the destructor deletes the map and its handlers.
    m_EventHandlers = handlers;
    m_Settings = settings;
    m_Settings.m_WidgetType = widgetType;
    m_CachedAlpha = m_Settings.m_Alpha;
    m_CachedColor = m_Settings.m_Color;
    ComputeCachedRect();
    if (m_Settings.m_PathID[0] != '\0')
        GetGUIElementMap().AddNamedWindow(this);
    // Untyped: the object is no widget yet; the widget's constructor adds
    // the typed entry once it is whole.
    if (m_Settings.m_AccessID[0] != '\0')
        GetGUIElementMap().RegisterUntyped(m_Settings.m_AccessID, this, false);
    FillEventNames();
    m_BlinkResetPending = false;
    m_HidePending = false;
}

CGUIWnd::CGUIWnd(const CGUIWnd& other) : CGUIMonitoring(other)
{
    TrackWindowCreated();
    CopyValuesFrom(other);
    // Only the copy constructor takes over the handlers; assignment leaves the target with its
    // own. Parent and children are not copied either, so a copy starts outside the tree.
    CopyEventHandlers(other.m_EventHandlers);
}

CGUIWnd& CGUIWnd::operator=(const CGUIWnd& other)
{
    if (this != &other)
        CopyValuesFrom(other);
    return *this;
}

void CGUIWnd::CopyValuesFrom(const CGUIWnd& other)
{
    m_FrameStamp = other.m_FrameStamp;
    m_CachedRect = other.m_CachedRect;
    m_CachedScale = other.m_CachedScale;
    m_CachedAlpha = other.m_CachedAlpha;
    m_CachedColor = other.m_CachedColor;
    m_CachedColorOp = other.m_CachedColorOp;
    m_Path = other.m_Path;
    m_PathDirty = other.m_PathDirty;
    m_DebugName = other.m_DebugName;
    m_DrawnRect = other.m_DrawnRect;
    m_Visible = other.m_Visible;
    m_MouseDepth = other.m_MouseDepth;
    m_ScrollPos = other.m_ScrollPos;
    m_ScrollTarget = other.m_ScrollTarget;
    m_ScrollStartX = other.m_ScrollStartX;
    m_ScrollStartY = other.m_ScrollStartY;
    m_LeftPressed = other.m_LeftPressed;
    m_MiddlePressed = other.m_MiddlePressed;
    m_RightPressed = other.m_RightPressed;
    m_Settings = other.m_Settings;
    m_Listeners = other.m_Listeners;
    m_BackgroundValid = other.m_BackgroundValid;
    m_FadeValid = other.m_FadeValid;
    m_BackgroundMissing = other.m_BackgroundMissing;
    m_BackgroundFade = other.m_BackgroundFade;
    m_FadeName = other.m_FadeName;
    m_SequenceBackground = other.m_SequenceBackground;
    m_LastToolTip = other.m_LastToolTip;
    m_EventNames = other.m_EventNames;
    m_Sequences = other.m_Sequences;
    m_WaitSequences = other.m_WaitSequences;
    m_HidePending = other.m_HidePending;
    m_InheritColor = other.m_InheritColor;
    // The layouts stay the target's: without its own layout the copy has no
    // valid background.
    if (m_BackgroundLayout == nullptr)
        m_BackgroundValid = false;
    if (m_FadeLayout == nullptr)
        m_FadeValid = false;
}

void CGUIWnd::RegisterWidget(CGUIWnd* parent)
{
    // The typed entry is made before the window joins its parent, because AddChild already fires
    // OnCreate.
    if (m_Settings.m_AccessID[0] != '\0')
        GetGUIElementMap().Register(m_Settings.m_AccessID, this, true);
    if (parent != nullptr)
        parent->AddChild(this);
}

CGUIWnd::CGUIWnd(const char* accessId) : CGUIWnd(CGUIWndCreateParams(accessId), 0, true, nullptr) {}

CGUIWnd::~CGUIWnd()
{
    TrackWindowDestroyed();
    if (m_RenderTarget != -1) {
        if (GUIRenderer* renderer = GetGUIRenderer())
            renderer->ReleaseRenderTarget(static_cast<uint32>(m_RenderTarget));
        m_RenderTarget = -1;
    }
    // Focus and mouse state are given up while the window still has its parent, children and
    // handlers, since leaving fires events down the tree.
    if (HasFocus())
        KillFocus();
    if (IsMouseOver())
        MouseLeaveTree();
    GetGUIElementMap().Unregister(this);
    if (CGUICore* core = CGUICore::GetInstance())
        core->AddDeadWindow(this);
    if (g_ToolTipManager != nullptr)
        g_ToolTipManager->ForgetWindow(this);
    // A button dragged while its dialog goes ends its drag without a drop.
    if (CDragAndDropManager::HasInstance())
        CDragAndDropManager::GetInstance()->ForgetWindow(this);
    if (m_RenderExtras != nullptr) {
        delete m_RenderExtras->m_Marked;
        delete m_RenderExtras->m_Rotation;
        delete m_RenderExtras;
        m_RenderExtras = nullptr;
    }
    DeleteScrollBar(m_HScrollBar);
    DeleteScrollBar(m_VScrollBar);
    RemoveAllChildren();
    ReleaseBackground();
    ReleaseFadeBackground();
    // Passing false only unlinks the window. With true, a window owned by its parent would be
    // deleted again from within its own destructor.
    if (m_Parent != nullptr)
        m_Parent->RemoveChild(this, false);
    // The handlers are freed after the steps above that can still fire events on this window.
    if (m_EventHandlers != nullptr) {
        for (auto& entry : *m_EventHandlers)
            delete entry.second;
        delete m_EventHandlers;
        m_EventHandlers = nullptr;
    }
    // MouseLeaveTree resets the mouse depths but not the shared hover window, so the pointer is
    // cleared here; otherwise it would outlive the object.
    if (CGUIWndState::GetHoverWindow() == this)
        CGUIWndState::SetHoverWindow(nullptr);
    if (CGUIWndState::GetFocusWindow() == this)
        CGUIWndState::SetFocusWindow(nullptr);
}

// --- Default event handlers ---------------------------------------------------------

void CGUIWnd::RefreshText()
{
    for (CGUIWnd* child : m_Children)
        child->RefreshText();
}

bool CGUIWnd::OnRightDoubleClick(const POINT& point) { return FirePointEvent("OnRightDoubleClick", point, false); }
bool CGUIWnd::OnMiddleDoubleClick(const POINT& point) { return FirePointEvent("OnMiddleDoubleClick", point, false); }
bool CGUIWnd::OnLeftDoubleClick(const POINT& point) { return FirePointEvent("OnLeftDoubleClick", point, false); }
bool CGUIWnd::OnLeftClick(const POINT& point) { return FirePointEvent("OnLeftClick", point, true); }
bool CGUIWnd::OnMiddleClick(const POINT& point) { return FirePointEvent("OnMiddleClick", point, true); }
bool CGUIWnd::OnRightClick(const POINT& point) { return FirePointEvent("OnRightClick", point, true); }
bool CGUIWnd::OnRightButtonDown(const POINT& point) { return FirePointEvent("OnRightButtonDown", point, true); }
bool CGUIWnd::OnMiddleButtonDown(const POINT& point) { return FirePointEvent("OnMiddleButtonDown", point, true); }
bool CGUIWnd::OnLeftButtonDown(const POINT& point) { return FirePointEvent("OnLeftButtonDown", point, true); }
bool CGUIWnd::OnRightButtonUp(const POINT& point) { return FirePointEvent("OnRightButtonUp", point, true); }
bool CGUIWnd::OnMiddleButtonUp(const POINT& point) { return FirePointEvent("OnMiddleButtonUp", point, true); }
bool CGUIWnd::OnLeftButtonUp(const POINT& point) { return FirePointEvent("OnLeftButtonUp", point, true); }
bool CGUIWnd::OnMouseEnter() { return FireEvent("OnMouseEnter", CGUIEventContext(0, 0, this, nullptr), true); }
bool CGUIWnd::OnMouseExit() { return FireEvent("OnMouseExit", CGUIEventContext(0, 0, this, nullptr), true); }
bool CGUIWnd::OnMouseEnterIncludingChildren()
{
    return FireEvent("OnMouseEnterIncludingChildren", CGUIEventContext(0, 0, this, nullptr), true);
}
bool CGUIWnd::OnMouseExitIncludingChildren()
{
    return FireEvent("OnMouseExitIncludingChildren", CGUIEventContext(0, 0, this, nullptr), true);
}
bool CGUIWnd::OnMouseMove(const POINT& point) { return FirePointEvent("OnMouseMove", point, true); }
bool CGUIWnd::OnGameSelection()
{
    if (m_Visible == 0)
        return false;
    // Walks a copy because a handler may add or remove children. The children are told before the
    // window itself, and a hidden window stops the walk for its whole subtree.
    const std::list<CGUIWnd*> children = m_Children;
    for (CGUIWnd* child : children)
        child->OnGameSelection();
    return FireEvent("OnGameSelection", CGUIEventContext(0, 0, this, nullptr), true);
}
bool CGUIWnd::OnCreate()
{
    // Runs on each AddChild, so a window moved with MoveInParent comes through here again.
    SetupRotation();
    SetMarked(HasFlag(CGUIWndCreateParams::kFlagMarked), 0);
    return FireEvent("OnCreate", CGUIEventContext(0, 0, this, nullptr), true);
}
bool CGUIWnd::OnHide() { return FireEvent("OnHide", CGUIEventContext(0, 0, this, nullptr), true); }
bool CGUIWnd::OnBeforeHide() { return FireEvent("OnBeforeHide", CGUIEventContext(0, 0, this, nullptr), true); }
bool CGUIWnd::OnShow() { return FireEvent("OnShow", CGUIEventContext(0, 0, this, nullptr), true); }
bool CGUIWnd::OnKeyPressed(const CKeyDef& key)
{
    return FireEvent("OnKeyPressed", CGUIEventContext(0, 0, this, &key), true);
}
bool CGUIWnd::OnHoverBegin()
{
    ShowToolTip(true);
    return true;
}
bool CGUIWnd::OnHoverEnd()
{
    ShowToolTip(false);
    return true;
}
bool CGUIWnd::OnRender() { return FireEvent("OnRender", CGUIEventContext(0, 0, this, nullptr), true); }

bool CGUIWnd::FirePointEvent(const char* name, const POINT& point, bool defaultResult)
{
    return FireEvent(name, CGUIEventContext(point.x, point.y, this, nullptr), defaultResult);
}

// --- Tree ------------------------------------------------------------------------------

void CGUIWnd::AddChild(CGUIWnd* child, CGUIWnd* after, bool keepOnTop)
{
    // A null child or one already in the list is ignored, without a new OnCreate. Otherwise the
    // place depends on the other two arguments, and the child then gets its parent, its OnCreate
    // and, if it has none, a debug name.
    if (child == nullptr || std::find(m_Children.begin(), m_Children.end(), child) != m_Children.end())
        return;
    // Naming the window itself as the predecessor means the very back of the order.
    if (after == this) {
        m_Children.push_front(child);
    } else if (after != nullptr) {
        const auto found = std::find(m_Children.begin(), m_Children.end(), after);
        if (found != m_Children.end()) {
            // An explicit place is not sorted afterwards, so it may differ from the z-order until
            // the next sort.
            m_Children.insert(std::next(found), child);
        } else {
            m_Children.push_back(child);
            if (!keepOnTop)
                StableSortByZOrder(m_Children);
        }
    } else if (keepOnTop && !m_Children.empty()) {
        // Looks from the top for the first child below kTopZOrder and goes right above it. With
        // children of z-order 1, 5 and two at kTopZOrder, the new one lands after the 5.
        auto it = m_Children.end();
        bool placed = false;
        while (it != m_Children.begin()) {
            --it;
            if ((*it)->GetZOrder() < kTopZOrder) {
                m_Children.insert(std::next(it), child);
                placed = true;
                break;
            }
        }
        // Each child is a top window, so the new one goes beneath them all.
        if (!placed)
            m_Children.push_front(child);
    } else {
        m_Children.push_back(child);
        StableSortByZOrder(m_Children);
    }
    child->SetParent(this);
    child->OnCreate();
    if (child->m_DebugName.GetLength() == 0) {
        std::string name = m_DebugName.GetString();
        name += "'s Child";
        child->m_DebugName = name.c_str();
    }
}

void CGUIWnd::RemoveChild(CGUIWnd* child, bool destroy)
{
    // The parent check keeps a window from unlinking a child that has since moved to another
    // parent.
    if (child == nullptr || m_Children.empty() || child->m_Parent != this)
        return;
    for (auto it = m_Children.begin(); it != m_Children.end();) {
        if (*it != child) {
            ++it;
            continue;
        }
        // The leave events and the loss of focus come before the unlinking, while the child still
        // belongs to this tree.
        if (child->IsMouseOver())
            child->MouseLeaveTree();
        if (child->HasFocus())
            child->KillFocus();
        it = m_Children.erase(it);
    }
    // The parent is cleared before a possible delete, so the child's destructor does not call back
    // into RemoveChild. A child without the owned flag survives, and its holder must free it.
    child->SetParent(nullptr);
    if (destroy && child->HasFlag(CGUIWndCreateParams::kFlagOwnedByParent))
        delete child;
}

void CGUIWnd::RemoveAllChildren()
{
    // Reads the front again on each turn because deleting one child may take others out of the
    // list. Each child is unlinked before its delete, so its destructor finds no parent to notify.
    while (!m_Children.empty()) {
        CGUIWnd* child = m_Children.front();
        m_Children.pop_front();
        child->SetParent(nullptr);
        if (child->HasFlag(CGUIWndCreateParams::kFlagOwnedByParent))
            delete child;
    }
}

void CGUIWnd::SetParent(CGUIWnd* parent)
{
    m_Parent = parent;
    m_PathDirty = true;
}

CGUIWnd* CGUIWnd::GetRoot()
{
    CGUIWnd* window = this;
    while (window->m_Parent != nullptr)
        window = window->m_Parent;
    return window;
}

// The child stays in the tree until ProcessPendingRemovals runs. It must still exist then, as
// RemoveChild reads its parent.
void CGUIWnd::RemoveChildLater(CGUIWnd* child) { m_PendingRemoval.push_back(child); }

bool CGUIWnd::ProcessPendingRemovals()
{
    bool any = false;
    // A child's removal list may delete later children of this window, so walk a copy.
    const std::list<CGUIWnd*> children = m_Children;
    // A child deleted by an earlier turn is no longer in m_Children, so the copied pointer is
    // compared but not followed. The call stands left of the || so that it runs even when an
    // earlier child already reported a removal.
    for (CGUIWnd* child : children)
        if (std::find(m_Children.begin(), m_Children.end(), child) != m_Children.end())
            any = child->ProcessPendingRemovals() || any;
    if (!m_PendingRemoval.empty()) {
        any = true;
        std::list<CGUIWnd*> pending;
        // The list is swapped out first: a removal queued by a destructor or an event then waits
        // for the next pass instead of changing the list being walked.
        pending.swap(m_PendingRemoval);
        for (CGUIWnd* entry : pending)
            RemoveChild(entry, true);
    }
    return any;
}

void CGUIWnd::MoveInParent(CGUIWnd* sibling)
{
    if (m_Parent == nullptr)
        return;
    CGUIWnd* parent = m_Parent;
    parent->m_Children.remove(this);
    // Without a sibling the window goes to the top, though below the windows at kTopZOrder. With
    // the parent itself as sibling it goes to the back. Being added anew, it also fires OnCreate
    // again.
    parent->AddChild(this, sibling, sibling == nullptr);
}

int32 CGUIWnd::GetVisibleChildIndex(const CGUIWnd* child) const
{
    // Counts from the topmost child and skips hidden ones. For the children A, B and C with B
    // hidden, C is 0, A is 1 and B gives -1.
    int32 index = 0;
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) {
        if (!(*it)->IsVisible(false))
            continue;
        if (*it == child)
            return index;
        ++index;
    }
    return -1;
}

void CGUIWnd::CollectVisible(std::vector<CGUIWnd*>& list)
{
    if (!IsVisible(false))
        return;
    // Children come before their window, and a hidden window leaves out its whole subtree. Hidden
    // ancestors of the starting window are not looked at.
    for (CGUIWnd* child : m_Children)
        child->CollectVisible(list);
    list.push_back(this);
}

const CZQString& CGUIWnd::GetPath()
{
    bool dirty = false;
    for (const CGUIWnd* window = this; window != nullptr && !dirty; window = window->m_Parent)
        dirty = window->m_PathDirty;
    if (!dirty)
        return m_Path;
    // An empty parent path adds no slash: the id "list" under the path "menu" becomes "menu/list",
    // under a parent without a path just "list".
    if (m_Parent == nullptr || m_Parent->GetPath().GetLength() == 0) {
        m_Path = m_Settings.m_PathID;
    } else {
        std::string path = m_Parent->GetPath().GetString();
        path += '/';
        path += m_Settings.m_PathID;
        m_Path = path.c_str();
    }
    m_PathDirty = false;
    return m_Path;
}

void CGUIWnd::SetZOrder(int32 z, bool resort)
{
    // Without the resort the new value has no effect on drawing or hit order until the parent's
    // children are next sorted.
    m_Settings.m_ZOrder = z;
    if (resort && m_Parent != nullptr)
        StableSortByZOrder(m_Parent->m_Children);
}

void CGUIWnd::AttachListener(CGUIListener* listener)
{
    if (listener != nullptr)
        m_Listeners.push_back(listener);
}

void CGUIWnd::DetachListener(CGUIListener* listener) { m_Listeners.remove(listener); }

// --- Sequences ----------------------------------------------------------------------------

void CGUIWnd::AddSequence(int32 id, bool wait)
{
    // Each id is kept at most once per list, and an id in the wait list is also in m_Sequences.
    // The wait list holds the ones that delay a hide.
    if (std::find(m_Sequences.begin(), m_Sequences.end(), id) == m_Sequences.end())
        m_Sequences.push_back(id);
    if (wait && std::find(m_WaitSequences.begin(), m_WaitSequences.end(), id) == m_WaitSequences.end())
        m_WaitSequences.push_back(id);
}

void CGUIWnd::RemoveSequence(int32 id)
{
    std::erase(m_Sequences, id);
    std::erase(m_WaitSequences, id);
}

void CGUIWnd::RemoveBlockingSequence(int32 id)
{
    std::erase(m_WaitSequences, id);
    // Climbs to the root because an ancestor's hide may have waited for this window:
    // HasRunningWaitSequences looks through the whole subtree. An ancestor with another wait
    // sequence still running below it stays pending.
    for (CGUIWnd* window = this; window != nullptr; window = window->m_Parent) {
        if (window->m_HidePending && !window->HasRunningWaitSequences()) {
            // Hidden while the flag is still set: its before-hide went out with the request.
            window->SetVisible(false, true, false);
            window->m_HidePending = false;
        }
    }
}

void CGUIWnd::OnSequenceEnded(int32 id)
{
    // An ended sequence leaves only the wait list. It stays in m_Sequences, and its values stay
    // applied, until RemoveSequence.
    if (std::find(m_WaitSequences.begin(), m_WaitSequences.end(), id) == m_WaitSequences.end())
        return;
    RemoveBlockingSequence(id);
}

bool CGUIWnd::IsSequenceBlocking() const
{
    if (m_Sequences.empty())
        return false;
    const CGUISequenceManager* sequences = SequenceManager();
    if (sequences == nullptr)
        return false;
    // A listed id blocks only while the manager reports it running, so a sequence that has stopped
    // without notice does not hold back a new hide.
    return std::any_of(m_WaitSequences.begin(), m_WaitSequences.end(),
                       [&](int32 id) { return sequences->IsInstanceRunning(id); });
}

bool CGUIWnd::HasRunningWaitSequences() const
{
    if (IsSequenceBlocking())
        return true;
    return std::any_of(m_Children.begin(), m_Children.end(),
                       [](const CGUIWnd* child) { return child->HasRunningWaitSequences(); });
}

void CGUIWnd::ApplySequenceValues()
{
    CScopedLock guard(CacheLock());
    // Recomputes even when the window was already refreshed in this frame, then stamps it so that
    // the getters keep the new values until the next frame.
    m_FrameStamp = CGUIWndState::GetFrameNumber();
    ComputeScale();
    ComputeCachedRect();
    ComputeCachedAlphaAndColor();
}

// --- Cached values ----------------------------------------------------------------------------

void CGUIWnd::RefreshIfStale()
{
    // The caller holds the cache lock; the stamp is read under it too.
    if (m_FrameStamp != CGUIWndState::GetFrameNumber())
        RefreshCachedValues();
}

void CGUIWnd::RefreshCachedValues()
{
    {
        // The getters come here with this lock already held, so it has to be re-entrant.
        CScopedLock guard(CacheLock());
        if (m_FrameStamp != CGUIWndState::GetFrameNumber()) {
            // The stamp is set before the work, so a getter of this window reached from within
            // does not start the computation again.
            m_FrameStamp = CGUIWndState::GetFrameNumber();
            ComputeScale();
            // Needs the scale computed just before it.
            ComputeCachedRect();
            ComputeCachedAlphaAndColor();
        }
    }
    ApplySequenceBackgrounds();
}

void CGUIWnd::ComputeScale()
{
    SGUIPointF scale{1.0f, 1.0f};
    // Detached drawing ignores the parent and the sequences: the scale is 1 and the rectangle and
    // colours come straight from the settings.
    if (CGUIWndState::IsDetachedDrawing()) {
        m_CachedScale = scale;
        return;
    }
    // The cached scale already includes the ancestors. A parent at 0.5 with own sequences of 2 and
    // 1.5 gives 1.5.
    if (m_Parent != nullptr)
        scale = m_Parent->GetCachedScale();
    if (const CGUISequenceManager* sequences = SequenceManager()) {
        for (const int32 id : m_Sequences) {
            const std::pair<float, float> own = sequences->GetScale(GetAccessID(), id);
            scale.m_X *= own.first;
            scale.m_Y *= own.second;
        }
    }
    m_CachedScale = scale;
}

void CGUIWnd::ComputeCachedRect()
{
    SGUIRectF r{static_cast<float>(m_Settings.m_Extent[0]), static_cast<float>(m_Settings.m_Extent[1]),
                    static_cast<float>(m_Settings.m_Extent[2]), static_cast<float>(m_Settings.m_Extent[3])};
    if (CGUIWndState::IsDetachedDrawing()) {
        m_CachedRect = r;
        return;
    }
    if (!m_Sequences.empty()) {
        if (const CGUISequenceManager* sequences = SequenceManager()) {
            int32 tx = 0;
            int32 ty = 0;
            for (const int32 id : m_Sequences) {
                const std::pair<int32, int32> move = sequences->GetTranslation(GetAccessID(), id);
                tx += move.first;
                ty += move.second;
            }
            // The moves of all sequences add up. They are applied before the scaling below, so
            // they shrink and grow with the window.
            r.m_Left += static_cast<float>(tx);
            r.m_Right += static_cast<float>(tx);
            r.m_Top += static_cast<float>(ty);
            r.m_Bottom += static_cast<float>(ty);
        }
        CGUIWndState::SetGUIChanged(true);
    }
    SGUIPointF p{1.0f, 1.0f};
    if (m_Parent != nullptr)
        p = m_Parent->GetCachedScale();
    const SGUIPointF q = GetPivot();
    const SGUIPointF s = m_CachedScale;
    // Must be taken before p is replaced, as it needs the parent's scale.
    const SGUIPointF m{s.m_X * p.m_X, s.m_Y * p.m_Y};
    if (GetPivotFlag())
        p = s;
    const float width = r.m_Right - r.m_Left;
    const float height = r.m_Bottom - r.m_Top;
    // Without a pivot the position follows the parent's scale and the size the own one: left 100
    // and right 300 at 0.5 for both give 50 and 150. With a pivot, the same extent at an own scale
    // of 0.5 under a parent at 1 has its centre at 200 and gives 50 + 200 - 100 = 150 to 250, so
    // the centre stays in place.
    m_CachedRect.m_Left = p.m_X * r.m_Left + q.m_X - m.m_X * q.m_X;
    m_CachedRect.m_Top = p.m_Y * r.m_Top + q.m_Y - m.m_Y * q.m_Y;
    m_CachedRect.m_Right = m_CachedRect.m_Left + s.m_X * width;
    m_CachedRect.m_Bottom = m_CachedRect.m_Top + s.m_Y * height;
}

void CGUIWnd::ComputeCachedAlphaAndColor()
{
    const bool detached = CGUIWndState::IsDetachedDrawing();
    const CGUISequenceManager* sequences = SequenceManager();
    const bool sequenced = !detached && !m_Sequences.empty() && sequences != nullptr;
    float alpha = m_Settings.m_Alpha;
    uint32 colour = m_Settings.m_Color;
    int32 parentOp = 0;
    if (!detached && m_Parent != nullptr) {
        // The smaller alpha wins, they are not multiplied: 0.8 inside a parent of 0.5 gives 0.5.
        alpha = std::min(alpha, m_Parent->GetCachedAlpha());
        // Plain opaque white stands for no colour of its own; any other value is kept against the
        // parent's.
        if (m_InheritColor && colour == 0xFFFFFFFFu)
            colour = m_Parent->GetCachedColor();
        parentOp = m_Parent->GetCachedColorOp();
    }
    int32 firstOp = 0;
    if (sequenced) {
        // A running sequence replaces the own and the parent's alpha.
        alpha = 1.0f;
        for (const int32 id : m_Sequences)
            alpha = std::min(alpha, sequences->GetAlpha(GetAccessID(), id));
        // The first sequence sets the colour operation, and those with a different one are left
        // out of the average.
        firstOp = sequences->GetColorOp(GetAccessID(), m_Sequences.front());
        if (m_Settings.m_ColorMode != 1) {
            uint32 sums[4] = {0, 0, 0, 0};
            uint32 count = 0;
            for (const int32 id : m_Sequences) {
                if (sequences->GetColorOp(GetAccessID(), id) != firstOp)
                    continue;
                const uint32 c = sequences->GetColor(GetAccessID(), id);
                for (int32 channel = 0; channel < 4; ++channel)
                    sums[channel] += (c >> (24 - 8 * channel)) & 0xFFu;
                ++count;
            }
            colour = 0;
            // Averages each channel apart, cut to a whole number: 255 and 128 give 383 / 2 = 191.
            for (int32 channel = 0; channel < 4; ++channel)
                colour |= std::min(sums[channel] / std::max(count, 1u), 255u) << (24 - 8 * channel);
        }
    }
    m_CachedAlpha = alpha;
    m_CachedColor = colour;
    // Operation 3 belongs to the window whose technique asks for it. A child sees it in its parent
    // and falls back to 0, while other operations are handed down.
    if (m_Settings.m_BackgroundTechnique == 1)
        m_CachedColorOp = 3;
    else if (sequenced)
        m_CachedColorOp = firstOp;
    else
        m_CachedColorOp = parentOp == 3 ? 0 : parentOp;
}

SGUIPointF CGUIWnd::GetCachedScale()
{
    // Held over both the refresh and the read, so the two factors come from the same computation.
    CScopedLock guard(CacheLock());
    RefreshIfStale();
    return m_CachedScale;
}

float CGUIWnd::GetCachedAlpha()
{
    CScopedLock guard(CacheLock());
    RefreshIfStale();
    return m_CachedAlpha;
}

uint32 CGUIWnd::GetCachedColor()
{
    CScopedLock guard(CacheLock());
    RefreshIfStale();
    return m_CachedColor;
}

int32 CGUIWnd::GetCachedColorOp()
{
    CScopedLock guard(CacheLock());
    RefreshIfStale();
    return m_CachedColorOp;
}

// --- Geometry ----------------------------------------------------------------------------------

void CGUIWnd::SetRect(int32 left, int32 top, int32 right, int32 bottom)
{
    m_Settings.m_Extent[0] = left;
    m_Settings.m_Extent[1] = top;
    m_Settings.m_Extent[2] = right;
    m_Settings.m_Extent[3] = bottom;
    CScopedLock guard(CacheLock());
    // A stamp other than the current frame makes the next getter recompute. Children need no stamp
    // of their own for this: their rectangles are relative, and screen positions are summed up the
    // tree on request.
    m_FrameStamp = CGUIWndState::GetFrameNumber() - 1;
}

SGUIRectF CGUIWnd::GetRectRaw(bool extent)
{
    CScopedLock guard(CacheLock());
    RefreshIfStale();
    // The extent is the rectangle as set, without scale or sequence moves.
    if (extent)
        return SGUIRectF{static_cast<float>(m_Settings.m_Extent[0]), static_cast<float>(m_Settings.m_Extent[1]),
                             static_cast<float>(m_Settings.m_Extent[2]), static_cast<float>(m_Settings.m_Extent[3])};
    return m_CachedRect;
}

RECT CGUIWnd::GetRect(bool extent)
{
    const SGUIRectF r = GetRectRaw(extent);
    return RECT{Trunc(r.m_Left), Trunc(r.m_Top), Trunc(r.m_Right), Trunc(r.m_Bottom)};
}

RECT CGUIWnd::MakeEmptyRect(RECT& rect) const
{
    rect = RECT{0, 0, 0, 0};
    return rect;
}

SGUIRectF CGUIWnd::GetClientRectLocal(bool extent)
{
    const SGUIRectF r = GetRectRaw(extent);
    // Relative to the window's own corner. The last two offsets are insets from the right and
    // bottom: a 200 x 100 window with offsets 5, 20, 5, 5 and a visible vertical bar 16 wide has
    // the client area 5, 20 to 179, 95.
    SGUIRectF local{0.0f, 0.0f, r.m_Right - r.m_Left, r.m_Bottom - r.m_Top};
    if (m_BackgroundLayout != nullptr && m_BackgroundValid) {
        const CBackgroundDefinition& background = m_BackgroundLayout->GetCurrentBackground();
        const SGUIPointF scale = extent ? SGUIPointF{1.0f, 1.0f} : GetCachedScale();
        local.m_Left += static_cast<float>(background.m_ClientAreaOffsets[0]) * scale.m_X;
        local.m_Top += static_cast<float>(background.m_ClientAreaOffsets[1]) * scale.m_Y;
        local.m_Right -= static_cast<float>(background.m_ClientAreaOffsets[2]) * scale.m_X;
        local.m_Bottom -= static_cast<float>(background.m_ClientAreaOffsets[3]) * scale.m_Y;
    }
    const float scaleY = extent ? 1.0f : GetCachedScale().m_Y;
    const float scaleX = extent ? 1.0f : GetCachedScale().m_X;
    if (m_HScrollBar != nullptr && m_HScrollBar->IsVisible(false)) {
        // The bar's size is read unscaled because this window's scale is applied to it here.
        const RECT bar = static_cast<CGUIWnd*>(m_HScrollBar)->GetRect(true);
        local.m_Bottom -= static_cast<float>(bar.bottom - bar.top) * scaleY;
    }
    if (m_VScrollBar != nullptr && m_VScrollBar->IsVisible(false)) {
        const RECT bar = static_cast<CGUIWnd*>(m_VScrollBar)->GetRect(true);
        local.m_Right -= static_cast<float>(bar.right - bar.left) * scaleX;
    }
    return local;
}

SGUIPointF CGUIWnd::GetScreenOffsetF()
{
    const SGUIRectF r = GetRectRaw(false);
    const SGUIRectF client = GetClientRectLocal(false);
    SGUIPointF parentScale{1.0f, 1.0f};
    if (m_Parent != nullptr)
        parentScale = m_Parent->GetCachedScale();
    // This is where the window's content starts on the GUI screen, scrolling included. At scale 1,
    // left 10, client inset 5 and scroll position 20 under a parent offset of 100 give 100 + 10 +
    // 5 - 20 = 95.
    SGUIPointF offset{r.m_Left + (client.m_Left - static_cast<float>(m_ScrollPos.x)) * parentScale.m_X,
                    r.m_Top + (client.m_Top - static_cast<float>(m_ScrollPos.y)) * parentScale.m_Y};
    if (m_Parent != nullptr) {
        const SGUIPointF parent = m_Parent->GetScreenOffsetF();
        offset.m_X += parent.m_X;
        offset.m_Y += parent.m_Y;
    }
    return offset;
}

POINT CGUIWnd::GetScreenOffset()
{
    const SGUIPointF offset = GetScreenOffsetF();
    return POINT{Trunc(offset.m_X), Trunc(offset.m_Y)};
}

RECT CGUIWnd::GetScreenRect(bool extent)
{
    RECT rect = GetRect(extent);
    // A root's rectangle is already in screen coordinates; a child's is shifted by its parent's
    // content origin, so it moves when the parent scrolls.
    if (m_Parent == nullptr)
        return rect;
    const POINT offset = m_Parent->GetScreenOffset();
    return RECT{rect.left + offset.x, rect.top + offset.y, rect.right + offset.x, rect.bottom + offset.y};
}

RECT CGUIWnd::GetClientRect()
{
    const SGUIRectF client = GetClientRectLocal(false);
    const POINT origin = GetScreenOrigin();
    return RECT{origin.x + Trunc(client.m_Left), origin.y + Trunc(client.m_Top), origin.x + Trunc(client.m_Right),
                origin.y + Trunc(client.m_Bottom)};
}

POINT CGUIWnd::GetScreenOrigin()
{
    const SGUIPointF offset = GetScreenOffsetF();
    const SGUIRectF client = GetClientRectLocal(false);
    return POINT{Trunc(offset.m_X - client.m_Left), Trunc(offset.m_Y - client.m_Top)};
}

namespace
{
RECT ToPixels(const RECT& rect)
{
    RECT pixels = rect;
    // Without a screen object the GUI coordinates are returned unconverted.
    if (const CGUIScreen* screen = CGUIScreen::HasInstance() ? CGUIScreen::GetInstance() : nullptr) {
        screen->GUIToScreen(pixels.left, pixels.top);
        screen->GUIToScreen(pixels.right, pixels.bottom);
    }
    return pixels;
}
} // namespace

RECT CGUIWnd::GetPixelRect() { return ToPixels(GetScreenRect(false)); }

RECT CGUIWnd::GetPixelClientRect() { return ToPixels(GetClientRect()); }

POINT CGUIWnd::ScreenToLocal(const POINT& point)
{
    // Despite the name the point is in GUI coordinates, not pixels, and the result counts from the
    // scrolled content origin.
    const POINT offset = GetScreenOffset();
    return POINT{point.x - offset.x, point.y - offset.y};
}

POINT CGUIWnd::LocalToScreen(const POINT& point)
{
    const POINT offset = GetScreenOffset();
    return POINT{point.x + offset.x, point.y + offset.y};
}

POINT CGUIWnd::ScreenToContent(const POINT& point)
{
    const RECT screen = GetScreenRect(false);
    // Undoes the window position, the scrolling and the client inset: point 130 with left 100,
    // scroll 20 and inset 5 gives 45. Only the result is converted to pixels, and a point left of
    // or above the content becomes 0.
    int32 x = point.x + m_ScrollPos.x - screen.left;
    int32 y = point.y + m_ScrollPos.y - screen.top;
    if (m_BackgroundLayout != nullptr) {
        const CBackgroundDefinition& background = m_BackgroundLayout->GetCurrentBackground();
        x -= background.m_ClientAreaOffsets[0];
        y -= background.m_ClientAreaOffsets[1];
    }
    if (const CGUIScreen* guiScreen = CGUIScreen::HasInstance() ? CGUIScreen::GetInstance() : nullptr)
        guiScreen->GUIToScreen(x, y);
    return POINT{std::max(x, 0), std::max(y, 0)};
}

SGUIPointF CGUIWnd::GetPivot() const
{
    if (!GetPivotFlag())
        return SGUIPointF{0.0f, 0.0f};
    const int32* e = m_Settings.m_Extent;
    // The centre of the unscaled extent in the parent's coordinates, halved as whole numbers: 10
    // to 21 gives 15.
    return SGUIPointF{static_cast<float>((e[0] + e[2]) / 2), static_cast<float>((e[1] + e[3]) / 2)};
}

void CGUIWnd::MoveTo(int32 x, int32 y)
{
    const RECT rect = GetRect(false);
    MoveBy(x - rect.left, y - rect.top);
}

void CGUIWnd::MoveBy(int32 dx, int32 dy)
{
    const RECT rect = GetRect(false);
    SetRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
    // Hover states follow the moved window.
    CGUICore* core = CGUICore::GetInstance();
    if (core != nullptr && core->GetLastMouseMoveEvent() != nullptr)
        GetRoot()->HandleEvent(*core->GetLastMouseMoveEvent());
}

// --- States ---------------------------------------------------------------------------------------

void CGUIWnd::SetFlag(uint32 flag, bool on)
{
    if (on)
        m_Settings.m_Flags |= flag;
    else
        m_Settings.m_Flags &= ~flag;
}

bool CGUIWnd::IsVisible(bool inTree) const
{
    if (m_Visible == 0)
        return false;
    if (!inTree)
        return true;
    // Starts at the parent, as the own flag was tested above; one hidden ancestor is enough.
    for (const CGUIWnd* window = m_Parent; window != nullptr; window = window->m_Parent)
        if (window->m_Visible == 0)
            return false;
    return true;
}

void CGUIWnd::SetVisible(bool show, bool notify, bool force)
{
    CGUICore* core = CGUICore::GetInstance();
    if (core != nullptr && !core->IsGUIThread()) {
        // Only the access id and the arguments are handed over, not the window. The change comes
        // later, so the caller can not count on the new state after the return.
        core->QueueSetVisible(GetAccessID(), show, notify, force);
        return;
    }
    ApplyVisible(show, notify, force);
}

void CGUIWnd::ApplyVisible(bool show, bool notify, bool force)
{
    // A dummy stands in for missing elements and never changes its state. The filter below stops
    // only showing, so a filtered window can still be hidden.
    if (HasFlag(CGUIWndCreateParams::kFlagDummy))
        return;
    if (show && CElementFilter::IsEnabled() && CElementFilter::GetInstance().IsFiltered(GetAccessID()))
        return;
    bool pendingShow = false;
    // A show during a waiting hide cancels it. The window is still visible then, so pendingShow is
    // what marks the call as a change and lets OnShow follow the OnBeforeHide already sent.
    if (show && m_HidePending) {
        pendingShow = true;
        m_HidePending = false;
    }
    const bool waiting = HasRunningWaitSequences();
    // A hide that has to wait leaves the window usable for the mouse meanwhile; the leave events
    // come when it really goes.
    if (!show && m_MouseDepth != 0 && (!waiting || force)) {
        MouseLeaveTree();
        EndHover();
    }
    const int32 wanted = show ? 1 : 0;
    if (m_Visible == 0 && show) {
        OnGameSelection();
        if (m_BackgroundLayout != nullptr)
            m_BackgroundLayout->SetAlpha(1.0f);
    }
    const bool changed = wanted != m_Visible || pendingShow;
    GUIRenderer* renderer = GetGUIRenderer();
    // A set m_HidePending means that the sound and OnBeforeHide went out with the first request,
    // so the completing call skips them.
    if (changed && !show && notify && !m_HidePending) {
        if (renderer != nullptr && m_Settings.m_SoundGUIDHide != -1)
            renderer->PlaySound(static_cast<uint32>(m_Settings.m_SoundGUIDHide));
        OnBeforeHide();
    }
    // Showing and forced calls take effect at once. An unforced hide with a wait sequence running
    // in the subtree sets m_HidePending and keeps m_Visible at 1; when the sequence ends,
    // RemoveBlockingSequence calls again and OnHide follows.
    if (!waiting || show || force) {
        if (m_Visible == 0 && show && renderer != nullptr && m_Settings.m_SoundGUIDShow != -1)
            renderer->PlaySound(static_cast<uint32>(m_Settings.m_SoundGUIDShow));
        m_Visible = wanted;
        if (changed) {
            CGUIWndState::SetGUIChanged(true);
            if (notify)
                ShowHideNotify(show);
        }
    } else if (changed) {
        m_HidePending = true;
    }
    // The mouse-over states follow the changed window at the next input step.
    if (CGUICore* core = CGUICore::GetInstance())
        core->RequestMouseOverRefresh();
}

void CGUIWnd::ShowHideNotify(bool shown)
{
    // Each child's subtree before the window itself.
    const std::list<CGUIWnd*> children = m_Children;
    // A child hidden on its own gets no event, since its state does not change with the parent's.
    // The list is copied because handlers may alter it.
    for (CGUIWnd* child : children)
        if (child->IsVisible(false))
            child->ShowHideNotify(shown);
    if (shown) {
        OnShow();
        OnRender();
    } else {
        OnHide();
    }
}

void CGUIWnd::SetEnabled(bool enabled)
{
    // The filter can only refuse enabling; disabling always goes through.
    if (enabled && CElementFilter::IsEnabled() && CElementFilter::GetInstance().IsDisabledElement(GetAccessID()))
        return;
    SetFlag(CGUIWndCreateParams::kFlagDisabled, !enabled);
}

void CGUIWnd::SetInputBlocked(bool blocked) { SetFlag(CGUIWndCreateParams::kFlagInputBlocked, blocked); }

bool CGUIWnd::IsEnabledInTree() const
{
    for (const CGUIWnd* window = this; window != nullptr; window = window->m_Parent) {
        // The climb ends at a window without a path id, and the disabled flags of that window and
        // those above it do not count.
        if (window->m_Settings.m_PathID[0] == '\0')
            return true;
        if (window->HasFlag(CGUIWndCreateParams::kFlagDisabled))
            return false;
    }
    return true;
}

void CGUIWnd::SetMouseTransparent(bool on)
{
    SetFlag(CGUIWndCreateParams::kFlagTransparent, on);
    // A transparent window is no longer found under the mouse, so its hover is ended right away.
    if (on && IsHoverWindow())
        EndHover();
}

bool CGUIWnd::IsMouseTransparentOrInvisible()
{
    return HasFlag(CGUIWndCreateParams::kFlagTransparent) || GetCachedAlpha() < 0.001f;
}

void CGUIWnd::SetOwnRenderTarget(bool on)
{
    if (on == HasOwnRenderTarget())
        return;
    SetFlag(CGUIWndCreateParams::kFlagRenderToTarget, on);
    // The old target is released on either switch, and -1 marks that none is held. The early
    // return above keeps an unchanged setting from throwing a target away.
    if (m_RenderTarget != -1) {
        if (GUIRenderer* renderer = GetGUIRenderer())
            renderer->ReleaseRenderTarget(static_cast<uint32>(m_RenderTarget));
    }
    m_RenderTarget = -1;
}

// --- Focus and hover --------------------------------------------------------------------------

void CGUIWnd::SetFocus()
{
    // A blocked window does not take the focus, and the previous owner keeps it.
    if (IsInputBlocked())
        return;
    CGUIWnd* previous = CGUIWndState::GetFocusWindow();
    if (previous != nullptr && previous != this)
        previous->KillFocus();
    CGUIWndState::SetFocusWindow(this);
}

void CGUIWnd::KillFocus()
{
    // Text input is one shared state, so only the window that has the focus may switch it off.
    if (!HasFocus())
        return;
    CGUIWndState::SetFocusWindow(nullptr);
    CGUIWndState::SetTextInputActive(false);
}

bool CGUIWnd::HasFocus() const { return CGUIWndState::GetFocusWindow() == this; }

void CGUIWnd::FocusOnClick() { SetFocus(); }

// Depth 1 is the window directly under the mouse, larger values are its ancestors, and 0 means
// that the mouse is outside.
bool CGUIWnd::IsMouseOver() const { return m_MouseDepth == 1; }

void CGUIWnd::ApplyMousePointer() const
{
    // Number 1 leaves the current pointer as it is.
    if (m_MousePointerNumber != 1)
        CMousePointer::Instance().SetPointer(m_MousePointerNumber);
}

void CGUIWnd::EndHover()
{
    // Ends the hover of whichever window has it, which need not be this one. The shared pointer is
    // cleared last, after the end and exit events.
    CGUIWnd* hover = CGUIWndState::GetHoverWindow();
    if (hover == nullptr)
        return;
    hover->OnHoverEnd();
    hover->OnMouseExit();
    hover->m_LeftPressed = false;
    hover->m_MiddlePressed = false;
    hover->m_RightPressed = false;
    CGUIWndState::SetHoverWindow(nullptr);
}

void CGUIWnd::MouseLeaveTree()
{
    // Depth 0 ends the descent: MarkMouseChain marks the whole way to the root, so nothing below
    // an unmarked window is marked.
    if (m_MouseDepth != 0) {
        OnMouseExitIncludingChildren();
        const std::list<CGUIWnd*> children = m_Children;
        for (CGUIWnd* child : children)
            child->MouseLeaveTree();
    }
    m_MouseDepth = 0;
}

void CGUIWnd::MarkMouseChain(int32 depth)
{
    // For a button in a panel in a root window, a start depth of 1 gives 1, 2 and 3. The enter
    // event goes only to windows whose depth was 0.
    for (CGUIWnd* window = this; window != nullptr; window = window->m_Parent, ++depth) {
        if (window->m_MouseDepth == 0)
            window->OnMouseEnterIncludingChildren();
        window->m_MouseDepth = depth;
    }
}

void CGUIWnd::RefreshMouseChain()
{
    // MarkMouseChain does not clear windows off the new chain, so the old one is left first. A
    // window on both chains therefore gets an exit and an enter event.
    GetRoot()->MouseLeaveTree();
    MarkMouseChain(1);
}

// --- Hit tests ----------------------------------------------------------------------------------

namespace
{
bool Contains(const RECT& rect, const POINT& point)
{
    // Right and bottom edges are outside, so two windows side by side do not both claim the shared
    // edge.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}
} // namespace

bool CGUIWnd::HitTest(const POINT& point)
{
    if (!Contains(GetScreenRect(false), point))
        return false;
    // With the pixel test on, the background layout has the last word inside the rectangle. It is
    // given the point relative to the corner of the unscaled extent.
    if (m_BackgroundLayout != nullptr && m_BackgroundValid && GetPixelHitTest()) {
        const RECT origin = GetScreenRect(true);
        return m_BackgroundLayout->HitTest(POINT{point.x - origin.left, point.y - origin.top});
    }
    return true;
}

CGUIWnd* CGUIWnd::FindWindowAt(const POINT& point)
{
    // The window clips its children here: a child that sticks out is not found beyond its parent's
    // rectangle.
    if (m_Visible == 0 || !Contains(GetScreenRect(false), point))
        return nullptr;
    // From the back of the list, so that the topmost child answers first. Children are asked even
    // when this window is itself transparent.
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it)
        if (CGUIWnd* found = (*it)->FindWindowAt(point))
            return found;
    // Parts of a combo box answer as the box itself. This comes before the transparency test, so a
    // transparent part counts as well.
    if (m_Parent != nullptr && m_Parent->GetWidgetType() == kComboBoxType)
        return m_Parent;
    if (!HasFlag(CGUIWndCreateParams::kFlagTransparent) && GetCachedAlpha() >= 0.001f && HitTest(point))
        return this;
    return nullptr;
}

CGUIWnd* CGUIWnd::FindWindowAtUnclipped(const POINT& point, bool skipTransparent)
{
    if (m_Visible == 0)
        return nullptr;
    // The children are asked before the own rectangle is tested, so one that reaches beyond this
    // window is still found. A hidden window still hides them.
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it)
        if (CGUIWnd* found = (*it)->FindWindowAtUnclipped(point, skipTransparent))
            return found;
    if (!HitTest(point))
        return nullptr;
    if (skipTransparent && IsMouseTransparentOrInvisible())
        return nullptr;
    // Unlike in FindWindowAt, a part reaches its combo box only after it passed the hit test and,
    // if asked for, the transparency test.
    if (m_Parent != nullptr && m_Parent->GetWidgetType() == kComboBoxType)
        return m_Parent;
    return this;
}
