// The case files on POSIX systems. The reopened standard input and output are read and written by
// their descriptors, one system call a block: how a C library's stdio moves an unbuffered stream
// differs (FreeBSD's reads one byte a call), and it is casegen's speed.
#include "files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace casegen {

namespace {

// The output being written, until it is whole. A pointer store is all the handler needs to see.
std::atomic<const char*> unfinished{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

constexpr int interruptions[] = {SIGINT, SIGTERM, SIGHUP};
sigset_t interrupting;

// Removes the unfinished output, then ends the process as the signal's own default would, so
// that whoever started casegen sees how it ended (make does the same with a target). Only
// async-signal-safe calls: the name was made beforehand.
extern "C" void on_interruption(int signal)
{
    if (const char* name = unfinished.load())
        unlink(name);
    raise(signal); // the handler was reset to the default on entry (SA_RESETHAND)
}

bool reopen(const char* name, const char* mode, std::FILE* stream)
{
    while (!std::freopen(name, mode, stream))
        if (errno != EINTR)
            return false;
    std::setvbuf(stream, nullptr, _IONBF, 0); // casegen moves its data itself: no second copy
    return true;
}

} // namespace

// glibc's freopen closes the stream's old descriptor after a failed open; were it closed already,
// that close's EBADF would replace the open's own errno.
// A write past a file-size limit raises SIGXFSZ, whose default kills the process before it can
// remove the file cut short; ignored, the write fails with EFBIG and is reported like any other.
// A signal that the process was started with ignored (nohup, a background job) stays ignored.
void prepare_streams()
{
    for (int fd = 0; fd <= 1; ++fd)
        if (fcntl(fd, F_GETFD) == -1)
            open("/dev/null", O_RDWR); // takes the lowest free descriptor: this one
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    sigemptyset(&interrupting);
    struct sigaction catching {};
    catching.sa_handler = on_interruption;
    catching.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND); // SA_RESETHAND is the sign bit
    sigemptyset(&catching.sa_mask);
    for (int s : interruptions) {
        sigaddset(&interrupting, s);
        sigaddset(&catching.sa_mask, s); // one removal at a time
    }
    for (int s : interruptions) {
        struct sigaction was {};
        if (sigaction(s, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
            sigaction(s, &catching, nullptr);
    }
}

bool open_input(const path_char* name) { return reopen(name, "r", stdin); }

// The interruptions wait while the file is emptied and named the unfinished output, so that one
// never finds it emptied and unnamed.
bool open_output(const path_char* name)
{
    sigset_t was;
    sigprocmask(SIG_BLOCK, &interrupting, &was);
    bool opened = reopen(name, "w", stdout);
    int error = errno;
    if (opened)
        unfinished.store(name);
    sigprocmask(SIG_SETMASK, &was, nullptr);
    errno = error;
    return opened;
}

// A duplicate's close flushes as the last close would, and reports what it finds; an interrupted
// one is made again with a fresh duplicate, whose close flushes anew.
bool finish_output()
{
    for (;;) {
        int copy = dup(fileno(stdout));
        if (copy == -1)
            return false;
        if (close(copy) == 0)
            break;
        if (errno != EINTR)
            return false;
    }
    unfinished.store(nullptr);
    return true;
}

bool discard_output(const path_char* name)
{
    if (!std::freopen("/dev/null", "w", stdout)) {
        // stdout is closed then, which lets go of the file all the same
    }
    int removed;
    do
        removed = unlink(name);
    while (removed != 0 && errno == EINTR);
    int error = errno;
    unfinished.store(nullptr);
    errno = error;
    return removed == 0;
}

// A read that fails after some bytes arrived is reported at the next call, which fails whole.
std::ptrdiff_t read_input(void*, char* buf, std::size_t size)
{
    for (;;) {
        ssize_t got = read(fileno(stdin), buf, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// A short write (at a file-size limit, on a full disk) is continued; the next one says why.
bool write_output(void*, const char* data, std::size_t size)
{
    const int fd = fileno(stdout);
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (put == 0) {
            errno = EIO;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

void print_error(const char* line) { std::fprintf(stderr, "%s\n", line); }

} // namespace casegen
