/*
 * Checks a label from its definition to its draw calls. Labels are built from markup or
 * constructed from a setting, put under the desktop and drawn by Frame(); the test renderer
 * records each call as text, so rectangle, colour and texture coordinates can be compared exactly.
 * The notification test instead hands integer blocks straight to the label and reads back its
 * state.
 */
#include "gui/widgets/GUIWndLabel.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class GUIWndLabelTest : public WidgetTest
{
};
} // namespace

TEST_F(GUIWndLabelTest, DefinitionKeysFillTheSettingAndTheSwitches)
{
    CGUIWndLabel* label = BuildOne<CGUIWndLabel>(
        "<LABEL><ACCESSID>LB</ACCESSID><ENABLE_TEXT>1</ENABLE_TEXT><ENABLE_BACKGROUND_COLOR>1</ENABLE_BACKGROUND_COLOR>"
        "<ENABLE_PICTURE>0</ENABLE_PICTURE><PICTURE>pics\\a.tga</PICTURE>"
        "<TEXTSETTING><TEXTCOLOR>65280</TEXTCOLOR></TEXTSETTING><BACKGROUNDCOLOR>255</BACKGROUNDCOLOR>"
        "<ICONGUID>12</ICONGUID><ICONCLIP>0</ICONCLIP>"
        "<ICONSPACE><LEFT>2</LEFT><TOP>3</TOP><WIDTH>2</WIDTH><HEIGHT>2</HEIGHT></ICONSPACE></LABEL>");
    ASSERT_NE(label, nullptr);
    const CGUILabelSetting& s = label->GetLabelSetting();
    EXPECT_EQ(label->GetWidgetType(), 1);
    EXPECT_TRUE(label->HasFlag(CGUIWndLabel::kFlagEnableText));
    EXPECT_TRUE(label->HasFlag(CGUIWndLabel::kFlagEnableBackgroundColor));
    EXPECT_FALSE(label->HasFlag(CGUIWndLabel::kFlagEnablePicture));
    // The picture's path is kept although the picture itself is switched off.
    EXPECT_EQ(std::string(s.m_Picture), "pics\\a.tga");
    // The definition gives colours without alpha, and full alpha is added: 65280 is 0x00FF00 and
    // becomes 0xFF00FF00, and 255 becomes 0xFF0000FF.
    EXPECT_EQ(label->GetTextColor(), 0xFF00FF00u);
    EXPECT_EQ(s.m_BackgroundColor, 0xFF0000FFu);
    EXPECT_EQ(s.m_IconGUID, 12);
    EXPECT_EQ(s.m_IconClip, 0);
    const RECT space = label->GetIconSpace();
    EXPECT_EQ(space.left, 2);
    EXPECT_EQ(space.top, 3);
    // Width and height are turned into edges: 2 + 2 gives right 4, and 3 + 2 gives bottom 5.
    EXPECT_EQ(space.right, 4);
    EXPECT_EQ(space.bottom, 5);
    EXPECT_EQ(GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(CZQString("LB")), label);
    // An empty node gives a label with the defaults.
    CGUIWndLabel* empty = BuildOne<CGUIWndLabel>("<LABEL/>");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetLabelSetting().m_IconGUID, -1);
    EXPECT_EQ(empty->GetLabelSetting().m_DisabledTextColor, 0xFFB0B0B0u);
}

TEST_F(GUIWndLabelTest, TheBackgroundColourFillsTheDrawingRectangle)
{
    CGUILabelSetting setting;
    setting.m_BackgroundColor = 0x123456;
    auto* label = new CGUIWndLabel(
        MakeWindowSettings("LB_FILL", 10, 20, 110, 70, "", CGUIWndLabel::kFlagEnableBackgroundColor), setting, nullptr);
    m_Desktop->AddChild(label);
    // The drawn alpha comes from the window, not from the colour's zero top byte: 0.5 of 255 is
    // 127.5, cut to 127, which is the 7f in the expected call.
    label->SetAlpha(0.5f);
    Frame();
    EXPECT_EQ(m_Renderer.CallsOf("DrawRect"),
              std::vector<std::string>{"DrawRect(10,20,110,70 tex=0 col=7f123456 uv=0,0,1,1 flags=0 blend=256)"});
}

