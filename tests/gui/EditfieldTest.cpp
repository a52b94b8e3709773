/*
 * Drives an edit field through its public calls: keys, mouse events, notifications and direct
 * text, and checks its text, cursor, selection, focus and change messages. The fixture writes a
 * small localisation folder, loads it into the text engine and builds fields under the desktop. A
 * change travels from the field through its event binding to a listener, whose list of names the
 * tests count. Text exists in an escaped form, used by SetText and GetText, and a plain form, to
 * which cursor and selection indices refer. Focus state, the clock and the clipboard lie outside
 * the field, so the tests set them up before they look.
 */
#include "gui/text/Editfield.h"

#include "engine/files/Clipboard.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWndState.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GUIEvent.h"
#include "gui/text/TextEngine.h"
#include "tests/gui/DefinitionTestSupport.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Windows virtual-key codes. The bare numbers passed to Key are codes of the same kind: 8 BACK, 9
// TAB, 13 RETURN, 27 ESC, 35 END, 36 HOME, 37 to 40 left, up, right and down, 46 DELETE.
constexpr uint32 kShift = 16;
constexpr uint32 kControl = 17;

// The list holds the keys that are down together, modifier first. A typed value of 0 stands for a
// key that yields no character, such as an arrow.
CKeyDef Key(std::vector<uint32> keys, char16_t typed = 0)
{
    CKeyDef key(keys);
    key.SetChar(typed);
    return key;
}
// Letter keys have the code of the capital, so 'a' (97) becomes key 65 with the character 97.
// Other characters serve as both: '4' is key 52 and character 52.
CKeyDef Typed(char c) { return Key({static_cast<uint32>(c >= 'a' && c <= 'z' ? c - 32 : c)}, static_cast<char16_t>(c)); }

// Builds little-endian UTF-16 with its byte order mark by putting a zero after each byte, so "7"
// becomes 37 00. This holds for ASCII input, which is what the fixture passes.
std::string Utf16File(const std::string& text)
{
    std::string bytes("\xFF\xFE", 2);
    for (const char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// Makes the text printable in failure messages. The returned string is built before the temporary
// CZQString is destroyed, so it holds its own characters.
std::string Narrow(const CZQStringW& text) { return CZQString(text).GetString(); }

// Counts the change messages the field's binding sends.
class CChangeCounter : public CGUIListener
{
public:
    CChangeCounter() : CGUIListener(0) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/) override
    {
        // Names are kept in order of arrival, so a test can check both how many messages came and
        // which. Tests clear the list just before the step they measure.
        m_Seen.push_back(message.m_EventName);
        return 1;
    }
    std::vector<std::string> m_Seen;
};

class EditfieldTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Has to come before ReadConfiguration, which is given a bare file name and no folder.
        m_Core->GetLocalisationSettings().SetLanguageFolder(CZQString(m_Files.Path("loca").c_str()));
        // Three lines for three uses: 7000 holds the digits for the filter, 7001 a password sign,
        // and 7002 is present but empty. 7999 lies in the declared range yet has no line, which
        // gives the password test a missing text.
        m_Files.Write("loca/txt/edit.txt", Utf16File("7000=0123456789\r\n7001=#\r\n7002=\r\n"));
        m_Files.Write("loca/localisation.xml",
                      "<Localisation>\n"
                      "<Font><Name>Default</Name><FontName>DejaVu Sans</FontName><FontSize>16</FontSize></Font>\n"
                      "<Text><Filename>txt/edit.txt</Filename><GUIDRangeMin>7000</GUIDRangeMin>"
                      "<GUIDRangeMax>7999</GUIDRangeMax></Text>\n"
                      "</Localisation>\n");
        ASSERT_TRUE(m_Core->GetTextEngine()->ReadConfiguration("localisation.xml", ""));
        // The flag is static and would carry over from one test to the next, so it is cleared here
        // and again in TearDown.
        CGUIWndState::SetTextInputActive(false);
    }
    void TearDown() override
    {
        CGUIWndState::SetTextInputActive(false);
        WidgetTest::TearDown();
    }
    // A field of 400 x 30 at (100, 100) under the desktop, its changes counted.
    CGUIWndEditfield* MakeField(const CGUIEditfieldSetting& setting = MakeSetting(), const char* name = "EF_FIELD")
    {
        // The desktop is the parent. Loops that make several fields under the same name delete
        // each one before making the next.
        auto* field = new CGUIWndEditfield(MakeWindowSettings(name, 100, 100, 500, 130, ""), setting, m_Desktop);
        // "CHANGED" is the name the listener records when the field reports OnChangeValue.
        field->AddEventMessage("OnChangeValue", "CHANGED", "");
        field->AttachListener(&m_Changes);
        field->OnCreate();
        return field;
    }
    static CGUIEditfieldSetting MakeSetting()
    {
        CGUIEditfieldSetting setting;
        // Switches the filter off, so typed characters are not checked against a text. A block
        // read from a definition without FILTERGUID gets 114999 instead.
        setting.m_FilterGUID = -1;
        std::strcpy(setting.m_TextSetting.m_FontName, "Default");
        return setting;
    }
    // Sends one key per character straight to the field, past the desktop, so a string of six
    // characters gives six separate edits.
    void Type(CGUIWndEditfield* field, const std::string& text)
    {
        for (const char c : text)
            field->OnKey(Typed(c));
    }

    // Shared by the fields a test makes through MakeField. It starts empty in each test, since the
    // framework builds a new fixture object every time.
    CChangeCounter m_Changes;
};
} // namespace

