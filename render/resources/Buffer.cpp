/*
 * Tallies buffer bindings in the device's set-call counters; without a device, Bind still returns
 * 1.
 */
#include "render/resources/Buffer.h"

#include "render/device/Direct3D.h"

int32 CIndexBuffer::Bind()
{
    if (device)
        ++device->m_SetCallCounters[SC_INDEX_BUFFER];
    return 1;
}

int32 CVertexBuffer::Bind(uint32 stream)
{
    (void)stream;
    if (device)
        ++device->m_SetCallCounters[SC_VERTEX_BUFFER];
    return 1;
}
