#include "gui/core/TextEngine.h"

CZQStringW CTextEngine::GetText(uint32 guid) const
{
    CZQStringW text;
    FindText(guid, text);
    return text;
}

bool CTextEngine::FindText(uint32 guid, CZQStringW& text) const
{
    // TODO: search the loaded text ranges; none are loaded yet.
    (void)guid;
    text.Empty();
    return false;
}

bool CTextEngine::GetTextVariant(uint32 guid, CZQStringW& text, int32 number) const
{
    (void)number;
    return FindText(guid, text);
}
