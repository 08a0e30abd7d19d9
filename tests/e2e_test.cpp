// End to end: lays out a data directory, runs a casegen built for it (the native program, or
// the 32-bit Windows exe under wine), and checks every file left there, what was printed and
// the exit status.
//   e2e_test [gtest flags] --dir DIR --shown PREFIX [--windows] -- COMMAND...
// PREFIX is the directory and separator as casegen names its files; --windows expects CRLF
// line ends in the outputs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/sysmacros.h> // makedev; <sys/types.h> has it elsewhere
#endif
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "number_values.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The program under test is built as this suite is: GCC says so by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif

fs::path dir;
std::string shown;
bool windows = false;
std::vector<std::string> command;

struct result {
    int status; // the exit status, or -1 when it did not exit
    std::string out;
    std::string err;
    int signal = 0; // the signal that ended it, if one did
};

void put(const std::string& name, const std::string& content)
{
    std::ofstream(dir / name, std::ios::binary) << content;
}

std::string get(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::set<std::string> listing()
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

void reset()
{
    fs::remove_all(dir);
    fs::create_directories(dir);
}

// The output as the platform's text mode stores it.
std::string text(const std::string& s)
{
    if (!windows)
        return s;
    std::string r;
    for (char c : s)
        r += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return r;
}

std::string in(int c) { return "." + std::to_string(c) + ".in"; }
std::string out(int c) { return "." + std::to_string(c) + ".out"; }

struct how {
    std::vector<std::string> args;    // after the program's command
    std::vector<std::string> wrapper; // before it
    bool closed_streams = false;      // started with standard input and output closed
    bool error_pipe_closed = false;   // standard error a pipe that nobody reads
};

fs::path capture_dir() { return dir.string() + "-capture"; }

// Starts the program, its standard streams captured beside the data directory.
pid_t start(const how& h = {})
{
    fs::path capture = capture_dir();
    fs::create_directories(capture);
    std::vector<std::string> words = h.wrapper;
    words.insert(words.end(), command.begin(), command.end());
    words.insert(words.end(), h.args.begin(), h.args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    fs::remove(capture / "out");
    fs::remove(capture / "err");
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    if (h.closed_streams) {
        posix_spawn_file_actions_addclose(&io, 0);
        posix_spawn_file_actions_addclose(&io, 1);
    } else {
        posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&io, 1, (capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    int pipe_ends[2] = {-1, -1};
    if (h.error_pipe_closed && pipe(pipe_ends) == 0) {
        posix_spawn_file_actions_adddup2(&io, pipe_ends[1], 2);
        posix_spawn_file_actions_addclose(&io, pipe_ends[0]);
        posix_spawn_file_actions_addclose(&io, pipe_ends[1]);
    } else {
        posix_spawn_file_actions_addopen(&io, 2, (capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&io);
    for (int end : pipe_ends)
        if (end != -1)
            close(end); // the reader gone before the program writes a line
    return pid;
}

// Waits for the program that start() started.
result finish(pid_t pid)
{
    int status = -1;
    if (pid != 0)
        waitpid(pid, &status, 0);
    fs::path capture = capture_dir();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, get(capture / "out"), get(capture / "err"),
            WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

result run(const how& h = {}) { return finish(start(h)); }

// A test's own tool: skipped, saying what to install, where the machine lacks it.
bool have(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) == 0; }

// A good case for every number, distinct so that a file read or written for the wrong case shows.
struct good_case {
    std::string input;
    std::string output;
};

good_case good(int c)
{
    static const good_case special[] = {
        {"3 5\n20 7 3\n", "3\n5 3 3 \n"},
        {"0 7\n", "0\n\n"},
        {"2 1\n4 5", "4\n1 1 \n"}, // the last digit ends the file; the next case is unaffected
        {"2 3\r\n16\r\n7\r\n", "4\n2 3 \n"},
        {"1 0\n9223372036854775807\n", "63\n0 \n"},
        {"3 100\n\n1\n\n2 3 4 junk\n", "0\n1 2 3 \n"},
        // Every digit length, both signs and the extremes: the writer's arithmetic as the
        // program under test computes it.
        [] {
            written_back w = number_case();
            return good_case{w.input, w.output};
        }(),
    };
    if (c <= static_cast<int>(std::size(special)))
        return special[c - 1];
    return {"1 1000\n" + std::to_string(c) + "\n", "0\n" + std::to_string(c) + " \n"};
}

void lay_out_good_cases()
{
    for (int c = 1; c <= 30; ++c)
        put(in(c), good(c).input);
}

void expect_good_output(int c) { EXPECT_EQ(get(dir / out(c)), text(good(c).output)) << out(c); }

// The 30 good cases' inputs, with case `big` (if any) a 2 MB case of 256 KiB blocks in and out.
// The large case's values, each with its blank: read as written, since its limit is the largest.
const std::string& big_values()
{
    static const std::string values = [] {
        std::string v;
        for (int i = 0; i < 100010; ++i)
            v += "1234567890123456789 ";
        return v;
    }();
    return values;
}

std::vector<std::pair<std::string, std::string>> good_inputs(int big = 0)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (int c = 1; c <= 30; ++c)
        files.push_back({in(c), good(c).input});
    if (big != 0)
        files[static_cast<std::size_t>(big - 1)].second = "100010 9223372036854775807\n" + big_values();
    return files;
}

std::string big_output() { return text("0\n" + big_values() + "\n"); }

TEST(Run, WritesEveryCaseAndNothingElse)
{
    reset();
    lay_out_good_cases();
    put(in(0), "1 0\n5\n");
    put(in(31), "1 0\n5\n");
    std::set<std::string> expected = listing();
    for (int c = 1; c <= 30; ++c)
        expected.insert(out(c));

    result r = run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    for (int c = 1; c <= 30; ++c)
        expect_good_output(c);
    EXPECT_EQ(listing(), expected);

    // Existing outputs are overwritten, and arguments make no difference.
    for (int c = 1; c <= 30; ++c)
        put(out(c), "stale output that is longer than any of the new ones\n");
    how with_args;
    with_args.args = {"--help", "-o", "7", "/tmp"};
    r = run(with_args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    for (int c = 1; c <= 30; ++c)
        expect_good_output(c);
    EXPECT_EQ(listing(), expected);
}

TEST(Run, RejectedCasesLeaveTheirOutputsAlone)
{
    struct bad_case {
        int c;
        std::optional<std::string> input; // none: the file is missing
        std::string message;
    };
    const bad_case bad[] = {
        {1, std::nullopt, ": cannot open: No such file or directory"},
        {2, "5 0\n1 2\n3\n", ":3: the file ends after 3 of 5 values"},
        {4, "3 0\n1 12x4 5\n", ":2: \"12x4\" is not a number"},
        {9, "100011 0\n1 2 3\n", ":1: n = 100011 is above the limit 100010"},
        {10, "1 -1\n5\n", ":1: m = -1 is negative"},
        {11, "1 0\n99999999999999999999\n", ":2: \"99999999999999999999\" does not fit a signed 64-bit integer"},
        {30, "", ":1: the file ends before the count n"},
    };
    reset();
    lay_out_good_cases();
    std::string expected_err;
    const std::string earlier = "from an earlier run\n";
    for (const auto& b : bad) {
        fs::remove(dir / in(b.c));
        if (b.input)
            put(in(b.c), *b.input);
        put(out(b.c), earlier);
        expected_err += "casegen: " + shown + in(b.c) + b.message + "\n";
    }

    result r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, text(expected_err));
    std::set<int> rejected;
    for (const auto& b : bad)
        rejected.insert(b.c);
    for (int c = 1; c <= 30; ++c) {
        if (rejected.count(c))
            EXPECT_EQ(get(dir / out(c)), earlier) << out(c);
        else
            expect_good_output(c);
    }
}

// Input as the platform's text mode reads it: CR LF is one line end and a lone CR is white space
// everywhere; on Windows a Ctrl-Z byte ends the file, elsewhere it is an ordinary byte.
TEST(Run, TextModeInput)
{
    struct text_case {
        std::string input;
        std::string linux_result; // the output, or what the error line says after the file's name
        std::string windows_result;
    };
    const text_case table[] = {
        {"2 1\r4\r5\r", "4\n1 1 \n", "4\n1 1 \n"},
        {"2 3\r\n16\r\n7\r\n", "4\n2 3 \n", "4\n2 3 \n"},
        {"1 0\n8\n\x1a" "7 junk", "4\n0 \n", "4\n0 \n"},
        {"1 0\r\n8\x1a", ":2: \"8\\x1a\" is not a number", "4\n0 \n"},
        {"3 0\n1 2\x1a" "3\n", ":2: \"2\\x1a3\" is not a number", ":2: the file ends after 2 of 3 values"},
        {"\x1a" "3 0\n1 2 3\n", ":1: \"\\x1a3\" is not a number", ":1: the file ends before the count n"},
        {"1 0\n8x\x1ayz\n", ":2: \"8x\\x1ayz\" is not a number", ":2: \"8x\" is not a number"},
        {"1 0\n+\x1a" "5\n", ":2: \"+\\x1a5\" is not a number", ":2: \"+\" is not a number"},
    };
    const int count = static_cast<int>(std::size(table)); // cases 1 to count
    auto result_of = [&](int c) { return windows ? table[c - 1].windows_result : table[c - 1].linux_result; };
    reset();
    lay_out_good_cases();
    std::string expected_err;
    for (int c = 1; c <= count; ++c) {
        put(in(c), table[c - 1].input);
        if (result_of(c).starts_with(":"))
            expected_err += "casegen: " + shown + in(c) + result_of(c) + "\n";
    }

    result r = run();
    EXPECT_EQ(r.err, text(expected_err));
    for (int c = 1; c <= 30; ++c) {
        if (c > count)
            expect_good_output(c);
        else if (result_of(c).starts_with(":"))
            EXPECT_FALSE(fs::exists(dir / out(c))) << out(c);
        else
            EXPECT_EQ(get(dir / out(c)), text(result_of(c))) << out(c);
    }
}

// Each error line names the file and the operation; where `start` stops before the reason, the
// system's own words follow.
void expect_errors(const std::string& err, const std::vector<std::string>& starts)
{
    std::istringstream lines(err);
    std::string line;
    for (const auto& start : starts) {
        ASSERT_TRUE(std::getline(lines, line)) << "missing: " << start;
        EXPECT_EQ(line.substr(0, start.size()), start);
        if (start.ends_with(": ")) {
            EXPECT_GT(line.size(), start.size()) << "no reason given: " << line;
        }
    }
    EXPECT_FALSE(std::getline(lines, line)) << "unexpected: " << line;
}

// A device or a FIFO at an output's name that fails a write is reported and left where it is:
// nothing cut stays in it. Natively, a FIFO whose reader goes away after its first byte (.5.out,
// a 2 MB output) and a device node of /dev/full's numbers (.6.out, made where the suite is root).
TEST(Run, FileSystemFaultsAreReportedAndTheRestGoesOn)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "needs /dev/full, a disk that is always full (a chroot without /dev mounted has none)";
    reset();
    for (const auto& [name, content] : good_inputs(windows ? 0 : 5))
        put(name, content);
    fs::remove(dir / in(2));
    fs::create_directory(dir / in(2)); // unreadable input
    fs::create_directory(dir / out(3)); // output name taken by a directory
    fs::create_symlink("/dev/full", dir / out(4)); // output on a full disk
    const bool fifo = !windows; // wine has no FIFOs to offer a Windows program
    const bool device = !windows && geteuid() == 0;
    std::thread reader;
    if (fifo) {
        ASSERT_EQ(mkfifo((dir / out(5)).c_str(), 0644), 0);
        reader = std::thread([] {
            int fd = open((dir / out(5)).c_str(), O_RDONLY);
            char first;
            if (fd != -1 && read(fd, &first, 1) >= 0)
                close(fd);
        });
    }
    if (device) {
        ASSERT_EQ(mknod((dir / out(6)).c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }

    result r = run();
    if (fifo)
        reader.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The Linux C library reads a directory's stream and fails; Windows refuses to open it.
    std::string unreadable = windows ? ": cannot open: " : ": cannot read: Is a directory";
    std::vector<std::string> expected{"casegen: " + shown + in(2) + unreadable,
                                      "casegen: " + shown + out(3) + ": cannot open: ",
                                      "casegen: " + shown + out(4) + ": cannot write: "};
    if (fifo)
        expected.push_back("casegen: " + shown + out(5) + ": cannot write: Broken pipe");
    if (device)
        expected.push_back("casegen: " + shown + out(6) + ": cannot write: No space left on device");
    expect_errors(r.err, expected);
    EXPECT_TRUE(fs::is_symlink(dir / out(4)));
    EXPECT_EQ(fifo, fs::is_fifo(dir / out(5)));
    EXPECT_EQ(device, fs::is_character_file(dir / out(6)));
    for (int c = 5; c <= 30; ++c)
        if ((c != 5 || !fifo) && (c != 6 || !device))
            expect_good_output(c);
}

// A write that fails part-way, here at a file-size limit, must not leave a truncated output
// that looks like a real one, under any name: .5.out is hard-linked, and its other name is left
// empty.
TEST(Run, OutputCutShortIsRemoved)
{
    reset();
    lay_out_good_cases();
    std::string big = "30000 9223372036854775807\n";
    for (int i = 0; i < 30000; ++i)
        big += "1000000000000000000\n"; // 600 kB of output
    put(in(5), big);
    put(out(5), "from an earlier run\n");
    fs::create_hard_link(dir / out(5), dir / "link-5");

    // The native program meets the limit with SIGXFSZ at its default, as users start it. Windows has
    // no such signal, but under wine it reaches wine itself, which it would kill: ignored there, the
    // limit stands for a quota error.
    how limited;
    std::string ignore = windows ? "trap '' XFSZ; " : "";
    limited.wrapper = {"bash", "-c", ignore + "ulimit -f 64; exec \"$@\"", "limited"};
    result r = run(limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    expect_errors(r.err, {"casegen: " + shown + out(5) + ": cannot write: " + (windows ? "" : "File too large")});
    EXPECT_FALSE(fs::exists(dir / out(5)));
    EXPECT_EQ(get(dir / "link-5"), "") << "the other name of the cut .5.out";
    for (int c = 1; c <= 30; ++c)
        if (c != 5)
            expect_good_output(c);
}

// Why the native program's system calls cannot be traced here, if they cannot.
std::optional<std::string> no_tracing()
{
    if (windows)
        return "traces the native program's system calls";
    if (sanitized)
        return "LeakSanitizer does not run under ptrace";
    if (!have("strace"))
        return "needs strace (apt-get install strace)";
    return std::nullopt;
}

// Input and output move in blocks, one system call each, whatever the C library's stdio or the
// C++ library does (libc++'s synchronised streams read one byte a call): strace counts the reads
// of a 2 MB case's input and the writes of its output.
TEST(Run, OneSystemCallABlock)
{
    if (auto why = no_tracing())
        GTEST_SKIP() << *why;
    reset();
    const auto inputs = good_inputs(5);
    for (const auto& [name, content] : inputs)
        put(name, content);

    fs::path log = capture_dir() / "strace";
    how traced;
    traced.wrapper = {"strace", "-qq", "-o", log.string(), "-e", "trace=read,write,readv,writev,pread64,pwrite64",
                      "-P", (dir / in(5)).string(), "-P", (dir / out(5)).string()};
    result r = run(traced);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_good_output(1);
    EXPECT_EQ(get(dir / out(5)), big_output());
    long reads = 0, writes = 0;
    std::istringstream lines(get(log));
    for (std::string line; std::getline(lines, line);) {
        reads += line.starts_with("read(");
        writes += !line.starts_with("read(");
    }
    const long block = 256 * 1024;
    // A block a read, and one more that may find the end.
    EXPECT_LE(reads, static_cast<long>(inputs[4].second.size()) / block + 2) << get(log).substr(0, 2000);
    // A block of values a write (less the room for the widest values), and the total's line.
    EXPECT_LE(writes, static_cast<long>(big_output().size()) / (block * 9 / 10) + 2) << get(log).substr(0, 2000);
}

// On a terminal (under wine, a Windows console, which casegen writes to in UTF-16), every error
// line shows the directory's own characters, once, on a line of its own.
TEST(Run, TerminalShowsTheNames)
{
    if (!have("tmux"))
        GTEST_SKIP() << "needs tmux, for a terminal (apt-get install tmux)";
    reset();
    lay_out_good_cases();
    fs::remove(dir / in(1));
    fs::remove(dir / in(2));

    how on_terminal;
    on_terminal.wrapper = {ON_TERMINAL};
    result r = run(on_terminal);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    std::string screen = r.out.substr(0, r.out.find_last_not_of('\n') + 1) + "\n";
    EXPECT_EQ(screen, "casegen: " + shown + in(1) + ": cannot open: No such file or directory\n" + "casegen: " +
                          shown + in(2) + ": cannot open: No such file or directory\n");
}

// Started with standard input and output closed, casegen still gives the reason a file cannot
// be opened, not that of the closed stream; and with no more than three descriptors allowed (its
// standard streams' and no spare one) it still runs every case.
TEST(Run, ClosedStandardStreamsKeepTheReason)
{
    reset();
    lay_out_good_cases();
    fs::remove(dir / in(1));
    fs::create_directory(dir / out(2));

    how closed;
    closed.closed_streams = true;
    how few_descriptors = closed;
    few_descriptors.wrapper = {"bash", "-c", "ulimit -n 3; exec \"$@\"", "limited"};
    std::vector<how> ways{closed};
    if (!windows && !sanitized) // wine itself needs more, and so does the sanitizers' runtime
        ways.push_back(few_descriptors);
    for (const how& h : ways) {
        SCOPED_TRACE(h.wrapper.empty() ? "closed" : "closed, three descriptors allowed");
        for (int c = 3; c <= 30; ++c)
            put(out(c), "from an earlier run\n");
        result r = run(h);
        EXPECT_EQ(r.status, 1);
        std::string directory = windows ? "Permission denied" : "Is a directory";
        EXPECT_EQ(r.err, text("casegen: " + shown + in(1) + ": cannot open: No such file or directory\n" + "casegen: " +
                              shown + out(2) + ": cannot open: " + directory + "\n"));
        for (int c = 3; c <= 30; ++c)
            expect_good_output(c);
    }
}

TEST(Run, MissingDataDirectoryReportsEveryCase)
{
    fs::remove_all(dir);
    result r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    std::vector<std::string> starts;
    for (int c = 1; c <= 30; ++c)
        starts.push_back("casegen: " + shown + in(c) + ": cannot open: ");
    expect_errors(r.err, starts);
    EXPECT_FALSE(fs::exists(dir));
}

// Lets go of what is mounted at `at`, at once (Linux: detached, even while in use).
void detach_mount(const fs::path& at)
{
#ifdef __linux__
    umount2(at.c_str(), MNT_DETACH);
#else
    unmount(at.c_str(), MNT_FORCE);
#endif
}

// A FUSE file system that fails on demand (failing_fs.cpp), mounted for as long as this lives:
// beside the data directory, or over it (`at`), serving `contents` under the `rules` that
// failing_fs.cpp describes. A file named K-NAME there fails every read from byte K on.
struct failing_mount {
    fs::path files = dir.string() + "-fuse-files"; // what it serves
    fs::path at;
    pid_t pid = 0;
    std::string why_not; // why it could not be mounted

    explicit failing_mount(const std::vector<std::pair<std::string, std::string>>& contents,
                           const std::vector<std::string>& rules = {}, fs::path where = dir.string() + "-fuse")
        : at(std::move(where))
    {
        detach_mount(at); // one left by a run that died, which would fail every access
        fs::remove_all(files);
        fs::create_directories(files);
        fs::create_directories(at);
        fs::create_directories(capture_dir());
        for (const auto& [name, content] : contents)
            std::ofstream(files / name, std::ios::binary) << content;
        if (std::string(FAILING_FS).empty()) {
            why_not = "failing_fs was not built: install libfuse3-dev, then configure again";
            return;
        }
        std::string log = capture_dir().string() + "/fuse.log";
        std::vector<std::string> words{FAILING_FS, files.string(), at.string()};
        words.insert(words.end(), rules.begin(), rules.end());
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&io, 1, 2);
        if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&io);
        for (int tries = 0; pid != 0 && tries < 500; ++tries) { // up to 10 s
            if (fs::exists(at / contents.front().first))
                return;
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid)
                pid = 0;
            else
                usleep(20000);
        }
        why_not = "FUSE could not be mounted (it needs /dev/fuse and root): " + get(log);
    }

    ~failing_mount()
    {
        if (pid != 0) {
            kill(pid, SIGTERM); // it unmounts, then ends
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(files);
        fs::remove(files.string() + "-held");
        fs::remove(files.string() + "-go");
        std::error_code ignored;
        fs::remove(at, ignored);
    }
};

// Whether `file` is the head of `whole` followed by NUL bytes alone (or by nothing): what a run
// killed while writing may leave, never an old output's tail behind the new head.
bool new_head_then_zeros(const std::string& file, const std::string& whole)
{
    std::size_t head = 0;
    while (head < file.size() && head < whole.size() && file[head] == whole[head])
        ++head;
    return file.find_first_not_of('\0', head) == std::string::npos;
}

// A file system of its own mounted over the data directory for as long as this lives: "ext4" (an
// image on a loop device, mounted with discard as this machine's root is) or "tmpfs".
struct scratch_mount {
    fs::path image;
    std::string why_not; // why it could not be mounted

    explicit scratch_mount(const std::string& type)
    {
        detach_mount(dir); // one left by a run that died
        reset();
        fs::create_directories(capture_dir());
        if (geteuid() != 0) {
            why_not = "mounting " + type + " over the data directory needs root";
            return;
        }
        const std::string at = "'" + dir.string() + "'";
        std::string command = "mount -t tmpfs tmpfs " + at;
        if (type == "ext4") {
            image = capture_dir() / "ext4.img";
            const std::string file = "'" + image.string() + "'";
            command = "truncate -s 128M " + file + " && mkfs.ext4 -q -F " + file + " && mount -o loop,discard " + file + " " + at;
        }
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            why_not = type + " could not be mounted over the data directory (it needs mkfs.ext4 and a loop device): " + command;
    }

    ~scratch_mount()
    {
        detach_mount(dir);
        if (!image.empty())
            fs::remove(image);
    }
};

// Writes a sparse old output at `path`: 1 MiB of data, a hole, and 1 MiB of data that ends at
// `size`.
void put_sparse(const fs::path& path, off_t size)
{
    const std::string data(1 << 20, '7');
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_NE(fd, -1) << path;
    const off_t tail = size - static_cast<off_t>(data.size());
    EXPECT_EQ(pwrite(fd, data.data(), data.size(), 0), static_cast<ssize_t>(data.size()));
    EXPECT_EQ(pwrite(fd, data.data(), data.size(), tail), static_cast<ssize_t>(data.size()));
    close(fd);
}

// The blocks that the file system of `path` has free, in bytes.
std::uint64_t free_bytes(const fs::path& path) { return fs::space(path).free; }

// What stands where an output goes: nothing, a longer output, a shorter one, a hard link, a
// symlink, a FIFO with a reader, /dev/null, a file without write permission, a large output over
// a larger one, and a sparse one with a hole larger than the file system (1 TiB; 1 GiB on FUSE,
// over a disk of its own). An existing output is rewritten where it lies: its other names show
// the new bytes, a link is written through, no byte of the old one stays, and its holes take no
// space (on ext4 and tmpfs, whose free space is the suite's own). Natively strace shows the way
// taken: no open empties an output; ext4 zeroes the old bytes in place, tmpfs (which cannot)
// empties the file, FUSE does what the file system under it does.
// On FUSE, a file that grew behind the mount, whose size the kernel still has as it was (its
// attributes kept for an hour), is cut to its new length all the same (.11.out, `behind` the
// mount).
void replace_what_stands(const std::string& type, const fs::path& behind = {})
{
    const std::string longer = std::string(10000, '9') + "\n";
    for (const auto& [name, content] : good_inputs(5))
        put(name, content);
    auto lay_out_old_outputs = [&] {
        put(out(2), longer);
        put(out(5), std::string(3 << 20, '8') + "\n");
    };
    lay_out_old_outputs();
    put(out(3), "x\n");
    put(out(4), longer);
    fs::create_hard_link(dir / out(4), dir / "link-4");
    put("target-6", longer);
    fs::create_symlink("target-6", dir / out(6));
    const bool fifo = !windows; // wine has no FIFOs to offer a Windows program
    if (fifo) {
        ASSERT_EQ(mkfifo((dir / out(7)).c_str(), 0644), 0);
    }
    fs::create_symlink("/dev/null", dir / out(8));
    put(out(9), longer);
    fs::permissions(dir / out(9), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const bool writable_anyway = geteuid() == 0; // root writes any file, under wine too
    put_sparse(dir / out(10), type == "fuse" ? off_t{1} << 30 : off_t{1} << 40);
    if (!behind.empty()) {
        put(out(11), "x\n");
        EXPECT_EQ(fs::file_size(dir / out(11)), 2u); // the size that the kernel keeps
        std::ofstream(behind / out(11), std::ios::binary) << std::string(3 << 20, '6') << "\n";
    }
    const std::uint64_t free_before = free_bytes(dir);

    auto whole = [](int c) { return c == 5 ? big_output() : text(good(c).output); };

    // What a reader of the FIFO .7.out reads during a run; a read that casegen never met is ended.
    std::string from_fifo;
    auto run_with_reader = [&](const how& h) {
        std::thread reader;
        if (fifo)
            reader = std::thread([&] { from_fifo = get(dir / out(7)); });
        result r = run(h);
        if (fifo) {
            int writer = open((dir / out(7)).c_str(), O_WRONLY | O_NONBLOCK);
            if (writer != -1)
                close(writer);
            reader.join();
        }
        return r;
    };
    result r = run_with_reader({});
    // The old outputs took more than the new ones; 1 MiB for the file system's own bookkeeping. (The
    // FUSE file system reports no space of its own, and the disk under it is shared: its sparse
    // output's hole is checked by the interruptions' table.)
    if (type != "fuse") {
        EXPECT_GE(free_bytes(dir) + (1 << 20), free_before) << "the sparse .10.out's hole was allocated";
    }
    if (!behind.empty()) {
        EXPECT_EQ(get(behind / out(11)), whole(11)) << "the file that grew behind the mount";
    }
    EXPECT_EQ(r.status, writable_anyway ? 0 : 1);
    EXPECT_EQ(r.err, writable_anyway ? "" : text("casegen: " + shown + out(9) + ": cannot open: Permission denied\n"));
    for (int c = 1; c <= 30; ++c) {
        if (c == 7 && fifo) {
            EXPECT_TRUE(fs::is_fifo(dir / out(7)));
            EXPECT_EQ(from_fifo, whole(7)) << "what the FIFO's reader read";
        } else if (c == 8) {
            EXPECT_TRUE(fs::is_symlink(dir / out(8)));
        } else {
            EXPECT_EQ(get(dir / out(c)), c == 9 && !writable_anyway ? longer : whole(c)) << out(c);
        }
    }
    EXPECT_EQ(get(dir / "link-4"), whole(4)) << "the other name of .4.out";
    EXPECT_TRUE(fs::is_symlink(dir / out(6)));
    EXPECT_EQ(get(dir / "target-6"), whole(6)) << "the file that .6.out links to";

    if (no_tracing())
        return;
    lay_out_old_outputs();
    fs::path log = capture_dir() / "strace";
    how traced;
    traced.wrapper = {"strace", "-qq", "-o", log.string(), "-e", "trace=open,openat,creat,fallocate,ftruncate",
                      "-P", (dir / out(2)).string(), "-P", (dir / out(5)).string()};
    r = run_with_reader(traced);
    EXPECT_EQ(r.err, writable_anyway ? "" : text("casegen: " + shown + out(9) + ": cannot open: Permission denied\n"));
    EXPECT_EQ(get(dir / out(2)), whole(2));
    EXPECT_EQ(get(dir / out(5)), whole(5));
    const std::string calls = get(log);
    EXPECT_EQ(calls.find("O_TRUNC"), std::string::npos) << calls;
    bool zeroed = false; // a zeroing that the file system did (one it refuses is followed by the emptying)
    std::istringstream lines(calls);
    for (std::string line; std::getline(lines, line);)
        zeroed = zeroed || (line.find("FALLOC_FL_ZERO_RANGE") != std::string::npos && line.ends_with("= 0"));
    const bool emptied = calls.find("ftruncate(1, 0)") != std::string::npos;
    if (type == "ext4")
        EXPECT_TRUE(zeroed && !emptied) << calls;
    else if (type == "tmpfs")
        EXPECT_TRUE(emptied && !zeroed) << calls;
    else // as the file system under it
        EXPECT_TRUE(zeroed != emptied) << calls;
}

TEST(Run, OutputsReplaceWhatStandsThereOnExt4)
{
    scratch_mount scratch("ext4");
    if (!scratch.why_not.empty())
        GTEST_SKIP() << scratch.why_not;
    replace_what_stands("ext4");
}

TEST(Run, OutputsReplaceWhatStandsThereOnTmpfs)
{
    scratch_mount scratch("tmpfs");
    if (!scratch.why_not.empty())
        GTEST_SKIP() << scratch.why_not;
    replace_what_stands("tmpfs");
}

TEST(Run, OutputsReplaceWhatStandsThereOnFuse)
{
    reset();
    failing_mount mount({{"README", "the suite's FUSE file system\n"}}, {"-o", "attr_timeout=3600"}, dir);
    if (!mount.why_not.empty())
        GTEST_SKIP() << mount.why_not;
    replace_what_stands("fuse", mount.files);
}

// SIGKILL, which no program can handle, at moments spread over a whole run, on ext4, where the
// outputs are rewritten in place: each output is its old self, its new self, or the new head
// followed by NUL bytes, never the new head on the old tail.
TEST(Run, KilledRunLeavesNoOldTail)
{
    if (windows)
        GTEST_SKIP() << "the Windows exe empties its outputs before it writes them (and SIGKILL would reach wine)";
    scratch_mount scratch("ext4");
    if (!scratch.why_not.empty())
        GTEST_SKIP() << scratch.why_not;
    const std::set<int> large{5, 10, 15, 20, 25};
    for (int c = 1; c <= 30; ++c)
        put(in(c), large.count(c) ? good_inputs(5)[4].second : good(c).input);
    auto old = [&](int c) {
        return large.count(c) ? std::string(2200000, '8') + "\n" : "from an earlier run, longer than the new one\n";
    };
    auto whole = [&](int c) { return large.count(c) ? big_output() : text(good(c).output); };
    auto lay_out_old_outputs = [&] {
        for (int c = 1; c <= 30; ++c)
            put(out(c), old(c));
    };
    lay_out_old_outputs();
    auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(run().status, 0);
    const auto whole_run = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);

    const int kills = 30;
    int part_written = 0;
    for (int i = 0; i < kills; ++i) {
        lay_out_old_outputs();
        const auto at = whole_run * (2 * i + 1) / (2 * kills);
        SCOPED_TRACE("killed " + std::to_string(at.count()) + " us into a run of " + std::to_string(whole_run.count()));
        pid_t pid = start();
        usleep(static_cast<useconds_t>(at.count()));
        kill(pid, SIGKILL);
        finish(pid);
        for (int c = 1; c <= 30; ++c) {
            const std::string file = get(dir / out(c));
            EXPECT_TRUE(file == old(c) || new_head_then_zeros(file, whole(c))) << out(c) << " mixes the new and the old";
            part_written += file != old(c) && file != whole(c);
        }
    }
    std::cout << part_written << " outputs were left part-written by " << kills << " kills\n";
}

// A failure of the calls that rewrite in place is reported as a write's and leaves no output cut
// or mixed: the zeroing of the old bytes (.3.out), the cut to the new length (.4.out). Where the
// zeroing is refused for any other reason than an I/O error (not supported, no space for it on a
// full Btrfs or a reflinked XFS file, a quota, ...) or the old data cannot be found (.6.out), the
// output is emptied instead, as "w" would, and written whole. A new output (.7.out) whose open
// fails after its creation is removed again, and an output that is hard-linked (.8.out) or a
// symlink (.9.out) and cannot be written is emptied before its name goes, so that no cut file
// stays at its other name. strace injects the failures, since no file system here fails these
// calls on demand.
TEST(Run, FailedRewritesInPlaceAreReported)
{
    if (auto why = no_tracing())
        GTEST_SKIP() << *why;
    scratch_mount scratch("ext4");
    if (!scratch.why_not.empty())
        GTEST_SKIP() << scratch.why_not;
    struct injected {
        int c;
        std::string call;
        std::string error;
        std::string message; // none: written whole all the same
        std::string when = "1+1";
    };
    const injected table[] = {
        {3, "fallocate", "EIO", ": cannot write: Input/output error"},
        {4, "ftruncate", "EIO", ": cannot write: Input/output error"},
        {6, "fallocate", "EOPNOTSUPP", ""},
        {6, "fallocate", "ENOSPC", ""},
        {6, "fallocate", "EDQUOT", ""},
        {6, "fallocate", "EPERM", ""},
        {6, "fallocate", "EINVAL", ""},
        {6, "lseek", "EINVAL", "", "1"}, // SEEK_DATA
        {7, "%fstat", "EIO", ": cannot open: Input/output error"},
        {8, "write", "ENOSPC", ": cannot write: No space left on device", "2"},
        {9, "write", "ENOSPC", ": cannot write: No space left on device", "2"},
    };
    const std::string earlier = "from an earlier run, longer than the new one\n";
    for (const injected& row : table) {
        SCOPED_TRACE(row.call + " failing with " + row.error + " on " + out(row.c));
        for (const auto& e : fs::directory_iterator(dir)) // the mount point stays
            fs::remove_all(e.path());
        lay_out_good_cases();
        for (int c = 1; c <= 30; ++c)
            put(out(c), earlier);
        fs::remove(dir / out(7)); // made by the run
        fs::create_hard_link(dir / out(8), dir / "link-8");
        fs::rename(dir / out(9), dir / "target-9");
        fs::create_symlink("target-9", dir / out(9));
        how traced;
        traced.wrapper = {"strace", "-qq", "-o", "/dev/null", "-e", "trace=" + row.call,
                          "-e", "inject=" + row.call + ":error=" + row.error + ":when=" + row.when,
                          "-P", (dir / (row.c == 9 ? "target-9" : out(row.c))).string()}; // the file itself
        result r = run(traced);
        EXPECT_EQ(r.status, row.message.empty() ? 0 : 1);
        EXPECT_EQ(r.err, row.message.empty() ? "" : "casegen: " + shown + out(row.c) + row.message + "\n");
        for (int c = 1; c <= 30; ++c) {
            if (c == row.c && !row.message.empty())
                EXPECT_FALSE(fs::exists(fs::symlink_status(dir / out(c)))) << out(c);
            else
                expect_good_output(c);
        }
        const bool failed = !row.message.empty();
        EXPECT_EQ(get(dir / "link-8"), failed && row.c == 8 ? "" : text(good(8).output)) << "the other name of .8.out";
        EXPECT_EQ(get(dir / "target-9"), failed && row.c == 9 ? "" : text(good(9).output)) << "what .9.out leads to";
    }
}

// A read that fails rejects its case wherever the failure falls, as it would on a failing disk:
// before the first byte, in the count, in a value, after the last value's first digits, in a later
// 256 KiB block, in place of the end. Each is reported with the system's reason, its output left
// as it was, and the other cases are written. The failures are real failed reads, from the suite's
// FUSE file system (each case's input a link to a file there), since no disk here fails on demand.
TEST(Run, ReadErrorsRejectTheirCases)
{
    std::string largest = "100010 0\n";
    for (int i = 0; i < 100010; ++i)
        largest += "1234567890123456789\n";
    struct failing {
        int c;
        std::string input;
        std::size_t fail_at;
    };
    const failing table[] = {
        {1, "1 0\n57\n", 5}, {2, "3 5\n20 7 3\n", 0}, {3, "12345 0\n1\n", 2}, {5, "3 5\n20 7 3\n", 10},
        {8, largest, 5 * 262144 + 3}, {13, "2 0\n1 2", 7},
    };
    reset();
    lay_out_good_cases();
    std::vector<std::pair<std::string, std::string>> files; // each case's file, named by where it fails
    for (const auto& f : table)
        files.push_back({std::to_string(f.fail_at) + "-" + std::to_string(f.c), f.input});
    failing_mount mount(files);
    if (!mount.why_not.empty())
        GTEST_SKIP() << mount.why_not;
    const std::string earlier = "from an earlier run\n";
    std::vector<std::string> expected_err;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const failing& f = table[i];
        fs::remove(dir / in(f.c));
        fs::create_symlink(mount.at / files[i].first, dir / in(f.c));
        put(out(f.c), earlier);
        expected_err.push_back("casegen: " + shown + in(f.c) + ": cannot read: " + (windows ? "" : "Input/output error"));
    }

    result r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    expect_errors(r.err, expected_err);
    for (int c = 1; c <= 30; ++c) {
        if (std::any_of(std::begin(table), std::end(table), [c](const failing& f) { return f.c == c; }))
            EXPECT_EQ(get(dir / out(c)), earlier) << out(c);
        else
            expect_good_output(c);
    }
}

// An output is written only when its close says so: a network file system (NFS, SMB, FUSE)
// reports there a write-back that its server refused. The suite's FUSE file system, mounted over
// the data directory, fails the close of .4.out and .30.out (cutting them to half first); the
// close of .7.out and every write of .9.out fail with their removal refused too, so those two
// are left and must be named as left. .12.out fails only at its last close, as macOS's and
// FreeBSD's file systems report it (a check by a duplicate's close would see nothing), and the
// close of .14.out is interrupted after the refusal, which must not pass for a success. The run
// goes again with its error stream a pipe that nobody reads: the same files, every case run. The
// failures are injected by the file system, since no disk here fails on demand.
TEST(Run, FailedClosesAndRemovalsAreReported)
{
    // Wine removes a file at its last close, in its server, and reports a removal that then fails
    // as done: under wine the refused removals are left out.
    std::vector<std::string> rules{"close:.4.out", "close:.30.out", "close:.7.out", "full:.9.out",
                                   "lastclose:.12.out", "eintr:.14.out"};
    if (!windows)
        rules.insert(rules.end(), {"unlink:.7.out", "unlink:.9.out"});
    reset();
    failing_mount mount(good_inputs(4), rules, dir);
    if (!mount.why_not.empty())
        GTEST_SKIP() << mount.why_not;

    auto reason = [](const char* words) { return windows ? std::string() : std::string(words); };
    auto line = [](int c, const char* what) { return "casegen: " + shown + out(c) + ": " + what + ": "; };
    std::vector<std::string> expected{line(4, "cannot write") + reason("Input/output error"),
                                      line(7, "cannot write") + reason("Input/output error")};
    if (!windows)
        expected.push_back(line(7, "cannot remove the cut output") + "Read-only file system");
    expected.push_back(line(9, "cannot write") + "No space left on device");
    if (!windows)
        expected.push_back(line(9, "cannot remove the cut output") + "Read-only file system");
    expected.push_back(line(12, "cannot write") + reason("Input/output error"));
    expected.push_back(line(14, "cannot write") + reason("Interrupted system call"));
    expected.push_back(line(30, "cannot write") + reason("Input/output error"));
    for (bool error_pipe_closed : {false, true}) {
        SCOPED_TRACE(error_pipe_closed ? "standard error a pipe with no reader" : "standard error a file");
        how h;
        h.error_pipe_closed = error_pipe_closed;
        result r = run(h);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.out, "");
        if (!error_pipe_closed)
            expect_errors(r.err, expected);
        for (int c = 1; c <= 30; ++c) {
            if (c == 4 || c == 12 || c == 14 || c == 30 || (windows && (c == 7 || c == 9)))
                EXPECT_FALSE(fs::exists(dir / out(c))) << out(c);
            else if (c == 7 || c == 9)
                EXPECT_TRUE(fs::exists(dir / out(c))) << out(c) << " was reported as left behind";
            else
                expect_good_output(c);
        }
    }
}

// What casegen printed, less the line that qemu's user-mode emulation adds of its own when a
// signal ends the program it runs with a core dump.
std::string without_emulators_words(const std::string& err)
{
    std::string kept;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("qemu: uncaught target signal"))
            kept += line + "\n";
    return kept;
}

// Interrupted, casegen removes the output it was writing and ends by the signal itself, as make
// does with a target: the outputs already whole stay, the rest are as they were, and a run
// stopped while reading leaves that case's output alone. The file system holds the k-th read or
// write request of one file until the signal has been sent, so each row stops the run at the
// same point every time. One row's file system cannot remove a file still open, so the output must
// be let go of first. Where the output is a hard link or a symlink, its other name (the file it
// leads to) is left empty, not cut. SIGKILL, which no program can handle, leaves the output it was
// writing, but as the new head followed by NUL bytes (or the head alone where the old one was
// emptied), never on the old output's tail: after the zeroing of a sparse old output, with its hole
// still a hole; and, at its last block, with nothing past its new length.
TEST(Run, InterruptedRunLeavesNoCutOutput)
{
    // Windows runs a console event's handler on a thread of its own, which the main thread heeds
    // at its next block: under wine (which turns SIGINT into Ctrl-C) when it is heeded is a race
    // between threads, which no request held here can settle, and wine itself now and then ends
    // the exe by SIGKILL instead.
    if (windows)
        GTEST_SKIP() << "a console event is heeded at a time no held request decides";
    struct stop {
        int signal;
        std::string held; // the file whose request waits
        int k;
        int c; // the case it stops in
        bool writing;
        std::string rule = "";   // one more of the file system's
        std::string layout = ""; // what .5.out is: "sparse", "hard link", "symlink" (to target-5)
    };
    // k = -1 holds the write of the new output's last byte instead of the k-th request.
    const stop table[] = {
        {SIGINT, out(5), 3, 5, true},
        {SIGTERM, in(5), 1, 5, false},
        {SIGHUP, out(30), 1, 30, true},
        {SIGTERM, out(1), 1, 1, true},
        {SIGQUIT, out(5), 2, 5, true},
        {SIGXCPU, out(30), 2, 30, true},
        {SIGINT, out(5), 4, 5, true, "busy:" + out(5)},
        {SIGKILL, out(5), 1, 5, true},
        {SIGKILL, out(5), 6, 5, true},
        {SIGKILL, out(30), 2, 30, true},
        {SIGINT, out(5), 3, 5, true, "", "hard link"},
        {SIGTERM, "target-5", 2, 5, true, "", "symlink"},
        {SIGKILL, out(5), 1, 5, true, "", "sparse"},
        {SIGKILL, out(5), -1, 5, true},
    };
    // .5.out's earlier output is longer than the new one, so that a tail of it would show.
    auto earlier = [](int c) {
        return c == 5 ? std::string(3 << 20, '7') + "\n" : std::string("from an earlier run\n");
    };
    for (const stop& row : table) {
        SCOPED_TRACE("signal " + std::to_string(row.signal) + " at " +
                     (row.k == -1 ? "the last byte" : "request " + std::to_string(row.k)) + " of " + row.held + " " +
                     row.rule + " " + row.layout);
        reset();
        auto files = good_inputs(5);
        for (int c = 1; c <= 30; ++c)
            files.push_back({out(c), earlier(c)});
        const std::string handshake = dir.string() + "-fuse-files";
        for (const char* end : {"-held", "-go"}) {
            fs::remove(handshake + end);
            ASSERT_EQ(mkfifo((handshake + end).c_str(), 0600), 0);
        }
        const std::string last_byte = std::to_string(big_output().size() - 1);
        std::vector<std::string> rules{row.k == -1 ? "holdbyte:" + row.held + ":" + last_byte
                                                   : "hold:" + row.held + ":" + std::to_string(row.k)};
        if (!row.rule.empty())
            rules.push_back(row.rule);
        failing_mount mount(files, rules, dir);
        if (!mount.why_not.empty())
            GTEST_SKIP() << mount.why_not;
        const fs::path other = mount.files / (row.layout == "symlink" ? "target-5" : "link-5"); // behind the mount
        const off_t sparse_size = off_t{64} << 20;
        if (row.layout == "sparse") {
            put_sparse(mount.files / out(5), sparse_size);
        } else if (row.layout == "hard link") {
            fs::create_hard_link(mount.files / out(5), other);
        } else if (row.layout == "symlink") {
            fs::rename(mount.files / out(5), other);
            fs::create_symlink("target-5", mount.files / out(5));
        }

        int held = open((handshake + "-held").c_str(), O_RDONLY | O_NONBLOCK);
        pid_t pid = start();
        pollfd ready{held, POLLIN, 0};
        bool reached = poll(&ready, 1, 60000) == 1; // a bound for a run that never gets there
        close(held);
        if (reached) {
            kill(pid, row.signal);
            close(open((handshake + "-go").c_str(), O_WRONLY)); // the request goes on
        } else {
            kill(pid, SIGKILL);
        }
        result r = finish(pid);
        ASSERT_TRUE(reached) << "the run never reached the held request: " << r.err;
        EXPECT_EQ(r.signal, row.signal) << "exit status " << r.status << ": " << r.err;
        EXPECT_EQ(without_emulators_words(r.err), "");
        for (int c = 1; c <= 30; ++c) {
            const std::string whole = c == 5 ? big_output() : text(good(c).output);
            if (c < row.c) {
                EXPECT_EQ(get(dir / out(c)), whole) << out(c);
            } else if (c == row.c && row.writing && row.signal == SIGKILL) {
                const std::string file = get(dir / out(c));
                EXPECT_TRUE(new_head_then_zeros(file, whole)) << out(c) << " holds more than the new head";
                if (row.k == -1) {
                    EXPECT_LE(file.size(), whole.size()) << out(c) << " goes on past its new length";
                }
            } else if (c == row.c && row.writing) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(dir / out(c)))) << out(c) << " was cut";
            } else {
                EXPECT_EQ(get(dir / out(c)), earlier(c)) << out(c);
            }
        }
        if (row.layout == "hard link" || row.layout == "symlink") {
            EXPECT_EQ(get(other), "") << other << ", the other name of the cut .5.out";
        }
        if (row.layout == "sparse") {
            struct stat st {};
            stat((mount.files / out(5)).c_str(), &st);
            EXPECT_LT(st.st_blocks * 512, sparse_size / 4) << "the sparse .5.out's hole was allocated";
        }
    }
}

