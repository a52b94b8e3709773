#include "gui/definitions/GUIRecord.h"

#include "gui/core/GUIWndCreateParams.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"

#include <bit>
#include <cstring>

void CGUIRecordWriter::Word(uint32 value)
{
    for (int32 shift = 0; shift < 32; shift += 8)
        m_Out.push_back(static_cast<uint8>(value >> shift));
}

void CGUIRecordWriter::Float(float value)
{
    Word(std::bit_cast<uint32>(value));
}

void CGUIRecordWriter::Chars(const char* field, size_t size)
{
    const size_t length = strnlen(field, size);
    m_Out.insert(m_Out.end(), field, field + length);
    m_Out.insert(m_Out.end(), size - length, uint8{0});
}

void CGUIRecordWriter::Bytes(const uint8* data, size_t size)
{
    m_Out.insert(m_Out.end(), data, data + size);
}

const uint8* CGUIRecordReader::Take(size_t count)
{
    if (!m_Good || m_Size - m_Position < count) {
        m_Good = false;
        return nullptr;
    }
    const uint8* at = m_Data + m_Position;
    m_Position += count;
    return at;
}

bool CGUIRecordReader::Word(uint32& value)
{
    const uint8* at = Take(4);
    if (at == nullptr)
        return false;
    value = static_cast<uint32>(at[0]) | (static_cast<uint32>(at[1]) << 8) | (static_cast<uint32>(at[2]) << 16) |
            (static_cast<uint32>(at[3]) << 24);
    return true;
}

bool CGUIRecordReader::Int(int32& value)
{
    uint32 word = 0;
    if (!Word(word))
        return false;
    value = static_cast<int32>(word);
    return true;
}

bool CGUIRecordReader::Float(float& value)
{
    uint32 word = 0;
    if (!Word(word))
        return false;
    value = std::bit_cast<float>(word);
    return true;
}

bool CGUIRecordReader::Flag(bool& value)
{
    uint32 word = 0;
    if (!Word(word))
        return false;
    if (word > 1) {
        m_Good = false;
        return false;
    }
    value = word == 1;
    return true;
}

bool CGUIRecordReader::Chars(char* field, size_t size)
{
    const uint8* at = Take(size);
    if (at == nullptr)
        return false;
    std::memcpy(field, at, size);
    field[size - 1] = '\0';
    return true;
}

bool CGUIRecordReader::Bytes(uint8* data, size_t size)
{
    const uint8* at = Take(size);
    if (at == nullptr)
        return false;
    std::memcpy(data, at, size);
    return true;
}

void WriteRecord(CGUIRecordWriter& out, const CGUIToolTipSetting& setting)
{
    out.Int(setting.m_TextGUID);
    out.Int(setting.m_DisplayValue);
    out.Chars(setting.m_ReferenceAccessID, sizeof(setting.m_ReferenceAccessID));
    out.Int(setting.m_Alignment);
}

bool ReadRecord(CGUIRecordReader& in, CGUIToolTipSetting& setting)
{
    setting = CGUIToolTipSetting();
    in.Int(setting.m_TextGUID);
    in.Int(setting.m_DisplayValue);
    in.Chars(setting.m_ReferenceAccessID, sizeof(setting.m_ReferenceAccessID));
    in.Int(setting.m_Alignment);
    return in.IsGood();
}

