// Baseline: copies each case's input file to its output file byte for byte, the I/O that
// casegen cannot avoid.
//   copy DIR
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    static char buf[1 << 16];
    for (int c = 1; c <= 30; ++c) {
        char in[4096];
        char out[4096];
        std::snprintf(in, sizeof in, "%s/.%d.in", argv[1], c);
        std::snprintf(out, sizeof out, "%s/.%d.out", argv[1], c);
        std::FILE* from = std::fopen(in, "rb");
        std::FILE* to = std::fopen(out, "wb");
        if (!from || !to)
            return 1;
        for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, from)) > 0;)
            std::fwrite(buf, 1, got, to);
        std::fclose(from);
        if (std::fclose(to) != 0)
            return 1;
    }
    return 0;
}