// Whether the process waits in a FIFO's open for the other end (the kernel's name for that wait),
// asked every 10 ms for up to 30 s.
bool waits_for_partner(pid_t pid)
{
    for (int tries = 0; tries < 3000; ++tries) {
        std::string where;
        std::ifstream("/proc/" + std::to_string(pid) + "/wchan") >> where;
        if (where == "wait_for_partner")
            return true;
        usleep(10000);
    }
    return false;
}

// An output that is a FIFO with no reader holds the run in its open: Ctrl-C there ends it, the
// FIFO as it was, the outputs before it whole and none made after it.
TEST(Run, InterruptedWhileAnOutputWaitsForItsReader)
{
    if (windows)
        GTEST_SKIP() << "a console event is heeded at a time no held request decides";
    if (!fs::exists("/proc/self/wchan"))
        GTEST_SKIP() << "needs /proc/PID/wchan (Linux), to see the run wait in the open";
    reset();
    lay_out_good_cases();
    ASSERT_EQ(mkfifo((dir / out(5)).c_str(), 0644), 0);
    pid_t pid = start();
    bool waiting = waits_for_partner(pid);
    kill(pid, waiting ? SIGINT : SIGKILL);
    for (int tries = 0; tries < 1000; ++tries) { // a run that cannot be stopped so is ended after 10 s
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid)
            break;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    result r = finish(pid);
    ASSERT_TRUE(waiting) << "the run never waited at the FIFO: " << r.err;
    EXPECT_EQ(r.signal, SIGINT) << "it did not end by the Ctrl-C";
    EXPECT_EQ(r.err, "");
    for (int c = 1; c < 5; ++c)
        expect_good_output(c);
    EXPECT_TRUE(fs::is_fifo(dir / out(5)));
    for (int c = 6; c <= 30; ++c)
        EXPECT_FALSE(fs::exists(dir / out(c))) << out(c);
}