void WriteRecord(CGUIRecordWriter& out, const CGUIWndCreateParams& s)
{
    out.Int(s.m_WidgetType);
    out.Chars(s.m_PathID, sizeof(s.m_PathID));
    out.Chars(s.m_AccessID, sizeof(s.m_AccessID));
    out.Int(s.m_TemplateIndex);
    out.Int(s.m_HorzScrollBarTemplate);
    out.Int(s.m_VertScrollBarTemplate);
    out.Chars(s.m_Group, sizeof(s.m_Group));
    out.Chars(s.m_Background, sizeof(s.m_Background));
    out.Word(s.m_Flags);
    for (int32 value : s.m_Extent)
        out.Int(value);
    out.Int(s.m_ZOrder);
    out.Word(s.m_ScrollBarMode);
    WriteRecord(out, s.m_ToolTip);
    out.Int(s.m_HorzStepSize);
    out.Int(s.m_VertStepSize);
    out.Int(s.m_HorzPageSize);
    out.Int(s.m_VertPageSize);
    out.Float(s.m_Alpha);
    out.Word(s.m_Color);
    out.Int(s.m_ColorMode);
    out.Chars(s.m_EventReactionSequence, sizeof(s.m_EventReactionSequence));
    out.Chars(s.m_MousePointer, sizeof(s.m_MousePointer));
    out.Chars(s.m_MousePointerDisabled, sizeof(s.m_MousePointerDisabled));
    out.Int(s.m_RotationFunction);
    out.Int(s.m_RotationDuration);
    out.Float(s.m_RotationOffset);
    out.Int(s.m_MinAngle);
    out.Int(s.m_MaxAngle);
    out.Int(s.m_RotateClockwise);
    out.Int(s.m_BackgroundTechnique);
    out.Int(s.m_SoundGUIDShow);
    out.Int(s.m_SoundGUIDHide);
    out.Int(s.m_LayoutModeH);
    out.Int(s.m_LayoutModeV);
}

bool ReadRecord(CGUIRecordReader& in, CGUIWndCreateParams& s)
{
    in.Int(s.m_WidgetType);
    in.Chars(s.m_PathID, sizeof(s.m_PathID));
    in.Chars(s.m_AccessID, sizeof(s.m_AccessID));
    in.Int(s.m_TemplateIndex);
    in.Int(s.m_HorzScrollBarTemplate);
    in.Int(s.m_VertScrollBarTemplate);
    in.Chars(s.m_Group, sizeof(s.m_Group));
    in.Chars(s.m_Background, sizeof(s.m_Background));
    in.Word(s.m_Flags);
    for (int32& value : s.m_Extent)
        in.Int(value);
    in.Int(s.m_ZOrder);
    in.Word(s.m_ScrollBarMode);
    ReadRecord(in, s.m_ToolTip);
    in.Int(s.m_HorzStepSize);
    in.Int(s.m_VertStepSize);
    in.Int(s.m_HorzPageSize);
    in.Int(s.m_VertPageSize);
    in.Float(s.m_Alpha);
    in.Word(s.m_Color);
    in.Int(s.m_ColorMode);
    in.Chars(s.m_EventReactionSequence, sizeof(s.m_EventReactionSequence));
    in.Chars(s.m_MousePointer, sizeof(s.m_MousePointer));
    in.Chars(s.m_MousePointerDisabled, sizeof(s.m_MousePointerDisabled));
    in.Int(s.m_RotationFunction);
    in.Int(s.m_RotationDuration);
    in.Float(s.m_RotationOffset);
    in.Int(s.m_MinAngle);
    in.Int(s.m_MaxAngle);
    in.Int(s.m_RotateClockwise);
    in.Int(s.m_BackgroundTechnique);
    in.Int(s.m_SoundGUIDShow);
    in.Int(s.m_SoundGUIDHide);
    in.Int(s.m_LayoutModeH);
    in.Int(s.m_LayoutModeV);
    return in.IsGood();
}

void WriteRecord(CGUIRecordWriter& out, const CGUITextSetting& s)
{
    out.Int(s.m_TextGUID);
    out.Word(s.m_VerticalAlignment);
    out.Word(s.m_HorizontalAlignment);
    out.Int(s.m_AutoUpdate);
    out.Int(s.m_ResizeParentWindow);
    out.Int(s.m_ParentWindowMaxWidth);
    out.Word(s.m_Color);
    out.Word(s.m_Flags);
    out.Chars(s.m_FontName, sizeof(s.m_FontName));
    for (int32 value : s.m_Rect)
        out.Int(value);
}

