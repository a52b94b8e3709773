#pragma once
// The font descriptor a "Font" block of the localisation describes, and the
// fallback for font names no block defines.

#include "engine/base/ZQString.h"
#include "gui/text/FontContainer.h"

class CInOut;

// The graphics manager's font record is the descriptor itself.
using CFontDescriptor = CFontSettings;

// Reads the current "Font" element child by child in document order into a
// descriptor that starts with size 12 and width 6; answers its "Name".
CZQString ReadFontBlock(CInOut& archive, CFontDescriptor& descriptor);
// Texture font "MS Sanserif", size 10, width 5.
CFontDescriptor MakeFallbackFontDescriptor();

constexpr const char* kFallbackFontName = "MS Sanserif";
