// The window base's part of the definition files: the common window keys in
// their reading order, the templates applied before them, and the window's
// names in the element map.

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndFrame.h"

#include <string>

namespace
{
// The number of the named template, -1 when none; names compare exactly.
int32 TemplateNumber(const CConfigDocTemplate& doc, const char* key)
{
    return GetGUIElementMap().GetElementId(doc.GetNodeText(key).GetString());
}

// A key gives one axis a value from 1 to 4, and this sets that axis's three bits in the shared
// mode word. With bits 0x01, 0x02 and 0x10, value 2 gives 0x03 and value 3 gives 0x11. When the
// key cannot be read, the mode stays as it was.
void ReadScrollBarMode(const CConfigDocTemplate& doc, const char* key, uint32& mode, const uint32 (&bits)[3])
{
    int32 value = 0;
    if (!ReadDefinitionInt(doc, value, key))
        return;
    // The axis's old bits go before the value is looked at, so 0 or a value above 4 turns off what
    // a template had set here, while the other axis keeps its bits.
    mode &= ~(bits[0] | bits[1] | bits[2]);
    switch (value) {
    case 1: mode |= bits[0]; break;
    case 2: mode |= bits[0] | bits[1]; break;
    case 3: mode |= bits[0] | bits[2]; break;
    case 4: mode |= bits[0] | bits[1] | bits[2]; break;
    default: break;
    }
}

void AtLeastOne(int32& size)
{
    if (size == 0)
        size = 1;
}
} // namespace

