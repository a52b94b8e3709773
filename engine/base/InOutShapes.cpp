// Named container shapes that are not templates.

#include "engine/base/InOut.h"

bool CInOut::SerializeVector3ArrayMember(const char* name, std::vector<CFixedVector3>& positions, int32 optional)
{
    // Only the writing side emits arraysize, ahead of the elements; reading goes straight to
    // SerializeOwnedVector.
    return SerializeNamed(name, optional, [&](CXMLNode*) {
        if (!m_bReading) {
            int32 count = static_cast<int32>(positions.size());
            SerializeInt("arraysize", count);
        }
        return SerializeOwnedVector(positions);
    });
}

bool CInOut::SerializeNodeTextW(CXMLNode* node, CZQString& text, int32 optional, bool unescape)
{
    // A missing node can fail only a read: OPTIONAL counts as success, other values as failure.
    if (m_bReading && node == nullptr) {
        return optional == OPTIONAL;
    }
    return SerializeNodeText(node, text, unescape);
}
