#pragma once
// An in-memory include store for the effect tests; it counts Open and Close
// and can answer success without data the way the game's shader store does
// for a name it lacks.

#include "platform/fx/EffectPreprocessor.h"

#include <map>
#include <string>

class FakeIncludes : public fx::IIncludeSource
{
public:
    std::map<std::string, std::string> files;
    bool successWithoutData = false;
    int opened = 0;
    int closed = 0;
    std::vector<const void*> parents;

    bool Open(fx::IncludeType, const std::string& name, const void* parentData, const void** data,
              uint32_t* bytes) override
    {
        parents.push_back(parentData);
        auto found = files.find(name);
        if (found == files.end()) {
            if (!successWithoutData) return false;
            *data = nullptr;
            *bytes = 0;
            return true;
        }
        ++opened;
        *data = found->second.data();
        *bytes = uint32_t(found->second.size());
        return true;
    }

    void Close(const void*) override { ++closed; }
};
