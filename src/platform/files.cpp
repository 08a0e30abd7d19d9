// Each platform's half, chosen at compile time. After every reopening stdio is left unbuffered:
// the solver moves data in blocks of its own, so a stdio buffer would be a second copy, and one
// allocated anew for every reopened file.
#include "files.h"

#include <cstdio>

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace casegen {

// Windows' C runtime keeps a failed reopening's own reason when the stream was closed.
void prepare_streams() {}

namespace {

// The bytes pass untranslated: the solver writes CR LF and stops at Ctrl-Z itself.
bool reopen(const path_char* name, const wchar_t* mode, std::FILE* stream)
{
    if (!_wfreopen(name, mode, stream))
        return false;
    _setmode(_fileno(stream), _O_BINARY);
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return true;
}

} // namespace

bool open_input(const path_char* name) { return reopen(name, L"r", stdin); }

bool open_output(const path_char* name) { return reopen(name, L"w", stdout); }

void discard_output(const path_char* name)
{
    _wfreopen(L"NUL", L"w", stdout); // Windows removes no file that is still open
    _wremove(name);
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

#else

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace casegen {

// glibc's freopen closes the stream's old descriptor after a failed open; were it closed already,
// that close's EBADF would replace the open's own errno.
// A write past a file-size limit raises SIGXFSZ, whose default kills the process before it can
// remove the file cut short; ignored, the write fails with EFBIG and is reported like any other.
void prepare_streams()
{
    for (int fd = 0; fd <= 1; ++fd)
        if (fcntl(fd, F_GETFD) == -1)
            open("/dev/null", O_RDWR); // takes the lowest free descriptor: this one
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

namespace {

bool reopen(const path_char* name, const char* mode, std::FILE* stream)
{
    if (!std::freopen(name, mode, stream))
        return false;
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return true;
}

} // namespace

bool open_input(const path_char* name) { return reopen(name, "r", stdin); }

bool open_output(const path_char* name) { return reopen(name, "w", stdout); }

void discard_output(const path_char* name)
{
    if (!std::freopen("/dev/null", "w", stdout)) {
        // stdout is closed then, which lets go of the file all the same
    }
    std::remove(name);
}

void print_error(const char* line) { std::fprintf(stderr, "%s\n", line); }

} // namespace casegen

#endif
