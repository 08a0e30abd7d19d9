// The case files on POSIX systems. Standard input and output are reopened, read and written by
// their descriptors, one system call a block: how a C library's stdio moves an unbuffered stream
// differs (FreeBSD's reads one byte a call), and it is casegen's speed.
//
// An output that exists is rewritten where it lies, not emptied: emptying frees all its blocks,
// which on a file system mounted with `discard` waits for the disk, and has ext4 write the file
// back at its close. Its old data is zeroed first, its blocks kept and its holes left holes, so
// that a run killed before the end leaves the new head followed by NUL bytes, never the old tail;
// where the file system cannot, it is emptied. Only a regular file is cut or removed: a FIFO or a
// device holds nothing that could pass for an output.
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

// The output being written, while it is a regular file and not yet whole; it is descriptor 1 all
// that time. A pointer store is all the handler needs to see.
std::atomic<const char*> unfinished{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

// What ends a run, as make removes its target for them; SIGXFSZ is ignored instead (below).
constexpr int interruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU};
sigset_t interrupting;

// The output as it was opened, and what has been done to it: whether it is a regular file, whether
// its old bytes are still in it (zeroed) so that it must be cut to the new length, the bytes
// written so far, and the length it was cut to before its last block (-1: none yet).
struct stat opened;
bool regular = false;
bool in_place = false;
off_t written = 0;
off_t cut_to = -1;

