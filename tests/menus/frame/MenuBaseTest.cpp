// The binding convention's dispatcher on a Base of three handlers: the
// parameters converted as atol does, missing ones as 0 or the empty text,
// and ids past the last handler or of another block calling nothing.

#include "menus/frame/MenuBase.h"

#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Both the Base below and the ids sent by the tests derive from this number, so the two stay in
// step if it changes.
constexpr int32 kTestMenu = 0x7E;

// The family's bounds are inclusive and become name suffixes: 1 to 3 gives FRAME_TEST_ROW1 to
// FRAME_TEST_ROW3, held at indexes 0 to 2.
#define QUOR_FRAME_TEST_ELEMENTS(NAMED, FAMILY)                                                               \
    NAMED(m_Root, CGUIWndLabel, "FRAME_TEST_ROOT")                                                           \
    FAMILY(m_Rows, CGUIWndButton, "FRAME_TEST_ROW", 1, 3)
#define QUOR_FRAME_TEST_EVENTS(E)                                                                             \
    E(1, "FRAME_TEST_PAIR", II, OnPair)                                                                      \
    E(2, "FRAME_TEST_ONE", I, OnOne)                                                                         \
    E(3, "FRAME_TEST_TEXT", IT, OnText)

// Declaration and body expand the same two lists, so both lines must be given identical ones.
QUOR_OM_BASE(FrameTestBase, kTestMenu, QUOR_FRAME_TEST_ELEMENTS, QUOR_FRAME_TEST_EVENTS)
QUOR_OM_BASE_BODY(FrameTestBase, QUOR_FRAME_TEST_ELEMENTS, QUOR_FRAME_TEST_EVENTS)

class CFrameTestListener : public FrameTestBase
{
public:
    // The handlers write down what they received as text, which lets a single comparison check
    // both the choice of handler and its converted arguments.
    int32 OnPair(int32 a, int32 b, const CGUIEventContext&) override { return Note("pair " + N(a) + " " + N(b)); }
    int32 OnOne(int32 a, const CGUIEventContext&) override { return Note("one " + N(a)); }
    int32 OnText(int32 a, const CZQString& text, const CGUIEventContext&) override
    {
        return Note("text " + N(a) + " '" + text.GetString() + "'");
    }
    std::vector<std::string> m_Calls;

private:
    static std::string N(int32 value) { return std::to_string(value); }
    // The 1 travels back through the dispatcher to Send, which tells a handled event from the -1
    // of an unhandled one.
    int32 Note(const std::string& call)
    {
        m_Calls.push_back(call);
        return 1;
    }
};

// Goes through OnListenerMessage instead of calling a handler directly, so id lookup and parameter
// conversion are both exercised.
int32 Send(CFrameTestListener& listener, int32 id, const char* parameters)
{
    CGUIListenerMessage message("FRAME_TEST", parameters);
    message.m_EventID = id;
    return listener.OnListenerMessage(message, CGUIEventContext());
}

} // namespace

TEST(MenuBase, TheDispatcherConvertsEachHandlersParametersAsAtolDoes)
{
    CFrameTestListener listener;
    const int32 block = MenuNumbers::MenuID(kTestMenu);
    struct SCase {
        int32 number;
        const char* parameters;
        const char* call;
    };
    // Blanks are skipped, a sign is taken and reading stops at the first other character: "
    // -12abc" gives -12 and "abc" gives 0. Numbers beyond 32 bits stop at the nearest limit, so
    // 99999999999 becomes 2147483647. A surplus parameter, like the 8 in the fourth row, is
    // ignored.
    const std::vector<SCase> cases = {
        {1, "", "pair 0 0"},
        {1, "  -12abc;+5", "pair -12 5"},
        {1, "abc;99999999999", "pair 0 2147483647"},
        {1, "-99999999999;7;8", "pair -2147483648 7"},
        {2, "", "one 0"},
        {2, "+5", "one 5"},
        {3, "4;name", "text 4 'name'"},
        {3, "4", "text 4 ''"},
        {3, "", "text 0 ''"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.parameters);
        // The listener is shared by all rows, so earlier calls must go before the exact comparison
        // below.
        listener.m_Calls.clear();
        EXPECT_EQ(Send(listener, block + c.number, c.parameters), 1);
        EXPECT_EQ(listener.m_Calls, std::vector<std::string>{c.call});
    }
}

TEST(MenuBase, IdsOutsideTheHandlersCallNothing)
{
    CFrameTestListener listener;
    const int32 block = MenuNumbers::MenuID(kTestMenu);
    EXPECT_EQ(FrameTestBase::kEventCount, 3);
    // The handlers own block + 1 to block + 3. Tried are the block itself, the id just past the
    // last handler, number 1 of the block before, which a check of the number alone would accept,
    // and a negative id.
    for (const int32 id : {block, block + 4, MenuNumbers::MenuID(kTestMenu - 1) + 1, -1})
        EXPECT_EQ(Send(listener, id, "1;2"), -1) << id;
    EXPECT_TRUE(listener.m_Calls.empty());
    EXPECT_EQ(listener.GetID(), block);
    EXPECT_EQ(listener.m_Rows.GetCount(), 3u);
    EXPECT_STREQ(listener.m_Rows.GetElementName(2).GetString(), "FRAME_TEST_ROW3");
}
