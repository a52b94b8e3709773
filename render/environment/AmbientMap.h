#pragma once
// What the ambient map's modifier list asks of its records.

#include "platform/PlatformTypes.h"

struct AmbientModifier;

// Every one of the record's 31 values becomes 1.0 (mode not 0: factors) or
// 0.0 (mode 0: offsets); the mode word becomes mode.
void ResetAmbientModifier(AmbientModifier& record, int32 mode);
