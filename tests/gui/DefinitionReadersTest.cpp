/*
 * Feeds small definition texts to the GUI definition readers and checks what they write, what they
 * return and what they leave alone. The texts are built with Node and Key and loaded into an
 * SDefinitionText, whose view has its cursor on the first top-level node. For the single-value
 * readers a missing key leaves the target as it was, while a present key with empty or unreadable
 * text counts as 0. The later tests run window nodes through CGUIWnd::ReadDefinition and look at
 * the settings that result.
 */
#include "platform/Locale.h"
#include "gui/definitions/DefinitionReaders.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/GUIEventHandler.h"

#include "tests/gui/DefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// The cursor of SDefinitionText stands on the first top-level node, so the keys go inside one
// LABEL, where the readers find them as children.
std::string Node(const std::string& keys) { return "<LABEL>" + keys + "</LABEL>"; }

std::string Key(const char* name, const std::string& value) { return std::string("<") + name + ">" + value + "</" + name + ">"; }

// ReadEventHandler fills the map with raw pointers that the caller has to free. Clearing the map
// afterwards leaves no dangling pointers in it.
void DeleteHandlers(std::map<std::string, CGUIEventHandler*>& handlers)
{
    for (auto& entry : handlers)
        delete entry.second;
    handlers.clear();
}
} // namespace

