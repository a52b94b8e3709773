#pragma once
// Which font file a logical font's face name and style load, through the
// layer's own fontconfig configuration.

#include "platform/PlatformTypes.h"

#include <string>

namespace Platform::Gdi
{

// The game's family, which the Debian package fonts-dejavu-core installs.
constexpr const char* kGameFamily = "DejaVu Sans";

struct SFaceChoice
{
    std::string m_Path;
    int32 m_Index = 0;
    // The family the face was chosen as (what GDI's face name answers).
    std::string m_Family;
    // Whether the file itself is bold or italic (else the style is made).
    bool m_Bold = false;
    bool m_Italic = false;
};

// Resolves a face name (UTF-8) with a style; false when not even the game's
// family is installed.
bool ResolveFace(const std::string& name, bool bold, bool italic, SFaceChoice& out);

// Adds the faces of a font file to the layer's configuration; the number of
// faces, 0 when the file holds none.
int32 AddPrivateFontFile(const char* path);

} // namespace Platform::Gdi

using HGDIOBJ = uint32;

namespace Platform::Gdi
{

// The face a font object loaded, and whether its bold or slant is made by
// FreeType (a test hook); false for a handle that is no font.
bool GetFontFace(HGDIOBJ font, SFaceChoice& face, bool& madeBold, bool& madeItalic);

} // namespace Platform::Gdi
