// Each platform's half, chosen at compile time. After every reopening stdio is left unbuffered:
// the solver moves data in blocks of its own, so a stdio buffer would be a second copy, and one
// allocated anew for every reopened file.
#include "files.h"

#include <cstdio>

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

void prepare_streams() {}

bool open_input(const path_char* name)
{
    if (!_wfreopen(name, L"r", stdin))
        return false;
    _setmode(_fileno(stdin), _O_BINARY);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    return true;
}

bool open_output(const path_char* name)
{
    if (!_wfreopen(name, L"w", stdout))
        return false;
    _setmode(_fileno(stdout), _O_BINARY);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return true;
}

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

#else

#include <fcntl.h>
#include <unistd.h>

void prepare_streams()
{
    for (int fd = 0; fd <= 1; ++fd)
        if (fcntl(fd, F_GETFD) == -1)
            open("/dev/null", O_RDWR); // takes the lowest free descriptor: this one
}

bool open_input(const path_char* name)
{
    if (!std::freopen(name, "r", stdin))
        return false;
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    return true;
}

bool open_output(const path_char* name)
{
    if (!std::freopen(name, "w", stdout))
        return false;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return true;
}

void discard_output(const path_char* name)
{
    if (!std::freopen("/dev/null", "w", stdout)) {
        // stdout is closed then, which lets go of the file all the same
    }
    std::remove(name);
}

void print_error(const char* line) { std::fprintf(stderr, "%s\n", line); }

#endif