// Runs each raw text through all seven readers, because they take it differently: 2.75e2 is 2 for
// the integer reader, which stops at the point, but 275 for the float reader.
TEST(DefinitionReadersTest, RawValuesReadByEachReader)
{
    struct Row
    {
        std::string m_Raw;
        int32 m_Int;
        float m_Float;
        // The low 24 bits of the number with the top byte forced to FF: 16711680 is 0x00FF0000 and
        // becomes 0xFFFF0000.
        uint32 m_Color;
        // Either 0 or 1, for whether the integer is non-zero: 12 gives 1, and 0.5 gives 0 because
        // its integer part is 0.
        uint8 m_Byte;
        bool m_Flag;
    };
    // The two longest numbers tell clamping from truncation. The integer ends at the int32 limit,
    // but the colour keeps the low bits of the full number: 99999999999 is 0x174876E7FF, its low
    // 24 bits are 0x76E7FF, and the result is 0xFF76E7FF. A colour made from the clamped integer
    // would be 0xFFFFFFFF.
    const Row rows[] = {
        {"12", 12, 12.0f, 0xFF00000Cu, 1, true},
        {"12\n   ", 12, 12.0f, 0xFF00000Cu, 1, true},
        {"  -7x", -7, -7.0f, 0xFFFFFFF9u, 1, true},
        {"+5", 5, 5.0f, 0xFF000005u, 1, true},
        {"abc", 0, 0.0f, 0xFF000000u, 0, false},
        {"", 0, 0.0f, 0xFF000000u, 0, false},
        {"0", 0, 0.0f, 0xFF000000u, 0, false},
        {"16711680", 16711680, 16711680.0f, 0xFFFF0000u, 1, true},
        // Hexadecimal is not recognised: the leading 0 only.
        {"0xFF0000", 0, 0.0f, 0xFF000000u, 0, false},
        {"0.5", 0, 0.5f, 0xFF000000u, 0, false},
        {"2.75e2", 2, 275.0f, 0xFF000002u, 1, true},
        {"99999999999", std::numeric_limits<int32>::max(), 99999999999.0f, 0xFF76E7FFu, 1, true},
        {"-99999999999", std::numeric_limits<int32>::min(), -99999999999.0f, 0xFF891801u, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("raw value '" + row.m_Raw + "'");
        SDefinitionText text(Node(Key("V", row.m_Raw)));
        // The targets start at 99, which no row expects, so a reader that returned true without
        // writing would be noticed. Text such as abc has to overwrite them with 0.
        int32 i = 99;
        float f = 99.0f;
        uint32 c = 99;
        uint8 b = 99;
        // Bit 0x10 is a neighbour that must survive whatever happens to 0x2: the text 12 gives
        // 0x12 and the text 0 gives 0x10.
        uint32 flags = 0x10u;
        EXPECT_TRUE(ReadDefinitionInt(text.m_View, i, "V"));
        EXPECT_TRUE(ReadDefinitionFloat(text.m_View, f, "V"));
        EXPECT_TRUE(ReadDefinitionColor(text.m_View, c, "V"));
        EXPECT_TRUE(ReadDefinitionByte(text.m_View, b, "V"));
        EXPECT_TRUE(ReadDefinitionFlag(text.m_View, flags, "V", 0x2u));
        EXPECT_EQ(i, row.m_Int);
        EXPECT_FLOAT_EQ(f, row.m_Float);
        EXPECT_EQ(c, row.m_Color);
        EXPECT_EQ(b, row.m_Byte);
        EXPECT_EQ(flags, row.m_Flag ? 0x12u : 0x10u);
        char field[32];
        // Leaves no zero byte in the field, so the string comparison below depends on the reader
        // writing the terminator itself.
        std::memset(field, 'x', sizeof(field));
        EXPECT_TRUE(ReadDefinitionString(text.m_View, field, "V", sizeof(field)));
        // The document starts a text at its first non-blank; the rest is kept untrimmed.
        const std::string stored = row.m_Raw.substr(std::min(row.m_Raw.find_first_not_of(' '), row.m_Raw.size()));
        // For the empty row find_first_not_of gives npos, which min brings down to the size 0;
        // substr would throw on npos. The field of 32 holds 31 characters and the terminator.
        EXPECT_EQ(std::string(field), stored.substr(0, 31));
        std::string whole = "old";
        EXPECT_TRUE(ReadDefinitionText(text.m_View, whole, "V"));
        EXPECT_EQ(whole, stored);
    }
}

// The node holds only OTHER, so each reader has to return false and write nothing. This is what
// lets a caller set defaults first and then read over them.
TEST(DefinitionReadersTest, MissingKeysKeepTheirTargets)
{
    SDefinitionText text(Node(Key("OTHER", "1")));
    int32 i = 4;
    float f = 2.5f;
    uint32 c = 0x12345678u;
    uint8 b = 1;
    // The bit under test, 0x10, is already set; treating the missing key as 0 would leave 0xE0.
    uint32 flags = 0xF0u;
    char field[8] = "keep";
    std::string whole = "keep";
    EXPECT_FALSE(ReadDefinitionInt(text.m_View, i, "V"));
    EXPECT_FALSE(ReadDefinitionFloat(text.m_View, f, "V"));
    EXPECT_FALSE(ReadDefinitionColor(text.m_View, c, "V"));
    EXPECT_FALSE(ReadDefinitionByte(text.m_View, b, "V"));
    EXPECT_FALSE(ReadDefinitionFlag(text.m_View, flags, "V", 0x10u));
    EXPECT_FALSE(ReadDefinitionString(text.m_View, field, "V", sizeof(field)));
    EXPECT_FALSE(ReadDefinitionText(text.m_View, whole, "V"));
    EXPECT_EQ(i, 4);
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_EQ(c, 0x12345678u);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(flags, 0xF0u);
    EXPECT_STREQ(field, "keep");
    EXPECT_EQ(whole, "keep");
}

// The C library's number parsing takes its decimal separator from the process locale, so under a
// German one 0.5 could end at the point and give 0. The reader has to return the same number under
// either locale.
TEST(DefinitionReadersTest, FloatsReadTheSameUnderAGermanNumericLocale)
{
    Platform::CScopedNumericLocaleForTests locale({"de_DE.UTF-8", "de_DE.utf8", "de_DE"});
    if (!locale.IsSwitched())
        GTEST_SKIP() << "no German locale on this machine";
    SDefinitionText text(Node(Key("ALPHA", "0.5") + Key("COMMA", "0,5")));
    // Starting at 1 tells a COMMA value that was read as 0 from one that was never written.
    float alpha = 1.0f;
    float comma = 1.0f;
    ReadDefinitionFloat(text.m_View, alpha, "ALPHA");
    ReadDefinitionFloat(text.m_View, comma, "COMMA");
    // Both reads are done, and the process-wide locale goes back before the checks so that they
    // run under the usual one.
    locale.Restore();
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_FLOAT_EQ(comma, 0.0f) << "a comma ends the number as in the C locale";
}

TEST(DefinitionReadersTest, StringsLongerThanTheirFieldAreCutAndTerminated)
{
    const std::string longValue(300, 'g');
    SDefinitionText text(Node(Key("V", longValue)));
    // Larger than the 64 bytes the reader is told about, so a write past the limit lands where the
    // test can see it.
    char field[70];
    std::memset(field, 'x', sizeof(field));
    // The size counts the terminator: 64 leaves room for 63 characters and a zero at index 63.
    EXPECT_TRUE(ReadDefinitionString(text.m_View, field, "V", 64));
    EXPECT_EQ(std::strlen(field), 63u);
    EXPECT_EQ(field[64], 'x') << "nothing is written past the field";
}

TEST(DefinitionReadersTest, WindowFlagsSetClearAndKeepTheirBits)
{
    using P = CGUIWndCreateParams;
    const struct
    {
        const char* m_Key;
        uint32 m_Bit;
    } flags[] = {{"SCALECENTER", P::kFlagScaleCenter},     {"BACKGROUND_TEST_ALPHA", P::kFlagBackgroundTestAlpha},
                 {"HIDDEN", P::kFlagHidden},               {"CLIPPINGDISABLED", P::kFlagClippingDisabled},
                 {"MARKED", P::kFlagMarked},               {"DISABLE", P::kFlagDisabled},
                 {"TRANSPARENT", P::kFlagTransparent},     {"AUTODOWN", P::kFlagAutoDown},
                 {"RENDERTORT", P::kFlagRenderToTarget},   {"BLINKFIRST", P::kFlagBlinkFirst}};
    for (const auto& flag : flags) {
        SCOPED_TRACE(flag.m_Key);
        // Has to be a bit that no key in the table uses, or the expected words would overlap.
        const uint32 others = 0x1u;
        // Each value starts from the opposite state, so the bit really has to change: 1 and 3
        // start with it clear, 0 and the empty text with it set. The 3 shows that the number is
        // tested for non-zero and not compared with 1.
        for (const auto& [value, start, expected] :
             {std::tuple<const char*, uint32, uint32>{"1", others, others | flag.m_Bit},
              {"3", others, others | flag.m_Bit},
              {"0", others | flag.m_Bit, others},
              {"", others | flag.m_Bit, others}}) {
            SDefinitionText text(Node(Key(flag.m_Key, value)));
            uint32 word = start;
            ReadWindowFlags(text.m_View, word);
            EXPECT_EQ(word, expected) << "value '" << value << "'";
        }
        SDefinitionText none(Node(""));
        uint32 word = others | flag.m_Bit;
        ReadWindowFlags(none.m_View, word);
        EXPECT_EQ(word, others | flag.m_Bit) << "a missing key keeps the bit";
    }
}

// A RECT stores edges, while the definition gives a position and a size. The old width and height
// therefore have to be carried over when only the position is given, and the right and bottom
// edges worked out again.
TEST(DefinitionReadersTest, RectanglesKeepTheOldSizeForMissingParts)
{
    const struct
    {
        const char* m_Keys;
        RECT m_Expected;
    } rows[] = {
        {"<LEFT>50</LEFT>", {50, 20, 150, 70}},
        {"<TOP>5</TOP><HEIGHT>10</HEIGHT>", {10, 5, 110, 15}},
        {"<LEFT>1</LEFT><TOP>2</TOP><WIDTH>3</WIDTH><HEIGHT>4</HEIGHT>", {1, 2, 4, 6}},
        {"<WIDTH></WIDTH>", {10, 20, 10, 70}},
        {"", {10, 20, 110, 70}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Keys);
        SDefinitionText text(std::string("<EXTENT>") + row.m_Keys + "</EXTENT>");
        // This is 100 wide and 50 high. With only LEFT at 50 the right edge moves along to 150; an
        // empty WIDTH counts as 0 and puts the right edge on the left one, at 10.
        RECT rect{10, 20, 110, 70};
        ReadDefinitionRect(text.m_View, rect);
        EXPECT_EQ(rect.left, row.m_Expected.left);
        EXPECT_EQ(rect.top, row.m_Expected.top);
        EXPECT_EQ(rect.right, row.m_Expected.right);
        EXPECT_EQ(rect.bottom, row.m_Expected.bottom);
    }
    SDefinitionText text("<EXTENT><LEFT>7</LEFT><HEIGHT>9</HEIGHT></EXTENT>");
    int32 left = 1, top = 2, width = 3, height = 4;
    ReadDefinitionExtent(text.m_View, left, top, width, height);
    EXPECT_EQ(left, 7);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 9);
    SDefinitionText point("<P><Y>-3</Y></P>");
    // A point is returned by value, so there is no earlier target to keep and the missing X comes
    // back as 0.
    const POINT read = ReadDefinitionPoint(point.m_View);
    EXPECT_EQ(read.x, 0);
    EXPECT_EQ(read.y, -3);
}

