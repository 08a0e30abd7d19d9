// Baseline: the I/O floor. Reads each case's input to its end and writes as many bytes to its
// output as the real output of that case holds (taken from the file of that name in SIZES), in
// 256 KiB blocks, with no parsing and no formatting: what casegen costs beyond this is its own.
//   floor DIR SIZES
#include <cstdio>
#include <string>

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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    for (int c = 1; c <= 30; ++c) {
        std::string own = "/." + std::to_string(c);
        long size = size_of(argv[2] + own + ".out");
        std::FILE* from = std::fopen((argv[1] + own + ".in").c_str(), "rb");
        if (size < 0 || !from)
            return 1;
        while (std::fread(buf, 1, sizeof buf, from) > 0) {
        }
        std::fclose(from);
        std::FILE* to = std::fopen((argv[1] + own + ".out").c_str(), "wb");
        if (!to)
            return 1;
        for (long left = size; left > 0;) {
            std::size_t len = left < static_cast<long>(sizeof buf) ? static_cast<std::size_t>(left) : sizeof buf;
            if (std::fwrite(buf, 1, len, to) != len)
                return 1;
            left -= static_cast<long>(len);
        }
        if (std::fclose(to) != 0)
            return 1;
    }
    return 0;
}
