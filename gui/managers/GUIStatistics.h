#pragma once
// Process-wide GUI statistics: windows alive and their memory, textures
// loaded, textures the icon file map references, and the GUI step's time.
// Windows are made and destroyed on several threads: the counters are atomic.

#include "platform/PlatformTypes.h"

#include <string>

void TrackWindowCreated();
void TrackWindowDestroyed();
void TrackTextureLoad(uint32 milliseconds, uint32 bytes);
void TrackReferencedTexture();
// One sample of the GUI step: a running average (19 old to 1 new) and the maximum.
void TrackGUITick(uint32 milliseconds);
// "WndCount: %d|WndMem %1.2f MB|Textures %d|TexMem %1.2fMB|RefTex %d|TexLoadTime %1.2fs|GUITick %1.1fms|maxGUITick %1.1fms"
std::string GetGUIStatistics();
int32 GetGUIWindowCount();