TEST(DefinitionReadersTest, TextSettingsReadTheirKeysAndAlignments)
{
    // The codes are translated, not stored: code 2 gives 2 vertically but 8 horizontally, and the
    // codes 3, 0 and -1 give 0 for both.
    const struct
    {
        int32 m_Code;
        uint32 m_Vertical;
        uint32 m_Horizontal;
    } alignments[] = {{1, 1, 4}, {2, 2, 8}, {3, 0, 0}, {0, 0, 0}, {-1, 0, 0}};
    for (const auto& row : alignments) {
        SCOPED_TRACE(row.m_Code);
        const std::string code = std::to_string(row.m_Code);
        SDefinitionText text(Node("<TEXTSETTING>" + Key("ALIGNMENT_VERTICAL", code) +
                                  Key("ALIGNMENT_HORIZONTAL", code) + "</TEXTSETTING>"));
        CGUITextSetting setting;
        // Neither 0 nor a translated value, so code 3 is seen to write 0 rather than to leave the
        // field alone.
        setting.m_VerticalAlignment = 0x40;
        setting.m_HorizontalAlignment = 0x40;
        EXPECT_TRUE(ReadTextSetting(text.m_View, "TEXTSETTING", setting));
        EXPECT_EQ(setting.m_VerticalAlignment, row.m_Vertical);
        EXPECT_EQ(setting.m_HorizontalAlignment, row.m_Horizontal);
    }

    SDefinitionText full(Node("<TEXTSETTING>" + Key("TEXTGUID", "4711") + Key("TEXTCOLOR", "255") +
                              Key("FONT", std::string(40, 'F')) + Key("ENABLE_LINEBREAK", "1") +
                              Key("AUTOUPDATE", "1") + Key("RESIZEPARENTWINDOW", "2") +
                              Key("PARENTWINDOWMAXWIDTH", "300") + Key("ENABLE_DOTS", "1") + "</TEXTSETTING>"));
    // The reader goes down into TEXTSETTING and must put the cursor back, or the next reader would
    // look for its keys in the wrong node.
    CConfigNode* before = full.m_View.GetCurrent();
    CGUITextSetting setting;
    setting.m_VerticalAlignment = 2;
    EXPECT_TRUE(ReadTextSetting(full.m_View, "TEXTSETTING", setting));
    EXPECT_EQ(full.m_View.GetCurrent(), before);
    EXPECT_EQ(setting.m_TextGUID, 4711);
    EXPECT_EQ(setting.m_Color, 0xFF0000FFu);
    // 0x2 comes with reading the node at all, as the bare node further down shows; the other three
    // bits are owed to keys in this one.
    EXPECT_EQ(setting.m_Flags, 0x2u | 0x4u | 0x80u | 0x4000u);
    EXPECT_EQ(std::string(setting.m_FontName), std::string(31, 'F'));
    EXPECT_EQ(setting.m_VerticalAlignment, 2u) << "an absent alignment stays";
    EXPECT_EQ(setting.m_AutoUpdate, 1);
    EXPECT_EQ(setting.m_ResizeParentWindow, 2);
    EXPECT_EQ(setting.m_ParentWindowMaxWidth, 300);

    // An empty TEXTSETTING still counts as found: the result is true and the fields without a key
    // keep the values a new setting starts with.
    SDefinitionText bare(Node("<TEXTSETTING></TEXTSETTING>"));
    CGUITextSetting defaults;
    EXPECT_TRUE(ReadTextSetting(bare.m_View, "TEXTSETTING", defaults));
    EXPECT_EQ(defaults.m_Flags, 0x2u) << "the font flag is set whenever the node is read";
    EXPECT_EQ(defaults.m_TextGUID, -1);
    EXPECT_EQ(defaults.m_ParentWindowMaxWidth, 2147483647);

    // Without a node of that name not even 0x2 is set, so a caller can tell an absent setting from
    // an empty one.
    CGUITextSetting untouched;
    EXPECT_FALSE(ReadTextSetting(bare.m_View, "OTHERSETTING", untouched));
    EXPECT_EQ(untouched.m_Flags, 0u);
}

