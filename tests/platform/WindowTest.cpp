/*
 * Tests the window layer, which turns input events into Windows-style messages. Injected events
 * are converted and put in a global queue, from which the tests peek them; creation, showing,
 * dispatching and accelerators reach the window procedure directly, and a recording procedure logs
 * those calls. Most tests use a headless window from a fixture, while the SDL tests open one
 * through the dummy video driver. The queue, the record and the forced-headless flag are shared by
 * the tests, so each test must start from a known state. The key tables, display modes, fullscreen
 * and window handles are covered too.
 */
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

// Holds what reached the window procedure, unlike Drain, which returns what waited in the queue.
// Tests clear it just before the call they examine, so that earlier messages such as WM_CREATE do
// not count.
std::vector<SWindowMessage> g_Received;

LRESULT RecordingProcedure(CPlatformWindow* window, uint32 message, WPARAM wParam, LPARAM lParam)
{
    SWindowMessage record;
    record.m_Window = window;
    record.m_Message = message;
    record.m_WParam = wParam;
    record.m_LParam = lParam;
    g_Received.push_back(record);
    // The default handling runs after recording, so anything it sends in turn would be logged
    // behind its cause.
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before Create, so that the window is made without a display.
        SetHeadlessForced(true);
        ClearWindowMessages();
        g_Received.clear();
        SWindowCreateParams params;
        params.m_Title = u"Test";
        params.m_ClientWidth = 800;
        params.m_ClientHeight = 600;
        params.m_Procedure = &RecordingProcedure;
        m_Window = CPlatformWindow::Create(params);
        // If this fails, the test body is skipped but TearDown still runs; deleting the null
        // m_Window is then harmless.
        ASSERT_NE(m_Window, nullptr);
    }
    void TearDown() override
    {
        delete m_Window;
        // Clearing after the delete also removes messages that the destruction may have queued.
        ClearWindowMessages();
        SetHeadlessForced(false);
    }

    // Feeds one key event into the window. The scancode is a USB HID usage number, 4 for A, not
    // the PC scan code found in the resulting message.
    void Key(uint32 scancode, bool down, uint32 modifiers = 0, bool repeat = false)
    {
        SInputEvent event;
        event.m_Kind = down ? EInputEvent::KeyDown : EInputEvent::KeyUp;
        event.m_Scancode = scancode;
        event.m_Modifiers = modifiers;
        event.m_Repeat = repeat;
        m_Window->InjectInputEvent(event);
    }
    void Text(const std::u16string& text)
    {
        SInputEvent event;
        event.m_Kind = EInputEvent::Text;
        event.m_Text = text;
        m_Window->InjectInputEvent(event);
    }
    // Empties the queue in order and returns the removed messages, without dispatching them to the
    // procedure. With translate set, each is also translated within the loop, so characters this
    // produces are picked up by a following peek.
    std::vector<SWindowMessage> Drain(bool translate)
    {
        std::vector<SWindowMessage> messages;
        SWindowMessage message;
        while (PeekWindowMessage(message, true)) {
            messages.push_back(message);
            if (translate)
                TranslateWindowMessage(message);
        }
        return messages;
    }

    CPlatformWindow* m_Window = nullptr;
};

