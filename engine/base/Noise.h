#pragma once
// Repeatable pseudo-random values from coordinates: gradient noise in
// floating point and in 20.12 fixed point, fractal sums of it, a table of
// 4096 random numbers indexed by a hash of two integers, a 32-bit tile hash
// and small scale factors and offsets made from the table.
//
// Why it is built this way:
// - The values are bit-exact on every participant: the fixed-point forms use
//   arithmetic shifts only, the table is the classic 15-bit generator's
//   sequence from a fixed seed.
// - The tables are built once, thread-safely, on first use, and the random
//   values come from a private generator state: building them never moves
//   the thread's own generator (the map generator draws from it).

#include "platform/PlatformTypes.h"

float PerlinNoise(float x, float y, float z);
// 20.12 in and out.
int64 PerlinNoiseFixed(int64 x, int64 y, int64 z);
// Octave i adds the noise at 2^i times the coordinates, weighted 0.5^i.
float FractalNoise(float x, float y, float z, int32 octaves);
// The street meshes' name.
inline float FractalNoise3(float x, float y, float z, int32 octaves) { return FractalNoise(x, y, z, octaves); }
int64 FractalNoiseFixed(int64 x, int64 y, int64 z, int32 octaves);

float Fade(float t);
// 3t^2 - 2t^3 in 20.12.
int64 FadeFixed(int64 t);
float Lerp(float t, float a, float b);
int64 LerpFixed(int64 t, int64 a, int64 b);
float Grad(int32 hash, float x, float y, float z);
int64 GradFixed(int32 hash, int64 x, int64 y, int64 z);

// The random table's entry for (x, y), 0 to 32767.
int32 HashTableValue(int32 x, int32 y);
// A 32-bit hash of a tile and a salt.
uint32 HashTile(uint32 x, uint32 y, uint32 salt);

// 0.8 to 1.2.
float RandomScale(int32 x, int32 y);
// 0 to 0.15.
float RandomSmallValue(int32 x, int32 y);
// Moves the vector's x and z by -12 to +12; answers the z offset.
int32 RandomOffset(int32 x, int32 y, float vector[3]);
// Moves the position by up to 12/32 of a tile on both axes.
void RandomOffsetFixed(int32 x, int32 y, int64 position[2]);
// The first count values of the 15-bit generator seeded with 19750407.
bool FillSeededRandom(int32* out, int32 count);
