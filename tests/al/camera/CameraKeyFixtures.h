#pragma once
// Keys appended to a sequence's array of their kind, as a file load or an
// editor insert leaves them (unsorted, not yet built).

#include "al/camera/CameraSequence.h"

#include <memory>

namespace QuorTest
{
template <typename Key>
Key* AddKey(CCSEQUENCE& sequence, uint32 time)
{
    auto key = std::make_unique<Key>();
    key->Time = time;
    Key* raw = key.get();
    sequence.Keys[raw->Type].push_back(std::move(key));
    return raw;
}
} // namespace QuorTest
