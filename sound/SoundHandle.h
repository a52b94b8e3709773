#pragma once
// One sound playing on a back-end channel.
//
// TODO: least form for the manager's channel table: only the handle id. The
// channel allocation, the play paths, fades, attenuation and the release of
// ended sounds come with the channels and sound handles.

#include "platform/PlatformTypes.h"

class CSoundHandle
{
public:
    int32 m_HandleID = -1;
};
