#pragma once
// The text engine's format record: the text GUID to lay out (-1 unset), the
// format flags, the font name and the colour, with values the text engine
// inserts into the text; -1 means "not given".

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CTextFormat
{
public:
    // Format flags.
    static constexpr uint32 kFontNameGiven = 0x02;
    static constexpr uint32 kColorGiven = 0x04;
    static constexpr uint32 kWidthLimit = 0x40;
    static constexpr uint32 kLineBreak = 0x80;
    static constexpr uint32 kCentred = 0x100;
    static constexpr uint32 kRightAligned = 0x800;
    static constexpr uint32 kKeepTrailingBlank = 0x1000;
    static constexpr uint32 kDisabledLook = 0x2000;
    static constexpr uint32 kDots = 0x4000;

    CTextFormat() { Construct(); }
    void Construct();

    // The icon "[ICONGUID]" and its sized forms show when they name none.
    int32 GetDefaultIconGUID() const { return m_Unset1[0]; }
    void SetDefaultIconGUID(int32 guid) { m_Unset1[0] = guid; }
    // The first GUID parameter is the one the icon tags show.
    void SetFirstGUID(int32 guid) { SetDefaultIconGUID(guid); }
    // The object the HID tags of the text name: the context HID the tag
    // expander reads (the slot it shares with the quest id), not the route id.
    void SetFirstHID(int32 hid) { m_QuestID = hid; }

    // A menu edits a window's format on a copy and assigns it back whole.
    CTextFormat Copy() const { return *this; }
    void Assign(const CTextFormat& other) { *this = other; }

    int32 m_ID = -1;
    int32 m_Value0 = 0;
    CZQStringW m_Text;
    uint32 m_Flags = 0;
    int32 m_Unset1[5] = {-1, -1, -1, -1, -1};
    int32 m_Value1 = 0;
    int32 m_Value2 = -1;
    int32 m_Values3[3] = {};
    int32 m_Unset2[5] = {-1, -1, -1, -1, -1};
    CZQString m_FontName;
    int32 m_Values4[2] = {};
    uint32 m_Color = 0xFFFFFFFFu;
    // The quest the quest tags refer to (-1 none) and how they show its
    // texts: 0 by default, 1 set by the tag expander, 2 and 3 by the quest log.
    int32 m_QuestID = -1;
    int32 m_QuestTextMode = 0;
};