bool ReadRecord(CGUIRecordReader& in, CGUITextSetting& s)
{
    in.Int(s.m_TextGUID);
    in.Word(s.m_VerticalAlignment);
    in.Word(s.m_HorizontalAlignment);
    in.Int(s.m_AutoUpdate);
    in.Int(s.m_ResizeParentWindow);
    in.Int(s.m_ParentWindowMaxWidth);
    in.Word(s.m_Color);
    in.Word(s.m_Flags);
    in.Chars(s.m_FontName, sizeof(s.m_FontName));
    for (int32& value : s.m_Rect)
        in.Int(value);
    return in.IsGood();
}

void WriteRecord(CGUIRecordWriter& out, const CGUIBoxLayoutSetting& s)
{
    out.Word(s.m_LineOrder);
    out.Int(s.m_LineCount);
    out.Int(s.m_XSpace);
    out.Int(s.m_YSpace);
    out.Word(s.m_LeftToRight);
    out.Word(s.m_TopToBottom);
    out.Word(s.m_WrapBySpace);
}

bool ReadRecord(CGUIRecordReader& in, CGUIBoxLayoutSetting& s)
{
    in.Small(s.m_LineOrder);
    in.Int(s.m_LineCount);
    in.Int(s.m_XSpace);
    in.Int(s.m_YSpace);
    in.Small(s.m_LeftToRight);
    in.Small(s.m_TopToBottom);
    in.Small(s.m_WrapBySpace);
    return in.IsGood();
}

void WriteRecord(CGUIRecordWriter& out, const CGUIButtonSetting& s)
{
    out.Word(s.m_DisabledTextColor);
    out.Word(s.m_MouseOverTextColor);
    out.Word(s.m_PressedTextColor);
    out.Int(s.m_OwnIconColor);
    WriteRecord(out, s.m_NormalToolTip);
    WriteRecord(out, s.m_DisabledToolTip);
    WriteRecord(out, s.m_PressedToolTip);
    WriteRecord(out, s.m_TextSetting);
    out.Int(s.m_SoundClick);
    out.Int(s.m_SoundRightClick);
    out.Int(s.m_SoundClickOff);
    out.Int(s.m_SoundClickDisabled);
    out.Int(s.m_SoundDrag);
    out.Int(s.m_SoundDropOK);
    out.Int(s.m_SoundDropFail);
    out.Int(s.m_IconGUID);
    out.Int(s.m_IconVariation);
    out.Word(s.m_IconAlpha);
    for (int32 value : s.m_IconInsets)
        out.Int(value);
    out.Flag(s.m_IconStretch);
    out.Flag(s.m_IconClip);
    out.Float(s.m_IconScale);
    out.Flag(s.m_UseOwnIconColor);
}

bool ReadRecord(CGUIRecordReader& in, CGUIButtonSetting& s)
{
    in.Word(s.m_DisabledTextColor);
    in.Word(s.m_MouseOverTextColor);
    in.Word(s.m_PressedTextColor);
    in.Int(s.m_OwnIconColor);
    ReadRecord(in, s.m_NormalToolTip);
    ReadRecord(in, s.m_DisabledToolTip);
    ReadRecord(in, s.m_PressedToolTip);
    ReadRecord(in, s.m_TextSetting);
    in.Int(s.m_SoundClick);
    in.Int(s.m_SoundRightClick);
    in.Int(s.m_SoundClickOff);
    in.Int(s.m_SoundClickDisabled);
    in.Int(s.m_SoundDrag);
    in.Int(s.m_SoundDropOK);
    in.Int(s.m_SoundDropFail);
    in.Int(s.m_IconGUID);
    in.Int(s.m_IconVariation);
    in.Small(s.m_IconAlpha);
    for (int32& value : s.m_IconInsets)
        in.Int(value);
    in.Flag(s.m_IconStretch);
    in.Flag(s.m_IconClip);
    in.Float(s.m_IconScale);
    in.Flag(s.m_UseOwnIconColor);
    return in.IsGood();
}