// Every read, write, open, close, fstat, seek, zeroing and cut that casegen makes on a case's files
// is interrupted once (EINTR): each is made again and counts as no failure. (A real interrupted
// close has let go of its descriptor on Linux, and fails the output; strace's leaves it open, so
// fsync is asked what the close would have said.) The EINTRs are injected by strace, since with
// casegen's own handlers restarting calls the kernel gives none on demand.
TEST(Run, InterruptedCallsAreMadeAgain)
{
    if (auto why = no_tracing())
        GTEST_SKIP() << *why;
    reset();
    for (const auto& [name, content] : good_inputs(5))
        put(name, content);
    for (int c = 1; c <= 30; c += 2) // rewritten in place, cut to their new length
        put(out(c), std::string(3 << 20, '8') + "\n");

    how traced;
    const std::string calls = "read,write,openat,close,fallocate,ftruncate,%fstat,lseek";
    traced.wrapper = {"strace", "-qq", "-o", "/dev/null", "-e", "trace=" + calls,
                      "-e", "inject=" + calls + ":error=EINTR:when=1+2"};
    for (int c = 1; c <= 30; ++c)
        for (const std::string& name : {in(c), out(c)})
            traced.wrapper.insert(traced.wrapper.end(), {"-P", (dir / name).string()});
    result r = run(traced);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    for (int c = 1; c <= 30; ++c) {
        if (c == 5)
            EXPECT_EQ(get(dir / out(c)), big_output());
        else
            expect_good_output(c);
    }
}

