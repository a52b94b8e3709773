/*
 * Checks how a listener picks its handler from a message's event id. An id is the menu number
 * shifted left by 20 bits plus a handler number counted from 1, so each menu owns a block of
 * 0x100000 ids. A small listener built like a generated menu base logs its calls, and the tests
 * send it ids inside and outside its block.
 */
#include "gui/core/GUIListener.h"

#include "gui/core/GUIListenerMessage.h"
#include "gui/core/MenuNumbers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// The shape of a generated menu base: three handlers, the first with two
// number parameters.
class CCultureMenuLike : public CGUIListener
{
public:
    CCultureMenuLike() : CGUIListener(MenuNumbers::MenuID(MenuNumbers::kCultureMenu)) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/) override
    {
        // The 3 is the number of handlers and has to match the cases below it. An id outside 1 to
        // 3 of this menu's block ends in the default branch and answers -1.
        switch (DispatchHandlerNumber(message, 3)) {
        case 1:
            m_Calls.push_back("first " + std::to_string(ParameterToInt(message.GetParameter(0))) + " " +
                              std::to_string(ParameterToInt(message.GetParameter(1))));
            return 1;
        case 2:
            m_Calls.push_back("second");
            return 1;
        case 3:
            m_Calls.push_back("third");
            return 1;
        default:
            return -1;
        }
    }
    std::vector<std::string> m_Calls;
};

// The name is not a registered one, so the id is written in directly. The parameter text is split
// by ParseParameters before a handler can read single values.
CGUIListenerMessage Message(int32 id, const char* parameters)
{
    CGUIListenerMessage message("NOT_REGISTERED", parameters);
    message.m_EventID = id;
    message.ParseParameters();
    return message;
}

TEST(GUIListenerDispatchTest, MenuIdsAreTheNumberShiftedAndTheTableHoldsEachNumberOnce)
{
    // 43 is 0x2b, and shifted by 20 bits it becomes 0x2b00000.
    EXPECT_EQ(MenuNumbers::MenuID(MenuNumbers::kCultureMenu), 0x2b00000);
    const std::set<int32> numbers(std::begin(MenuNumbers::kAll), std::end(MenuNumbers::kAll));
    // The set drops duplicates, so the same size for set and array proves that no number occurs
    // twice.
    EXPECT_EQ(numbers.size(), 52u);
    EXPECT_EQ(std::size(MenuNumbers::kAll), 52u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 68);
    for (const int32 unused : {2, 6, 16, 22, 34, 38, 44, 51, 52, 54, 57, 63, 67})
        EXPECT_EQ(numbers.count(unused), 0u) << unused;
    CCultureMenuLike listener;
    EXPECT_EQ(listener.GetMenuNumber(), 43);
}

TEST(GUIListenerDispatchTest, HandlersFollowTheEventIdAndOthersAnswerMinusOne)
{
    CCultureMenuLike listener;
    const int32 base = 0x2b00000;
    EXPECT_EQ(listener.GetCurrentMessage(), nullptr);
    struct SCase
    {
        int32 m_ID;
        const char* m_Parameters;
        int32 m_Result;
        const char* m_Call;
    };
    // Parameters are split at semicolons. In "7x;" reading stops at the x and gives 7, and the
    // empty second one gives 0.
    const SCase cases[] = {
        {base + 1, "5;-12", 1, "first 5 -12"},
        {base + 1, "7x;", 1, "first 7 0"},
        {base + 2, "", 1, "second"},
        {base + 3, "", 1, "third"},
        {base + 4, "", -1, nullptr},     // in the block, above the last handler
        {base, "", -1, nullptr},         // the menu id itself is no handler
        {base + 0x100001, "", -1, nullptr}, // the next menu's block
        {-1, "", -1, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_ID);
        listener.m_Calls.clear();
        const CGUIListenerMessage message = Message(c.m_ID, c.m_Parameters);
        EXPECT_EQ(listener.OnListenerMessage(message, CGUIEventContext()), c.m_Result);
        // A null m_Call means that no handler may run.
        EXPECT_EQ(listener.m_Calls, c.m_Call ? std::vector<std::string>{c.m_Call} : std::vector<std::string>{});
        // The message stays the current one after the dispatch.
        EXPECT_EQ(listener.GetCurrentMessage(), &message);
    }
}
} // namespace
