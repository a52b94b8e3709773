// The main menu's name table and its dispatcher: the bound names and arrays,
// every event reaching its handler with its parameters, the integer rule, ids
// outside the menu, and a destroyed listener no longer reached.

#include "menus/mainmenu/MainMenuBase.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// One row of the name table: the element's type as spelled in the list, and the window name it
// binds to.
struct SBoundName
{
    std::string m_Class;
    std::string m_Name;
};

// Expands the element list into one push_back per row, so the vector follows the list without
// upkeep by hand. The member and page columns are dropped, and #type turns the type token into
// text.
std::vector<SBoundName> NamedElements()
{
    std::vector<SBoundName> names;
#define QUOR_TEST_NAMED(member, type, name, page) names.push_back({#type, name});
    QUOR_MAIN_MENU_NAMED_ELEMENTS(QUOR_TEST_NAMED)
#undef QUOR_TEST_NAMED
    return names;
}

// Records which handler ran with which parameters.
class CRecordingMainMenu : public MainMenuBase
{
public:
    // Two overloads let the same note macros serve both kinds of argument. An integer prints bare
    // and a string in single quotes, so 0 and '' stay distinct in a recorded call.
    static std::string Text(int32 value) { return std::to_string(value); }
    static std::string Text(const CZQString& value) { return std::string("'") + value.GetString() + "'"; }

#define QUOR_TEST_ARGS_NONE
#define QUOR_TEST_ARGS_I int32 a,
#define QUOR_TEST_ARGS_T const CZQString &a,
#define QUOR_TEST_ARGS_II int32 a, int32 b,
#define QUOR_TEST_ARGS_TT const CZQString &a, const CZQString &b,
#define QUOR_TEST_ARGS_TI const CZQString &a, int32 b,
#define QUOR_TEST_ARGS_ITT int32 a, const CZQString &b, const CZQString &c,
#define QUOR_TEST_ARGS_TTT const CZQString &a, const CZQString &b, const CZQString &c,
// The notes use the same names a, b and c as the argument lists, so both sets must change
// together. NONE needs an empty literal, since the handler joins the note with + and would not
// compile with nothing there.
#define QUOR_TEST_NOTE_NONE ""
#define QUOR_TEST_NOTE_I Text(a)
#define QUOR_TEST_NOTE_T Text(a)
#define QUOR_TEST_NOTE_II Text(a) + " " + Text(b)
#define QUOR_TEST_NOTE_TT Text(a) + " " + Text(b)
#define QUOR_TEST_NOTE_TI Text(a) + " " + Text(b)
#define QUOR_TEST_NOTE_ITT Text(a) + " " + Text(b) + " " + Text(c)
#define QUOR_TEST_NOTE_TTT Text(a) + " " + Text(b) + " " + Text(c)
// Generates one override for each event: it logs the handler's name with its arguments, keeps the
// context's x and returns number + 1000. That result shows that the dispatcher passes on what the
// handler returned, and override stops the build if a signature no longer matches the base class.
#define QUOR_TEST_HANDLER(number, name, kinds, handler, owner)                 \
    int32 handler(QUOR_TEST_ARGS_##kinds const CGUIEventContext& context) override \
    {                                                                          \
        m_Calls.push_back(std::string(#handler) + "(" + (QUOR_TEST_NOTE_##kinds) + ")"); \
        m_LastContextX = context.m_X;                                          \
        return number + 1000;                                                  \
    }
    QUOR_MAIN_MENU_EVENTS(QUOR_TEST_HANDLER)
#undef QUOR_TEST_HANDLER

    std::vector<std::string> m_Calls;
    int32 m_LastContextX = 0;
};

class MainMenuBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The screen object outlives a single test, so a mode set here would carry over to the
        // next one; TearDown therefore sets 1 again once the core is gone.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        // A fatal failure here ends SetUp and skips the test body, so no test runs on a null core.
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    m_Core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
    }
    void TearDown() override
    {
        // The test without a core, at the end, asserts that GetInstance() gives null, so each
        // fixture has to remove the core it made.
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    CGUICore* m_Core = nullptr;
};
} // namespace

// All names go into one set, so a name used twice fails at the insert, be it by two elements, two
// arrays or one of each. 198 single names and 1188 array names give 1386 entries; a binding added
// to or removed from the list changes these counts.
TEST_F(MainMenuBaseTest, TheNameTableHoldsEveryBindingOnce)
{
    const std::vector<SBoundName> named = NamedElements();
    EXPECT_EQ(named.size(), 198u);
    std::set<std::string> all;
    for (const SBoundName& name : named)
        EXPECT_TRUE(all.insert(name.m_Name).second) << name.m_Name;
    CRecordingMainMenu menu;
    size_t arrays = 0;
    size_t arrayNames = 0;
    // Generic because the arrays differ in their window type. It captures the set by reference, so
    // array names are also checked against the single elements collected above.
    const auto count = [&](const auto& array, const char* first) {
        ++arrays;
        arrayNames += array.GetCount();
        // Index 0 is the first listed name.
        EXPECT_EQ(array.GetName(0), first);
        for (size_t i = 0; i < array.GetCount(); ++i)
            EXPECT_TRUE(all.insert(array.GetName(i)).second) << array.GetName(i);
    };
// The list has two forms of array row. A numbered row gives a stem and its first number, so the
// name expected at index 0 is the stem followed by that number; a row with listed names gives its
// first name directly.
#define QUOR_TEST_ARRAY(member, type, stem, first, last, page) \
    count(menu.member, (std::string(stem) + std::to_string(first)).c_str());
#define QUOR_TEST_ARRAY_NAMES(member, type, page, firstName, ...) count(menu.member, firstName);
    QUOR_MAIN_MENU_ELEMENT_ARRAYS(QUOR_TEST_ARRAY, QUOR_TEST_ARRAY_NAMES)
#undef QUOR_TEST_ARRAY
#undef QUOR_TEST_ARRAY_NAMES
    EXPECT_EQ(arrays, 139u);
    EXPECT_EQ(arrayNames, 1188u);
    EXPECT_EQ(all.size(), 198u + 1188u);
    // The one array with a gap.
    const GUIPointerArray<CGUIWndButton>& ships = menu.m_MainMenuOptionsInterfaceStartshipButtons;
    // Three names, but index 2 is already BUTTON4 and BUTTON3 is bound nowhere, so the number
    // cannot be had by adding one to the index.
    ASSERT_EQ(ships.GetCount(), 3u);
    EXPECT_EQ(ships.GetName(2), "MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON4");
    EXPECT_EQ(all.count("MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON3"), 0u);
    EXPECT_EQ(menu.m_OptionControlsKeybuttons.GetName(0), "OPTION_CONTROLS_KEYBUTTON1");
    EXPECT_EQ(menu.m_OptionControlsKeybuttons.GetName(100), "");
}

// A binding looks its window up at each Get(): the same member first gives the dummy and later the
// button created in between. A name without a window, or with one of another class, gives the
// dummy and not null.
TEST_F(MainMenuBaseTest, BindingsFindTheirWindowOnlyWhenItIsOfTheirClass)
{
    CRecordingMainMenu menu;
    CGUIWndButton* dummyButton = menu.m_MainMenuBackButton.Get();
    ASSERT_NE(dummyButton, nullptr);
    EXPECT_TRUE(dummyButton->HasFlag(CGUIWndCreateParams::kFlagDummy)) << "no window yet";
    CGUIWnd* desktop = m_Core->GetDesktop();
    auto* back = new CGUIWndButton(CGUIWndCreateParams("MAIN_MENU_BACK_BUTTON"), CGUIWndButton::Params{}, desktop);
    // A label under a button's name is not the button.
    auto* wrong = new CGUIWndLabel(CGUIWndCreateParams("MAIN_MENU_EXIT_BUTTON"), CGUIWndLabel::Params{}, desktop);
    EXPECT_EQ(menu.m_MainMenuBackButton.Get(), back);
    EXPECT_EQ(menu.m_MainMenuExitButton.Get(), dummyButton);
    // Arrays: index 0, an index past the end (the dummy), and a name resolved anew.
    auto* key = new CGUIWndButton(CGUIWndCreateParams("OPTION_CONTROLS_KEYBUTTON1"), CGUIWndButton::Params{}, desktop);
    EXPECT_EQ(menu.m_OptionControlsKeybuttons[0], key);
    EXPECT_EQ(menu.m_OptionControlsKeybuttons[100], dummyButton);
    // A deleted window must also leave the name lookup, or the next access would return a dangling
    // pointer.
    delete key;
    EXPECT_EQ(menu.m_OptionControlsKeybuttons[0], dummyButton);
    delete wrong;
    delete back;
}

TEST_F(MainMenuBaseTest, EveryEventReachesItsHandlerWithItsParameters)
{
    CRecordingMainMenu menu;
    const CGUIEventContext context(7, 8, nullptr, nullptr);
    int32 handlers = 0;
// The log is cleared for each event, so a size of 1 means that one handler ran, and no second one.
// "12;x;y" fits every kind, as 12 serves as number or text and x read as an integer gives 0. rfind
// from position 0 can match only at the start; with the bracket included, a longer handler name
// with the same beginning does not pass. The current message is compared by address, so the menu
// has to refer to this very object.
#define QUOR_TEST_CALL(number, name, kinds, handler, owner)                              \
    {                                                                                    \
        menu.m_Calls.clear();                                                            \
        const CGUIListenerMessage message(name, "12;x;y");                               \
        EXPECT_EQ(menu.OnListenerMessage(message, context), number + 1000) << name;      \
        ASSERT_EQ(menu.m_Calls.size(), 1u) << name;                                      \
        EXPECT_EQ(menu.m_Calls[0].rfind(#handler "(", 0), 0u) << menu.m_Calls[0];         \
        EXPECT_EQ(menu.m_LastContextX, 7);                                               \
        EXPECT_EQ(menu.GetCurrentMessage(), &message);                                   \
        ++handlers;                                                                      \
    }
    QUOR_MAIN_MENU_EVENTS(QUOR_TEST_CALL)
#undef QUOR_TEST_CALL
    EXPECT_EQ(handlers, 137);
    // The parameter kinds: the first fields in the listed order.
    const struct
    {
        const char* m_Event;
        const char* m_Parameters;
        const char* m_Call;
    } cases[] = {
        {"NEXT", "MAIN_MENU_CARD_OPTIONS;extra", "OnNext('MAIN_MENU_CARD_OPTIONS')"},
        {"SELECT_CSP", "3", "OnSelectCsp(3 0)"},
        {"SELECT_CSP", "a1;5", "OnSelectCsp(0 5)"},
        {"DELETE_FILE_LOCAL", "2;one", "OnDeleteFileLocal(2 'one' '')"},
        {"SET_GRAPHICS_OPTION", "SHADOW; 2", "OnSetGraphicsOption('SHADOW' 2)"},
        {"UPLOAD_FILE", "a;b;c;d", "OnUploadFile('a' 'b' 'c')"},
        {"BACK", "ignored", "OnBack()"},
    };
    // Fields are split at the semicolon, surplus ones are ignored and missing ones read as 0 or an
    // empty text. SELECT_CSP with "3" gives (3 0), and with "a1;5" it gives (0 5), because a1 does
    // not begin with a digit.
    for (const auto& c : cases) {
        menu.m_Calls.clear();
        menu.OnListenerMessage(CGUIListenerMessage(c.m_Event, c.m_Parameters), context);
        ASSERT_EQ(menu.m_Calls.size(), 1u) << c.m_Event;
        EXPECT_EQ(menu.m_Calls[0], c.m_Call);
    }
}

TEST_F(MainMenuBaseTest, IdsOutsideTheMenuAndTheGapsAnswerMinusOne)
{
    CRecordingMainMenu menu;
    const CGUIEventContext context;
    for (const int32 id : {0x700000, 0x70000B, 0x70000C, 0x70008C, 0x800001, -1}) {
        // The id is set by hand, since no registered event name leads to these ids. A handler
        // reached by mistake would answer number + 1000 and leave an entry in the log.
        CGUIListenerMessage message("", "");
        message.m_EventID = id;
        menu.m_Calls.clear();
        EXPECT_EQ(menu.OnListenerMessage(message, context), -1) << std::hex << id;
        EXPECT_TRUE(menu.m_Calls.empty());
        EXPECT_EQ(menu.GetCurrentMessage(), &message) << "the current message is stored first";
    }
}

// Leading white space is skipped, one sign is accepted, and digits count up to the first other
// character. "--3" gives 0 because the second sign comes where a digit is needed; 99999999999
// stops at 2147483647 and does not wrap round.
TEST_F(MainMenuBaseTest, IntegerParametersFollowTheDecimalRuleClampedTo32Bits)
{
    const struct
    {
        const char* m_Text;
        int32 m_Value;
    } cases[] = {
        {"42", 42},           {"  -7", -7},         {"+5x", 5},          {"x5", 0},
        {"", 0},              {"-", 0},             {"--3", 0},          {"12 34", 12},
        {"2147483647", 2147483647}, {"99999999999", 2147483647}, {"-2147483648", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN}, {"\t9", 9},
    };
    for (const auto& c : cases) {
        CGUIListenerMessage message("SELECT_COLOR", "");
        // Set directly, so the text reaches IntParameter without being split by the message's
        // constructor.
        message.m_ParameterList = {c.m_Text};
        EXPECT_EQ(MainMenuBase::IntParameter(message, 0), c.m_Value) << '"' << c.m_Text << '"';
    }
    // A missing field is empty, so 0.
    EXPECT_EQ(MainMenuBase::IntParameter(CGUIListenerMessage("SELECT_COLOR", "4"), 1), 0);
}

TEST_F(MainMenuBaseTest, TheMenuIsRegisteredUnderSevenUntilItIsDestroyed)
{
    auto* menu = new CRecordingMainMenu();
    EXPECT_EQ(m_Core->GetTableListener(7), menu);
    // Goes through the core and its listener table, unlike the tests that call OnListenerMessage
    // themselves.
    m_Core->PostListenerMessage(CGUIListenerMessage("BACK", ""), CGUIEventContext());
    m_Core->ProcessGUIListenerMessages();
    EXPECT_EQ(menu->m_Calls, std::vector<std::string>{"OnBack()"});
    delete menu;
    EXPECT_EQ(m_Core->GetTableListener(7), nullptr);
    // Slot 7 is empty now, so this message must be dropped without touching the deleted menu.
    m_Core->PostListenerMessage(CGUIListenerMessage("BACK", ""), CGUIEventContext());
    m_Core->ProcessGUIListenerMessages();
}

// A plain TEST keeps the fixture's core away. Without a core there is no table to register in, yet
// the names and arrays must still be bound.
TEST(MainMenuBaseWithoutCore, BindsWithoutRegistering)
{
    ASSERT_EQ(CGUICore::GetInstance(), nullptr);
    CRecordingMainMenu menu;
    EXPECT_STREQ(menu.m_MainMenuCardLayout.GetName().GetString(), "MAIN_MENU_CARD_LAYOUT");
    EXPECT_EQ(menu.m_CampaignJourneys.GetCount(), 7u);
}
