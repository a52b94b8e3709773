// ctest gives each test a process of its own, but a run of the whole binary
// (shuffled, or a filter over several suites) shares the GUI core and the
// widget stand-ins: what one test left of them goes after it, so the next
// one starts as in a fresh process.

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/FontContainer.h"

#include <gtest/gtest.h>

namespace
{
class CGUIStateReset : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (CGUICore::GetInstance() != nullptr)
            DeleteGUICore();
        // A core's end destroys the stand-ins; a fresh process hands them out.
        ReviveGUIDummies();
        SetFontsAllowed(false);
    }
};

// Appended before main runs the tests; the listener list owns it.
const bool s_Registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CGUIStateReset);
    return true;
}();
} // namespace
