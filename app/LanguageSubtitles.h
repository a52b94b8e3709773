#pragma once
// The languages whose releases have no spoken lines of their own show the
// spoken third-party lines as subtitles from the start.

#include "engine/base/ZQString.h"

// Whether the language tag ("pol", "cze") switches the subtitles on.
bool LanguageWantsSubtitles(const CZQString& languageTag);
// Switches the subtitles on for such a language; leaves them otherwise.
void ApplyLanguageSubtitles(const CZQString& languageTag);
