// What the tornado's vertex shaders share (included inside each).
// The funnel's world point of a cylinder point at height fraction v and
// angle point (c, s), pushed out by extra units.
float3 FunnelPoint(float2 around, float v, float extra)
{
    float height = v * cTornadoSettings0.x;
    float span = max(cTornadoPositionTop.y - cTornadoPosition.y, 0.001);
    float lean = saturate(height / span);
    float2 centre = lerp(cTornadoPosition.xz, cTornadoPositionTop.xz, lean * lean);
    float radius = cTornadoSettings0.z + cTornadoSettings0.y * cTornadoSettings1.x * v * v + extra;
    float twist = cTornadoSettings1.y * v;
    float c = cos(twist);
    float s = sin(twist);
    float2 turned = float2(around.x * c - around.y * s, around.x * s + around.y * c);
    return float3(centre.x + turned.x * radius, cTornadoPosition.y + height, centre.y + turned.y * radius);
}