void WriteRecord(CGUIRecordWriter& out, const CGUIFrameSetting& s)
{
    out.Int(s.m_LeftAlignment);
    out.Int(s.m_RightAlignment);
    out.Int(s.m_TopAlignment);
    out.Int(s.m_BottomAlignment);
    WriteRecord(out, s.m_TitleTextSetting);
}

bool ReadRecord(CGUIRecordReader& in, CGUIFrameSetting& s)
{
    in.Int(s.m_LeftAlignment);
    in.Int(s.m_RightAlignment);
    in.Int(s.m_TopAlignment);
    in.Int(s.m_BottomAlignment);
    ReadRecord(in, s.m_TitleTextSetting);
    return in.IsGood();
}

void WriteRecord(CGUIRecordWriter& out, const CGUILabelSetting& s)
{
    out.Word(s.m_TextColor);
    out.Word(s.m_BackgroundColor);
    out.Word(s.m_DisabledTextColor);
    WriteRecord(out, s.m_TextSetting);
    out.Chars(s.m_Picture, sizeof(s.m_Picture));
    out.Int(s.m_IconGUID);
    out.Int(s.m_IconVariation);
    for (int32 value : s.m_IconSpace)
        out.Int(value);
    out.Word(s.m_IconStretch);
    out.Word(s.m_IconClip);
    out.Float(s.m_IconScale);
}

bool ReadRecord(CGUIRecordReader& in, CGUILabelSetting& s)
{
    in.Word(s.m_TextColor);
    in.Word(s.m_BackgroundColor);
    in.Word(s.m_DisabledTextColor);
    ReadRecord(in, s.m_TextSetting);
    in.Chars(s.m_Picture, sizeof(s.m_Picture));
    in.Int(s.m_IconGUID);
    in.Int(s.m_IconVariation);
    for (int32& value : s.m_IconSpace)
        in.Int(value);
    in.Small(s.m_IconStretch);
    in.Small(s.m_IconClip);
    in.Float(s.m_IconScale);
    return in.IsGood();
}

void WriteRecord(CGUIRecordWriter& out, const CGUISliderSetting& s)
{
    out.Int(s.m_Position);
    out.Int(s.m_Steps);
    out.Word(s.m_PercentageTextColor);
    out.Word(s.m_PercentageDisabledTextColor);
    out.Word(s.m_ThumbColor);
    out.Word(s.m_ScaleColor);
    out.Int(s.m_ListenerSwitch);
    out.Int(s.m_StepSize);
    out.Int(s.m_PageSize);
    out.Int(s.m_ThumbJumpMode);
    out.Int(s.m_SoundPress);
    out.Int(s.m_SoundRelease);
    out.Int(s.m_SoundMove);
}

bool ReadRecord(CGUIRecordReader& in, CGUISliderSetting& s)
{
    in.Int(s.m_Position);
    in.Int(s.m_Steps);
    in.Word(s.m_PercentageTextColor);
    in.Word(s.m_PercentageDisabledTextColor);
    in.Word(s.m_ThumbColor);
    in.Word(s.m_ScaleColor);
    in.Int(s.m_ListenerSwitch);
    in.Int(s.m_StepSize);
    in.Int(s.m_PageSize);
    in.Int(s.m_ThumbJumpMode);
    in.Int(s.m_SoundPress);
    in.Int(s.m_SoundRelease);
    in.Int(s.m_SoundMove);
    return in.IsGood();
}

void WriteRecord(CGUIRecordWriter& out, const CGUIRenderTargetSetting& s)
{
    out.Chars(s.m_StencilTexture, sizeof(s.m_StencilTexture));
    out.Word(s.m_Colorize);
    out.Int(s.m_Quality);
    out.Word(s.m_ColorizeColor);
    out.Int(s.m_ContentID);
    out.Int(s.m_RenderHint);
    out.Int(s.m_FlipMode);
    out.Int(s.m_CameraID);
    out.Chars(s.m_ObjectFileName, sizeof(s.m_ObjectFileName));
}

