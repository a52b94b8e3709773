#pragma once
// The wave description of the water surfaces: the ten values "WaveLength"
// to "MaxWaterDepth" of the environment settings.

struct WaterDescription
{
    float WaveLength[2] = {};
    float WaveHeight[2] = {};
    float WaveSpeed0[2] = {};
    float WaveSpeed1[2] = {};
    float Choppiness = 0.0f;
    float MaxWaterDepth = 0.0f;
};
static_assert(sizeof(WaterDescription) == 40, "ten floats");

// The default waves: 0.01, 0.11, 2.0, 0.25, 0.0001, 0.0045, 0.00012, 0.006,
// 2.1 and -3.5 in field order.
void InitWaterDescription(WaterDescription& description);
