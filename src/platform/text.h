// How this platform stores a text file, for code that moves the bytes itself instead of through
// the C runtime's text mode: Windows ends a line with CR LF and takes a Ctrl-Z byte as the end.
#pragma once

namespace casegen {

#ifdef _WIN32
inline constexpr char line_end[] = "\r\n";
inline constexpr bool ctrl_z_ends_text = true;
#else
inline constexpr char line_end[] = "\n";
inline constexpr bool ctrl_z_ends_text = false;
#endif

} // namespace casegen