// The template comes first and the node's own keys after it, so the node wins where both give a
// value; moving the template block down would reverse that. The first read goes through
// ApplyTemplate, which also renews the background and the registration. A later read calls
// ApplyTemplateNumber directly and puts the names right itself.
bool CGUIWnd::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    CConfigNode* node = doc.GetCurrent();
    CGUIWndCreateParams& s = m_Settings;
    if (firstRead) {
        // The access ID has to be in place before the template, since ApplyTemplate saves it and
        // sets it again afterwards.
        ReadDefinitionString(doc, s.m_PathID, "PATHID", CGUIWndCreateParams::kNameLength);
        ReadDefinitionString(doc, s.m_AccessID, "ACCESSID", CGUIWndCreateParams::kNameLength);
        m_PathDirty = true;
        if (doc.FindNode("TEMPLATE_REF_ID") != nullptr) {
            const int32 number = TemplateNumber(doc, "TEMPLATE_REF_ID");
            if (number >= 0)
                ApplyTemplate(number);
        }
    } else {
        s.m_TemplateIndex = TemplateNumber(doc, "TEMPLATE_REF_ID");
        if (s.m_TemplateIndex >= 0)
            ApplyTemplateNumber(s.m_TemplateIndex, *this);
        // A template's names never survive: the node's own, or empty texts.
        CopyBoundedName(s.m_PathID, CGUIWndCreateParams::kNameSize, doc.GetNodeText("PATHID").GetString(),
                        CGUIWndCreateParams::kNameLength);
        CopyBoundedName(s.m_AccessID, CGUIWndCreateParams::kNameSize, doc.GetNodeText("ACCESSID").GetString(),
                        CGUIWndCreateParams::kNameLength);
        m_PathDirty = true;
        // Looked up a second time because applying the template may have replaced the index along
        // with other settings. It ends as the number of this node's template, or -1 without one.
        s.m_TemplateIndex = TemplateNumber(doc, "TEMPLATE_REF_ID");
    }

    // The two scroll bar numbers are written only when their key is there, so a node without it
    // keeps the number it got from its template.
    if (doc.FindNode("SCROLLBAR_HORZ_TEMPLATE_REF_ID") != nullptr)
        s.m_HorzScrollBarTemplate = TemplateNumber(doc, "SCROLLBAR_HORZ_TEMPLATE_REF_ID");
    if (doc.FindNode("SCROLLBAR_VERT_TEMPLATE_REF_ID") != nullptr)
        s.m_VertScrollBarTemplate = TemplateNumber(doc, "SCROLLBAR_VERT_TEMPLATE_REF_ID");
    ReadDefinitionString(doc, s.m_Group, "GROUP", CGUIWndCreateParams::kNameLength);
    ReadDefinitionInt(doc, s.m_ZOrder, "ZORDER");
    ReadDefinitionFloat(doc, s.m_Alpha, "ALPHA");
    ReadDefinitionInt(doc, s.m_RotationFunction, "ROTATION_SETTINGS/ROTATIONFUNC");
    ReadDefinitionInt(doc, s.m_RotationDuration, "ROTATION_SETTINGS/ROTATIONDURATION");
    ReadDefinitionFloat(doc, s.m_RotationOffset, "ROTATION_SETTINGS/ROTATIONOFFSET");
    ReadDefinitionInt(doc, s.m_MinAngle, "ROTATION_SETTINGS/MINANGLE");
    ReadDefinitionInt(doc, s.m_MaxAngle, "ROTATION_SETTINGS/MAXANGLE");
    // Read through a local copy, so the stored setting changes only when the key was read.
    uint8 clockwise = s.m_RotateClockwise != 0 ? 1 : 0;
    if (ReadDefinitionByte(doc, clockwise, "ROTATION_SETTINGS/ROTATECLOCKWISE"))
        s.m_RotateClockwise = clockwise;
    ReadDefinitionString(doc, s.m_MousePointer, "MOUSEPOINTER", CGUIWndCreateParams::kPointerSize);
    ReadDefinitionString(doc, s.m_MousePointerDisabled, "MOUSEPOINTER_DISABLED", CGUIWndCreateParams::kPointerSize);
    ReadDefinitionString(doc, s.m_Background, "BACKGROUND", CGUIWndCreateParams::kBackgroundSize);
    ReadDefinitionInt(doc, s.m_BackgroundTechnique, "BACKGROUND_TECHNIQUE");
    ReadDefinitionInt(doc, s.m_LayoutModeH, "LAYOUTMODEH");
    ReadDefinitionInt(doc, s.m_LayoutModeV, "LAYOUTMODEV");
    ReadDefinitionInt(doc, s.m_SoundGUIDShow, "SOUNDGUIDSHOW");
    ReadDefinitionInt(doc, s.m_SoundGUIDHide, "SOUNDGUIDHIDE");
    ReadDefinitionInt(doc, s.m_HorzStepSize, "SCROLLBAR_HORZ_STEP_SIZE");
    ReadDefinitionInt(doc, s.m_VertStepSize, "SCROLLBAR_VERT_STEP_SIZE");
    ReadDefinitionString(doc, s.m_EventReactionSequence, "EVENT_REACTION_SEQUENCE", CGUIWndCreateParams::kBackgroundSize);
    // Both axes share one word without overlapping: the horizontal bits make up 0x13, the vertical
    // ones 0x2C.
    ReadScrollBarMode(doc, "SCROLLBAR_HORZ", s.m_ScrollBarMode, {0x01u, 0x02u, 0x10u});
    ReadScrollBarMode(doc, "SCROLLBAR_VERT", s.m_ScrollBarMode, {0x04u, 0x08u, 0x20u});
    // SCROLLBAR_HORZ_STEP_SIZE went into the same field above; when a node has both keys, this
    // later one wins. The vertical step works the same way.
    ReadDefinitionInt(doc, s.m_HorzStepSize, "STEPSIZE_HORZ");
    // Runs even when the key is absent, so a zero left by a template also becomes 1.
    AtLeastOne(s.m_HorzStepSize);
    ReadDefinitionInt(doc, s.m_VertStepSize, "STEPSIZE_VERT");
    AtLeastOne(s.m_VertStepSize);
    ReadDefinitionInt(doc, s.m_HorzPageSize, "PAGESIZE_HORZ");
    AtLeastOne(s.m_HorzPageSize);
    ReadDefinitionInt(doc, s.m_VertPageSize, "PAGESIZE_VERT");
    AtLeastOne(s.m_VertPageSize);
    ReadWindowFlags(doc, s.m_Flags);
    // Visibility follows the hidden flag, so it has to be taken after the flags were read.
    m_Visible = HasFlag(CGUIWndCreateParams::kFlagHidden) ? 0 : 1;

    for (int32 i = 0; i < node->GetChildCount(); ++i) {
        CConfigNode* child = node->GetChild(i);
        if (child == nullptr || child->IsComment())
            continue;
        const std::string& name = child->GetName();
        // The readers below work on the document's current node, so it moves to the child and goes
        // back to the window's node before the next pass.
        doc.SetCurrent(child);
        if (name == "EXTENT") {
            RECT rect{s.m_Extent[0], s.m_Extent[1], s.m_Extent[2], s.m_Extent[3]};
            ReadDefinitionRect(doc, rect);
            SetRect(rect.left, rect.top, rect.right, rect.bottom);
        } else if (name == "TOOLTIP") {
            // A tool tip starts from a fresh setting, not from the one a template left.
            CGUIToolTipSetting fresh;
            SetToolTipSetting(ReadToolTipSetting(doc, fresh));
        } else if (name == "EVENTHANDLER") {
            if (m_EventHandlers == nullptr)
                m_EventHandlers = new EventHandlerMap;
            ReadEventHandler(doc, *m_EventHandlers);
        }
        doc.SetCurrent(node);
    }
    // An empty map is dropped, so that windows without bindings hold a null pointer.
    if (m_EventHandlers != nullptr && m_EventHandlers->empty()) {
        delete m_EventHandlers;
        m_EventHandlers = nullptr;
    }
    // Has to follow EXTENT, because a fixed-size background entry resizes the window from its
    // top-left corner.
    if (firstRead)
        SetBackground(s.m_Background);
    doc.SetCurrent(node);
    return true;
}

