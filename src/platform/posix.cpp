// The case files on POSIX systems. Standard input and output are reopened, read and written by
// their descriptors, one system call a block: how a C library's stdio moves an unbuffered stream
// differs (FreeBSD's reads one byte a call), and it is casegen's speed.
//
// An output that exists is rewritten where it lies, not emptied: emptying frees all its blocks,
// which on a file system mounted with `discard` waits for the disk, and has ext4 write the file
// back at its close. Its old bytes are zeroed first, their blocks kept, so that a run killed before the end leaves the new
// head followed by NUL bytes, never the old tail; where the file system cannot, it is emptied.
#include "files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace casegen {

namespace {

// The output being written, until it is whole; it is descriptor 1 all that time. A pointer store
// is all the handler needs to see.
std::atomic<const char*> unfinished{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

// What ends a run, as make removes its target for them; SIGXFSZ is ignored instead (below).
constexpr int interruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU};
sigset_t interrupting;

// The output's bytes written so far, and the length that it had: what lies beyond the new end is
// cut off before the close.
off_t written = 0;
off_t old_length = 0;

// Lets go of the unfinished output and removes it, then ends the process as the signal's own
// default would (a core dump included), so that whoever started casegen sees how it ended. It
// lets go first: some file systems (FUSE without hidden files, some network ones) cannot remove a
// file still open. Only async-signal-safe calls: the name was made beforehand.
extern "C" void on_interruption(int signal)
{
    if (const char* name = unfinished.load()) {
        close(STDOUT_FILENO);
        unlink(name);
    }
    raise(signal); // the handler was reset to the default on entry (SA_RESETHAND)
}

// A system call made again while a signal interrupts it.
template <class Call>
auto retrying(Call call)
{
    decltype(call()) r;
    do
        r = call();
    while (r == -1 && errno == EINTR);
    return r;
}

// Moves descriptor `fd` to `target`, which it is already where `target` was free.
bool onto(int fd, int target)
{
    if (fd == target)
        return true;
    int moved = retrying([&] { return dup2(fd, target); });
    int error = errno;
    close(fd);
    errno = error;
    return moved != -1;
}

} // namespace

// A write past a file-size limit raises SIGXFSZ, whose default kills the process before it can
// remove the file cut short; ignored, the write fails with EFBIG and is reported like any other.
// SIGPIPE is ignored so that an error stream with no reader (`casegen
// 2>&1 | head -1`) never stops the run: the lines are lost, the exit status still says. A signal
// that the process was started with ignored (nohup, a background job) stays ignored.
void prepare_streams()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::signal(SIGPIPE, SIG_IGN);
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

// The old input is closed first, so that the open needs no spare descriptor.
bool open_input(const path_char* name)
{
    close(STDIN_FILENO);
    int fd = retrying([&] { return open(name, O_RDONLY); });
    return fd != -1 && onto(fd, STDIN_FILENO);
}

// Opening an existing output changes nothing in it, so the interruptions stay deliverable while
// the open waits (for a FIFO's reader): they find no output unfinished and end the run, the file
// as it was. A new one is created with them held, so that none finds it created and unnamed; a
// FIFO put there meanwhile is not waited for with them held.
bool open_output(const path_char* name)
{
    close(STDOUT_FILENO); // the last output's close was its check; descriptor 1 is free for this one
    written = 0;
    old_length = 0;
    for (;;) {
        int fd = retrying([&] { return open(name, O_WRONLY); });
        if (fd != -1) {
            if (!onto(fd, STDOUT_FILENO))
                return false;
            unfinished.store(name);
            return true;
        }
        if (errno != ENOENT)
            return false;
        sigset_t was;
        sigprocmask(SIG_BLOCK, &interrupting, &was);
        fd = retrying([&] { return open(name, O_WRONLY | O_CREAT | O_NONBLOCK, 0666); });
        bool opened = fd != -1 && onto(fd, STDOUT_FILENO) && fcntl(STDOUT_FILENO, F_SETFL, 0) != -1;
        int error = errno;
        if (opened)
            unfinished.store(name);
        sigprocmask(SIG_SETMASK, &was, nullptr);
        if (opened)
            return true;
        if (error != ENXIO) { // ENXIO: that FIFO, with no reader; it is waited for as above
            errno = error;
            return false;
        }
    }
}

// The old bytes are made zeros without freeing their blocks (FALLOC_FL_ZERO_RANGE: ext4, XFS,
// Btrfs), whole blocks so that no piece of the old tail stays written; where the file system has
// no such call (tmpfs, FUSE, NFS, other systems) the file is emptied, as "w" would. A FIFO or a
// device has nothing to clear. (ext4 mounted with `discard` discards what it zeroes of blocks
// already on the disk, and waits for that, as it does for the blocks that emptying frees.)
bool clear_output()
{
    struct stat st;
    if (fstat(STDOUT_FILENO, &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode) || st.st_size == 0)
        return true;
#ifdef FALLOC_FL_ZERO_RANGE
    off_t block = st.st_blksize > 0 && st.st_blksize <= 65536 ? st.st_blksize : 1;
    off_t whole = (st.st_size + block - 1) / block * block;
    if (retrying([&] { return fallocate(STDOUT_FILENO, FALLOC_FL_ZERO_RANGE | FALLOC_FL_KEEP_SIZE, 0, whole); }) == 0) {
        old_length = st.st_size;
        return true;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
#endif
    return retrying([] { return ftruncate(STDOUT_FILENO, 0); }) == 0;
}

// The old tail is cut off, then the output's last close is the check: a network file system (NFS,
// SMB, FUSE) reports a write-back that its server refused there, and on some systems (macOS,
// FreeBSD) only at the last close of the file. An interrupted close has let go of the descriptor
// on most systems without saying what it found, which is no success; where it is still open,
// fsync reports what the close would have, and the close is made again.
bool finish_output()
{
    if (written < old_length && retrying([] { return ftruncate(STDOUT_FILENO, written); }) != 0)
        return false;
    while (close(STDOUT_FILENO) != 0) {
        if (errno != EINTR)
            return false;
        if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
            errno = EINTR;
            return false;
        }
        if (retrying([] { return fsync(STDOUT_FILENO); }) != 0 && errno != EINVAL) // EINVAL: nothing to sync
            return false;
    }
    unfinished.store(nullptr);
    return true;
}

bool discard_output(const path_char* name)
{
    close(STDOUT_FILENO); // let go first, as the handler does
    int removed = retrying([&] { return unlink(name); });
    int error = errno;
    unfinished.store(nullptr);
    errno = error;
    return removed == 0;
}

// A read that fails after some bytes arrived is reported at the next call, which fails whole.
std::ptrdiff_t read_input(void*, char* buf, std::size_t size)
{
    return retrying([&] { return read(STDIN_FILENO, buf, size); });
}

// A short write (at a file-size limit, on a full disk) is continued; the next one says why.
bool write_output(void*, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t put = retrying([&] { return write(STDOUT_FILENO, data, size); });
        if (put < 0)
            return false;
        if (put == 0) {
            errno = EIO;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
        written += put;
    }
    return true;
}

void print_error(const char* line) { std::fprintf(stderr, "%s\n", line); }

} // namespace casegen
