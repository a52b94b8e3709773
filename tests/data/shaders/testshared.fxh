// The scale of the colour fixture; a define of the shader may replace it.
#ifndef TEST_SCALE
#define TEST_SCALE 1.0
#endif
