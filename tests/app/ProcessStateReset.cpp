// The program has one GUI core, one console and one renderer per process;
// ctest gives each test a process of its own, but a run of the whole program
// (a shuffled one, a --gtest_filter of several suites) shares them. What a
// test left of them goes after it, so the next test starts as in a fresh
// process: no core, no console hold, and no fonts made before a renderer is
// installed again.

#include "app/Dispatcher.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/FontContainer.h"

#include <gtest/gtest.h>

namespace
{
class CProcessStateReset : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (CGUICore::GetInstance() != nullptr)
            DeleteGUICore();
        // A fresh process hands out widget stand-ins until a core goes.
        ReviveGUIDummies();
        ClearConsoleHold();
        SetFontsAllowed(false);
    }
};

// Appended before main runs the tests; the listener list owns it.
const bool s_Registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CProcessStateReset);
    return true;
}();
} // namespace