TEST(DefinitionReadersTest, ToolTipsKeepAbsentKeysAndCutTheReferenceWindow)
{
    SDefinitionText text("<TOOLTIP>" + Key("ALIGNMENT", "3") + Key("REFWINDOW", std::string(80, 'r')) + "</TOOLTIP>");
    CGUIToolTipSetting setting;
    setting.m_TextGUID = 55;
    // The reader changes the setting passed in and also returns a copy of it. TEXTGUID is absent,
    // so the 55 has to stay.
    const CGUIToolTipSetting copy = ReadToolTipSetting(text.m_View, setting);
    EXPECT_EQ(setting.m_TextGUID, 55);
    EXPECT_EQ(setting.m_Alignment, 3);
    EXPECT_EQ(std::strlen(setting.m_ReferenceAccessID), 63u);
    EXPECT_EQ(copy.m_Alignment, 3);
    EXPECT_STREQ(copy.m_ReferenceAccessID, setting.m_ReferenceAccessID);
}

// ReadEventHandler takes the one EVENTHANDLER node under the cursor and files it by event name in
// a map shared by all calls. The second node for OnLeftClick adds neither a handler nor messages
// to the first.
TEST(DefinitionReadersTest, TheFirstBindingOfAnEventWins)
{
    SDefinitionText text("<LABEL>"
                         "<EVENTHANDLER><EVENT>OnLeftClick</EVENT><SETVISIBLE>A;1</SETVISIBLE><!-- note -->"
                         "<SHOWTOOLTIP>x</SHOWTOOLTIP></EVENTHANDLER>"
                         "<EVENTHANDLER><EVENT>OnLeftClick</EVENT><SETVISIBLE>B;0</SETVISIBLE></EVENTHANDLER>"
                         "</LABEL>");
    std::map<std::string, CGUIEventHandler*> handlers;
    CConfigNode* label = text.m_View.GetCurrent();
    for (int32 i = 0; i < label->GetChildCount(); ++i) {
        text.m_View.SetCurrent(label->GetChild(i));
        ReadEventHandler(text.m_View, handlers);
        EXPECT_EQ(text.m_View.GetCurrent(), label->GetChild(i));
    }
    ASSERT_EQ(handlers.size(), 1u);
    const CGUIEventHandler& handler = *handlers.at("OnLeftClick");
    // EVENT only names the binding. The other elements become messages in document order, with
    // their text as parameters: SETVISIBLE is message 0 and SHOWTOOLTIP message 1.
    ASSERT_EQ(handler.GetMessages().size(), 2u) << "the comment is no message";
    EXPECT_EQ(handler.GetMessageParameters(0), "A;1");
    EXPECT_EQ(handler.GetMessageParameters(1), "x");
    DeleteHandlers(handlers);
}

