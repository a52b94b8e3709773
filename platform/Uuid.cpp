/*
 * Fills 16 bytes from the kernel's random source, sets the version and variant bits, then prints
 * the bytes in order as hexadecimal text.
 */
#include "platform/Uuid.h"

#include "platform/PlatformTypes.h"

#include <sys/random.h>

#include <cerrno>

namespace Platform {

std::string CreateUuidText()
{
    uint8 bytes[16];
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked, so each pass continues behind those already
    // filled.
    while (filled < sizeof(bytes)) {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0) {
            // A signal interrupted the call before any byte arrived; only other errors give up.
            if (errno == EINTR)
                continue;
            return std::string();
        }
        filled += static_cast<size_t>(got);
    }
    // The high digit becomes 4, for example 0xAB turns into 0x4B.
    bytes[6] = static_cast<uint8>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8>((bytes[8] & 0x3F) | 0x80);
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int32 i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace Platform