// An unknown number leaves the window untouched. Otherwise the template replaces the settings,
// while the access ID and the visibility from before the call are put back.
void CGUIWnd::ApplyTemplate(int32 number)
{
    if (GetGUIElementMap().GetTemplate(number) == nullptr)
        return;
    const std::string accessId = m_Settings.m_AccessID;
    const int32 visible = m_Visible;
    constexpr uint32 kFrameBits = CGUIWndCreateParams::kFlagFrameModal | CGUIWndCreateParams::kFlagFramePopup;
    const uint32 frameBits = m_Settings.m_Flags & kFrameBits;
    // Must come before the template is copied in: it also empties the stored background name,
    // which SetBackground below needs as the template left it.
    ReleaseBackground();
    ApplyTemplateNumber(number, *this);
    SetAccessID(accessId.c_str());
    m_Settings.m_TemplateIndex = number;
    SetBackground(m_Settings.m_Background);
    m_Visible = visible;
    SetZOrder(m_Settings.m_ZOrder, true);
    OnTemplateApplied();
    // The exclusive or leaves just the bits the template changed, so an unchanged frame is not
    // told. A popup change is looked at only when the modal bit stayed the same.
    if (auto* frame = GetWidgetType() == CGUIWndFrame::kWidgetType ? dynamic_cast<CGUIWndFrame*>(this) : nullptr) {
        const uint32 now = m_Settings.m_Flags & kFrameBits;
        if (((now ^ frameBits) & CGUIWndCreateParams::kFlagFrameModal) != 0)
            frame->SetModal((now & CGUIWndCreateParams::kFlagFrameModal) != 0);
        else if (((now ^ frameBits) & CGUIWndCreateParams::kFlagFramePopup) != 0)
            frame->SetPopup((now & CGUIWndCreateParams::kFlagFramePopup) != 0);
    }
}

void CGUIWnd::ApplyTemplateByName(const char* referenceId)
{
    ApplyTemplate(GetGUIElementMap().GetElementId(referenceId));
}

void CGUIWnd::SetAccessID(const char* accessId)
{
    CGUIElementMap& map = GetGUIElementMap();
    // A copy of the text, since the next call rewrites the buffer.
    const std::string old = m_Settings.m_AccessID;
    m_Settings.SetAccessID(accessId);
    // The old name would point at this window after it is gone.
    if (old != m_Settings.m_AccessID)
        map.UnregisterAccessID(old.c_str(), this);
    if (m_Settings.m_AccessID[0] != '\0')
        map.Register(m_Settings.m_AccessID, this, false);
}

// The group is given the access ID's text and not the window, so the access ID has to be set
// first.
void CGUIWnd::SetGroup(const char* group)
{
    m_Settings.SetGroup(group);
    GetGUIElementMap().AddToGroup(m_Settings.m_AccessID, m_Settings.m_Group);
}

void CGUIWnd::RegisterInElementMap()
{
    CGUIElementMap& map = GetGUIElementMap();
    if (m_Settings.m_PathID[0] != '\0')
        map.AddNamedWindow(this);
    if (m_Settings.m_AccessID[0] != '\0')
        map.Register(m_Settings.m_AccessID, this, false);
    if (m_Settings.m_Group[0] != '\0')
        map.AddToGroup(m_Settings.m_AccessID, m_Settings.m_Group);
}