// The window base's reading of a node, without templates.
class WindowDefinitionTest : public ::testing::Test
{
protected:
    // The element map is global, so templates left in it would be seen by the tests that follow.
    void TearDown() override { GetGUIElementMap().ClearTemplates(); }
};

TEST_F(WindowDefinitionTest, CommonKeysFillTheSettings)
{
    SDefinitionText text(Node(Key("PATHID", "Label") + Key("ACCESSID", "LABEL_ID") + Key("GROUP", "G1") +
                              Key("ZORDER", "4") + Key("ALPHA", "0.25") +
                              "<ROTATION_SETTINGS><ROTATIONFUNC>2</ROTATIONFUNC><ROTATIONDURATION>900"
                              "</ROTATIONDURATION><ROTATIONOFFSET>1.5</ROTATIONOFFSET><MINANGLE>-10</MINANGLE>"
                              "<MAXANGLE>10</MAXANGLE><ROTATECLOCKWISE>0</ROTATECLOCKWISE></ROTATION_SETTINGS>" +
                              Key("MOUSEPOINTER", "HAND") + Key("BACKGROUND", "data/x.bg2") +
                              Key("BACKGROUND_TECHNIQUE", "3") + Key("LAYOUTMODEH", "1") + Key("LAYOUTMODEV", "2") +
                              Key("SOUNDGUIDSHOW", "77") + Key("SOUNDGUIDHIDE", "78") +
                              Key("EVENT_REACTION_SEQUENCE", "seq") + Key("HIDDEN", "1") +
                              "<EXTENT><LEFT>5</LEFT><TOP>6</TOP><WIDTH>100</WIDTH><HEIGHT>20</HEIGHT></EXTENT>"
                              "<TOOLTIP><ALIGNMENT>2</ALIGNMENT></TOOLTIP>"
                              "<EVENTHANDLER><EVENT>OnShow</EVENT><SETVISIBLE>X</SETVISIBLE></EVENTHANDLER>"));
    CGUIWnd window;
    CConfigNode* node = text.m_View.GetCurrent();
    EXPECT_TRUE(window.ReadDefinition(text.m_View));
    EXPECT_EQ(text.m_View.GetCurrent(), node);
    const CGUIWndCreateParams& s = window.GetSettings();
    EXPECT_STREQ(s.m_PathID, "Label");
    EXPECT_STREQ(s.m_AccessID, "LABEL_ID");
    EXPECT_STREQ(s.m_Group, "G1");
    EXPECT_EQ(s.m_ZOrder, 4);
    EXPECT_FLOAT_EQ(s.m_Alpha, 0.25f);
    EXPECT_EQ(s.m_RotationFunction, 2);
    EXPECT_EQ(s.m_RotationDuration, 900);
    EXPECT_FLOAT_EQ(s.m_RotationOffset, 1.5f);
    EXPECT_EQ(s.m_MinAngle, -10);
    EXPECT_EQ(s.m_MaxAngle, 10);
    EXPECT_EQ(s.m_RotateClockwise, 0);
    EXPECT_STREQ(s.m_MousePointer, "HAND");
    // No key sets the disabled pointer, so this is the default and shows that MOUSEPOINTER does
    // not spill over into it.
    EXPECT_STREQ(s.m_MousePointerDisabled, "NORMAL");
    EXPECT_STREQ(s.m_Background, "data/x.bg2");
    EXPECT_EQ(s.m_BackgroundTechnique, 3);
    EXPECT_EQ(s.m_LayoutModeH, 1);
    EXPECT_EQ(s.m_LayoutModeV, 2);
    EXPECT_EQ(s.m_SoundGUIDShow, 77);
    EXPECT_EQ(s.m_SoundGUIDHide, 78);
    EXPECT_STREQ(s.m_EventReactionSequence, "seq");
    EXPECT_FALSE(window.IsVisible());
    // m_Extent holds edges, not sizes: left 5 plus width 100 gives 105, and top 6 plus height 20
    // gives 26.
    EXPECT_EQ(s.m_Extent[0], 5);
    EXPECT_EQ(s.m_Extent[1], 6);
    EXPECT_EQ(s.m_Extent[2], 105);
    EXPECT_EQ(s.m_Extent[3], 26);
    EXPECT_EQ(s.m_ToolTip.m_Alignment, 2);
    EXPECT_EQ(s.m_ToolTip.m_TextGUID, -1);
    ASSERT_NE(window.GetEventHandlers(), nullptr);
    EXPECT_EQ(window.GetEventHandlers()->count("OnShow"), 1u);
    EXPECT_EQ(s.m_TemplateIndex, -1);
}

