// A FUSE file system that fails on demand, for the end-to-end suite: no disk here fails when
// asked to. It serves the files of SOURCE (regular files, links, FIFOs), flat, at MOUNTPOINT,
// with direct I/O so that every read(2) and write(2) of the program reaches it, and no page cache
// hides a failure; fallocate(2), and lseek(2)'s SEEK_DATA and SEEK_HOLE, are passed on to
// SOURCE's file system.
//   failing_fs SOURCE MOUNTPOINT [-o OPTIONS] [RULE...]   (in the foreground until SIGTERM, then
//                                                          unmounts)
// OPTIONS are FUSE's mount options (attr_timeout=3600: the kernel keeps a file's attributes,
// its size among them, for an hour, however the file changes behind the mount).
// A file whose name starts with a number K and a '-' serves its first K bytes, and every read
// from byte K on fails with EIO, as a failing disk's does. The rules, for the file NAME:
//   close:NAME   its close (flush) and fsync fail with EIO, the file cut to half its size first,
//                as a network file system reports a write-back that its server refused
//   lastclose:NAME  the same, but a close fails only where the closing process has no other
//                descriptor of the file left: as on macOS and FreeBSD, whose file systems hear
//                only of a file's last close (fsync always fails)
//   eintr:NAME   the first close after each open cuts the file to half and fails with EINTR, as a
//                close interrupted after the server refused the data; fsync then fails with EIO
//   unlink:NAME  its removal fails with EROFS, as on a file system remounted read-only
//   busy:NAME    its removal fails with EBUSY while it is open (from its open to its release, when
//                no descriptor is left), as on file systems that cannot remove an open file
//   full:NAME    every write fails with ENOSPC
//   hold:NAME:K  its K-th read or write request waits until the test says go: the file system
//                writes a byte to the FIFO SOURCE-held, then reads the FIFO SOURCE-go to its end
//   holdbyte:NAME:B  the same for its first read or write request that covers byte B (from 0)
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
std::string mountpoint;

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

// The files opened and not yet released, for busy; each open's first close still to come, for eintr.
std::vector<std::string> open_now;
std::vector<std::string> first_close_due;

bool take(std::vector<std::string>& names, const char* path)
{
    auto at = std::find(names.begin(), names.end(), path);
    if (at == names.end())
        return false;
    names.erase(at);
    return true;
}

void note_open(const char* path)
{
    open_now.push_back(path);
    first_close_due.push_back(path);
}

// Whether the process that closes `path` still has a descriptor of it: the closing one is out of
// its table by the time the file system hears of the close.
bool caller_still_has(const char* path)
{
    std::string fds = "/proc/" + std::to_string(fuse_get_context()->pid) + "/fd";
    DIR* d = opendir(fds.c_str());
    if (!d)
        return false;
    bool found = false;
    const std::string wanted = mountpoint + path;
    while (dirent* e = readdir(d)) {
        char target[4096];
        ssize_t len = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target);
        found = found || (len > 0 && std::string(target, static_cast<std::size_t>(len)) == wanted);
    }
    closedir(d);
    return found;
}

// What the server refused is lost: half the file stays, as a cut output would.
int refuse(fuse_file_info* fi, int error)
{
    struct stat st;
    if (fstat(static_cast<int>(fi->fh), &st) != 0 || ftruncate(static_cast<int>(fi->fh), st.st_size / 2) != 0)
        return -errno;
    return -error;
}

// The test's handshake: it is told the request is here, then says when it may go on.
void handshake()
{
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

void hold(const char* path, std::size_t size, off_t offset)
{
    if (rule* k_th = find("hold", path); k_th && ++k_th->seen == k_th->k)
        handshake();
    rule* r = find("holdbyte", path);
    if (r && r->seen == 0 && offset <= r->k && r->k - offset < static_cast<off_t>(size)) {
        r->seen = 1;
        handshake();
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

int open_file(const char* path, fuse_file_info* fi)
{
    note_open(path);
    return opened(open(backing(path).c_str(), fi->flags), fi);
}

int create_file(const char* path, mode_t mode, fuse_file_info* fi)
{
    note_open(path);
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
    hold(path, size, offset);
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
    hold(path, size, offset);
    if (find("full", path))
        return -ENOSPC;
    ssize_t put = pwrite(static_cast<int>(fi->fh), buf, size, offset);
    return put < 0 ? -errno : static_cast<int>(put);
}

int flush_file(const char* path, fuse_file_info* fi)
{
    bool first = take(first_close_due, path);
    if (find("close", path) || (find("lastclose", path) && !caller_still_has(path)))
        return refuse(fi, EIO);
    if (find("eintr", path) && first)
        return refuse(fi, EINTR);
    return 0;
}

int sync_file(const char* path, int, fuse_file_info* fi)
{
    if (find("close", path) || find("lastclose", path) || find("eintr", path))
        return refuse(fi, EIO);
    return 0;
}

int allocate(const char*, int mode, off_t offset, off_t length, fuse_file_info* fi)
{
    return fallocate(static_cast<int>(fi->fh), mode, offset, length) == 0 ? 0 : -errno;
}

off_t seek_file(const char*, off_t offset, int whence, fuse_file_info* fi)
{
    off_t at = lseek(static_cast<int>(fi->fh), offset, whence);
    return at == -1 ? -errno : at;
}

int release_file(const char* path, fuse_file_info* fi)
{
    take(open_now, path);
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
    if (find("busy", path) && std::find(open_now.begin(), open_now.end(), path) != open_now.end())
        return -EBUSY;
    return unlink(backing(path).c_str()) == 0 ? 0 : -errno;
}

// Links and FIFOs, so that an output can be any of them.
int read_link(const char* path, char* buf, std::size_t size)
{
    ssize_t len = readlink(backing(path).c_str(), buf, size - 1);
    if (len < 0)
        return -errno;
    buf[len] = '\0';
    return 0;
}

int make_symlink(const char* to, const char* path) { return symlink(to, backing(path).c_str()) == 0 ? 0 : -errno; }

int make_link(const char* from, const char* path)
{
    return link(backing(from).c_str(), backing(path).c_str()) == 0 ? 0 : -errno;
}

int make_node(const char* path, mode_t mode, dev_t dev)
{
    return mknod(backing(path).c_str(), mode, dev) == 0 ? 0 : -errno;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: failing_fs SOURCE MOUNTPOINT [RULE...]\n");
        return 2;
    }
    source = argv[1];
    mountpoint = argv[2];
    int first_rule = 3;
    std::string options = "default_permissions";
    if (argc > 4 && std::strcmp(argv[3], "-o") == 0) {
        options += ",";
        options += argv[4];
        first_rule = 5;
    }
    for (int i = first_rule; i < argc; ++i) { // KIND:NAME or KIND:NAME:K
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
    ops.fallocate = allocate;
    ops.lseek = seek_file;
    ops.readlink = read_link;
    ops.symlink = make_symlink;
    ops.link = make_link;
    ops.mknod = make_node;
    // Foreground and single-threaded (a held request holds every other); the permissions of the
    // files' modes.
    char* args[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                    options.data(), argv[2], nullptr};
    return fuse_main(6, args, &ops, nullptr);
}