TEST_F(WindowTest, HeadlessCreationSendsCreateAndKeepsSize)
{
    EXPECT_TRUE(m_Window->IsHeadless());
    ASSERT_FALSE(g_Received.empty());
    // Create calls the procedure itself, so the message is there without any peek or dispatch.
    EXPECT_EQ(g_Received.front().m_Message, WM_CREATE);
    int32 width = 0;
    int32 height = 0;
    m_Window->GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(WindowTest, ShowSendsSizeActivateAndFocus)
{
    g_Received.clear();
    m_Window->Show(SW_SHOWNORMAL);
    ASSERT_EQ(g_Received.size(), 3u);
    EXPECT_EQ(g_Received[0].m_Message, WM_SIZE);
    EXPECT_EQ(g_Received[0].m_WParam, SIZE_RESTORED);
    // Height in the high word and width in the low word: 600 * 65536 + 800 = 39322400.
    EXPECT_EQ(g_Received[0].m_LParam, (600 << 16) | 800);
    EXPECT_EQ(g_Received[1].m_Message, WM_ACTIVATE);
    EXPECT_EQ(g_Received[1].m_WParam, WA_ACTIVE);
    EXPECT_EQ(g_Received[2].m_Message, WM_SETFOCUS);
    g_Received.clear();
    m_Window->Show(SW_SHOWMINIMIZED);
    // Minimising by Show sends the size message alone, with no activation or focus change.
    ASSERT_EQ(g_Received.size(), 1u);
    EXPECT_EQ(g_Received[0].m_WParam, SIZE_MINIMIZED);
}

// One key press and release with the expected messages. m_Scancode is the injected HID number,
// while m_ScanCode, differing only in case, is the PC scan code expected in bits 16 to 23 of
// lParam.
struct SKeyCase
{
    uint32 m_Scancode;
    uint32 m_Modifiers;
    uint32 m_DownMessage;
    uint32 m_UpMessage;
    uint32 m_VirtualKey;
    uint32 m_ScanCode;
    bool m_Extended;
    // Whether the Alt-held bit is expected. It does not simply follow the system message: F10
    // alone gives WM_SYSKEYDOWN with the bit clear.
    bool m_AltBit;
};

TEST_F(WindowTest, KeysBecomeVirtualKeyMessagesWithScanCodeBits)
{
    // The extended flag separates keys that share a scan code on PC keyboards: the Up arrow is
    // 0x48 with the flag, keypad 8 is 0x48 without it. Likewise keypad Enter shares 0x1C with the
    // main Enter key.
    const SKeyCase cases[] = {
        {4, 0, WM_KEYDOWN, WM_KEYUP, 'A', 0x1E, false, false},
        {39, 0, WM_KEYDOWN, WM_KEYUP, '0', 0x0B, false, false},
        {41, 0, WM_KEYDOWN, WM_KEYUP, VK_ESCAPE, 0x01, false, false},
        {82, 0, WM_KEYDOWN, WM_KEYUP, VK_UP, 0x48, true, false},
        {95, 0, WM_KEYDOWN, WM_KEYUP, VK_NUMPAD0 + 7, 0x47, false, false},
        {88, 0, WM_KEYDOWN, WM_KEYUP, VK_RETURN, 0x1C, true, false},
        {228, kModCtrl, WM_KEYDOWN, WM_KEYUP, VK_CONTROL, 0x1D, true, false},
        {49, 0, WM_KEYDOWN, WM_KEYUP, VK_OEM_5, 0x2B, false, false},
        // Alt turns keys into system keys; F10 is one by itself.
        {226, kModAlt, WM_SYSKEYDOWN, WM_SYSKEYUP, VK_MENU, 0x38, false, true},
        {61, kModAlt, WM_SYSKEYDOWN, WM_SYSKEYUP, VK_F4, 0x3E, false, true},
        {67, 0, WM_SYSKEYDOWN, WM_SYSKEYUP, VK_F10, 0x44, false, false},
        // With Ctrl held, Alt makes no system key.
        {4, kModAlt | kModCtrl, WM_KEYDOWN, WM_KEYUP, 'A', 0x1E, false, false},
    };
    for (const SKeyCase& c : cases) {
        SCOPED_TRACE(c.m_Scancode);
        Key(c.m_Scancode, true, c.m_Modifiers);
        Key(c.m_Scancode, false, c.m_Modifiers);
        std::vector<SWindowMessage> messages = Drain(false);
        // An assertion rather than an expectation, because the lines below index both messages.
        ASSERT_EQ(messages.size(), 2u);
        const uint32 down = static_cast<uint32>(messages[0].m_LParam);
        const uint32 up = static_cast<uint32>(messages[1].m_LParam);
        EXPECT_EQ(messages[0].m_Message, c.m_DownMessage);
        EXPECT_EQ(messages[1].m_Message, c.m_UpMessage);
        EXPECT_EQ(messages[0].m_WParam, c.m_VirtualKey);
        EXPECT_EQ(messages[1].m_WParam, c.m_VirtualKey);
        // The low 16 bits are the repeat count, 1 for a single press.
        EXPECT_EQ(down & 0xFFFF, 1u);
        EXPECT_EQ((down >> 16) & 0xFF, c.m_ScanCode);
        EXPECT_EQ((down & kKeyExtendedBit) != 0, c.m_Extended);
        EXPECT_EQ((down & kKeyAltDownBit) != 0, c.m_AltBit);
        // A first press has neither the previously-down nor the released bit, and a release has
        // both. For A that makes lParam 0x001E0001 on the way down and 0xC01E0001 on the way up.
        EXPECT_EQ(down & (kKeyPreviousDownBit | kKeyReleasedBit), 0u);
        EXPECT_EQ(up & (kKeyPreviousDownBit | kKeyReleasedBit), kKeyPreviousDownBit | kKeyReleasedBit);
        // The mask covers bits 0 to 24, that is repeat count, scan code and extended flag, which
        // must agree for press and release.
        EXPECT_EQ(up & 0x01FFFFFF, down & 0x01FFFFFF);
    }
}

TEST_F(WindowTest, RepeatSetsPreviousStateAndUnknownKeysAreDropped)
{
    // The repeat flag alone sets the previously-down bit; no earlier press has been injected. The
    // second key has no mapping and must leave nothing in the queue.
    Key(4, true, 0, true);
    Key(0xFFF, true);
    std::vector<SWindowMessage> messages = Drain(false);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(static_cast<uint32>(messages[0].m_LParam) & kKeyPreviousDownBit, 0u);
}

TEST_F(WindowTest, PrintScreenReportsOnlyItsRelease)
{
    // The press is swallowed, so code that waits for Print Screen has to look at WM_KEYUP.
    Key(70, true);
    Key(70, false);
    std::vector<SWindowMessage> messages = Drain(false);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].m_Message, WM_KEYUP);
    EXPECT_EQ(messages[0].m_WParam, VK_SNAPSHOT);
}