TEST_F(WindowDefinitionTest, ScrollBarModesAndStepSizes)
{
    // The horizontal modes use the bits in 0x13 and the vertical ones those in 0x2C. A key
    // replaces its own group and leaves the other alone: horizontal 4 on 0x2C gives 0x2C | 0x13 =
    // 0x3F, while horizontal 1 on 0x13 leaves just 0x01. The unknown code 5 and the empty text
    // clear the group; without a key nothing changes.
    const struct
    {
        const char* m_Keys;
        uint32 m_Start;
        uint32 m_Mode;
    } modes[] = {
        {"<SCROLLBAR_HORZ>1</SCROLLBAR_HORZ>", 0x13u, 0x01u}, {"<SCROLLBAR_HORZ>2</SCROLLBAR_HORZ>", 0, 0x03u},
        {"<SCROLLBAR_HORZ>3</SCROLLBAR_HORZ>", 0, 0x11u},     {"<SCROLLBAR_HORZ>4</SCROLLBAR_HORZ>", 0x2Cu, 0x3Fu},
        {"<SCROLLBAR_HORZ>5</SCROLLBAR_HORZ>", 0x13u, 0},     {"<SCROLLBAR_VERT>1</SCROLLBAR_VERT>", 0x2Cu, 0x04u},
        {"<SCROLLBAR_VERT>2</SCROLLBAR_VERT>", 0, 0x0Cu},     {"<SCROLLBAR_VERT>3</SCROLLBAR_VERT>", 0, 0x24u},
        {"<SCROLLBAR_VERT>4</SCROLLBAR_VERT>", 0x13u, 0x3Fu}, {"<SCROLLBAR_VERT></SCROLLBAR_VERT>", 0x2Cu, 0},
        {"", 0x13u, 0x13u},
    };
    for (const auto& row : modes) {
        SCOPED_TRACE(row.m_Keys);
        SDefinitionText text(Node(row.m_Keys));
        CGUIWndCreateParams settings;
        settings.m_ScrollBarMode = row.m_Start;
        // The start mode goes in through the constructor's settings, so that the read has existing
        // bits to replace or keep.
        CGUIWnd window(settings, 0, true, nullptr);
        window.ReadDefinition(text.m_View);
        EXPECT_EQ(window.GetSettings().m_ScrollBarMode, row.m_Mode);
    }
    // A size of 0 or an empty text ends up as 1. With both step keys in the node the result is the
    // 5 of STEPSIZE_HORZ, not the 3 of SCROLLBAR_HORZ_STEP_SIZE.
    const struct
    {
        const char* m_Keys;
        int32 m_Horz;
        int32 m_Page;
    } steps[] = {
        {"<SCROLLBAR_HORZ_STEP_SIZE>0</SCROLLBAR_HORZ_STEP_SIZE>", 1, 1},
        {"<SCROLLBAR_HORZ_STEP_SIZE>3</SCROLLBAR_HORZ_STEP_SIZE><STEPSIZE_HORZ>5</STEPSIZE_HORZ>", 5, 1},
        {"<SCROLLBAR_HORZ_STEP_SIZE>3</SCROLLBAR_HORZ_STEP_SIZE>", 3, 1},
        {"<STEPSIZE_HORZ>0</STEPSIZE_HORZ><PAGESIZE_HORZ></PAGESIZE_HORZ>", 1, 1},
        {"<PAGESIZE_HORZ>40</PAGESIZE_HORZ>", 1, 40},
    };
    for (const auto& row : steps) {
        SCOPED_TRACE(row.m_Keys);
        SDefinitionText text(Node(row.m_Keys));
        CGUIWnd window;
        window.ReadDefinition(text.m_View);
        EXPECT_EQ(window.GetSettings().m_HorzStepSize, row.m_Horz);
        EXPECT_EQ(window.GetSettings().m_HorzPageSize, row.m_Page);
        EXPECT_EQ(window.GetSettings().m_VertStepSize, 1);
    }
}

