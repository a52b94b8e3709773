/*
 * Puts a format record back to its "not given" state field by field, so a used record that calls
 * Construct again holds the values of a new one.
 */
#include "gui/text/TextFormat.h"

#include <algorithm>
#include <iterator>

void CTextFormat::Construct()
{
    m_ID = -1;
    m_Value0 = 0;
    m_Text = CZQStringW();
    m_Flags = 0;
    std::fill(std::begin(m_Unset1), std::end(m_Unset1), -1);
    m_Value1 = 0;
    m_Value2 = -1;
    std::fill(std::begin(m_Values3), std::end(m_Values3), 0);
    std::fill(std::begin(m_Unset2), std::end(m_Unset2), -1);
    m_FontName = CZQString();
    std::fill(std::begin(m_Values4), std::end(m_Values4), 0);
    m_Color = 0xFFFFFFFFu;
    m_QuestID = -1;
    m_QuestTextMode = 0;
}