TEST_F(EditfieldTest, EscapingAndUnescapingRoundTrip)
{
    // Escaping puts a backslash before brackets and backslashes. For multi-line text it also turns
    // a line feed into " [CR]" and appends one blank, even to an empty text. So "one" and "two" on
    // two lines become "one [CR]two ", and Unescape has to take exactly that added blank away
    // again.
    const struct
    {
        const char16_t* m_Plain;
        bool m_MultiLine;
        const char16_t* m_Escaped;
    } rows[] = {
        {u"a[b]\\c", false, u"a\\[b\\]\\\\c"},
        {u"one\ntwo", true, u"one [CR]two "},
        {u"", true, u" "},
        {u"[]", false, u"\\[\\]"},
    };
    for (const auto& row : rows) {
        const CZQStringW escaped = CGUIWndEditfield::Escape(CZQStringW(row.m_Plain), row.m_MultiLine);
        EXPECT_TRUE(escaped == CZQStringW(row.m_Escaped)) << Narrow(escaped);
        EXPECT_TRUE(CGUIWndEditfield::Unescape(escaped, row.m_MultiLine) == CZQStringW(row.m_Plain)) << Narrow(escaped);
    }
    CGUIEditfieldSetting multi = MakeSetting();
    multi.m_MultiLine = 1;
    CGUIWndEditfield* field = MakeField(multi);
    // SetText takes the escaped form and the field keeps the plain one, so GetText has to escape
    // again and must give back the same string, closing blank included.
    field->SetText(CZQStringW(u"one [CR]two "));
    EXPECT_TRUE(field->GetPlainText() == CZQStringW(u"one\ntwo"));
    CZQStringW back;
    field->GetText(back);
    EXPECT_TRUE(back == CZQStringW(u"one [CR]two "));
}

TEST_F(EditfieldTest, APasswordFieldShowsOneSignPerShownCharacter)
{
    // A sign ID of -1 shows the text itself. 7001 supplies "#", while the empty text 7002 and the
    // missing 7999 both fall back to "*". The signs are counted on the escaped text: "a[" is
    // stored as "a\[" and therefore shows three signs, not two.
    const struct
    {
        int32 m_Sign;
        const char16_t* m_Text;
        const char16_t* m_Shown;
    } rows[] = {
        {-1, u"ab", u"ab"}, {7001, u"ab", u"##"}, {7002, u"abc", u"***"}, {7999, u"a", u"*"},
        {7001, u"a[", u"###"},
    };
    for (const auto& row : rows) {
        CGUIEditfieldSetting setting = MakeSetting();
        setting.m_PasswordSignID = row.m_Sign;
        CGUIWndEditfield* field = MakeField(setting);
        field->SetText(CGUIWndEditfield::Escape(CZQStringW(row.m_Text), false));
        EXPECT_TRUE(field->GetShownText() == CZQStringW(row.m_Shown)) << Narrow(field->GetShownText());
        delete field;
    }
}