bool ReadRecord(CGUIRecordReader& in, CGUIRenderTargetSetting& s)
{
    in.Chars(s.m_StencilTexture, sizeof(s.m_StencilTexture));
    in.Small(s.m_Colorize);
    in.Int(s.m_Quality);
    in.Word(s.m_ColorizeColor);
    in.Int(s.m_ContentID);
    in.Int(s.m_RenderHint);
    in.Int(s.m_FlipMode);
    in.Int(s.m_CameraID);
    in.Chars(s.m_ObjectFileName, sizeof(s.m_ObjectFileName));
    return in.IsGood();
}

namespace
{
// One member of the edit field's block at its place, little-endian.
template <class T> void PutAt(uint8* block, size_t offset, T value)
{
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        block[offset + i] = static_cast<uint8>(bits >> (8 * i));
}

template <class T> T GetAt(const uint8* block, size_t offset)
{
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<U>(bits | (static_cast<U>(block[offset + i]) << (8 * i)));
    return static_cast<T>(bits);
}

constexpr size_t kTextOffset = offsetof(CGUIEditfieldSetting, m_TextSetting);
} // namespace

void WriteRecord(CGUIRecordWriter& out, const CGUIEditfieldSetting& s)
{
    uint8 block[sizeof(CGUIEditfieldSetting)] = {};
    const CGUITextSetting& t = s.m_TextSetting;
    PutAt(block, kTextOffset + offsetof(CGUITextSetting, m_TextGUID), t.m_TextGUID);
    PutAt(block, kTextOffset + offsetof(CGUITextSetting, m_VerticalAlignment), t.m_VerticalAlignment);
    PutAt(block, kTextOffset + offsetof(CGUITextSetting, m_HorizontalAlignment), t.m_HorizontalAlignment);
    PutAt(block, kTextOffset + offsetof(CGUITextSetting, m_AutoUpdate), t.m_AutoUpdate);
    PutAt(block, kTextOffset + offsetof(CGUITextSetting, m_ResizeParentWindow), t.m_ResizeParentWindow);
    PutAt(block, kTextOffset + offsetof(CGUITextSetting, m_ParentWindowMaxWidth), t.m_ParentWindowMaxWidth);
    PutAt(block, kTextOffset + offsetof(CGUITextSetting, m_Color), t.m_Color);
    PutAt(block, kTextOffset + offsetof(CGUITextSetting, m_Flags), t.m_Flags);
    std::memcpy(block + kTextOffset + offsetof(CGUITextSetting, m_FontName), t.m_FontName,
                strnlen(t.m_FontName, sizeof(t.m_FontName)));
    for (size_t i = 0; i < 4; ++i)
        PutAt(block, kTextOffset + offsetof(CGUITextSetting, m_Rect) + 4 * i, t.m_Rect[i]);
    PutAt(block, offsetof(CGUIEditfieldSetting, m_CursorColor), s.m_CursorColor);
    PutAt(block, offsetof(CGUIEditfieldSetting, m_FilterGUID), s.m_FilterGUID);
    PutAt(block, offsetof(CGUIEditfieldSetting, m_Allow), s.m_Allow);
    PutAt(block, offsetof(CGUIEditfieldSetting, m_ReadOnly), s.m_ReadOnly);
    PutAt(block, offsetof(CGUIEditfieldSetting, m_MultiLine), s.m_MultiLine);
    PutAt(block, offsetof(CGUIEditfieldSetting, m_PasswordSignID), s.m_PasswordSignID);
    PutAt(block, offsetof(CGUIEditfieldSetting, m_CharacterLimit), s.m_CharacterLimit);
    std::memcpy(block + offsetof(CGUIEditfieldSetting, m_NextInTabOrder), s.m_NextInTabOrder,
                strnlen(s.m_NextInTabOrder, sizeof(s.m_NextInTabOrder)));
    std::memcpy(block + offsetof(CGUIEditfieldSetting, m_PreviousInTabOrder), s.m_PreviousInTabOrder,
                strnlen(s.m_PreviousInTabOrder, sizeof(s.m_PreviousInTabOrder)));
    out.Bytes(block, sizeof(block));
}

