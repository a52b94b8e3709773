// Single windows made by type number under a named parent.

#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIControlCreator.h"
#include "gui/managers/MenuManager.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class GUIControlCreatorTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_Menus = m_Core->GetMenuManager();
        m_Menus->Init("data/config/gui/menudefinitions/", false, false);
        m_Menus->CreateMenuPanel();
        m_Creator = m_Menus->GetControlCreator();
        ASSERT_NE(m_Creator, nullptr);
        m_Parent = new CGUIWnd("CC_PARENT");
        m_Menus->AddMenuWindow(m_Parent);
    }

    CMenuManager* m_Menus = nullptr;
    CGUIControlCreator* m_Creator = nullptr;
    CGUIWnd* m_Parent = nullptr;
};

TEST_F(GUIControlCreatorTest, EveryTypeNumberMakesItsClassUnderTheParent)
{
    struct SRow
    {
        int32 m_Type;
        std::function<bool(CGUIWnd*)> m_IsClass;
    };
    const SRow rows[] = {
        {1, [](CGUIWnd* w) { return dynamic_cast<CGUIWndLabel*>(w) != nullptr; }},
        {2, [](CGUIWnd* w) { return dynamic_cast<CGUIWndButton*>(w) != nullptr; }},
        {3, [](CGUIWnd* w) { return dynamic_cast<CGUIWndSlider*>(w) != nullptr; }},
        {5, [](CGUIWnd* w) { return dynamic_cast<CGUIWndEditfield*>(w) != nullptr; }},
        {6, [](CGUIWnd* w) { return dynamic_cast<CGUIWndBoxLayout*>(w) != nullptr; }},
        {7, [](CGUIWnd* w) { return dynamic_cast<CGUIWndComboBox*>(w) != nullptr; }},
        {8, [](CGUIWnd* w) { return dynamic_cast<CGUIWndListbox*>(w) != nullptr; }},
        {9, [](CGUIWnd* w) { return dynamic_cast<CGUIWndProgressBar*>(w) != nullptr && w->GetWidgetType() == 9; }},
        {10, [](CGUIWnd* w) { return dynamic_cast<CGUIWndCardLayout*>(w) != nullptr; }},
        {12, [](CGUIWnd* w) { return dynamic_cast<CGUIWndRenderTarget*>(w) != nullptr; }},
        {13, [](CGUIWnd* w) { return dynamic_cast<CGUIWndCircularlyProgressBar*>(w) != nullptr; }},
        {15, [](CGUIWnd* w) { return dynamic_cast<CGUIWndVideoPanel*>(w) != nullptr; }},
    };
    for (const SRow& row : rows) {
        const std::string name = "CC_MADE_" + std::to_string(row.m_Type);
        ASSERT_EQ(m_Creator->CreateControl(row.m_Type, "CC_PARENT", name.c_str()), CGUIControlCreator::kDone);
        CGUIWnd* made = GetGUIElementMap().FindWnd(name.c_str());
        ASSERT_NE(made, nullptr) << row.m_Type;
        EXPECT_TRUE(row.m_IsClass(made)) << row.m_Type;
        EXPECT_EQ(made->GetParent(), m_Parent) << row.m_Type;
        EXPECT_EQ(m_Parent->GetChildren().back(), made) << "the last child";
    }
    const size_t children = m_Parent->GetChildren().size();
    for (int32 type : {0, 4, 11, 14, 16, -1})
        EXPECT_EQ(m_Creator->CreateControl(type, "CC_PARENT", "CC_NONE"), CGUIControlCreator::kNoWidgetKind) << type;
    EXPECT_EQ(m_Parent->GetChildren().size(), children);
    EXPECT_EQ(GetGUIElementMap().FindWnd("CC_NONE"), nullptr);
    EXPECT_EQ(m_Creator->CreateControl(1, "NO_SUCH_PARENT", "CC_ORPHAN"), CGUIControlCreator::kNoParent);
    EXPECT_EQ(GetGUIElementMap().FindWnd("CC_ORPHAN"), nullptr);
}

TEST_F(GUIControlCreatorTest, ALongNameIsCutToSixtyFourAndFramesGoUnderThePanel)
{
    const std::string name(80, 'N');
    ASSERT_EQ(m_Creator->CreateControl(1, "CC_PARENT", name.c_str()), CGUIControlCreator::kDone);
    EXPECT_EQ(std::string(m_Parent->GetChildren().back()->GetAccessID()), name.substr(0, 64));
    ASSERT_EQ(m_Creator->CreateFrame("CC_FRAME"), CGUIControlCreator::kDone);
    CGUIWnd* frame = GetGUIElementMap().FindWnd("CC_FRAME");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetParent(), m_Menus->GetMenuPanel());
}
} // namespace
