// A FUSE file system that fails on demand, for the end-to-end suite: no disk here fails when
// asked to. It serves the regular files of SOURCE, flat, at MOUNTPOINT, with direct I/O so that
// every read(2) and write(2) of the program reaches it, and no page cache hides a failure.
//   failing_fs SOURCE MOUNTPOINT [RULE...]    (in the foreground until SIGTERM, then unmounts)
// A file whose name starts with a number K and a '-' serves its first K bytes, and every read
// from byte K on fails with EIO, as a failing disk's does. The rules, for the file NAME:
//   close:NAME   its close (flush) and fsync fail with EIO, the file cut to half its size first,
//                as a network file system reports a write-back that its server refused
//   unlink:NAME  its removal fails with EROFS, as on a file system remounted read-only
//   full:NAME    every write fails with ENOSPC
//   hold:NAME:K  its K-th read or write request waits until the test says go: the file system
//                writes a byte to the FIFO SOURCE-held, then reads the FIFO SOURCE-go to its end
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string source;

struct rule {
    std::string kind;
    std::string name; // as the file system sees it: "/NAME"
    long k = 0;
    long seen = 0; // requests so far, for hold
};
std::vector<rule> rules;

rule* find(const char* kind, const char* path)
{
    for (rule& r : rules)
        if (r.kind == kind && r.name == path)
            return &r;
    return nullptr;
}

std::string backing(const char* path) { return source + path; }

// The test's handshake: it is told the request is here, then says when it may go on.
void hold(const char* path)
{
    rule* r = find("hold", path);
    if (!r || ++r->seen != r->k)
        return;
    int held = open((source + "-held").c_str(), O_WRONLY);
    if (held >= 0) {
        ssize_t ignored = write(held, "h", 1);
        (void)ignored;
        close(held);
    }
    int go = open((source + "-go").c_str(), O_RDONLY);
    if (go >= 0) {
        char c;
        while (read(go, &c, 1) > 0) {
        }
        close(go);
    }
}

int get_attributes(const char* path, struct stat* st, fuse_file_info*)
{
    if (std::strcmp(path, "/") == 0) {
        *st = {};
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    return lstat(backing(path).c_str(), st) == 0 ? 0 : -errno;
}

int read_directory(const char*, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* d = opendir(source.c_str());
    if (!d)
        return -errno;
    while (dirent* e = readdir(d))
        fill(buf, e->d_name, nullptr, 0, fuse_fill_dir_flags{});
    closedir(d);
    return 0;
}

int opened(int fd, fuse_file_info* fi)
{
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<std::uint64_t>(fd);
    fi->direct_io = 1;
    return 0;
}

int open_file(const char* path, fuse_file_info* fi) { return opened(open(backing(path).c_str(), fi->flags), fi); }

int create_file(const char* path, mode_t mode, fuse_file_info* fi)
{
    return opened(open(backing(path).c_str(), fi->flags | O_CREAT, mode), fi);
}

int truncate_file(const char* path, off_t size, fuse_file_info*)
{
    return truncate(backing(path).c_str(), size) == 0 ? 0 : -errno;
}

int change_mode(const char* path, mode_t mode, fuse_file_info*)
{
    return chmod(backing(path).c_str(), mode) == 0 ? 0 : -errno;
}

int change_times(const char*, const timespec*, fuse_file_info*) { return 0; }

int read_file(const char* path, char* buf, std::size_t size, off_t offset, fuse_file_info* fi)
{
    hold(path);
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

int write_file(const char* path, const char* buf, std::size_t size, off_t offset, fuse_file_info* fi)
{
    hold(path);
    if (find("full", path))
        return -ENOSPC;
    ssize_t put = pwrite(static_cast<int>(fi->fh), buf, size, offset);
    return put < 0 ? -errno : static_cast<int>(put);
}

// What the server refused is lost: half the file stays, as a cut output would.
int flush_file(const char* path, fuse_file_info* fi)
{
    if (!find("close", path))
        return 0;
    struct stat st;
    if (fstat(static_cast<int>(fi->fh), &st) != 0 || ftruncate(static_cast<int>(fi->fh), st.st_size / 2) != 0)
        return -errno;
    return -EIO;
}

int sync_file(const char* path, int, fuse_file_info* fi) { return flush_file(path, fi); }

int release_file(const char*, fuse_file_info* fi)
{
    close(static_cast<int>(fi->fh));
    return 0;
}

// An open file is removed at once, as a kernel's own file system does, not hidden under another name.
void* start_up(fuse_conn_info*, fuse_config* config)
{
    config->hard_remove = 1;
    return nullptr;
}

int remove_file(const char* path)
{
    if (find("unlink", path))
        return -EROFS;
    return unlink(backing(path).c_str()) == 0 ? 0 : -errno;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: failing_fs SOURCE MOUNTPOINT [RULE...]\n");
        return 2;
    }
    source = argv[1];
    for (int i = 3; i < argc; ++i) { // KIND:NAME or KIND:NAME:K
        rule r;
        const char* name = std::strchr(argv[i], ':');
        if (!name)
            return 2;
        r.kind.assign(argv[i], static_cast<std::size_t>(name - argv[i]));
        const char* k = std::strchr(name + 1, ':');
        r.name = '/';
        r.name += k ? std::string(name + 1, static_cast<std::size_t>(k - name - 1)) : std::string(name + 1);
        if (k)
            r.k = std::atol(k + 1);
        rules.push_back(r);
    }
    fuse_operations ops{};
    ops.init = start_up;
    ops.getattr = get_attributes;
    ops.readdir = read_directory;
    ops.open = open_file;
    ops.create = create_file;
    ops.truncate = truncate_file;
    ops.chmod = change_mode;
    ops.utimens = change_times;
    ops.read = read_file;
    ops.write = write_file;
    ops.flush = flush_file;
    ops.fsync = sync_file;
    ops.release = release_file;
    ops.unlink = remove_file;
    // Foreground and single-threaded (a held request holds every other); the permissions of the
    // files' modes.
    char* args[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                    const_cast<char*>("default_permissions"), argv[2], nullptr};
    return fuse_main(6, args, &ops, nullptr);
}
