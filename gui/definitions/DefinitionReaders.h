#pragma once
// The small readers with which every window and widget takes its values out
// of a definition node. The document's current node is the node being read;
// keys are paths relative to it ("ROTATION_SETTINGS/ROTATIONFUNC"). A key
// that is absent leaves its target unchanged; a key with an empty value gives
// 0 for numbers and clears flags. Numbers are read in the C locale whatever
// the process locale is, so a German locale still reads "0.5" as a half.

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUIWndCreateParams.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <cstddef>
#include <map>
#include <string>

class CGUIEventHandler;

// The text setting of windows that show a text.
class CGUITextSetting
{
public:
    static constexpr size_t kFontNameSize = 32;
    static constexpr uint32 kFlagFontGiven = 0x2;
    static constexpr uint32 kFlagColorGiven = 0x4;
    static constexpr uint32 kFlagLineBreak = 0x80;
    static constexpr uint32 kFlagDots = 0x4000;
    static constexpr uint32 kAlignTop = 0x1;
    static constexpr uint32 kAlignBottom = 0x2;
    static constexpr uint32 kAlignLeft = 0x4;
    static constexpr uint32 kAlignRight = 0x8;

    int32 m_TextGUID = -1;
    uint32 m_VerticalAlignment = 0;
    uint32 m_HorizontalAlignment = 0;
    int32 m_AutoUpdate = 0;
    int32 m_ResizeParentWindow = 0;
    int32 m_ParentWindowMaxWidth = 2147483647;
    uint32 m_Color = 0;
    uint32 m_Flags = 0;
    char m_FontName[kFontNameSize] = {};
    // Four values of the widget's own; the edit field reports their midpoints.
    int32 m_Rect[4] = {0, 0, 0, 0};
};

// The value rules on raw texts: leading blanks, a sign and digits (a text
// without digits is 0, values beyond 32 bits are held at the limits); floats
// like atof in the C locale; colours decimal, made opaque.
int32 ParseDefinitionInt(const std::string& text);
float ParseDefinitionFloat(const std::string& text);
uint32 MakeOpaqueColor(uint32 value);
uint32 ParseDefinitionColor(const std::string& text);

// Each returns whether the key was present.
bool ReadDefinitionInt(const CConfigDocTemplate& doc, int32& target, const char* key);
bool ReadDefinitionUInt(const CConfigDocTemplate& doc, uint32& target, const char* key);
bool ReadDefinitionFloat(const CConfigDocTemplate& doc, float& target, const char* key);
// An empty value gives opaque black.
bool ReadDefinitionColor(const CConfigDocTemplate& doc, uint32& target, const char* key);
bool ReadDefinitionByte(const CConfigDocTemplate& doc, uint8& target, const char* key);
bool ReadDefinitionFlag(const CConfigDocTemplate& doc, uint32& flags, const char* key, uint32 bit);
// Untrimmed into a field of size bytes: cut to size - 1 characters, always terminated.
bool ReadDefinitionString(const CConfigDocTemplate& doc, char* target, const char* key, size_t size);
bool ReadDefinitionText(const CConfigDocTemplate& doc, std::string& target, const char* key);
// LEFT, TOP, WIDTH, HEIGHT of the current node; a missing width or height
// keeps the old one, right and bottom follow from the four.
void ReadDefinitionRect(const CConfigDocTemplate& doc, RECT& rect);
// The four values as written, each kept when missing.
void ReadDefinitionExtent(const CConfigDocTemplate& doc, int32& left, int32& top, int32& width, int32& height);
// X and Y into a point that starts at (0, 0).
POINT ReadDefinitionPoint(const CConfigDocTemplate& doc);
// The ten window flag keys in their reading order.
void ReadWindowFlags(const CConfigDocTemplate& doc, uint32& flags);
// False, and nothing changed, without the node; the current node is the
// same before and after.
bool ReadTextSetting(CConfigDocTemplate& doc, const char* nodePath, CGUITextSetting& setting);
// TEXT, ALIGNMENT and REFWINDOW of the current node into the setting; a copy of it.
CGUIToolTipSetting ReadToolTipSetting(const CConfigDocTemplate& doc, CGUIToolTipSetting& setting);
// One EVENTHANDLER node (the current node): the first binding of an event
// wins, also over a template's and over a later one of the same window.
// The map owns the handlers.
void ReadEventHandler(CConfigDocTemplate& doc, std::map<std::string, CGUIEventHandler*>& handlers);
