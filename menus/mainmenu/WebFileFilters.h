#pragma once
// What the web dialog decides from texts alone: which reported entries it
// lists, the preview name of a file, which local names it accepts and how
// a screenshot is fitted to the screen.

#include "engine/base/ZQString.h"
#include "online/OnlineStorage.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

// "v" and three decimal numbers a.b.c into (a << 24) | (b << 16) | c, with a
// at most 143, b at most 255 and c at most 65535; 0 for any other text.
int32 ParseVersionText(const CZQStringW& text);
// Keeps the savegames whose version's major number, masked with 0x8F, is 1.
void FilterWebSavegameEntries(std::vector<COnlineStorageEntry>& entries);
// Keeps the scenarios whose version text does not read as a number, or reads as 1.
void FilterWebUsercontentEntries(std::vector<COnlineStorageEntry>& entries);
// The name up to and including its last "." and the extension; a name
// without "." gets one.
CZQStringW MakePreviewFileName(const CZQStringW& name, const WCHAR* extension);
// A name of one folder's own file: not empty, no folder separator or
// container separator, not "." or "..".
bool IsPlainFileName(const CZQStringW& name);
// The path of the picture in the screenshots folder that the given path
// names ("\" or "/" separated); empty when it names a file elsewhere.
CZQStringW ResolveScreenshotPath(const CZQStringW& folder, const CZQStringW& path);
// The picture's rectangle on the screen: its aspect kept, filling the
// screen in the direction where it is relatively larger. False for an
// empty picture or screen.
bool FitScreenshot(int32 width, int32 height, int32 screenWidth, int32 screenHeight, RECT& rect);