TEST_F(WindowDefinitionTest, NamesAreCutToTheirFields)
{
    const std::string longName(100, 'n');
    SDefinitionText text(Node(Key("PATHID", longName) + Key("ACCESSID", longName) + Key("GROUP", longName) +
                              Key("MOUSEPOINTER", longName) + Key("BACKGROUND", std::string(400, 'b')) +
                              Key("EVENT_REACTION_SEQUENCE", std::string(400, 's'))));
    CGUIWnd window;
    window.ReadDefinition(text.m_View);
    const CGUIWndCreateParams& s = window.GetSettings();
    // The path and access IDs keep one character more here than in the live read below, where the
    // same 100 characters are cut to 63.
    EXPECT_EQ(std::strlen(s.m_PathID), 64u);
    EXPECT_EQ(std::strlen(s.m_AccessID), 64u);
    EXPECT_EQ(std::strlen(s.m_Group), 63u);
    EXPECT_EQ(std::strlen(s.m_MousePointer), 63u);
    EXPECT_EQ(std::strlen(s.m_Background), 259u);
    EXPECT_EQ(std::strlen(s.m_EventReactionSequence), 259u);

    // Read again on a live window: the names only when present, 63 characters.
    CGUIWnd live;
    live.ReadDefinition(text.m_View, true);
    EXPECT_EQ(std::strlen(live.GetSettings().m_PathID), 63u);
    EXPECT_EQ(std::strlen(live.GetSettings().m_AccessID), 63u);
    // A live window must not lose its names to a partial definition, so with the flag the 63
    // characters of the earlier read are still there.
    SDefinitionText nameless(Node(Key("ZORDER", "1")));
    live.ReadDefinition(nameless.m_View, true);
    EXPECT_EQ(std::strlen(live.GetSettings().m_AccessID), 63u);
    live.ReadDefinition(nameless.m_View, false);
    EXPECT_STREQ(live.GetSettings().m_AccessID, "") << "without the flag a missing name gives an empty text";
}

TEST_F(WindowDefinitionTest, AnEmptyBindingMapIsDroppedAndAnEmptyNodeKeepsTheDefaults)
{
    SDefinitionText text("<LABEL/>");
    CGUIWnd window;
    window.ReadDefinition(text.m_View);
    const CGUIWndCreateParams defaults;
    EXPECT_EQ(window.GetSettings().m_Flags, defaults.m_Flags);
    EXPECT_EQ(window.GetSettings().m_ZOrder, 0);
    EXPECT_TRUE(window.IsVisible());
    // Null and not an empty map, so code that uses the bindings has to check the pointer first.
    EXPECT_EQ(window.GetEventHandlers(), nullptr);
}