TEST_F(GUIWndLabelTest, APictureIsLoadedByItsSlashedPathCutToTheClipAndHidesIconAndText)
{
    CGUILabelSetting setting;
    std::snprintf(setting.m_Picture, sizeof(setting.m_Picture), "%s", "pics\\sky.tga");
    // An icon and, below, a text are set as well, so that their absence from the drawing is due to
    // the picture.
    setting.m_IconGUID = 5;
    // The panel ends at 150 while the label runs from 50 to 250, so 100 of its 200 units remain
    // visible. Its height fits exactly and stays uncut.
    auto* panel = new CGUIWnd(MakeWindowSettings("LB_PANEL", 0, 0, 150, 150, ""), 0, true, nullptr);
    auto* label = new CGUIWndLabel(
        MakeWindowSettings("LB_PIC", 50, 50, 250, 150, "", CGUIWndLabel::kFlagEnablePicture | CGUIWndLabel::kFlagEnablePictureStretch),
        setting, nullptr);
    m_Desktop->AddChild(panel);
    panel->AddChild(label);
    label->SetText(CZQStringW(u"hidden"), true);
    Frame();
    EXPECT_EQ(m_Renderer.CallsOf("LoadTextureByPath"), std::vector<std::string>{"LoadTextureByPath(pics/sky.tga -> 2)"});
    // The panel cuts the right half: the right texture coordinate moves to 0.5.
    const std::vector<std::string> draws = m_Renderer.CallsOf("DrawRect");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0], "DrawRect(50,50,150,150 tex=2 col=ffffffff uv=0,0,0.5,1 flags=0 blend=256)");
    EXPECT_TRUE(m_Renderer.CallsOf("DrawIcon3D").empty());
    // Loaded once; released when hidden.
    Frame();
    // This relies on the record starting afresh with each Frame(); the load from the first one
    // would otherwise still be listed.
    EXPECT_TRUE(m_Renderer.CallsOf("LoadTextureByPath").empty());
    label->SetVisible(false);
    EXPECT_EQ(label->GetPictureTexture(), 0u);
}

TEST_F(GUIWndLabelTest, ScrollAndAnchorNotifications)
{
    auto* label = new CGUIWndLabel(MakeWindowSettings("LB_NOTE", 0, 0, 100, 100, ""), CGUILabelSetting{}, nullptr);
    m_Desktop->AddChild(label);
    const int32 scroll[] = {320, 1, 40};
    EXPECT_TRUE(label->OnNotification(scroll));
    // The third element of the block becomes the vertical offset.
    EXPECT_EQ(label->GetScrollOffset().y, 40);
    // A text that does not start with a positive number keeps the text and is the anchor.
    label->SetTextGUID(77, true);
    const std::string anchor = "part";
    // The block holds the id, the length and then one character per integer, so "part" makes six
    // elements.
    std::vector<int32> block{387, static_cast<int32>(anchor.size())};
    for (const char c : anchor)
        block.push_back(c);
    EXPECT_TRUE(label->OnNotification(block.data()));
    EXPECT_EQ(label->GetTextGUID(), 77);
    // A leading number changes the text.
    const std::string jump = "5123#top";
    // assign() drops the characters of the former block before the new ones are appended.
    block.assign({387, static_cast<int32>(jump.size())});
    for (const char c : jump)
        block.push_back(c);
    EXPECT_TRUE(label->OnNotification(block.data()));
    // The digits before the '#' are the number of the new text.
    EXPECT_EQ(label->GetTextGUID(), 5123);
    const int32 other[] = {999, 0};
    EXPECT_FALSE(label->OnNotification(other));
}

TEST_F(GUIWndLabelTest, FitToPictureKeepsTheAspectRatio)
{
    CGUILabelSetting setting;
    std::snprintf(setting.m_Picture, sizeof(setting.m_Picture), "%s", "wide.tga");
    auto* label = new CGUIWndLabel(MakeWindowSettings("LB_FIT", 0, 0, 100, 100, "", CGUIWndLabel::kFlagEnablePicture),
                                   setting, nullptr);
    m_Desktop->AddChild(label);
    Frame();
    // The size is stored under the texture's id, which the label has only after the first Frame()
    // has loaded the picture.
    m_Renderer.m_TextureSizes[label->GetPictureTexture()] = {200, 100};
    label->SetFitToPicture(true, false);
    Frame();
    EXPECT_EQ(label->GetRect(false).right, 100);
    // A picture of 200 x 100 in a width of 100 needs a height of 100 * 100 / 200 = 50.
    EXPECT_EQ(label->GetRect(false).bottom, 50);
    // Once only: the flag is cleared.
    label->SetRect(0, 0, 100, 100);
    Frame();
    // A second fit would have brought the bottom back to 50.
    EXPECT_EQ(label->GetRect(false).bottom, 100);
}
