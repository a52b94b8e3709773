/*
 * Supplies empty drawing calls, so callers work without a render side. The state kept here is two
 * default rectangles and the set of text ids, which a derived class fills through
 * RememberDebugText.
 */
#include "engine/services/DebugRenderInterface.h"

CDebugRenderInterface::CDebugRenderInterface()
    : m_DebugTextRect {0, 0, 800, 40}, m_ScreenRect {0, 0, 1280, 1024}
{
}

int32 CDebugRenderInterface::CreateDebugText(const CZQStringW& text, const RECT& position, DWORD colour)
{
    (void)text;
    (void)position;
    (void)colour;
    return -1;
}

void CDebugRenderInterface::RemoveAllDebugTexts()
{
    // Clears only the ids; a derived class needs them to remove its own elements first.
    ForgetDebugTexts();
}

void CDebugRenderInterface::DrawDebugQuad(const RECT& area, DWORD colour)
{
    (void)area;
    (void)colour;
}

void CDebugRenderInterface::DrawDebugText(int32 textId, const CZQStringW& text, const RECT& position)
{
    (void)textId;
    (void)text;
    (void)position;
}

void CDebugRenderInterface::DrawDebugLines(const POINT* starts, const POINT* ends, int32 count, const DWORD* colours)
{
    (void)starts;
    (void)ends;
    (void)count;
    (void)colours;
}

void CDebugRenderInterface::RememberDebugText(int32 id)
{
    // -1 is CreateDebugText's answer for no text.
    if (id != -1)
        m_DebugTextIds.insert(id);
}