// Empties the unfinished output through its descriptor, so that no other name of it (a hard link,
// the file a symlink leads to) keeps the cut bytes, lets go of it and removes it, then ends the
// process as the signal's own default would (a core dump included), so that whoever started
// casegen sees how it ended. It lets go before the removal: some file systems (FUSE without hidden
// files, some network ones) cannot remove a file still open. Only async-signal-safe calls: the
// name was made beforehand.
extern "C" void on_interruption(int signal)
{
    if (const char* name = unfinished.load()) {
        ftruncate(STDOUT_FILENO, 0);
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

// Makes `fd`, just opened on `name`, descriptor 1, learns what it is and, where it was opened
// `nonblocking`, makes its writes block again; a regular file becomes the unfinished output. Where
// that fails, a file that this open `created` is removed again, so that the directory is as it was.
bool take_output(int fd, const char* name, bool created, bool nonblocking = false)
{
    if (onto(fd, STDOUT_FILENO) && retrying([] { return fstat(STDOUT_FILENO, &opened); }) == 0 &&
        (!nonblocking || fcntl(STDOUT_FILENO, F_SETFL, 0) != -1)) {
        regular = S_ISREG(opened.st_mode);
        in_place = regular && !created;
        if (regular)
            unfinished.store(name);
        return true;
    }
    int error = errno;
    close(STDOUT_FILENO);
    if (created)
        unlink(name);
    errno = error;
    return false;
}

#ifdef FALLOC_FL_ZERO_RANGE
// Zeroes the old data without freeing its blocks (FALLOC_FL_ZERO_RANGE: ext4, XFS, Btrfs), range by
// range as SEEK_DATA and SEEK_HOLE find it, whole blocks so that no piece of the old tail stays
// written. A hole stays a hole: zeroing it would allocate it, and a sparse old output can be
// larger than the disk. (ext4 mounted with `discard` discards what it zeroes of blocks already on
// the disk, and waits for that, as it does for the blocks that emptying frees.)
bool zero_old_data()
{
    const off_t block = opened.st_blksize > 0 && opened.st_blksize <= 65536 ? opened.st_blksize : 1;
    for (off_t at = 0;;) {
        off_t data = retrying([&] { return lseek(STDOUT_FILENO, at, SEEK_DATA); });
        if (data == -1)
            return errno == ENXIO; // no data from `at` on
        off_t hole = retrying([&] { return lseek(STDOUT_FILENO, data, SEEK_HOLE); });
        if (hole == -1)
            return false;
        off_t from = data / block * block;
        off_t to = (hole + block - 1) / block * block;
        constexpr int mode = FALLOC_FL_ZERO_RANGE | FALLOC_FL_KEEP_SIZE;
        if (retrying([&] { return fallocate(STDOUT_FILENO, mode, from, to - from); }) != 0)
            return false;
        at = hole;
    }
}
#endif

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
// as it was. A new one is created with them held, so that none finds it created and unnamed, and
// exclusively, so that a failure after the creation can remove what it made. A name that still
// cannot be opened after the exclusive creation found something there is a symlink to a missing
// file: that file is created through it, as "w" would, without waiting for a FIFO put there
// meanwhile.
bool open_output(const path_char* name)
{
    close(STDOUT_FILENO); // the last output's close was its check; descriptor 1 is free for this one
    written = 0;
    cut_to = -1;
    bool through_link = false;
    for (;;) {
        int fd = retrying([&] { return open(name, O_WRONLY); });
        if (fd != -1)
            return take_output(fd, name, false);
        if (errno != ENOENT)
            return false;
        sigset_t was;
        sigprocmask(SIG_BLOCK, &interrupting, &was);
        bool opened_one = false;
        if (!through_link) {
            fd = retrying([&] { return open(name, O_WRONLY | O_CREAT | O_EXCL, 0666); });
            opened_one = fd != -1 && take_output(fd, name, true);
        } else {
            fd = retrying([&] { return open(name, O_WRONLY | O_CREAT | O_NONBLOCK, 0666); });
            opened_one = fd != -1 && take_output(fd, name, false, true);
        }
        int error = errno;
        sigprocmask(SIG_SETMASK, &was, nullptr);
        if (opened_one)
            return true;
        if (error == EEXIST && !through_link) // something is there now, or a symlink leads nowhere
            through_link = true;
        else if (error != ENXIO) { // ENXIO: a FIFO with no reader; it is waited for as above
            errno = error;
            return false;
        }
    }
}

// Where the file system cannot zero the old data, or refuses to (no space for it on a full Btrfs,
// a reflinked file on XFS, a quota), the output is emptied, as "w" would; only a plain I/O error
// fails it. A FIFO or a device has nothing to clear.
bool clear_output()
{
    if (!regular)
        return true;
#ifdef FALLOC_FL_ZERO_RANGE
    bool zeroed = zero_old_data();
    int error = errno;
    if (retrying([] { return lseek(STDOUT_FILENO, 0, SEEK_SET); }) == -1) // SEEK_DATA moved it
        return false;
    if (zeroed)
        return true;
    if (error == EIO) {
        errno = error;
        return false;
    }
#endif
    in_place = false;
    return retrying([] { return ftruncate(STDOUT_FILENO, 0); }) == 0;
}

// The output rewritten in place is cut to its new length before its last block, so that a run
// killed after that block leaves nothing past its end; and to the length written before its close
// in any case, whatever length fstat said it had (a stale one, on a FUSE file system that caches
// attributes). Then the output's last close is the check: a network file system (NFS, SMB, FUSE)
// reports a write-back that its server refused there, and on some systems (macOS, FreeBSD) only at
// the last close of the file. An interrupted close has let go of the descriptor on most systems
// without saying what it found, which is no success; where it is still open, fsync reports what the
// close would have, and the close is made again.
bool finish_output()
{
    if (in_place && cut_to != written && retrying([] { return ftruncate(STDOUT_FILENO, written); }) != 0)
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

// As the handler does: emptied, let go of, removed. A FIFO or a device is left where it is.
bool discard_output(const path_char* name)
{
    if (!regular) {
        close(STDOUT_FILENO);
        return true;
    }
    retrying([] { return ftruncate(STDOUT_FILENO, 0); });
    close(STDOUT_FILENO);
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
bool write_output(void*, const char* data, std::size_t size, bool last)
{
    if (last && in_place) {
        cut_to = written + static_cast<off_t>(size);
        if (retrying([] { return ftruncate(STDOUT_FILENO, cut_to); }) != 0)
            return false;
    }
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