TEST_F(EditfieldTest, TheDefinitionKeywordsFillTheBlock)
{
    // Longer than the tab order name can hold, to show that an overlong name is cut and not
    // refused.
    const std::string longName(80, 'n');
    SDefinitionText node("<EDITFIELD><ACCESSID>EF_DEF</ACCESSID><DEFAULT_CURSOR_COLOR>255</DEFAULT_CURSOR_COLOR>"
                         "<ALLOW>1</ALLOW><READONLY>1</READONLY><MULTILINE>1</MULTILINE><FILTERGUID>7000</FILTERGUID>"
                         "<PASSWORDSIGN_ID>7001</PASSWORDSIGN_ID><CHARACTERLIMIT>0</CHARACTERLIMIT>"
                         "<NEXT_IN_TAB_ORDER>" + longName + "</NEXT_IN_TAB_ORDER>"
                         "<PREVIOUS_IN_TAB_ORDER>EF_PREV</PREVIOUS_IN_TAB_ORDER><KEYNAME>1</KEYNAME>"
                         "<TEXTSETTING><FONT>Default</FONT><TEXTGUID>7000</TEXTGUID></TEXTSETTING></EDITFIELD>");
    CGUIWndEditfield field(node.m_View);
    const CGUIEditfieldSetting& s = field.GetEditSetting();
    EXPECT_EQ(field.GetWidgetType(), 5);
    // The definition gives 255, which is 0x000000FF. The stored colour has its top byte raised to
    // 0xFF.
    EXPECT_EQ(s.m_CursorColor, 0xFF0000FFu);
    EXPECT_EQ(s.m_Allow, 1);
    EXPECT_EQ(s.m_ReadOnly, 1);
    EXPECT_EQ(s.m_MultiLine, 1);
    EXPECT_EQ(s.m_FilterGUID, 7000);
    EXPECT_EQ(s.m_PasswordSignID, 7001);
    EXPECT_EQ(s.m_CharacterLimit, -1) << "0 means no limit";
    // The 80 characters are cut to 63 and still end in a terminating zero, without which strlen
    // would run on into the next member.
    EXPECT_EQ(std::strlen(s.m_NextInTabOrder), 63u);
    EXPECT_STREQ(s.m_PreviousInTabOrder, "EF_PREV");
    EXPECT_STREQ(s.m_TextSetting.m_FontName, "Default");
    EXPECT_TRUE(field.HasFlag(CGUIWndEditfield::kFlagKeyName));
    // The window is found by its ACCESSID right after construction, before OnCreate has run.
    EXPECT_EQ(GetGUIElementMap().FindWnd("EF_DEF"), &field);

    SDefinitionText plain("<EDITFIELD><CHARACTERLIMIT>8</CHARACTERLIMIT></EDITFIELD>");
    CGUIWndEditfield defaults(plain.m_View);
    // Values of a block whose keywords are absent: the filter has a text of its own and the cursor
    // is opaque white.
    EXPECT_EQ(defaults.GetEditSetting().m_FilterGUID, 114999);
    EXPECT_EQ(defaults.GetEditSetting().m_CharacterLimit, 8);
    EXPECT_EQ(defaults.GetEditSetting().m_CursorColor, 0xFFFFFFFFu);

    // The block of the compiled definitions is taken byte for byte.
    CGUIWndEditfield copy(CGUIWndCreateParams("EF_COPY"), s, nullptr);
    // memcmp also compares padding and the bytes behind the ends of the strings, so this holds
    // when the block is copied whole and can fail with a copy made member by member.
    EXPECT_EQ(std::memcmp(&copy.GetEditSetting(), &s, sizeof(s)), 0);
    // Created from its setting's GUID, the text is not unescaped.
    field.OnCreate();
    EXPECT_TRUE(field.GetPlainText() == CZQStringW(u"0123456789"));
}

