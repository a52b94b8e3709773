/*
 * Registers a game font file with GDI, refusing null paths.
 */
#include "gui/text/GameFontFile.h"

#include "platform/gdi/Gdi.h"

bool AddGameFontFile(const char* path)
{
    return path != nullptr && AddFontResourceExA(path, FR_PRIVATE, nullptr) != 0;
}
