#include "Modules/Zabrel/Src/Generic/FileInfoTransferCommon.h"

#include "base/SystemInfo.h"

namespace Ov {
namespace Zabrel {

void FileInfoTransferCommon::takeStartTime()
{
    m_startMicroseconds = uint64(Pivra::GetMicroseconds());
}

uint64 FileInfoTransferCommon::getElapsedMs() const
{
    return (uint64(Pivra::GetMicroseconds()) - m_startMicroseconds) / 1000;
}

} // namespace Zabrel
} // namespace Ov
