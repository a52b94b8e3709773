// What the shadow receivers read of the shadow manager: the texture matrices
// of the four cascades into the shadow map's atlas, the wedge planes of the
// four-cascade layout (as columns), the depth vector and the bias. The map
// holds, per texel, the nearest caster's depth from the depth vector.
#ifndef SHADOW_FXH
#define SHADOW_FXH

float4x4 cMtxShadowVP0;
float4x4 cMtxShadowVPP0;
float4x4 cMtxShadowVPP1;
float4x4 cMtxShadowVPP2;
float4x4 cMtxShadowVPP3;
float4x4 cMtxShadowSelect;
float4 cVecShadowVPD;
float4 cShadowBias = {0.000001, 0.00018, 0, 0};
texture cShadowMap;

sampler2D sShadowMap = sampler_state { Texture = <cShadowMap>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

#endif