bool ReadRecord(CGUIRecordReader& in, CGUIEditfieldSetting& s)
{
    uint8 block[sizeof(CGUIEditfieldSetting)] = {};
    if (!in.Bytes(block, sizeof(block)))
        return false;
    CGUITextSetting& t = s.m_TextSetting;
    t.m_TextGUID = GetAt<int32>(block, kTextOffset + offsetof(CGUITextSetting, m_TextGUID));
    t.m_VerticalAlignment = GetAt<uint32>(block, kTextOffset + offsetof(CGUITextSetting, m_VerticalAlignment));
    t.m_HorizontalAlignment = GetAt<uint32>(block, kTextOffset + offsetof(CGUITextSetting, m_HorizontalAlignment));
    t.m_AutoUpdate = GetAt<int32>(block, kTextOffset + offsetof(CGUITextSetting, m_AutoUpdate));
    t.m_ResizeParentWindow = GetAt<int32>(block, kTextOffset + offsetof(CGUITextSetting, m_ResizeParentWindow));
    t.m_ParentWindowMaxWidth = GetAt<int32>(block, kTextOffset + offsetof(CGUITextSetting, m_ParentWindowMaxWidth));
    t.m_Color = GetAt<uint32>(block, kTextOffset + offsetof(CGUITextSetting, m_Color));
    t.m_Flags = GetAt<uint32>(block, kTextOffset + offsetof(CGUITextSetting, m_Flags));
    std::memcpy(t.m_FontName, block + kTextOffset + offsetof(CGUITextSetting, m_FontName), sizeof(t.m_FontName));
    t.m_FontName[sizeof(t.m_FontName) - 1] = '\0';
    for (size_t i = 0; i < 4; ++i)
        t.m_Rect[i] = GetAt<int32>(block, kTextOffset + offsetof(CGUITextSetting, m_Rect) + 4 * i);
    s.m_CursorColor = GetAt<uint32>(block, offsetof(CGUIEditfieldSetting, m_CursorColor));
    s.m_FilterGUID = GetAt<int32>(block, offsetof(CGUIEditfieldSetting, m_FilterGUID));
    s.m_Allow = GetAt<uint8>(block, offsetof(CGUIEditfieldSetting, m_Allow));
    s.m_ReadOnly = GetAt<uint8>(block, offsetof(CGUIEditfieldSetting, m_ReadOnly));
    s.m_MultiLine = GetAt<uint8>(block, offsetof(CGUIEditfieldSetting, m_MultiLine));
    s.m_PasswordSignID = GetAt<int32>(block, offsetof(CGUIEditfieldSetting, m_PasswordSignID));
    s.m_CharacterLimit = GetAt<int32>(block, offsetof(CGUIEditfieldSetting, m_CharacterLimit));
    std::memcpy(s.m_NextInTabOrder, block + offsetof(CGUIEditfieldSetting, m_NextInTabOrder),
                sizeof(s.m_NextInTabOrder));
    s.m_NextInTabOrder[sizeof(s.m_NextInTabOrder) - 1] = '\0';
    std::memcpy(s.m_PreviousInTabOrder, block + offsetof(CGUIEditfieldSetting, m_PreviousInTabOrder),
                sizeof(s.m_PreviousInTabOrder));
    s.m_PreviousInTabOrder[sizeof(s.m_PreviousInTabOrder) - 1] = '\0';
    return true;
}