TEST_F(WindowTest, TypedTextBecomesCharactersOnlyWhenItsKeyIsTranslated)
{
    // The text belongs to the key event before it and is held until that key is translated. The
    // queue therefore yields A down, the character, then B down, although B was already waiting
    // when the character was produced.
    Key(4, true);
    Text(u"a");
    Key(5, true);
    std::vector<SWindowMessage> translated = Drain(true);
    ASSERT_EQ(translated.size(), 3u);
    EXPECT_EQ(translated[0].m_Message, WM_KEYDOWN);
    EXPECT_EQ(translated[1].m_Message, WM_CHAR);
    EXPECT_EQ(translated[1].m_WParam, u'a');
    // The character takes over the lParam of its key, scan code included.
    EXPECT_EQ(translated[1].m_LParam, translated[0].m_LParam);
    EXPECT_EQ(translated[2].m_WParam, 'B');

    // Without translation the text is dropped along with its key, leaving just the key message.
    Key(4, true);
    Text(u"a");
    std::vector<SWindowMessage> untranslated = Drain(false);
    ASSERT_EQ(untranslated.size(), 1u);
    EXPECT_EQ(untranslated[0].m_Message, WM_KEYDOWN);
}

TEST_F(WindowTest, TextWithoutKeyIsQueuedAsCharactersInOrder)
{
    // With no key to attach to, the text enters the queue at once as one WM_CHAR per character,
    // even though nothing is translated.
    Text(u"\u00e4x");
    std::vector<SWindowMessage> messages = Drain(false);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].m_Message, WM_CHAR);
    EXPECT_EQ(messages[0].m_WParam, 0xE4u);
    EXPECT_EQ(messages[1].m_WParam, u'x');
}

