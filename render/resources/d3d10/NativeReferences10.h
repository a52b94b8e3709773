#pragma once
// The reference handling of the tenth version's native objects that its
// device and resources share.

namespace Native10
{

// Drops the held reference, if any, and forgets the object.
template <typename T> void ReleaseAndClear(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// An object of another owner held in place of the slot's own.
template <typename T> void HoldShared(T*& slot, T* shared)
{
    if (shared)
        shared->AddRef();
    ReleaseAndClear(slot);
    slot = shared;
}

} // namespace Native10
