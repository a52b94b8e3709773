/*
 * Byte transfer on the process's standard descriptors, where a call interrupted by a signal is
 * repeated rather than reported.
 */
#include "platform/StandardStreams.h"

#include <cerrno>
#include <unistd.h>

namespace Platform {

int64 ReadStandardInput(void* buffer, uint64 count)
{
    ssize_t got;
    do
        got = read(STDIN_FILENO, buffer, count);
    while (got < 0 && errno == EINTR);
    return got;
}

int64 WriteStandardOutput(const void* data, uint64 count)
{
    uint64 done = 0;
    while (done < count) {
        const ssize_t n = write(STDOUT_FILENO, static_cast<const char*>(data) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Progress outranks the error: a failure after 100 of 300 bytes answers 100, and -1
            // means nothing was written.
            return done ? int64(done) : -1;
        }
        done += uint64(n);
    }
    return int64(done);
}

} // namespace Platform
