// The case files and the error lines as each platform needs them (posix.cpp, windows.cpp). On
// Windows a name is UTF-16 (the ANSI code page cannot spell every directory), the reopened files
// move bytes in binary mode (the solver writes CR LF and stops at Ctrl-Z itself, see text.h), and
// an error line on a console goes through WriteConsoleW. Elsewhere names are bytes and files are
// plain.
//
// An output is whole only once its data and its close have succeeded: until then a regular file
// is the unfinished output, which an interruption (Ctrl-C, a termination) empties and removes
// before the process ends, so that no cut file is left to pass for a real one under any of its
// names. A FIFO or a device standing at an output's name is written, never removed.
#pragma once

#include <cstddef>

namespace casegen {

#ifdef _WIN32
using path_char = wchar_t;
inline constexpr path_char separator = L'\\';
#else
using path_char = char;
inline constexpr path_char separator = '/';
#endif

// Makes a write past a file-size limit fail instead of killing the process, keeps a closed error
// stream from stopping the run, and has an interruption remove the unfinished output.
void prepare_streams();

// Reopens standard input on `name` for reading ("r"); false with errno set when it cannot.
bool open_input(const path_char* name);

// Reopens standard output on `name` for writing, created if it is missing. From here on a regular
// file is the unfinished output; `name` must last until finish_output or discard_output. False
// with errno set when it cannot be opened: the file is then as it was (one that this call created
// is removed again).
bool open_output(const path_char* name);

// Makes way for the new bytes: what the output held is no longer readable (POSIX: its data zeroed
// in place where the file system can, its holes left as they are, else emptied; Windows: emptied
// by the open). False with errno set when it cannot.
bool clear_output();

// Ends the output at what was written, whatever length it had, and checks that it reached the file
// as its close reports it (NFS, SMB and FUSE report a refused write-back only there); true makes
// the output whole. False with errno set.
bool finish_output();

// Lets go of the output; an unfinished one is emptied, then removed: a file cut short must not pass
// for an output under any of its names. False with errno set when it could not be removed (and so
// is still there).
bool discard_output(const path_char* name);

// A block of standard input: the bytes read (up to `size`), 0 at its end, -1 with errno set when
// the read failed. An interrupted call is made again.
std::ptrdiff_t read_input(void* context, char* buf, std::size_t size);

// Writes all of `data` to standard output; false with errno set when it could not. `last`: these
// bytes end the output.
bool write_output(void* context, const char* data, std::size_t size, bool last);

// Writes one line of UTF-8 text to standard error.
void print_error(const char* line);

} // namespace casegen
