#pragma once
// A pool of one property class behind an interface, so the pool managers can
// keep all their property pools in one map keyed by property type id.

#include "Components2/GOP/ObjectProperty.h"
#include "engine/services/Assert.h"
#include "engine/services/FreeingObjectPool.h"

#include <new>

class CPropertyPoolInterface {
public:
    virtual ~CPropertyPoolInterface() = default;
    // A new default-constructed property from the pool.
    virtual CObjectProperty* Allocate() = 0;
    // Destroys the property in place and keeps its memory.
    virtual void Free(CObjectProperty* property) = 0;
    // Items per block for blocks taken later. The engine pools' other side
    // names this slot SetItemsPerBlock; both names reach the same slot.
    virtual void SetBlockSize(int32 itemsPerBlock) = 0;
    void SetItemsPerBlock(int32 itemsPerBlock) { SetBlockSize(itemsPerBlock); }
};

template <class T>
class CPropertyPool : public CFreeingRawObjectPool<T>, public CPropertyPoolInterface {
public:
    CPropertyPool() = default;
    explicit CPropertyPool(int32 itemsPerBlock) : CFreeingRawObjectPool<T>(itemsPerBlock) {}

    CObjectProperty* Allocate() override
    {
        try {
            return CFreeingRawObjectPool<T>::Allocate();
        } catch (const std::bad_alloc&) {
            ZQ_FATAL("CPropertyPool: out of memory for a block of properties");
        }
    }
    void Free(CObjectProperty* property) override { CFreeingRawObjectPool<T>::Free(static_cast<T*>(property)); }
    void SetBlockSize(int32 itemsPerBlock) override { CFreeingRawObjectPool<T>::SetBlockSize(itemsPerBlock); }
};
