#include "Modules/Core/Src/Generic/Shared.h"

#include "base/MemoryInterface.h"

namespace Ov {

void SharedPointable::destroySelf()
{
    // The extra count keeps references released by the destructor from freeing twice.
    incRef();
    destroyAndFree(this);
}

void freeBlockOf(void* block)
{
    if (Pivra::MemoryInterface* front = block ? Pivra::GetMemoryFront() : nullptr)
        front->Free(Pivra::AllocKinds::DeleteObject, block, Pivra::FindBlockAllocator(block), nullptr, 0);
}

void releaseShared(SharedPointable* object)
{
    if (object && object->decRef() == 0)
        object->destroySelf();
}

} // namespace Ov
