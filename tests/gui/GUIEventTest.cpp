/*
 * Checks the event object and the message list of an event handler. An event made from a key owns
 * a copy of it, while a mouse event has none. A handler looks up each message's name among the
 * events registered with the GUI core, so the second test needs a core and registers its event
 * before it adds messages.
 */
#include "gui/core/GUICore.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GUIEvent.h"
#include "gui/managers/GUIEventHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Puts each message into one string, such as THIRD(x), so that order, names and parameters are
// compared at once.
std::vector<std::string> Names(const CGUIEventHandler& handler)
{
    std::vector<std::string> names;
    for (const CGUIListenerMessage& message : handler.GetMessages())
        names.push_back(message.m_EventName + "(" + message.m_Parameters + ")");
    return names;
}

TEST(GUIEventTest, AKeyEventHoldsItsOwnCopyOfTheKey)
{
    CKeyDef* key = new CKeyDef(std::vector<uint32>{'A', 16});
    key->SetChar(u'A');
    const CGUIEvent event(*key);
    // Deleted before the event is read, so the checks below hold only if the event has its own
    // copy.
    delete key;
    ASSERT_NE(event.GetKey(), nullptr);
    EXPECT_EQ(event.GetType(), 19);
    EXPECT_EQ(event.GetX(), 0);
    // Stored in ascending virtual-key order: A, then Shift in its sided form.
    EXPECT_EQ(event.GetKey()->GetVirtualKey(0), static_cast<uint32>('A'));
    // The general Shift code 16 is stored as 160, the left Shift key, and so sorts after A, which
    // is 65.
    EXPECT_EQ(event.GetKey()->GetVirtualKey(1), 160u);
    EXPECT_EQ(event.GetKey()->GetChar(), u'A');
    const CGUIEvent mouse(4, 10, 20);
    EXPECT_EQ(mouse.GetKey(), nullptr);
    EXPECT_EQ(mouse.GetY(), 20);
}

TEST(GUIEventTest, HandlerMessagesAreAddedChangedAndRemovedByIndex)
{
    ASSERT_TRUE(CreateGUICore());
    CGUICore::GetInstance()->RegisterEvent("SETVISIBLE", 0x100030, true);
    CGUIEventHandler handler("OnLeftClick");
    handler.AddMessage("SETVISIBLE", "PANEL; true");
    handler.AddMessage("UNKNOWN", "");
    handler.AddMessage("THIRD", "x");
    EXPECT_EQ(handler.GetMessages()[0].m_EventID, 0x100030);
    EXPECT_TRUE(handler.GetMessages()[0].m_Immediate);
    // An event name the core does not know is still added, with -1 as its id.
    EXPECT_EQ(handler.GetMessages()[1].m_EventID, -1);
    EXPECT_EQ(handler.GetMessageParameters(0), "PANEL; true");
    // Three messages have the indexes 0 to 2, so -1 and 3 lie just outside and give empty text.
    EXPECT_EQ(handler.GetMessageParameters(-1), "");
    EXPECT_EQ(handler.GetMessageParameters(3), "");
    handler.SetMessageParameters(0, "OTHER;false;");
    // The text is split again at each semicolon; the one at the end adds an empty last entry.
    EXPECT_EQ(handler.GetMessages()[0].m_ParameterList, (std::vector<std::string>{"OTHER", "false", ""}));
    handler.SetMessageParameters(7, "ignored");
    // THIRD moves from index 2 to 1. The two removals after it are out of range and change
    // nothing.
    handler.RemoveMessage(1);
    handler.RemoveMessage(5);
    handler.RemoveMessage(-1);
    EXPECT_EQ(Names(handler), (std::vector<std::string>{"SETVISIBLE(OTHER;false;)", "THIRD(x)"}));

    CGUIEventHandler dropDown("OnOther");
    dropDown.AddMessage("OWN", "");
    dropDown.AppendFrom(handler);
    // Appending also takes over the event name of the source, so OnOther is gone, while the
    // handler's own message stays in front.
    EXPECT_EQ(dropDown.GetEventName(), "OnLeftClick");
    EXPECT_EQ(Names(dropDown), (std::vector<std::string>{"OWN()", "SETVISIBLE(OTHER;false;)", "THIRD(x)"}));
    // Appending a handler to itself must stop at the messages it had at the start: 3 become 6.
    dropDown.AppendFrom(dropDown);
    EXPECT_EQ(dropDown.GetMessages().size(), 6u);
    DeleteGUICore();
}
} // namespace
