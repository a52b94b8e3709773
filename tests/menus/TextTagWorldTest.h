// The small world of the bundled map with the tag processor installed on its
// GUI texts: the shared base of the tag family tests.

#pragma once

#include "tests/Game/TradeRouteSupport.h"

#include "gui/text/TextEngine.h"
#include "menus/texttags/TextTagProcessor.h"

#include <gtest/gtest.h>

#include <string>

namespace texttagtest
{
// The tests' texts are plain ASCII.
inline std::string Narrow(const CZQStringW& text)
{
    std::string out;
    for (int32 i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}
} // namespace texttagtest

class CTextTagWorldTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        CTradeRouteGameTest::SetUp();
        AddTexts();
        m_GUI.m_Texts.SetTagProcessor(&m_Processor);
        m_Processor.RegisterTags();
        m_Engine->m_CurPlayerID = 0;
        m_Engine->m_CurrentIslandID = 1;
    }
    void TearDown() override
    {
        m_GUI.m_Texts.SetTagProcessor(nullptr);
        CTradeRouteGameTest::TearDown();
    }
    // The texts a family's tags read (colours, labels), set before the
    // processor is installed.
    virtual void AddTexts() {}

    std::string Expand(const std::u16string& text, const CTextFormat& format = CTextFormat())
    {
        CZQStringW out;
        const bool expanded = m_GUI.m_Texts.ExpandTags(text.c_str(), format, out);
        if (m_ExpectExpanded)
        {
            EXPECT_TRUE(expanded);
        }
        return texttagtest::Narrow(out);
    }

    // Off where a test also checks texts the processor leaves as they are.
    bool m_ExpectExpanded = true;
    CTextTagProcessor m_Processor;
};
