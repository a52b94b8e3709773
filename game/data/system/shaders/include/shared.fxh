// The constants every effect shares with the render engine's constant cache,
// in the cache's order. On the Direct3D 10 path they live in the effect pool.
// Effect blob format 1: this file changes with the format, so every shader
// cache is emptied when the format does.
#ifndef SHARED_FXH
#define SHARED_FXH

// The most point lights an object takes (the settings' largest count): the
// light manager uploads that many vectors into each point-light array.
#define MAX_POINT_LIGHTS 8

shared float4 cTimer;
shared float4 cCamPosition;
shared float4 cCamDirection;
shared float4 cCamLookAt;
shared float4 cProjDesc;
shared float4 cFOV;
shared float4 cLgtAmbient;
shared float4 cLgtDiffuse;
shared float4 cLgtSpecular;
shared float4 cLgtPosition;
shared float4 cLgtDirection;
shared float4 cLgtAttenuation;
shared float4 cLgtPointPosition[MAX_POINT_LIGHTS];
shared float4 cLgtPointDiffuse[MAX_POINT_LIGHTS];
shared float4 cLgtPointAmbient[MAX_POINT_LIGHTS];
shared float4 cLgtPointAtt[MAX_POINT_LIGHTS];
shared float4 cFogColor;
shared float4 cFogSEDC;
shared float4 cMatAmbient;
shared float4 cMatDiffuse;
shared float4 cMatSpecular;
shared float4 cMatEmissive;
shared float4 cMatPower;
shared float4 cVecViewPort;
shared float4 cTexelOffset;
shared float4 cTrnChunkData0;
shared float4 cTrnChunkData1;
shared float4 cTrnChunkData2;
shared float4 cTrnWaterData0;
shared float4 cInfluenceData;
shared float4 InfluenceChannel;
shared float4 InfluenceMaskChannel;
shared float4 cObjectColor;
shared float4 cObjectDamage;
shared float4 cWaterDepth;
shared float4 cPostBlur;
shared float4 cMoodColor;

shared float4x4 cMtxWorld;
shared float4x4 cMtxWorldInv;
shared float4x4 cMtxView;
shared float4x4 cMtxViewInv;
shared float4x4 cMtxProj;
shared float4x4 cMtxProjInv;
shared float4x4 cMtxWorldView;
shared float4x4 cMtxViewProj;
shared float4x4 cMtxViewProjInv;
shared float4x4 cMtxWorldViewProj;
shared float4x4 cMtxViewProjInvOrigin;
shared float4x4 cMtxLight;
shared float4x4 cMtxLightInv;
shared float4x4 cMtxLightProj;
shared float4x4 cMtxLightProjInv;

shared texture cTexture0;
shared texture cTexture1;
shared texture cTexture2;
shared texture cTexture3;
shared texture cTexture4;
shared texture cTexture5;
shared texture cTexture6;
shared texture cTexture7;
shared texture cTexture8;
shared texture cTexture9;
shared texture cTexture10;
shared texture cTexture11;
shared texture cTexture12;
shared texture cTexture13;
shared texture cTexture14;
shared texture cTexture15;

#endif
