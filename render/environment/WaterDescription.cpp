/*
 * Fills a caller-owned description with the fixed default waves, overwriting every field; the
 * water manager's constructor calls it, so its waves are defined before a map or command replaces
 * them.
 */
#include "render/environment/WaterDescription.h"

void InitWaterDescription(WaterDescription& description)
{
    description.WaveLength[0] = 0.01f;
    description.WaveLength[1] = 0.11f;
    description.WaveHeight[0] = 2.0f;
    description.WaveHeight[1] = 0.25f;
    description.WaveSpeed0[0] = 0.0001f;
    description.WaveSpeed0[1] = 0.0045f;
    description.WaveSpeed1[0] = 0.00012f;
    description.WaveSpeed1[1] = 0.006f;
    description.Choppiness = 2.1f;
    description.MaxWaterDepth = -3.5f;
}
