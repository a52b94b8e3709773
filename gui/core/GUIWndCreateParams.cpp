/*
 * Fills the fixed-size name fields of a window's settings record and copies its tool-tip part. The
 * name setters share one bounded copy, so an over-long name is cut without any report. The
 * rectangle and access-id constructors run the default constructor first, then overwrite their own
 * field.
 */
#include "gui/core/GUIWndCreateParams.h"

#include <cstring>

void CopyBoundedName(char* field, size_t size, const char* source, size_t maxChars)
{
    if (field == nullptr || size == 0)
        return;
    // One byte stays free for the terminator: size 65 with maxChars 100 gives 64.
    const size_t limit = maxChars < size - 1 ? maxChars : size - 1;
    size_t length = 0;
    if (source != nullptr)
        while (length < limit && source[length] != '\0')
            ++length;
    // memmove allows a source inside the same field; a null source leaves length 0 and skips the
    // call.
    if (length > 0)
        std::memmove(field, source, length);
    field[length] = '\0';
}

CGUIToolTipSetting::CGUIToolTipSetting() = default;

CGUIToolTipSetting::CGUIToolTipSetting(const CGUIToolTipSetting& other) { *this = other; }

// The defaulted copies of CGUIWndCreateParams come through here too, so copying a whole record
// also clears the scratch word.
CGUIToolTipSetting& CGUIToolTipSetting::operator=(const CGUIToolTipSetting& other)
{
    // Self-assignment must leave early, or it would clear the holder's own scratch word.
    if (this == &other)
        return *this;
    m_TextGUID = other.m_TextGUID;
    m_DisplayValue = other.m_DisplayValue;
    std::memcpy(m_ReferenceAccessID, other.m_ReferenceAccessID, kReferenceSize);
    m_ReferenceAccessID[kReferenceSize - 1] = '\0';
    m_Scratch = 0;
    m_Alignment = other.m_Alignment;
    m_TextFormat = other.m_TextFormat;
    return *this;
}

CGUIWndCreateParams::CGUIWndCreateParams()
{
    // The default record's tool tip shows for 400.
    m_ToolTip.m_DisplayValue = 400;
}

CGUIWndCreateParams::CGUIWndCreateParams(const RECT& rect) : CGUIWndCreateParams()
{
    m_Extent[0] = rect.left;
    m_Extent[1] = rect.top;
    m_Extent[2] = rect.right;
    m_Extent[3] = rect.bottom;
}

CGUIWndCreateParams::CGUIWndCreateParams(const char* accessId) : CGUIWndCreateParams()
{
    CopyBoundedName(m_AccessID, kNameSize, accessId, kNameLength);
}

void CGUIWndCreateParams::SetAccessID(const char* accessId)
{
    // One less than the constructor keeps: a 64-character id loses its last character here.
    CopyBoundedName(m_AccessID, kNameSize, accessId, kNameLength - 1);
}

void CGUIWndCreateParams::SetPathID(const char* pathId) { CopyBoundedName(m_PathID, kNameSize, pathId, kNameLength); }

void CGUIWndCreateParams::SetGroup(const char* group) { CopyBoundedName(m_Group, kNameSize, group, kNameLength); }

void CGUIWndCreateParams::SetBackground(const char* background)
{
    CopyBoundedName(m_Background, kBackgroundSize, background, kBackgroundSize - 1);
}

void CGUIWndCreateParams::SetEventReactionSequence(const char* sequence)
{
    CopyBoundedName(m_EventReactionSequence, kBackgroundSize, sequence, kBackgroundSize - 1);
}

void CGUIWndCreateParams::SetMousePointer(const char* pointer)
{
    CopyBoundedName(m_MousePointer, kPointerSize, pointer, kPointerSize - 1);
}

void CGUIWndCreateParams::SetMousePointerDisabled(const char* pointer)
{
    CopyBoundedName(m_MousePointerDisabled, kPointerSize, pointer, kPointerSize - 1);
}