TEST_F(EditfieldTest, TheKeyTableInItsOrder)
{
    CGUIWndEditfield* field = MakeField();
    field->SetFocus();
    Type(field, "abcdef");
    EXPECT_TRUE(field->GetPlainText() == CZQStringW(u"abcdef"));
    EXPECT_EQ(m_Changes.m_Seen.size(), 6u) << "one change per character";

    const CKeyDef left = Key({37});
    const CKeyDef right = Key({39});
    const CKeyDef shiftLeft = Key({kShift, 37});
    const CKeyDef shiftRight = Key({kShift, 39});
    // From HOME at 0, two steps right put the cursor at 2, which becomes the fixed end of the
    // selection. Three SHIFT steps stretch it to 2..5, and one step back shrinks it to 2..4.
    field->OnKey(Key({36}));
    EXPECT_EQ(field->GetCursor(), 0);
    field->OnKey(right);
    field->OnKey(right);
    for (int i = 0; i < 3; ++i)
        field->OnKey(shiftRight);
    EXPECT_EQ(field->GetSelectionStart(), 2);
    EXPECT_EQ(field->GetSelectionLength(), 3);
    field->OnKey(shiftLeft);
    EXPECT_EQ(field->GetSelectionStart(), 2);
    EXPECT_EQ(field->GetSelectionLength(), 2);
    field->OnKey(left);
    EXPECT_EQ(field->GetCursor(), 2) << "left collapses onto the selection's start";
    // -1 as the start means that nothing is selected.
    EXPECT_EQ(field->GetSelectionStart(), -1);

    // SHIFT HOME from 2 selects 0..2; SHIFT END then moves the start past the end.
    field->OnKey(Key({kShift, 36}));
    EXPECT_EQ(field->GetSelectionStart(), 0);
    EXPECT_EQ(field->GetSelectionLength(), 2);
    // The fixed end is still 2 although the cursor stands at 0, so going to the end at 6 turns the
    // selection round to 2..6, a length of 4.
    field->OnKey(Key({kShift, 35}));
    EXPECT_EQ(field->GetSelectionStart(), 2);
    EXPECT_EQ(field->GetSelectionLength(), 4);
    EXPECT_EQ(field->GetCursor(), 6);

    // DELETE is tested before BACK: it removes forward.
    field->OnKey(Key({36}));
    m_Changes.m_Seen.clear();
    field->OnKey(Key({46}));
    EXPECT_TRUE(field->GetPlainText() == CZQStringW(u"bcdef"));
    field->OnKey(Key({8}));
    EXPECT_TRUE(field->GetPlainText() == CZQStringW(u"bcdef")) << "BACK at 0 removes nothing";
    // One message belongs to DELETE and one to BACK, which reports even though the text stayed the
    // same.
    EXPECT_EQ(m_Changes.m_Seen.size(), 2u) << "but still reports a change";
    field->OnKey(Key({35}));
    field->OnKey(Key({8}));
    EXPECT_TRUE(field->GetPlainText() == CZQStringW(u"bcde"));

    // A control character is not typed.
    const size_t before = m_Changes.m_Seen.size();
    field->OnKey(Key({27}, 27));
    EXPECT_EQ(m_Changes.m_Seen.size(), before);
}

TEST_F(EditfieldTest, TheLimitAndTheFilterApplyToEveryCharacter)
{
    CGUIEditfieldSetting limited = MakeSetting();
    limited.m_CharacterLimit = 3;
    CGUIWndEditfield* field = MakeField(limited);
    field->SetFocus();
    Type(field, "abc");
    m_Changes.m_Seen.clear();
    // At the limit the insertion is still accepted and reported as one change, though the
    // character itself is dropped.
    EXPECT_TRUE(field->InsertText(CZQStringW(u"d")));
    EXPECT_TRUE(field->GetPlainText() == CZQStringW(u"abc"));
    EXPECT_EQ(m_Changes.m_Seen.size(), 1u);
    // The selected text goes before the limit is tested: three characters become none, which makes
    // room for the 'd'. Testing the limit first would refuse it.
    field->SelectAll();
    field->OnKey(Typed('d'));
    EXPECT_TRUE(field->GetPlainText() == CZQStringW(u"d"));

    // With m_Allow at 1 the characters of the filter text are the ones let through, with 0 they
    // are the ones refused. Against the digits "4a2" gives "42" or "a". An insertion counts as one
    // change however many characters pass, and as none when the filter leaves nothing, unlike an
    // insertion stopped by the limit.
    const struct
    {
        uint8 m_Allow;
        const char16_t* m_Typed;
        const char16_t* m_Result;
        size_t m_Changes;
    } rows[] = {{1, u"a", u"", 0}, {1, u"4a2", u"42", 1}, {0, u"4a2", u"a", 1}, {0, u"7", u"", 0}};
    for (const auto& row : rows) {
        CGUIEditfieldSetting filtered = MakeSetting();
        filtered.m_FilterGUID = 7000;
        filtered.m_Allow = row.m_Allow;
        CGUIWndEditfield* digits = MakeField(filtered);
        m_Changes.m_Seen.clear();
        digits->InsertText(CZQStringW(row.m_Typed));
        EXPECT_TRUE(digits->GetPlainText() == CZQStringW(row.m_Result)) << Narrow(digits->GetPlainText());
        EXPECT_EQ(m_Changes.m_Seen.size(), row.m_Changes);
        delete digits;
    }
}

