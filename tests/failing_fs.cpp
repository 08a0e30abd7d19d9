// A read-only FUSE file system whose reads fail on demand, for the end-to-end suite: no disk here
// fails when asked to. It serves the regular files of SOURCE, flat, at MOUNTPOINT; a file whose
// name starts with a number K and a '-' serves its first K bytes, and every read from byte K on
// fails with EIO, as a failing disk's does.
//   failing_fs SOURCE MOUNTPOINT    (stays in the foreground until SIGTERM, then unmounts)
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string source;

std::string backing(const char* path) { return source + path; }

int get_attributes(const char* path, struct stat* st, fuse_file_info*)
{
    if (std::strcmp(path, "/") == 0) {
        *st = {};
        st->st_mode = S_IFDIR | 0555;
        st->st_nlink = 2;
        return 0;
    }
    if (stat(backing(path).c_str(), st) != 0)
        return -errno;
    st->st_mode = S_IFREG | 0444;
    return 0;
}

int open_file(const char* path, fuse_file_info* fi)
{
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    int fd = open(backing(path).c_str(), O_RDONLY);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<std::uint64_t>(fd);
    fi->direct_io = 1; // every read() of the program reaches read_file: no page cache to hide a failure
    return 0;
}

int read_file(const char* path, char* buf, std::size_t size, off_t offset, fuse_file_info* fi)
{
    char* end = nullptr;
    const char* name = path + 1;
    long long fail_at = std::strtoll(name, &end, 10);
    if (end != name && *end == '-') {
        if (offset >= fail_at)
            return -EIO;
        size = std::min<std::size_t>(size, static_cast<std::size_t>(fail_at - offset));
    }
    ssize_t got = pread(static_cast<int>(fi->fh), buf, size, offset);
    return got < 0 ? -errno : static_cast<int>(got);
}

int release_file(const char*, fuse_file_info* fi)
{
    close(static_cast<int>(fi->fh));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: failing_fs SOURCE MOUNTPOINT\n");
        return 2;
    }
    source = argv[1];
    fuse_operations ops{};
    ops.getattr = get_attributes;
    ops.open = open_file;
    ops.read = read_file;
    ops.release = release_file;
    // Foreground and single-threaded; the default permissions of the files' modes.
    char* args[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                    const_cast<char*>("default_permissions"), argv[2], nullptr};
    return fuse_main(6, args, &ops, nullptr);
}
