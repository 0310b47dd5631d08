// Plain files read whole (tables, game.xml, settings records, the last player, saves, scores,
// the catalogue, font descriptors, pictures): only a regular file within its size limit is read.
// A FIFO would block the reader until some writer came, a device would feed it without end,
// a huge file would take the memory. Every read runs in a child process under an alarm, so a
// read that blocks fails its case instead of hanging the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "GAME/shell/catalogue.h"
#include "ST/filesys.h"
#include "platform/files.h"
#include "platform/image.h"
#include "unit/test_support.h"

namespace {

namespace fs = std::filesystem;
using testutil::TempDir;

struct Outcome {
    bool finished = false;  // false: the child was still blocked when its alarm rang
    int code = -1;          // the child's exit code
    std::string log;        // what it wrote to the log (standard output)
};

// Runs body in a child with a 20-second alarm; its exit code is body's result, its log is kept.
Outcome InChild(const std::function<int()>& body) {
    TempDir dir{"pelmora-read-log-"};
    const std::string logPath = dir / "log";
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, 1) < 0) _exit(120);
        alarm(20);
        const int code = body();
        std::fflush(stdout);
        _exit(code);
    }
    Outcome out;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return out;
    out.finished = WIFEXITED(status);
    out.code = out.finished ? WEXITSTATUS(status) : -1;
    out.log = testutil::ReadBytes(logPath);
    return out;
}

void MakeFile(const std::string& path, size_t size) {
    std::string bytes(size, 'x');
    ASSERT_TRUE(plat::WriteAll(path, bytes));
}

// A file that claims `size` bytes without taking them on disk.
void MakeSparse(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ::ftruncate(fd, size));
    ::close(fd);
}

TEST(PlainFiles, OnlyARegularFileWithinTheLimitIsRead) {
    TempDir dir{"pelmora-read-"};
    MakeFile(dir / "small", 10);
    MakeFile(dir / "at-limit", 100);
    MakeFile(dir / "over-limit", 101);
    MakeSparse(dir / "huge", off_t(3) << 30);
    ASSERT_EQ(0, ::mkfifo((dir / "fifo").c_str(), 0600));
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "small", dir / "link-to-file");
    fs::create_symlink(dir / "fifo", dir / "link-to-fifo");

    const struct {
        std::string path;
        size_t limit;
        bool read;
        size_t size;
        const char* log;  // a part of the log line, "" for none
    } cases[] = {
        {dir / "small", 100, true, 10, ""},
        {dir / "at-limit", 100, true, 100, ""},
        {dir / "over-limit", 100, false, 0, "101 bytes, over the limit of 100; not read"},
        {dir / "huge", plat::kMaxReadBytes, false, 0, "3221225472 bytes, over the limit"},
        {dir / "fifo", 100, false, 0, "not a regular file; not read"},
        {"/dev/zero", plat::kMaxReadBytes, false, 0, "'/dev/zero': not a regular file"},
        {dir / "folder", 100, false, 0, "not a regular file"},
        {dir / "missing", 100, false, 0, ""},
        {dir / "link-to-file", 100, true, 10, ""},
        {dir / "link-to-fifo", 100, false, 0, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome r = InChild([&] {
            std::string bytes = "stale";
            const bool ok = plat::ReadAll(c.path, bytes, c.limit);
            if (ok != c.read) return 1;
            if (bytes.size() != c.size) return 2;
            return 0;
        });
        ASSERT_TRUE(r.finished) << "the read blocked";
        EXPECT_EQ(r.code, 0);
        if (*c.log) {
            EXPECT_NE(r.log.find(c.log), std::string::npos) << r.log;
            EXPECT_NE(r.log.find(c.path), std::string::npos) << "the line names the file: " << r.log;
        } else {
            EXPECT_EQ(r.log, "");
        }
    }
}

// The game's readers over a FIFO and a file that claims 3 GiB, in place of the file each one
// reads: each returns its failure at once and the game goes on with what it has.
TEST(PlainFiles, TheGamesReadersRefuseFifosAndHugeFiles) {
    TempDir dir{"pelmora-readers-"};
    ASSERT_EQ(0, ::mkfifo((dir / "fifo").c_str(), 0600));
    MakeSparse(dir / "huge", off_t(3) << 30);
    const struct {
        const char* what;
        std::function<bool(const std::string&)> refuses;  // runs on the path given
        bool readsWhole = true;  // false: writes only, so a huge file is no harm to it
    } readers[] = {
        {"JFILESYS::ReadWholeFile", [](const std::string& p) { return JFILESYS::ReadWholeFile(p.c_str()) == nullptr; }},
        {"JFILESYS::ReadTextFile",
         [](const std::string& p) {
             unsigned char record[76];
             return JFILESYS::ReadTextFile(p.c_str(), record, sizeof record) == 1;
         }},
        {"JFILESYS::PrependLine", [](const std::string& p) { return JFILESYS::PrependLine(p.c_str(), "a") == 1; }},
        {"JFILESYS::AppendLine", [](const std::string& p) { return JFILESYS::AppendLine(p.c_str(), "a") == 1; },
         false},
        {"a picture file",
         [](const std::string& p) {
             plat::Image img;
             return !plat::DecodeImageFile(p, img);
         }},
        {"the catalogue",
         [](const std::string& p) {
             std::vector<FRAMES_GROUP*> groups;
             return LoadCatalogue(p.c_str(), 1024, 768, groups) == 0 && groups.empty();
         }},
    };
    for (const char* file : {"fifo", "huge"}) {
        for (const auto& reader : readers) {
            if (!reader.readsWhole && std::string(file) == "huge") continue;
            SCOPED_TRACE(std::string(reader.what) + " on " + file);
            const std::string path = dir / file;
            const Outcome r = InChild([&] { return reader.refuses(path) ? 0 : 1; });
            ASSERT_TRUE(r.finished) << "the read blocked";
            EXPECT_EQ(r.code, 0) << r.log;
        }
    }
    EXPECT_EQ(fs::file_size(dir / "huge"), uintmax_t(3) << 30) << "left as it was";
}

// A table in the game folder that cannot be read plays with the built-in defaults, as a table
// that could not be written does, and is left for the player.
TEST(PlainFiles, AnUnreadableTableGivesTheDefaults) {
    for (const char* kind : {"fifo", "huge"}) {
        SCOPED_TRACE(kind);
        TempDir dir{"pelmora-tables-"};
        const Outcome r = InChild([&] {
            if (::chdir(dir.path.c_str()) != 0) return 3;
            if (std::string(kind) == "fifo") {
                if (::mkfifo("config.xml", 0600) != 0) return 4;
            } else {
                const int fd = ::open("config.xml", O_WRONLY | O_CREAT, 0600);
                if (fd < 0 || ::ftruncate(fd, off_t(3) << 30) != 0) return 4;
                ::close(fd);
            }
            LoadResources();
            // A config value, and the tables read around it.
            if (iMaxSave != 150) return 1;
            if (std::string(chQShadow ? chQShadow : "") != "QSadow.png") return 2;
            return 0;
        });
        ASSERT_TRUE(r.finished) << "the read blocked";
        EXPECT_EQ(r.code, 0) << r.log;
        EXPECT_NE(r.log.find("config.xml: not read; using the built-in defaults"), std::string::npos) << r.log;
        EXPECT_TRUE(fs::exists(dir / "config.xml")) << "left in place";
    }
}

}  // namespace
