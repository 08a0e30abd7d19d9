// Baseline: the I/O floor. Reads each case's input to its end and writes as many bytes to its
// output as the real output of that case holds (taken from the file of that name in SIZES), in
// 256 KiB blocks, with no parsing and no formatting: what casegen costs beyond this is its own.
// By default each output is emptied and written again ("wb"); with `in-place` (POSIX) an existing
// one is written over from its start and then cut to its length, which frees no blocks.
//   floor DIR SIZES [in-place]
#include <cstdio>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

char buf[1 << 18];

long size_of(const std::string& name)
{
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f || std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(f);
    std::fclose(f);
    return size;
}

// The block lengths of an output of `size` bytes, each handed to `put`; false when one failed.
template <class Put>
bool write_blocks(long size, Put put)
{
    for (long left = size; left > 0;) {
        std::size_t len = left < static_cast<long>(sizeof buf) ? static_cast<std::size_t>(left) : sizeof buf;
        if (!put(len))
            return false;
        left -= static_cast<long>(len);
    }
    return true;
}

bool truncating(const std::string& name, long size)
{
    std::FILE* to = std::fopen(name.c_str(), "wb");
    if (!to)
        return false;
    bool written = write_blocks(size, [&](std::size_t len) { return std::fwrite(buf, 1, len, to) == len; });
    return std::fclose(to) == 0 && written;
}

bool in_place(const std::string& name, long size)
{
#ifdef _WIN32
    (void)name;
    (void)size;
    return false;
#else
    int to = open(name.c_str(), O_WRONLY | O_CREAT, 0666);
    if (to == -1)
        return false;
    bool written = write_blocks(size, [&](std::size_t len) { return write(to, buf, len) == static_cast<ssize_t>(len); });
    written = written && ftruncate(to, size) == 0;
    return close(to) == 0 && written;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "in-place") == 0))
        return 2;
    auto write_output = argc == 4 ? in_place : truncating;
    for (int c = 1; c <= 30; ++c) {
        std::string own = "/." + std::to_string(c);
        long size = size_of(argv[2] + own + ".out");
        std::FILE* from = std::fopen((argv[1] + own + ".in").c_str(), "rb");
        if (size < 0 || !from)
            return 1;
        while (std::fread(buf, 1, sizeof buf, from) > 0) {
        }
        std::fclose(from);
        if (!write_output(argv[1] + own + ".out", size))
            return 1;
    }
    return 0;
}
