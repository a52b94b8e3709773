/*
 * Matches the language tag against two fixed ones and turns the global subtitles switch on, never
 * off.
 */
#include "app/LanguageSubtitles.h"

#include "Game/ThirdMessageList.h"

#include <cstring>

bool LanguageWantsSubtitles(const CZQString& languageTag)
{
    const char* tag = languageTag.GetString();
    // The null test comes first because strcmp needs a valid string; case counts, so "POL" gives
    // false.
    return tag != nullptr && (std::strcmp(tag, "pol") == 0 || std::strcmp(tag, "cze") == 0);
}

void ApplyLanguageSubtitles(const CZQString& languageTag)
{
    if (LanguageWantsSubtitles(languageTag))
        g_SubtitlesSwitch = true;
}
