/*
 * Tests the contract between CDebugRenderInterface and a render side derived from it. The base
 * draws nothing and creates no texts, but it keeps the list of text ids that a derived class
 * reports through RememberDebugText. Removal runs in the derived class first, which needs that
 * list, and then in the base, which empties it.
 */
#include "engine/services/DebugRenderInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A render side that hands out ids as the layer does, and records removals.
class CRecordingRenderSide : public CDebugRenderInterface {
public:
    int32 CreateDebugText(const CZQStringW&, const RECT&, DWORD) override
    {
        // The id is used up even when creation fails, so a later success skips a number.
        int32 id = m_NextId++;
        if (m_Fail)
            id = -1;
        // Reported on failure too; the base is expected to ignore -1, so a render side needs no
        // check of its own.
        RememberDebugText(id);
        return id;
    }
    void RemoveAllDebugTexts() override
    {
        // Ids must be read before the base call below, which clears the list.
        for (int32 id : GetDebugTextIds())
            m_Removed.push_back(id);
        CDebugRenderInterface::RemoveAllDebugTexts();
    }
    int32 m_NextId = 3;
    bool m_Fail = false;
    std::vector<int32> m_Removed;
};

TEST(DebugRenderInterface, BaseRectanglesAndNoTexts)
{
    CDebugRenderInterface base;
    EXPECT_EQ(base.GetDebugTextRect().left, 0);
    EXPECT_EQ(base.GetDebugTextRect().top, 0);
    EXPECT_EQ(base.GetDebugTextRect().right, 800);
    EXPECT_EQ(base.GetDebugTextRect().bottom, 40);
    EXPECT_EQ(base.GetScreenRect().right, 1280);
    EXPECT_EQ(base.GetScreenRect().bottom, 1024);
    EXPECT_EQ(base.CreateDebugText(CZQStringW(u"fps"), RECT {0, 0, 10, 10}, 0xFFFFFFFFu), -1);
    EXPECT_TRUE(base.GetDebugTextIds().empty());
    // These calls have no result to check; they show that the base accepts them without a render
    // side, even with the id -1.
    POINT a {0, 0}, b {5, 5};
    DWORD colour = 0xFF00FF00u;
    base.DrawDebugLines(&a, &b, 1, &colour);
    base.DrawDebugQuad(RECT {0, 0, 1, 1}, colour);
    base.DrawDebugText(-1, CZQStringW(u"x"), RECT {0, 0, 1, 1});
    base.RemoveAllDebugTexts();
}

TEST(DebugRenderInterface, CreatedIdsAreRememberedAndRemovedTogether)
{
    CRecordingRenderSide side;
    CDebugRenderInterface* debug = &side; // callers reach the render side through the base
    EXPECT_EQ(debug->CreateDebugText(CZQStringW(u"a"), RECT {0, 0, 1, 1}, 0), 3);
    EXPECT_EQ(debug->CreateDebugText(CZQStringW(u"b"), RECT {0, 0, 1, 1}, 0), 4);
    side.m_Fail = true;
    EXPECT_EQ(debug->CreateDebugText(CZQStringW(u"c"), RECT {0, 0, 1, 1}, 0), -1);
    EXPECT_EQ(side.GetDebugTextIds().size(), 2u) << "-1 is not remembered";

    debug->RemoveAllDebugTexts();
    EXPECT_EQ(side.m_Removed, (std::vector<int32> {3, 4}));
    EXPECT_TRUE(side.GetDebugTextIds().empty());
    debug->RemoveAllDebugTexts();
    EXPECT_EQ(side.m_Removed.size(), 2u) << "nothing is removed twice";
}

} // namespace
