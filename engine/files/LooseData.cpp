/*
 * Defines the process-wide loose-data switch, which starts out cleared.
 */
#include "engine/files/LooseData.h"

bool g_bLooseDataFlag = false;