TEST_F(EditfieldTest, KeyNameCaptureShowsTheCombination)
{
    // Built by hand because MakeField has no parameter for window flags. No listener is attached,
    // as only the text matters here.
    auto* field = new CGUIWndEditfield(
        MakeWindowSettings("EF_KEYS", 100, 100, 500, 130, "", CGUIWndEditfield::kFlagKeyName), MakeSetting(),
        m_Desktop);
    field->SetText(CZQStringW(u"old"));
    // A modifier alone is consumed but leaves the old text, since the combination is not complete
    // until another key joins it.
    EXPECT_TRUE(field->OnKey(Key({kControl})));
    EXPECT_TRUE(field->GetPlainText() == CZQStringW(u"old"));
    // In an ordinary field CTRL A would select everything. Here its display name replaces the text
    // and the cursor moves behind it.
    const CKeyDef combination = Key({kControl, 'A'}, 1);
    EXPECT_TRUE(field->OnKey(combination));
    EXPECT_TRUE(field->GetPlainText() == combination.GetDisplayName());
    EXPECT_EQ(field->GetCursor(), field->GetPlainText().GetLength());
}

TEST_F(EditfieldTest, CopyCutAndPasteOnTheClipboard)
{
    CGUIWndEditfield* field = MakeField();
    field->SetFocus();
    Type(field, "hello");
    // Together with CTRL the keyboard yields a control character equal to the letter's place in
    // the alphabet: 1 for A, 3 for C, 22 for V and 24 for X.
    field->OnKey(Key({kControl, 'A'}, 1));
    field->OnKey(Key({kControl, 'C'}, 3));
    CZQStringW clip;
    ASSERT_TRUE(ReadClipboardText(clip));
    EXPECT_TRUE(clip == CZQStringW(u"hello"));
    // Copying leaves the selection in place, so the cut needs no new CTRL A.
    field->OnKey(Key({kControl, 'X'}, 24));
    EXPECT_TRUE(field->GetPlainText().IsEmpty());
    field->OnKey(Key({kControl, 'V'}, 22));
    // The first paste leaves the cursor behind the text with nothing selected, so the second one
    // appends and does not replace.
    field->OnKey(Key({kControl, 'V'}, 22));
    EXPECT_TRUE(field->GetPlainText() == CZQStringW(u"hellohello"));

    CGUIEditfieldSetting secret = MakeSetting();
    secret.m_PasswordSignID = 7001;
    CGUIWndEditfield* password = MakeField(secret, "EF_SECRET");
    password->SetFocus();
    Type(password, "pw");
    // A known text is put on the clipboard so that a copy or cut from the password field would
    // show up as a difference.
    WriteClipboardText(CZQStringW(u"kept"));
    password->OnKey(Key({kControl, 'A'}, 1));
    password->OnKey(Key({kControl, 'C'}, 3));
    password->OnKey(Key({kControl, 'X'}, 24));
    ASSERT_TRUE(ReadClipboardText(clip));
    EXPECT_TRUE(clip == CZQStringW(u"kept")) << "a password never reaches the clipboard";
    EXPECT_TRUE(password->GetPlainText().IsEmpty()) << "cutting still removes it";
}

