#pragma once
// The settings record of a window, as the definition reader fills it and
// every widget constructor takes it. The names are fixed character fields of
// the compiled definitions; every copy into them is cut and terminated.

#include "gui/text/TextFormat.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <cstddef>

// Copies at most maxChars characters of source (null counts as empty) into a
// field of size bytes and terminates it.
void CopyBoundedName(char* field, size_t size, const char* source, size_t maxChars);

class CGUIToolTipSetting
{
public:
    static constexpr size_t kReferenceSize = 65;

    CGUIToolTipSetting();
    // The scratch word belongs to one holder: a copy starts with it cleared.
    CGUIToolTipSetting(const CGUIToolTipSetting& other);
    CGUIToolTipSetting& operator=(const CGUIToolTipSetting& other);

    int32 m_TextGUID = -1;
    int32 m_DisplayValue = 300;
    char m_ReferenceAccessID[kReferenceSize] = {};
    int32 m_Scratch = 0;
    int32 m_Alignment = 0;
    CTextFormat m_TextFormat;
};

class CGUIWndCreateParams
{
public:
    static constexpr size_t kNameSize = 65;
    static constexpr size_t kNameLength = 64;
    static constexpr size_t kBackgroundSize = 260;
    static constexpr size_t kPointerSize = 64;

    // State flags the window base reads.
    static constexpr uint32 kFlagFrameModal = 0x200;
    static constexpr uint32 kFlagFramePopup = 0x800;
    static constexpr uint32 kFlagScaleCenter = 0x80000;
    static constexpr uint32 kFlagBackgroundTestAlpha = 0x100000;
    static constexpr uint32 kFlagOwnedByParent = 0x200000;
    static constexpr uint32 kFlagHidden = 0x400000;
    static constexpr uint32 kFlagClippingDisabled = 0x800000;
    static constexpr uint32 kFlagDummy = 0x1000000;
    static constexpr uint32 kFlagInputBlocked = 0x2000000;
    static constexpr uint32 kFlagBlinkFirst = 0x4000000;
    static constexpr uint32 kFlagMarked = 0x8000000;
    static constexpr uint32 kFlagDisabled = 0x10000000;
    static constexpr uint32 kFlagTransparent = 0x20000000;
    static constexpr uint32 kFlagRenderToTarget = 0x40000000;
    static constexpr uint32 kFlagAutoDown = 0x80000000u;

    // The default record.
    CGUIWndCreateParams();
    // The default record with the window rectangle (left, top, right, bottom)
    // copied: windows made in code at a given place.
    explicit CGUIWndCreateParams(const RECT& rect);
    // The default record with the access id (64 characters kept).
    explicit CGUIWndCreateParams(const char* accessId);
    CGUIWndCreateParams(const CGUIWndCreateParams&) = default;
    CGUIWndCreateParams& operator=(const CGUIWndCreateParams&) = default;

    // Code's setter keeps 63 characters.
    void SetAccessID(const char* accessId);
    void SetPathID(const char* pathId);
    void SetGroup(const char* group);
    void SetBackground(const char* background);
    void SetEventReactionSequence(const char* sequence);
    void SetMousePointer(const char* pointer);
    void SetMousePointerDisabled(const char* pointer);

    int32 m_WidgetType = 0;
    char m_PathID[kNameSize] = {};
    char m_AccessID[kNameSize] = {};
    int32 m_TemplateIndex = -1;
    int32 m_HorzScrollBarTemplate = -1;
    int32 m_VertScrollBarTemplate = -1;
    char m_Group[kNameSize] = {};
    char m_Background[kBackgroundSize] = {};
    uint32 m_Flags = kFlagOwnedByParent;
    int32 m_Extent[4] = {0, 0, 0, 0};
    int32 m_ZOrder = 0;
    uint32 m_ScrollBarMode = 0;
    CGUIToolTipSetting m_ToolTip;
    int32 m_HorzStepSize = 1;
    int32 m_VertStepSize = 1;
    int32 m_HorzPageSize = 1;
    int32 m_VertPageSize = 1;
    float m_Alpha = 1.0f;
    uint32 m_Color = 0xFFFFFFFFu;
    int32 m_ColorMode = 0;
    char m_EventReactionSequence[kBackgroundSize] = {};
    char m_MousePointer[kPointerSize] = "NORMAL";
    char m_MousePointerDisabled[kPointerSize] = "NORMAL";
    int32 m_RotationFunction = 0;
    int32 m_RotationDuration = 0;
    float m_RotationOffset = 0.0f;
    int32 m_MinAngle = 0;
    int32 m_MaxAngle = 0;
    int32 m_RotateClockwise = 1;
    int32 m_BackgroundTechnique = 0;
    int32 m_SoundGUIDShow = -1;
    int32 m_SoundGUIDHide = -1;
    int32 m_LayoutModeH = 0;
    int32 m_LayoutModeV = 0;
};
