#pragma once
// A node and a data node of a fixed type id.

#include "render/config/Config.h"

template <int32 Type, class Base = CConfig>
class TTypedConfig : public Base
{
public:
    int32 GetType() const override { return Type; }
};

template <int32 Type, class Base = CZQ3DConfigData>
class TTypedConfigData : public Base
{
public:
    int32 GetType() const override { return Type; }
};
