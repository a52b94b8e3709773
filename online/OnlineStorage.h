#pragma once
// The records of the link to the web companion program: one entry of a
// reported record kind, and the hello message sent when the link comes up.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <cstring>

// One entry of the link's map of its kind, keyed by its name; filled from
// the web program's record.
struct COnlineStorageEntry {
    COnlineStorageEntry(int32 kind, const CZQStringW& name) : m_Kind(kind), m_Name(name) {}

    int32 m_Kind;
    int32 m_Flags = 0;
    CZQStringW m_Name;
    CZQStringW m_SecondText;
    CZQStringW m_ThirdText;
    int32 m_FirstValue = 0;
    int32 m_SecondValue = 0;
    int32 m_ThirdValue = -1;
};

// One 544-byte slot of the hello message.
struct COnlineStorageHelloSlot {
    COnlineStorageHelloSlot() { std::memset(m_Bytes, 0, sizeof(m_Bytes)); }
    BYTE m_Bytes[544];
};

// The hello message: a 252-byte head and three slots, all zero until the
// link fills them.
struct COnlineStorageHello {
    COnlineStorageHello() { std::memset(m_Head, 0, sizeof(m_Head)); }
    BYTE m_Head[252];
    COnlineStorageHelloSlot m_Slots[3];
};

static_assert(sizeof(COnlineStorageHello) == 1884, "the hello message is 1884 bytes");
