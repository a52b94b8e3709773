#pragma once

#include "platform/PlatformTypes.h"
#include "platform/D3DXMath.h"

// Properties 6 (centre) and 7 (half size) of a node drawn by one render
// object, answered in buffers that every node of the object's kind shares:
// without an object the query succeeds and the buffer keeps what it held.
template <typename TObject>
bool AnswerObjectBounds(TObject* object, uint16 number, uint32& length, const uint8*& data)
{
    static float s_Centre[3] = {0.0f, 0.0f, 0.0f};
    static float s_Extent[3] = {0.0f, 0.0f, 0.0f};
    float* box = number == 6 ? s_Centre : s_Extent;
    if (object) {
        D3DXVECTOR3 value;
        if (number == 6)
            object->GetCenter(value);
        else
            object->GetHalfExtent(value);
        box[0] = value.x;
        box[1] = value.y;
        box[2] = value.z;
    }
    length = 3 * sizeof(float);
    data = reinterpret_cast<const uint8*>(box);
    return true;
}