TEST_F(WindowTest, MouseMessagesCarrySignedPositionsButtonsAndDoubleClicks)
{
    // One event object is reused, so fields that are not set again carry over: the position stays
    // at 10, 20 from the left click on.
    SInputEvent event;
    event.m_Kind = EInputEvent::MouseMove;
    event.m_X = -1;
    event.m_Y = 5;
    m_Window->InjectInputEvent(event);
    event.m_Kind = EInputEvent::MouseButtonDown;
    event.m_Button = kMouseLeft;
    event.m_X = 10;
    event.m_Y = 20;
    m_Window->InjectInputEvent(event);
    event.m_Clicks = 2;
    event.m_Button = kMouseRight;
    m_Window->InjectInputEvent(event);
    event.m_Button = kMouseMiddle;
    m_Window->InjectInputEvent(event);
    event.m_Kind = EInputEvent::MouseButtonUp;
    event.m_Clicks = 1;
    event.m_Button = kMouseX1;
    m_Window->InjectInputEvent(event);
    event.m_Kind = EInputEvent::MouseWheel;
    event.m_Wheel = -2;
    m_Window->InjectInputEvent(event);

    std::vector<SWindowMessage> messages = Drain(false);
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[0].m_Message, WM_MOUSEMOVE);
    // Each coordinate is a signed 16-bit word, so x = -1 becomes 0xFFFF and must not spill into y
    // in the high word.
    EXPECT_EQ(messages[0].m_LParam, (5 << 16) | 0xFFFF);
    EXPECT_EQ(messages[1].m_Message, WM_LBUTTONDOWN);
    EXPECT_EQ(messages[1].m_WParam, MK_LBUTTON);
    EXPECT_EQ(messages[1].m_LParam, (20 << 16) | 10);
    EXPECT_EQ(messages[2].m_Message, WM_RBUTTONDBLCLK);
    // The left button was never released, so it is reported as held together with the right one.
    EXPECT_EQ(messages[2].m_WParam, MK_LBUTTON | MK_RBUTTON);
    EXPECT_EQ(messages[3].m_Message, WM_MBUTTONDBLCLK);
    EXPECT_EQ(messages[4].m_Message, WM_XBUTTONUP);
    // The high word names the extra button, 1 for the first.
    EXPECT_EQ(messages[4].m_WParam >> 16, 1u);
    EXPECT_EQ(messages[5].m_Message, WM_MOUSEWHEEL);
    // A wheel notch counts 120, so -2 gives -240, stored in the high word as 0xFF10. The cast to
    // int16 recovers the sign.
    EXPECT_EQ(static_cast<int16>(messages[5].m_WParam >> 16), -240);
    int32 x = 0;
    int32 y = 0;
    // The last injected position answers for the cursor, as a headless window has no pointer to
    // ask.
    ASSERT_TRUE(m_Window->GetCursorPos(x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

TEST_F(WindowTest, WindowEventsBecomeActivationSizeAndClose)
{
    // The order matters: focus returns while the window is still minimised, which the activation
    // message has to show. Both focus events give two messages and the others one each, so with
    // the resize there are 2 + 1 + 2 + 1 + 1 + 1 = 8.
    const EInputEvent kinds[] = {EInputEvent::FocusLost, EInputEvent::Minimized, EInputEvent::FocusGained,
                                 EInputEvent::Restored, EInputEvent::Close};
    for (EInputEvent kind : kinds) {
        SInputEvent event;
        event.m_Kind = kind;
        m_Window->InjectInputEvent(event);
    }
    SInputEvent resize;
    resize.m_Kind = EInputEvent::Resized;
    resize.m_X = 1024;
    resize.m_Y = 768;
    m_Window->InjectInputEvent(resize);

    std::vector<SWindowMessage> messages = Drain(false);
    ASSERT_EQ(messages.size(), 8u);
    EXPECT_EQ(messages[0].m_Message, WM_ACTIVATE);
    EXPECT_EQ(messages[0].m_WParam, WA_INACTIVE);
    EXPECT_EQ(messages[1].m_Message, WM_KILLFOCUS);
    EXPECT_EQ(messages[2].m_Message, WM_SIZE);
    EXPECT_EQ(messages[2].m_WParam, SIZE_MINIMIZED);
    // Activated while minimised: the high word says so.
    EXPECT_EQ(messages[3].m_Message, WM_ACTIVATE);
    EXPECT_EQ(messages[3].m_WParam, WA_ACTIVE | (1u << 16));
    EXPECT_EQ(messages[4].m_Message, WM_SETFOCUS);
    EXPECT_EQ(messages[5].m_Message, WM_SIZE);
    EXPECT_EQ(messages[5].m_WParam, SIZE_RESTORED);
    // Restoring reports the 800 by 600 from before minimising; the new size comes with the later
    // resize event.
    EXPECT_EQ(messages[5].m_LParam, (600 << 16) | 800);
    EXPECT_EQ(messages[6].m_Message, WM_CLOSE);
    EXPECT_EQ(messages[7].m_LParam, (768 << 16) | 1024);
    int32 width = 0;
    int32 height = 0;
    // Injection itself updates the client size; the drained messages were never dispatched to the
    // window.
    m_Window->GetClientSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

TEST_F(WindowTest, QuitMessagePeekByTypeAndDispatch)
{
    // Puts a message in front of WM_QUIT, so the peek by type has to look past the head of the
    // queue.
    Key(4, true);
    PostQuitMessage(0);
    SWindowMessage found;
    ASSERT_TRUE(PeekWindowMessageOfType(found, WM_QUIT));
    // The quit message is addressed to no window.
    EXPECT_EQ(found.m_Window, nullptr);
    EXPECT_FALSE(PeekWindowMessageOfType(found, WM_CHAR));
    std::vector<SWindowMessage> messages = Drain(false);
    // Both messages are still there, so the peek by type does not remove what it finds.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].m_Message, WM_QUIT);

    g_Received.clear();
    SWindowMessage close;
    close.m_Window = m_Window;
    close.m_Message = WM_CLOSE;
    // Dispatching calls the procedure of the window named in the message at once, bypassing the
    // queue.
    DispatchWindowMessage(close);
    ASSERT_EQ(g_Received.size(), 1u);
    EXPECT_EQ(g_Received[0].m_Message, WM_CLOSE);
}

TEST_F(WindowTest, AcceleratorNeedsExactModifiers)
{
    const SAccelerator entries[] = {{FVIRTKEY | FALT, static_cast<WORD>(VK_F4), 40001}};
    const SAcceleratorTable table{entries, 1};
    Key(61, true, kModAlt);
    // The same key without Alt. The entry demands Alt, so this message must not match.
    Key(61, true, 0);
    std::vector<SWindowMessage> messages = Drain(false);
    ASSERT_EQ(messages.size(), 2u);
    g_Received.clear();
    // A match sends WM_COMMAND straight to the procedure, with the command number from the entry
    // in the low word of wParam.
    EXPECT_TRUE(TranslateAccelerator(m_Window, table, messages[0]));
    ASSERT_EQ(g_Received.size(), 1u);
    EXPECT_EQ(g_Received[0].m_Message, WM_COMMAND);
    EXPECT_EQ(g_Received[0].m_WParam & 0xFFFF, 40001u);
    EXPECT_FALSE(TranslateAccelerator(m_Window, table, messages[1]));
}

TEST_F(WindowTest, SetWindowSizeKeepsTheFrameOutOfTheClientArea)
{
    // The requested size arrives undiminished as client size; no border or title bar is
    // subtracted.
    m_Window->SetWindowSize(640, 480);
    int32 width = 0;
    int32 height = 0;
    m_Window->GetClientSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

// A HID scancode and the display name expected for its key.
struct SNameCase
{
    uint32 m_Scancode;
    const char* m_Name;
};

TEST(KeyTables, NamesComeFromScanCodeAndExtendedBit)
{
    const SNameCase cases[] = {
        {41, "Esc"},       {4, "A"},          {30, "1"},          {58, "F1"},           {69, "F12"},
        {95, "Num 7"},     {82, "Up"},        {84, "Num /"},      {85, "Num *"},        {70, "Prnt Scrn"},
        {224, "Ctrl"},     {228, "Right Ctrl"}, {226, "Alt"},     {230, "Right Alt"},   {225, "Shift"},
        {229, "Right Shift"}, {88, "Num Enter"}, {40, "Enter"},   {83, "Num Lock"},     {72, "Pause"},
        {44, "Space"},     {49, "\\"},        {99, "Num Del"},    {76, "Delete"},
    };
    for (const SNameCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        bool extended = false;
        const uint32 scan = KeyScanCodeFromScancode(c.m_Scancode, extended);
        // Zero would mean that the scancode has no PC scan code.
        ASSERT_NE(scan, 0u);
        // Builds lParam as a key message would carry it: repeat count 1, scan code from bit 16,
        // then the extended flag. For Esc with scan code 0x01 that is 0x00010001. Both Ctrl keys
        // have 0x1D, so only the flag leads to "Right Ctrl".
        LPARAM lParam = static_cast<LPARAM>(1u | (scan << 16) | (extended ? kKeyExtendedBit : 0u));
        EXPECT_EQ(GetKeyNameFromLParam(lParam), c.m_Name);
    }
    // A scan code without a name gives an empty string.
    EXPECT_EQ(GetKeyNameFromLParam(static_cast<LPARAM>(0x7Fu << 16)), "");
}

TEST(KeyTables, HidUsagesMapToUsLayoutVirtualKeys)
{
    // HID numbers run from A at 4 to Z at 29, then the digits from 1 at 30 with 0 last at 39, so
    // digits cannot be computed as an offset from '0'. Numbers without a key, including ones past
    // the table such as 300, give 0.
    EXPECT_EQ(VirtualKeyFromScancode(4), 'A');
    EXPECT_EQ(VirtualKeyFromScancode(29), 'Z');
    EXPECT_EQ(VirtualKeyFromScancode(30), '1');
    EXPECT_EQ(VirtualKeyFromScancode(39), '0');
    EXPECT_EQ(VirtualKeyFromScancode(53), VK_OEM_3);
    EXPECT_EQ(VirtualKeyFromScancode(100), VK_OEM_102);
    EXPECT_EQ(VirtualKeyFromScancode(98), VK_NUMPAD0);
    EXPECT_EQ(VirtualKeyFromScancode(0), 0u);
    EXPECT_EQ(VirtualKeyFromScancode(300), 0u);
}

TEST(WindowEnvironment, ForcedHeadlessWins)
{
    SetHeadlessForced(true);
    EXPECT_TRUE(IsHeadlessEnvironment());
    // The flag is global and would otherwise make later tests headless.
    SetHeadlessForced(false);
}

} // namespace

namespace
{

// Sets an environment variable for one scope and restores it.
class CEnvOverride
{
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the string
    // literals used below do.
    CEnvOverride(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_Had = true;
            // Copied before setenv runs, because that call may invalidate the pointer returned by
            // getenv.
            m_Old = old;
        }
        setenv(name, value, 1);
    }
    ~CEnvOverride()
    {
        // The flag tells a variable that was set but empty from one that did not exist, which must
        // be removed again.
        if (m_Had)
            setenv(m_Name, m_Old.c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    bool m_Had = false;
    std::string m_Old;
};

// SDL's dummy video driver needs no display, so the SDL path runs in CI too.
TEST(SdlWindow, DummyDriverWindowKeepsSizeClipAndScreenSaver)
{
    // These must be in place before the window is created. They are locals, so they are undone
    // when the test ends, after the window has been deleted.
    CEnvOverride driver("SDL_VIDEODRIVER", "dummy");
    CEnvOverride display("DISPLAY", ":quor-test");
    CEnvOverride headless("QUOR_HEADLESS", "0");
    SetHeadlessForced(false);
    ASSERT_FALSE(IsHeadlessEnvironment());
    // This test does not use the fixture and has to reset the shared queue and record itself.
    ClearWindowMessages();
    g_Received.clear();
    SWindowCreateParams params;
    params.m_Title = u"Quor4 \u00e4";
    params.m_ClientWidth = 640;
    params.m_ClientHeight = 480;
    params.m_Procedure = &RecordingProcedure;
    CPlatformWindow* window = CPlatformWindow::Create(params);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsHeadless());
    ASSERT_FALSE(g_Received.empty());
    EXPECT_EQ(g_Received.front().m_Message, WM_CREATE);
    int32 width = 0;
    int32 height = 0;
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    window->Show(SW_SHOWNORMAL);
    window->SetWindowSize(800, 600);
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    window->ClipCursor(true);
    EXPECT_TRUE(window->IsCursorClipped());
    SetScreenSaverEnabled(false);
    EXPECT_FALSE(IsScreenSaverEnabled());
    // Also leaves the global screen saver setting enabled for whatever runs next.
    SetScreenSaverEnabled(true);
    EXPECT_TRUE(IsScreenSaverEnabled());
    // Whatever SDL reports while pumping, the queue drains.
    SWindowMessage message;
    // The limit ends the loop even if pumping kept producing messages; the peek after it then
    // fails the test.
    for (int i = 0; i < 1000 && PeekWindowMessage(message, true); ++i) {
    }
    EXPECT_FALSE(PeekWindowMessage(message, false));
    delete window;
    ClearWindowMessages();
}

// The display's modes and fullscreen at one of them, through SDL.
TEST(SdlWindow, DummyDriverListsModesAndGoesFullscreen)
{
    CEnvOverride driver("SDL_VIDEODRIVER", "dummy");
    CEnvOverride display("DISPLAY", ":quor-test");
    CEnvOverride headless("QUOR_HEADLESS", "0");
    SetHeadlessForced(false);
    std::vector<SDisplayModeInfo> modes;
    ASSERT_TRUE(GetDisplayModes(modes));
    // The fullscreen call below reads modes[0], so an empty list has to stop the test here.
    ASSERT_FALSE(modes.empty());
    SWindowCreateParams params;
    params.m_ClientWidth = 320;
    params.m_ClientHeight = 240;
    CPlatformWindow* window = CPlatformWindow::Create(params);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->SetFullscreen(true, modes[0].m_Width, modes[0].m_Height, modes[0].m_RefreshRate));
    EXPECT_TRUE(window->IsFullscreen());
    // Size and refresh rate are given as zero here, since returning to a window selects no mode.
    ASSERT_TRUE(window->SetFullscreen(false, 0, 0, 0));
    EXPECT_FALSE(window->IsFullscreen());
    delete window;
    ClearWindowMessages();
}

} // namespace

TEST(WindowDisplayTest, WithoutADisplayItsSizeIsUnknownAndTheOutputsStay)
{
    // Restores the flag as it was found instead of assuming that it was off.
    const bool forced = Platform::IsHeadlessForced();
    Platform::SetHeadlessForced(true);
    // Arbitrary nonzero values that show whether the failing call touches its outputs.
    int32 width = 7;
    int32 height = 9;
    EXPECT_FALSE(Platform::GetPrimaryDisplaySize(width, height));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);
    Platform::SetHeadlessForced(forced);
}

TEST_F(WindowTest, HeadlessFullscreenKeepsTheStateAndTheWindowedSize)
{
    std::vector<SDisplayModeInfo> modes;
    EXPECT_FALSE(GetDisplayModes(modes));
    // Works although no modes can be listed: without a display the window just takes over the
    // requested size.
    ASSERT_TRUE(m_Window->SetFullscreen(true, 1024, 768, 60));
    EXPECT_TRUE(m_Window->IsFullscreen());
    int32 width = 0;
    int32 height = 0;
    m_Window->GetClientSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    ASSERT_TRUE(m_Window->SetFullscreen(false, 0, 0, 0));
    EXPECT_FALSE(m_Window->IsFullscreen());
    // The windowed size was remembered on entering fullscreen, so the zeros passed on leaving do
    // not become the client size.
    m_Window->GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(WindowTest, HandleTurnsIntoTheWindowAndDiesWithIt)
{
    HWND handle = GetWindowHandle(*m_Window);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(GetWindowFromHandle(handle), m_Window);
    // Asking again gives the same handle and does not register the window twice.
    EXPECT_EQ(GetWindowHandle(*m_Window), handle);

    SWindowCreateParams params;
    params.m_ClientWidth = 64;
    params.m_ClientHeight = 64;
    CPlatformWindow* second = CPlatformWindow::Create(params);
    ASSERT_NE(second, nullptr);
    HWND secondHandle = GetWindowHandle(*second);
    EXPECT_NE(secondHandle, handle);
    EXPECT_EQ(GetWindowFromHandle(secondHandle), second);
    delete second;
    // Deleting a window ends its own handle and leaves the first one valid. Looking up a dead,
    // zero or unknown handle gives null, so a caller holding an old handle can detect that its
    // window is gone.
    EXPECT_EQ(GetWindowFromHandle(secondHandle), nullptr);
    EXPECT_EQ(GetWindowFromHandle(handle), m_Window);
    EXPECT_EQ(GetWindowFromHandle(0), nullptr);
    EXPECT_EQ(GetWindowFromHandle(0xFFFFFFF0u), nullptr);
}
