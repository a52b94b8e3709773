#pragma once
// A font of the GUI: the glyph texture and metrics made from the 116-byte
// font description of the render command that creates it.
//
// TODO: least form (GUI fonts): only the stored description; the glyph
// texture, metrics and drawing come with the issue "2D and debug drawing".

#include "render/core/RenderCommands.h"
#include "render/device/Resource.h"

class CFont : public CResource
{
public:
    // The description the font was made from; command 62 writes its word at bytes 88 to 91.
    SFontDescription m_Description {};
};
