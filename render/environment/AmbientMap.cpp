#include "render/environment/AmbientMap.h"

#include "render/renderers/SharedRecords.h"

void ResetAmbientModifier(AmbientModifier& record, int32 mode)
{
    const float neutral = mode != 0 ? 1.0f : 0.0f;
    for (float& value : record.Values)
        value = neutral;
    record.Mode = mode;
}
