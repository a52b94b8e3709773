#pragma once
// The localised texts the menus put after (or before) numbers: kinds 0 to 6;
// kinds 1 and 3 are the sell and buy prefixes of amounts; and the signed
// amount of the balance view, the marketplace and the text tags.

#include "engine/base/ZQString.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "platform/PlatformTypes.h"

// The text of the kind; empty for a kind outside 0..6 or without a GUI.
inline void GetUnitSuffixText(CZQStringW& out, int32 kind)
{
    static constexpr uint32 kTextGUIDs[7] = {198212, 198224, 198213, 198225, 198257, 198259, 198258};
    out.Empty();
    CGUICore* gui = CGUICore::GetInstance();
    CTextEngine* texts = gui ? gui->GetTextEngine() : nullptr;
    if (texts && kind >= 0 && kind < 7)
        out = texts->GetText(kTextGUIDs[kind]);
}

// The text of kind a when the flag is set, else of kind b.
inline void SelectUnitSuffixText(CZQStringW& out, bool flag, int32 kindA, int32 kindB)
{
    GetUnitSuffixText(out, flag ? kindA : kindB);
}

// The unit text of the first kind and "+" from 0 up, of the second kind
// below 0, then the number with its digit groups.
CZQStringW FormatSignedAmount(int32 value, int32 kindFromZero, int32 kindBelowZero);
