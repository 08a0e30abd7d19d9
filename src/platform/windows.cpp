// The case files on Windows. After every reopening the stream is unbuffered: the solver moves
// data in blocks of its own, read by the C runtime's fread, which passes each in one call, and
// written by WriteFile on the file's handle.
//
// A console event (Ctrl-C, Ctrl-Break, the console closed) runs its handler on a thread of its
// own, which cannot remove the output that the main thread still has open (Windows removes no
// open file). So the handler only asks, and the main thread, at its next block or close, lets
// go of the unfinished output, removes it and ends as Ctrl-C ends a program; one whose work is
// done ends as it would have.
#include "files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace casegen {

namespace {

std::atomic<const wchar_t*> unfinished{nullptr};
std::atomic<bool> interrupted{false};

// Whether the output is a file on a disk: a device (NUL, a console) or a pipe holds nothing that
// could pass for an output, and is neither emptied nor removed.
bool on_disk = false;

// What a program that Ctrl-C ended exits with.
constexpr UINT interrupted_status = 0xC000013AU; // STATUS_CONTROL_C_EXIT

BOOL WINAPI on_console_event(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    interrupted.store(true);
    // Handled: the main thread ends the process within a block. A closed console's process is
    // ended when its handler returns, so that one waits for the main thread (Windows ends it after
    // 5 s all the same).
    if (event == CTRL_CLOSE_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

void stop_if_interrupted()
{
    if (!interrupted.load())
        return;
    if (const wchar_t* name = unfinished.load())
        discard_output(name);
    ExitProcess(interrupted_status);
}

// The bytes pass untranslated: the solver writes CR LF and stops at Ctrl-Z itself.
bool reopen(const path_char* name, const wchar_t* mode, std::FILE* stream)
{
    if (!_wfreopen(name, mode, stream))
        return false;
    _setmode(_fileno(stream), _O_BINARY);
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return true;
}

HANDLE output_handle() { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))); }

// Whether the outputs are on a network drive, whose server may refuse a write-back after the
// writes have returned. Asked once: every output is in the one data directory.
bool on_network_drive(const wchar_t* name)
{
    static int remote = -1;
    if (remote < 0) {
        wchar_t root[MAX_PATH];
        remote = GetVolumePathNameW(name, root, MAX_PATH) && GetDriveTypeW(root) == DRIVE_REMOTE;
    }
    return remote == 1;
}

} // namespace

// Windows' C runtime keeps a failed reopening's own reason when the stream was closed.
void prepare_streams() { SetConsoleCtrlHandler(on_console_event, TRUE); }

bool open_input(const path_char* name) { return reopen(name, L"r", stdin); }

// An existing output is emptied by the open ("w"), not rewritten in place as on Linux: Windows has
// no call that makes a file's old bytes unreadable and keeps its blocks (FSCTL_SET_ZERO_DATA frees
// a sparse file's and writes zeros over any other's), and a plain rewrite would leave the old tail
// behind the new head after a crash.
bool open_output(const path_char* name)
{
    stop_if_interrupted();
    on_disk = true;
    unfinished.store(name); // before the file is emptied: an old output about to go is no loss
    if (reopen(name, L"w", stdout)) {
        on_disk = GetFileType(output_handle()) == FILE_TYPE_DISK;
        if (!on_disk)
            unfinished.store(nullptr);
        return true;
    }
    unfinished.store(nullptr);
    return false;
}

bool clear_output() { return true; }

// On a network drive FlushFileBuffers (_commit) is what reports a write-back that the server
// refused; closing a handle reports nothing there. A device (NUL) has no write-back to check. A
// local disk reports its failures at the writes, and a flush there would force every output onto
// the disk, which under wine made a run 1.7 times as long.
bool finish_output()
{
    stop_if_interrupted();
    const wchar_t* name = unfinished.load(); // only a file on a disk is unfinished
    if (name && on_network_drive(name) && _commit(_fileno(stdout)) != 0)
        return false;
    unfinished.store(nullptr);
    return true;
}

// Emptied first, so that no other name of the file (a hard link) keeps the cut bytes; Windows
// removes no file that is still open, so stdout lets go of it before the removal.
bool discard_output(const path_char* name)
{
    if (on_disk)
        _chsize(_fileno(stdout), 0);
    _wfreopen(L"NUL", L"w", stdout);
    if (!on_disk)
        return true;
    bool removed = _wremove(name) == 0;
    int error = errno;
    unfinished.store(nullptr);
    errno = error;
    return removed;
}

// A read that fails after some bytes arrived fails whole: the file was not read to its end, so
// those bytes cannot make a case.
std::ptrdiff_t read_input(void*, char* buf, std::size_t size)
{
    stop_if_interrupted();
    std::size_t got = std::fread(buf, 1, size, stdin);
    return std::ferror(stdin) ? -1 : static_cast<std::ptrdiff_t>(got);
}

// The reason is taken from the failing call itself: the C runtime's errno can be a stale one by
// then (after a write that filled the disk part-way, wine's msvcrt said "File exists").
int errno_of(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
        return ENOMEM;
    default:
        return EIO;
    }
}

// Straight to the file's handle: the stream is unbuffered, so nothing of it waits in the C runtime.
bool write_output(void*, const char* data, std::size_t size, bool)
{
    stop_if_interrupted();
    const HANDLE file = output_handle();
    while (size > 0) {
        DWORD part = size < (DWORD{1} << 30) ? static_cast<DWORD>(size) : DWORD{1} << 30;
        DWORD put = 0;
        if (!WriteFile(file, data, part, &put, nullptr)) {
            errno = errno_of(GetLastError());
            return false;
        }
        if (put == 0) { // nothing moved, and nothing said why
            errno = EIO;
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

void print_error(const char* line)
{
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode;
    wchar_t wide[1024];
    int len = MultiByteToWideChar(CP_UTF8, 0, line, -1, wide, 1022);
    if (len > 0 && GetConsoleMode(err, &mode)) {
        wide[len - 1] = L'\r';
        wide[len] = L'\n';
        DWORD written;
        WriteConsoleW(err, wide, static_cast<DWORD>(len + 1), &written, nullptr);
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
}

} // namespace casegen