TEST_F(EditfieldTest, TheCaretIsDarkInTheFirstHalfOfASecondUnlessAKeyWasRecent)
{
    CGUIWndEditfield* field = MakeField();
    EXPECT_FALSE(field->IsCaretLit()) << "without the focus";
    field->SetFocus();
    // The next full second, so that the remainder starts at 0 whatever the clock shows. At 12345
    // the target is 13000 and the clock advances by 655.
    const uint32 second = (m_Clock.GetTickCount() / 1000 + 1) * 1000;
    m_Clock.Advance(second - m_Clock.GetTickCount());
    EXPECT_FALSE(field->IsCaretLit());
    m_Clock.Advance(500);
    EXPECT_FALSE(field->IsCaretLit()) << "500 is still the dark half";
    m_Clock.Advance(1);
    EXPECT_TRUE(field->IsCaretLit());
    // 501 plus 499 reaches the next full second, where the dark half begins. What lights the caret
    // 200 ms later can then only be the key. At 500 the key's time is over and the half is still
    // dark.
    m_Clock.Advance(499);
    field->OnKey(Typed('x'));
    m_Clock.Advance(200);
    EXPECT_TRUE(field->IsCaretLit()) << "a key lights it for 500 ms";
    m_Clock.Advance(300);
    EXPECT_FALSE(field->IsCaretLit());
}

TEST_F(EditfieldTest, FocusSetsTheInputFlagAndTabMovesByName)
{
    CGUIEditfieldSetting first = MakeSetting();
    std::strcpy(first.m_NextInTabOrder, "EF_SECOND");
    // No window has this name, so going back by SHIFT TAB finds no target. The key is consumed all
    // the same.
    std::strcpy(first.m_PreviousInTabOrder, "EF_NOWHERE");
    CGUIWndEditfield* one = MakeField(first, "EF_FIRST");
    CGUIWndEditfield* two = MakeField(MakeSetting(), "EF_SECOND");
    one->SetFocus();
    EXPECT_TRUE(CGUIWndState::IsTextInputActive());
    EXPECT_TRUE(one->OnKey(Key({kShift, 9})));
    EXPECT_TRUE(one->HasFocus()) << "a missing name changes nothing";
    EXPECT_TRUE(one->OnKey(Key({9}, 9)));
    EXPECT_TRUE(two->HasFocus());
    // One field has lost the focus and another gained it. The flag has to survive this, so the
    // loss must not clear it after the gain has set it.
    EXPECT_TRUE(CGUIWndState::IsTextInputActive());

    two->AddEventMessage("OnKeyboardFocusLost", "LOST", "");
    m_Changes.m_Seen.clear();
    // RETURN gives up the focus in a single-line field. The text does not change, so LOST is the
    // sole message although CHANGED is bound as well.
    EXPECT_TRUE(two->OnKey(Key({13}, 13)));
    EXPECT_FALSE(two->HasFocus());
    EXPECT_FALSE(CGUIWndState::IsTextInputActive());
    ASSERT_EQ(m_Changes.m_Seen.size(), 1u);
    EXPECT_EQ(m_Changes.m_Seen[0], "LOST");

    // A read-only field takes no key at all.
    CGUIEditfieldSetting readOnly = MakeSetting();
    readOnly.m_ReadOnly = 1;
    CGUIWndEditfield* fixed = MakeField(readOnly, "EF_FIXED");
    fixed->SetFocus();
    EXPECT_FALSE(fixed->OnKey(Typed('a')));
    // The first entry is the notification's code. Since a read-only field refuses keys, this is
    // the way to take the focus from it without one.
    const int32 lose[2] = {CGUIWndEditfield::kNotifyLoseFocus, 0};
    EXPECT_TRUE(fixed->OnNotification(lose));
    EXPECT_FALSE(fixed->HasFocus());
}

TEST_F(EditfieldTest, TheFirstClickOnlyFocusesAndTheSecondPlacesTheCursor)
{
    CGUIWndEditfield* field = MakeField();
    field->SetText(CZQStringW(u"hello"));
    Frame();
    // Both events go to the desktop at the same point, so finding the field under the mouse is
    // part of what is tested.
    const auto click = [&](int32 x, int32 y) {
        const CGUIEvent down(4, x, y);
        const CGUIEvent up(5, x, y);
        m_Desktop->HandleEvent(down);
        m_Desktop->HandleEvent(up);
    };
    // One unit inside the left edge and half way down the field. Placing the cursor there would
    // give 0, so a cursor at 5 with everything selected shows that this click did not place it.
    click(101, 115);
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ(field->GetSelectionStart(), 0);
    EXPECT_EQ(field->GetSelectionLength(), 5);
    EXPECT_EQ(field->GetCursor(), 5);
    click(101, 115);
    EXPECT_EQ(field->GetSelectionStart(), -1);
    EXPECT_EQ(field->GetCursor(), 0);
}

