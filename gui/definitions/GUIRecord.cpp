/*
 * Turns window and widget settings into flat byte records and back. A record carries no field
 * names or lengths: its layout is the order in which a Fields template visits the members, and
 * writer and reader share that template so that they cannot drift apart. The writer appends to the
 * caller's byte vector. The reader walks a block it does not own, with a position and a good flag
 * that goes false at the first failed read and stays so. Edit field settings go another way, as an
 * image of the struct with each member at its offset.
 */
#include "gui/definitions/GUIRecord.h"

#include "gui/core/GUIWndCreateParams.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndVideoPanel.h"

#include <bit>
#include <cstring>
#include <type_traits>

// Lowest byte first, whatever the machine's own order: 0x12345678 is appended as 78 56 34 12.
void CGUIRecordWriter::Word(uint32 value)
{
    for (int32 shift = 0; shift < 32; shift += 8)
        m_Out.push_back(static_cast<uint8>(value >> shift));
}

void CGUIRecordWriter::Float(float value)
{
    Word(std::bit_cast<uint32>(value));
}

// Fills exactly size bytes, so a record's length does not depend on its texts: "OK" in a field of
// 8 gives two letters and six zeros. Leftover characters behind the terminator are not written, so
// equal texts give equal bytes.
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

// The reads below get their bytes here. A failed request leaves the position alone but clears
// m_Good, and each later one then fails too, which lets the Fields templates run to their end
// without checks. The pointer leads into the caller's data and is not a copy.
const uint8* CGUIRecordReader::Take(size_t count)
{
    // Subtracting keeps a huge count from overflowing the test; m_Position never passes m_Size.
    // With 10 bytes and position 8, a request for 4 fails because only 2 are left.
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
    // Each byte is widened before its shift: a uint8 would be promoted to int, where 0x80 << 24
    // does not fit.
    value = static_cast<uint32>(at[0]) | (static_cast<uint32>(at[1]) << 8) | (static_cast<uint32>(at[2]) << 16) |
            (static_cast<uint32>(at[3]) << 24);
    return true;
}

