// The real game started with FIFOs and huge files where it reads its own files: "game.xml",
// the player's "set.bin", two saves and "Progress.xml" in the user folder, "strings.xml" and
// "pzls.xml" in the game folder. A FIFO would block the game before its window opened, a huge
// file would take its memory; it reaches the menu, says what it did not read, opens the score
// board and ends normally on Ctrl+Q.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/game_driver.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadBytes;

// A file that claims `size` bytes without taking them on disk.
bool MakeSparse(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool ok = ::ftruncate(fd, size) == 0;
    ::close(fd);
    return ok;
}

using HostileUserFolder = e2e::GameDriver;

TEST_F(HostileUserFolder, FifosAndHugeFilesAreRefusedAndTheGameReachesItsMenu) {
    const std::string player = Root() + "/Tester";
    fs::create_directories(player);
    ASSERT_TRUE(plat::WriteAll(Root() + "/LC.pzl", "Tester"));
    ASSERT_EQ(0, ::mkfifo((Root() + "/game.xml").c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo((player + "/set.bin").c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo((player + "/1.pzl").c_str(), 0600));
    ASSERT_TRUE(MakeSparse(player + "/2.pzl", off_t(3) << 30));
    ASSERT_TRUE(MakeSparse(player + "/Progress.xml", off_t(3) << 30));
    ASSERT_TRUE(MakeSparse(dir + "/game/strings.xml", off_t(3) << 30));
    fs::remove(dir + "/game/pzls.xml");
    ASSERT_EQ(0, ::mkfifo((dir + "/game/pzls.xml").c_str(), 0600));

    Start();
    WaitForMenu();
    const std::string log = Log();
    for (const std::string& line : std::initializer_list<std::string>{"file '" + Root() + "/game.xml': not a regular file; not read",
          std::string("game.xml missing or unusable: writing the default"),
          "file '" + player + "/set.bin': not a regular file; not read",
          std::string("strings.xml: not read; using the built-in defaults"),
          std::string("catalogue: pzls.xml cannot be read; no pictures to choose")})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The menu speaks the built-in texts and greets the player the last-player file names.
    EXPECT_NE(log.find("Tester"), std::string::npos);

    // No save could be read, so the menu says so at once; the press that puts that notice away
    // does nothing else.
    EXPECT_TRUE(WaitLog("saves notice: 2 saves cannot be read", 1, 10)) << Log();
    ASSERT_TRUE(ClickUntil("score", "layout noticeClosed ")) << Log();
    const int boards = Count("Score board: ");
    EXPECT_EQ(boards, 0) << "the press that closed the notice opened the score board";
    Click("score");
    ASSERT_TRUE(WaitLog("Score board: ", boards + 1)) << Log();
    EXPECT_NE(Log().find("file '" + player + "/Progress.xml': 3221225472 bytes, over the limit"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("Score board: 0 rows"), std::string::npos);

    Key("ctrl+q", 81);
    EXPECT_EQ(WaitExit(), 108) << Log();
    // What the game wrote replaced the pipes; the huge files are left as they were, and so is
    // the settings record it could not read (nothing in it changed).
    EXPECT_TRUE(fs::is_regular_file(Root() + "/game.xml"));
    EXPECT_TRUE(fs::is_fifo(player + "/set.bin"));
    EXPECT_EQ(fs::file_size(player + "/Progress.xml"), uintmax_t(3) << 30);
    EXPECT_EQ(fs::file_size(player + "/2.pzl"), uintmax_t(3) << 30);
}

}  // namespace