TEST_F(EditfieldTest, ALongSingleLineTextScrollsByFiveCharacters)
{
    CGUIWndEditfield* field = MakeField();
    // Cuts the width from 400 to 60 units, too narrow for the 26 letters.
    field->SetRect(100, 100, 160, 130);
    field->SetFocus();
    Type(field, "abcdefghijklmnopqrstuvwxyz");
    // The checks are bounds and not exact positions, because the number of letters that fit
    // depends on the widths of the font.
    EXPECT_GT(field->GetFirstVisible(), 0);
    EXPECT_LE(field->GetFirstVisible(), field->GetCursor());
    field->OnKey(Key({36}));
    EXPECT_EQ(field->GetFirstVisible(), 0);
    field->OnKey(Key({35}));
    EXPECT_GT(field->GetFirstVisible(), 0);
    EXPECT_LE(field->GetVisibleEnd(), 26);
}

TEST_F(EditfieldTest, UpDownAndHomeMoveOverWrappedLines)
{
    CGUIEditfieldSetting setting = MakeSetting();
    setting.m_MultiLine = 1;
    setting.m_TextSetting.m_Flags |= CGUITextSetting::kFlagLineBreak;
    CGUIWndEditfield* field = MakeField(setting);
    field->SetRect(100, 100, 220, 400);
    // Without the focus the cursor starts at 0.
    field->SetText(CZQStringW(u"alpha beta gamma delta epsilon zeta"));
    // The first frame queues the shown text, the next lays it out.
    m_Core->RenderFrame();
    m_Core->RenderFrame();
    CTextEngine* texts = m_Core->GetTextEngine();
    const int32 id = field->GetTextElement().GetProcessedTextId();
    ASSERT_GE(id, 0);
    // The steps below need a line above and a line below the middle one.
    ASSERT_EQ(texts->GetLineCount(id), 3) << "the text wraps in 120 units";
    // A line's end index is also the index of the next line's first character, so it serves as the
    // start of that line too.
    const int32 firstLineEnd = texts->GetLineEndIndex(id, 0);
    const int32 secondLineEnd = texts->GetLineEndIndex(id, 1);

    // To the middle of the second line, then up, down and down again: the
    // remembered x keeps each step near the same column.
    const int32 middle = (firstLineEnd + secondLineEnd) / 2;
    while (field->GetCursor() < middle)
        field->OnKey(Key({39}));
    // Distance from the start of the second line. The first line starts at 0, so there the same
    // column is simply the cursor's index. Letters differ in width, hence the tolerance of 2 after
    // the step up.
    const int32 column = field->GetCursor() - firstLineEnd;
    field->OnKey(Key({38}));
    EXPECT_EQ(texts->GetLineOfChar(id, field->GetCursor()), 0);
    EXPECT_NEAR(field->GetCursor(), column, 2);
    field->OnKey(Key({40}));
    // Exact this time: the x remembered from the start is used again, not one taken from where the
    // cursor landed on the upper line.
    EXPECT_EQ(field->GetCursor(), middle);
    field->OnKey(Key({40}));
    EXPECT_EQ(texts->GetLineOfChar(id, field->GetCursor()), 2);
    EXPECT_GT(field->GetCursor(), secondLineEnd);

    // HOME goes to the start of the cursor's line and marks the boundary;
    // a second HOME stays there.
    field->OnKey(Key({36}));
    EXPECT_EQ(field->GetCursor(), secondLineEnd);
    // The index secondLineEnd fits both the end of the second line and the start of the third. The
    // flag says that the lower line is meant.
    EXPECT_TRUE(field->GetBoundaryFlag());
    field->OnKey(Key({36}));
    EXPECT_EQ(field->GetCursor(), secondLineEnd);
    // With the boundary in force END goes to the end of the lower line (the
    // blank a multi-line field shows after its text is not the field's).
    field->OnKey(Key({35}));
    EXPECT_EQ(texts->GetLineEndIndex(id, 2), field->GetPlainText().GetLength() + 1);
    EXPECT_EQ(field->GetCursor(), field->GetPlainText().GetLength());
}