bool CGUIRecordReader::Int(int32& value)
{
    // Reading into a local keeps value as it was when the data runs out.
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

// Takes a whole word and accepts only 0 and 1. A 2 is treated like data running out: value stays
// unchanged, m_Good goes false, and so the rest of the record fails too.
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
    // The data may fill the field to its last byte, so that byte is given up for the terminator: a
    // field of 4 holding ABCD becomes ABC. The size must therefore be at least 1.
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

namespace
{
// One list of fields per record serves the writer and the reader: S is the
// record, const when writing.
template <class Io, class S> void ToolTipFields(Io& io, S& s)
{
    // The order of these calls is the record's layout, here and in the templates below. Moving,
    // adding or dropping one means that records written before are misread or refused.
    io.Int(s.m_TextGUID);
    io.Int(s.m_DisplayValue);
    io.Chars(s.m_ReferenceAccessID, sizeof(s.m_ReferenceAccessID));
    io.Int(s.m_Alignment);
}

template <class Io, class S> void CreateParamsFields(Io& io, S& s)
{
    io.Int(s.m_WidgetType);
    // Text fields take the size of the member array, so a longer array makes a longer record.
    io.Chars(s.m_PathID, sizeof(s.m_PathID));
    io.Chars(s.m_AccessID, sizeof(s.m_AccessID));
    io.Int(s.m_TemplateIndex);
    io.Int(s.m_HorzScrollBarTemplate);
    io.Int(s.m_VertScrollBarTemplate);
    io.Chars(s.m_Group, sizeof(s.m_Group));
    io.Chars(s.m_Background, sizeof(s.m_Background));
    io.Word(s.m_Flags);
    for (auto& value : s.m_Extent)
        io.Int(value);
    io.Int(s.m_ZOrder);
    io.Word(s.m_ScrollBarMode);
    // The tool tip's text format is made with its defaults when loading.
    ToolTipFields(io, s.m_ToolTip);
    io.Int(s.m_HorzStepSize);
    io.Int(s.m_VertStepSize);
    io.Int(s.m_HorzPageSize);
    io.Int(s.m_VertPageSize);
    io.Float(s.m_Alpha);
    io.Word(s.m_Color);
    io.Int(s.m_ColorMode);
    io.Chars(s.m_EventReactionSequence, sizeof(s.m_EventReactionSequence));
    io.Chars(s.m_MousePointer, sizeof(s.m_MousePointer));
    io.Chars(s.m_MousePointerDisabled, sizeof(s.m_MousePointerDisabled));
    io.Int(s.m_RotationFunction);
    io.Int(s.m_RotationDuration);
    io.Float(s.m_RotationOffset);
    io.Int(s.m_MinAngle);
    io.Int(s.m_MaxAngle);
    io.Int(s.m_RotateClockwise);
    io.Int(s.m_BackgroundTechnique);
    io.Int(s.m_SoundGUIDShow);
    io.Int(s.m_SoundGUIDHide);
    io.Int(s.m_LayoutModeH);
    io.Int(s.m_LayoutModeV);
}

template <class Io, class S> void TextFields(Io& io, S& s)
{
    io.Int(s.m_TextGUID);
    io.Word(s.m_VerticalAlignment);
    io.Word(s.m_HorizontalAlignment);
    io.Int(s.m_AutoUpdate);
    io.Int(s.m_ResizeParentWindow);
    io.Int(s.m_ParentWindowMaxWidth);
    io.Word(s.m_Color);
    io.Word(s.m_Flags);
    io.Chars(s.m_FontName, sizeof(s.m_FontName));
    for (auto& value : s.m_Rect)
        io.Int(value);
}

template <class Io, class S> void BoxLayoutFields(Io& io, S& s)
{
    io.Small(s.m_LineOrder);
    io.Int(s.m_LineCount);
    io.Int(s.m_XSpace);
    io.Int(s.m_YSpace);
    io.Small(s.m_LeftToRight);
    io.Small(s.m_TopToBottom);
    io.Small(s.m_WrapBySpace);
}

template <class Io, class S> void ListboxFields(Io& io, S& s)
{
    io.Int(s.m_CurrentSelection);
    io.Int(s.m_RightSelection);
    io.Int(s.m_ColumnCount);
    io.Int(s.m_ColumnSpacing);
    io.Word(s.m_SelectedTextColor);
    io.Word(s.m_MouseOverTextColor);
    TextFields(io, s.m_TextSetting);
    io.Chars(s.m_ColumnSizes, sizeof(s.m_ColumnSizes));
    for (auto& value : s.m_IconSpace)
        io.Int(value);
}

template <class Io, class S> void ComboBoxFields(Io& io, S& s)
{
    // The list part brings its own text block, so a combo box record holds two: the list's inside
    // this call and the box's right after it.
    ListboxFields(io, s.m_List);
    TextFields(io, s.m_TextSetting);
    // Pointers to the members let the reader fill the setting itself; a list of rectangles by
    // value would only fill copies. The stored order is button, edit, list.
    for (auto* rect : {&s.m_ButtonRect, &s.m_EditRect, &s.m_ListRect})
        for (auto& value : *rect)
            io.Int(value);
    io.Small(s.m_Editable);
    io.Int(s.m_FilterGUID);
    io.Small(s.m_Allow);
    io.Int(s.m_Height);
    io.Int(s.m_Style);
    io.Int(s.m_CharacterLimit);
    io.Word(s.m_DisabledTextColor);
    io.Word(s.m_SelectedTextColor);
    io.Word(s.m_MouseOverTextColor);
    io.Chars(s.m_EditBackground, sizeof(s.m_EditBackground));
    io.Chars(s.m_ButtonBackground, sizeof(s.m_ButtonBackground));
    io.Chars(s.m_ListBackground, sizeof(s.m_ListBackground));
}

template <class Io, class S> void ButtonFields(Io& io, S& s)
{
    io.Word(s.m_DisabledTextColor);
    io.Word(s.m_MouseOverTextColor);
    io.Word(s.m_PressedTextColor);
    io.Int(s.m_OwnIconColor);
    // Three tips in the order normal, disabled, pressed. Swapping two would keep the record's
    // size, so CheckRecords in the pool could not notice it.
    ToolTipFields(io, s.m_NormalToolTip);
    ToolTipFields(io, s.m_DisabledToolTip);
    ToolTipFields(io, s.m_PressedToolTip);
    TextFields(io, s.m_TextSetting);
    io.Int(s.m_SoundClick);
    io.Int(s.m_SoundRightClick);
    io.Int(s.m_SoundClickOff);
    io.Int(s.m_SoundClickDisabled);
    io.Int(s.m_SoundDrag);
    io.Int(s.m_SoundDropOK);
    io.Int(s.m_SoundDropFail);
    io.Int(s.m_IconGUID);
    io.Int(s.m_IconVariation);
    io.Small(s.m_IconAlpha);
    for (auto& value : s.m_IconInsets)
        io.Int(value);
    // These go through Flag, so a stored word above 1 spoils the whole record; the label's
    // m_IconStretch and m_IconClip go through Small instead.
    io.Flag(s.m_IconStretch);
    io.Flag(s.m_IconClip);
    io.Float(s.m_IconScale);
    io.Flag(s.m_UseOwnIconColor);
}

template <class Io, class S> void FrameFields(Io& io, S& s)
{
    io.Int(s.m_LeftAlignment);
    io.Int(s.m_RightAlignment);
    io.Int(s.m_TopAlignment);
    io.Int(s.m_BottomAlignment);
    TextFields(io, s.m_TitleTextSetting);
}

template <class Io, class S> void LabelFields(Io& io, S& s)
{
    io.Word(s.m_TextColor);
    io.Word(s.m_BackgroundColor);
    io.Word(s.m_DisabledTextColor);
    TextFields(io, s.m_TextSetting);
    io.Chars(s.m_Picture, sizeof(s.m_Picture));
    io.Int(s.m_IconGUID);
    io.Int(s.m_IconVariation);
    for (auto& value : s.m_IconSpace)
        io.Int(value);
    io.Small(s.m_IconStretch);
    io.Small(s.m_IconClip);
    io.Float(s.m_IconScale);
}

template <class Io, class S> void SliderFields(Io& io, S& s)
{
    io.Int(s.m_Position);
    io.Int(s.m_Steps);
    io.Word(s.m_PercentageTextColor);
    io.Word(s.m_PercentageDisabledTextColor);
    io.Word(s.m_ThumbColor);
    io.Word(s.m_ScaleColor);
    io.Int(s.m_ListenerSwitch);
    io.Int(s.m_StepSize);
    io.Int(s.m_PageSize);
    io.Int(s.m_ThumbJumpMode);
    io.Int(s.m_SoundPress);
    io.Int(s.m_SoundRelease);
    io.Int(s.m_SoundMove);
}

template <class Io, class S> void RenderTargetFields(Io& io, S& s)
{
    io.Chars(s.m_StencilTexture, sizeof(s.m_StencilTexture));
    io.Small(s.m_Colorize);
    io.Int(s.m_Quality);
    io.Word(s.m_ColorizeColor);
    io.Int(s.m_ContentID);
    io.Int(s.m_RenderHint);
    io.Int(s.m_FlipMode);
    io.Int(s.m_CameraID);
    io.Chars(s.m_ObjectFileName, sizeof(s.m_ObjectFileName));
}
template <class Io, class S> void ProgressBarFields(Io& io, S& s)
{
    io.Int(s.m_Value);
    io.Int(s.m_Maximum);
    io.Word(s.m_BarColor);
}
template <class Io, class S> void CircularProgressBarFields(Io& io, S& s)
{
    // Works because the circular setting has the plain bar's three members under the same names;
    // its record is the bar's fields followed by four integers.
    ProgressBarFields(io, s);
    io.Int(s.m_A1);
    io.Int(s.m_B1);
    io.Int(s.m_A2);
    io.Int(s.m_B2);
}
template <class Io, class S> void VideoPanelFields(Io& io, S& s)
{
    io.Chars(s.m_VideoFile, sizeof(s.m_VideoFile));
    io.Chars(s.m_VideoListFile, sizeof(s.m_VideoListFile));
    io.Int(s.m_ScaleMode);
    io.Int(s.m_ListMode);
    io.Word(s.m_BackgroundColor);
    io.Small(s.m_EnableBackground);
    io.Small(s.m_Loop);
    io.Small(s.m_VideoValue);
    io.Small(s.m_ClosesVideos);
}
} // namespace

// Makes the write and read functions of one type from its Fields template. The writer passes a
// const setting, so S is deduced const and the members cannot be changed. The reader reports only
// once, at the end: when it returns false the setting may be partly filled and must not be used.
#define QUOR_GUI_RECORD(Type, Fields)                                                                                  \
    void WriteRecord(CGUIRecordWriter& out, const Type& setting) { Fields(out, setting); }                             \
    bool ReadRecord(CGUIRecordReader& in, Type& setting)                                                               \
    {                                                                                                                  \
        Fields(in, setting);                                                                                           \
        return in.IsGood();                                                                                            \
    }

QUOR_GUI_RECORD(CGUIWndCreateParams, CreateParamsFields)
QUOR_GUI_RECORD(CGUITextSetting, TextFields)
QUOR_GUI_RECORD(CGUIBoxLayoutSetting, BoxLayoutFields)
QUOR_GUI_RECORD(CGUIButtonSetting, ButtonFields)
QUOR_GUI_RECORD(CGUIFrameSetting, FrameFields)
QUOR_GUI_RECORD(CGUILabelSetting, LabelFields)
QUOR_GUI_RECORD(CGUIListboxSetting, ListboxFields)
QUOR_GUI_RECORD(CGUIComboBoxSetting, ComboBoxFields)
QUOR_GUI_RECORD(CGUISliderSetting, SliderFields)
QUOR_GUI_RECORD(CGUIRenderTargetSetting, RenderTargetFields)
QUOR_GUI_RECORD(CGUIProgressBarSetting, ProgressBarFields)
QUOR_GUI_RECORD(CGUIVideoPanelSetting, VideoPanelFields)
QUOR_GUI_RECORD(CGUICircularProgressBarSetting, CircularProgressBarFields)
#undef QUOR_GUI_RECORD

void WriteRecord(CGUIRecordWriter& out, const CGUIToolTipSetting& setting)
{
    ToolTipFields(out, setting);
}

bool ReadRecord(CGUIRecordReader& in, CGUIToolTipSetting& setting)
{
    // Reset first, because the record leaves out the text format. A tip nested in another record
    // goes through ToolTipFields alone and keeps the format its setting had before the read.
    setting = CGUIToolTipSetting();
    ToolTipFields(in, setting);
    return in.IsGood();
}

namespace
{
// One member of the edit field's block at its place, little-endian.
template <class T> void PutAt(uint8* block, size_t offset, T value)
{
    using U = std::make_unsigned_t<T>;
    // The shifts work on the unsigned type, so a negative value is handled as plain bits: an int16
    // of -2 is 0xFFFE and is stored as FE FF.
    const U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        block[offset + i] = static_cast<uint8>(bits >> (8 * i));
}

template <class T> T GetAt(const uint8* block, size_t offset)
{
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    // Undoes PutAt: FE FF gives 0x00FE, then 0x00FE | 0xFF00 = 0xFFFE, which the cast back to
    // int16 turns into -2.
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<U>(bits | (static_cast<U>(block[offset + i]) << (8 * i)));
    return static_cast<T>(bits);
}

// Every member of the block with its offset; S const when writing.
template <class Op, class S> void EditBlockFields(Op op, S& s)
{
    // A text member's place is the start of the nested text setting plus its offset inside that.
    // The offsets come from the structs, so reordering or resizing members of either one changes
    // the stored layout.
    constexpr size_t text = offsetof(CGUIEditfieldSetting, m_TextSetting);
    auto& t = s.m_TextSetting;
    op(text + offsetof(CGUITextSetting, m_TextGUID), t.m_TextGUID);
    op(text + offsetof(CGUITextSetting, m_VerticalAlignment), t.m_VerticalAlignment);
    op(text + offsetof(CGUITextSetting, m_HorizontalAlignment), t.m_HorizontalAlignment);
    op(text + offsetof(CGUITextSetting, m_AutoUpdate), t.m_AutoUpdate);
    op(text + offsetof(CGUITextSetting, m_ResizeParentWindow), t.m_ResizeParentWindow);
    op(text + offsetof(CGUITextSetting, m_ParentWindowMaxWidth), t.m_ParentWindowMaxWidth);
    op(text + offsetof(CGUITextSetting, m_Color), t.m_Color);
    op(text + offsetof(CGUITextSetting, m_Flags), t.m_Flags);
    op(text + offsetof(CGUITextSetting, m_FontName), t.m_FontName);
    // Passed one by one, because op would take a whole array for text. Entries are four bytes
    // apart, so i = 2 lands 8 bytes into the rectangle.
    for (size_t i = 0; i < 4; ++i)
        op(text + offsetof(CGUITextSetting, m_Rect) + 4 * i, t.m_Rect[i]);
    op(offsetof(CGUIEditfieldSetting, m_CursorColor), s.m_CursorColor);
    op(offsetof(CGUIEditfieldSetting, m_FilterGUID), s.m_FilterGUID);
    op(offsetof(CGUIEditfieldSetting, m_Allow), s.m_Allow);
    op(offsetof(CGUIEditfieldSetting, m_ReadOnly), s.m_ReadOnly);
    op(offsetof(CGUIEditfieldSetting, m_MultiLine), s.m_MultiLine);
    op(offsetof(CGUIEditfieldSetting, m_PasswordSignID), s.m_PasswordSignID);
    op(offsetof(CGUIEditfieldSetting, m_CharacterLimit), s.m_CharacterLimit);
    op(offsetof(CGUIEditfieldSetting, m_NextInTabOrder), s.m_NextInTabOrder);
    op(offsetof(CGUIEditfieldSetting, m_PreviousInTabOrder), s.m_PreviousInTabOrder);
}
} // namespace

void WriteRecord(CGUIRecordWriter& out, const CGUIEditfieldSetting& s)
{
    // Zeroed so that padding between members and the unused tail of a text have a fixed value;
    // copying the struct itself would carry along whatever lay there.
    uint8 block[sizeof(CGUIEditfieldSetting)] = {};
    EditBlockFields(
        [&block](size_t offset, const auto& member) {
            using T = std::remove_cvref_t<decltype(member)>;
            if constexpr (std::is_array_v<T>)
                std::memcpy(block + offset, member, strnlen(member, sizeof(member)));
            else
                PutAt(block, offset, member);
        },
        s);
    out.Bytes(block, sizeof(block));
}

bool ReadRecord(CGUIRecordReader& in, CGUIEditfieldSetting& s)
{
    uint8 block[sizeof(CGUIEditfieldSetting)] = {};
    // Nothing has been stored in s yet, so a short read leaves it unchanged.
    if (!in.Bytes(block, sizeof(block)))
        return false;
    EditBlockFields(
        [&block](size_t offset, auto& member) {
            using T = std::remove_cvref_t<decltype(member)>;
            if constexpr (std::is_array_v<T>) {
                std::memcpy(member, block + offset, sizeof(member));
                // As in Chars, the last byte is given up so that a block without a terminator
                // still yields a string.
                member[sizeof(member) - 1] = '\0';
            } else {
                member = GetAt<T>(block, offset);
            }
        },
        s);
    return true;
}