// The wine runner needs what tools/setup-wine.sh installs; without it the suite is skipped.
std::optional<std::string> missing_for_windows()
{
    if (std::system(("'" + command[0] + "' --version >/dev/null 2>&1").c_str()) != 0)
        return command[0] + " does not run here: wine is not installed, or it is the 32-bit one on a kernel that runs "
                            "no 32-bit code, without qemu's i386 emulation registered";
    if (command.size() < 2 || !fs::exists(command[1]))
        return command.size() < 2 ? "no exe was named"
                                  : command[1] + " was not built (no MinGW cross compiler when CMake was configured)";
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (arg == "--shown" && i + 1 < argc)
            shown = argv[++i];
        else if (arg == "--windows")
            windows = true;
        else if (arg == "--") {
            command.assign(argv + i + 1, argv + argc);
            break;
        }
    }
    if (dir.empty() || command.empty()) {
        std::cerr << "usage: e2e_test [gtest flags] --dir DIR --shown PREFIX [--windows] -- COMMAND...\n";
        return 2;
    }
    if (windows) {
        if (auto why = missing_for_windows()) {
            std::cout << "skipped: " << *why << ".\nRun tools/setup-wine.sh as root, then configure again.\n";
            return 77;
        }
    }
    int status = RUN_ALL_TESTS();
    fs::remove_all(dir);
    fs::remove_all(dir.string() + "-capture");
    return status;
}
