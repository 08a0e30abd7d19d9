// The case files and the error lines as each platform needs them. On Windows a name is UTF-16
// (the ANSI code page cannot spell every directory), the reopened files move bytes in binary
// mode (the solver writes CR LF and stops at Ctrl-Z itself, see text.h), and an error line on a
// console goes through WriteConsoleW. Elsewhere names are bytes and files are plain.
#pragma once

namespace casegen {

#ifdef _WIN32
using path_char = wchar_t;
inline constexpr path_char separator = L'\\';
#else
using path_char = char;
inline constexpr path_char separator = '/';
#endif

// Gives standard input and output an open file each if the process started with them closed,
// so that reopening them fails only for its own reason, and makes a write past a file-size
// limit fail instead of killing the process.
void prepare_streams();

// Reopens standard input on `name` for reading ("r"); false with errno set when it cannot.
bool open_input(const path_char* name);

// Reopens standard output on `name` for writing ("w"): created, or emptied if it exists.
bool open_output(const path_char* name);

// Closes standard output's file and removes it: a file cut short must not pass for an output.
void discard_output(const path_char* name);

// Writes one line of UTF-8 text to standard error.
void print_error(const char* line);

} // namespace casegen
