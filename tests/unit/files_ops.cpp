// File and folder operations of the global file object on a real temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ST/filesys.h"
#include "platform/files.h"
#include "unit/test_support.h"

namespace {

using testutil::ReadBytes;
using testutil::TempDir;

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::pair<int, std::string>> Nodes(JFOLDER_NODE* head) {
    std::vector<std::pair<int, std::string>> out;
    for (JFOLDER_NODE* n = head; n; n = n->next) out.emplace_back(n->index, n->name);
    FreeFolderList(head);
    return out;
}

}  // namespace

TEST(FilesTextMode, RecordRoundTripKeepsEveryByte) {
    TempDir dir{"pelmora-files-"};
    // The settings record: 76 bytes with two line feeds, a carriage return before a line feed,
    // a lone carriage return at the very end and a 0x1A (end-of-file in some text modes).
    unsigned char record[76];
    for (int i = 0; i < 76; ++i) record[i] = static_cast<unsigned char>(i * 7 + 1);
    record[4] = 0x1A;
    record[10] = 0x0A;
    record[30] = 0x0D;
    record[31] = 0x0A;
    record[75] = 0x0D;
    std::string path = dir / "set.bin";
    ASSERT_EQ(0, JFILESYS::WriteTextFile(path.c_str(), record, 76));

    std::string disk = ReadBytes(path);
    std::string expected;
    for (unsigned char c : record) {
        if (c == 0x0A) expected += '\r';
        expected += static_cast<char>(c);
    }
    EXPECT_EQ(78u, disk.size());
    EXPECT_EQ(expected, disk);

    unsigned char back[76];
    std::memset(back, 0, sizeof back);
    ASSERT_EQ(0, JFILESYS::ReadTextFile(path.c_str(), back, 76));
    // 0x0D 0x0D 0x0A on disk reads as 0x0D 0x0A: the pair collapses, the lone 0x0D stays.
    EXPECT_EQ(0, std::memcmp(record, back, 76));
}

TEST(FilesTextMode, ReadTranslatesAndStopsAtSize) {
    TempDir dir{"pelmora-files-"};
    struct Case {
        const char* name;
        std::string disk;
        int size;
        std::string expected;
    } cases[] = {
        {"pair becomes line feed", std::string("a\r\nb"), 8, std::string("a\nb")},
        {"lone carriage return stays", std::string("a\rb\r"), 8, std::string("a\rb\r")},
        {"bare line feed stays", std::string("a\nb"), 8, std::string("a\nb")},
        {"0x1A passes", std::string("a\x1a" "b"), 8, std::string("a\x1a" "b")},
        {"short file leaves the rest", std::string("ab"), 8, std::string("ab")},
        {"reads no more than size", std::string("abcdef"), 3, std::string("abc")},
    };
    for (const Case& c : cases) {
        std::string path = dir / "r.bin";
        Put(path, c.disk);
        char buf[16];
        std::memset(buf, 0x55, sizeof buf);
        EXPECT_EQ(0, JFILESYS::ReadTextFile(path.c_str(), buf, c.size)) << c.name;
        EXPECT_EQ(c.expected, std::string(buf, c.expected.size())) << c.name;
        EXPECT_EQ(0x55, static_cast<unsigned char>(buf[c.expected.size()])) << c.name;
    }
    char buf[4];
    EXPECT_EQ(1, JFILESYS::ReadTextFile((dir / "missing.bin").c_str(), buf, 4));
}

TEST(FilesTextMode, FailedWriteReportsFailureAndKeepsOldFile) {
    TempDir dir{"pelmora-files-"};
    std::string path = dir / "set.bin";
    Put(path, "old");
    // The folder cannot take the temporary file, so the write must fail without damage.
    ::chmod(dir.path.c_str(), 0500);
    bool root = ::geteuid() == 0;
    int result = JFILESYS::WriteTextFile(path.c_str(), "new\n", 4);
    ::chmod(dir.path.c_str(), 0700);
    if (!root) {
        EXPECT_EQ(1, result);
        EXPECT_EQ("old", ReadBytes(path));
    }
    EXPECT_EQ(1, JFILESYS::WriteTextFile((dir / "no/such/folder/x").c_str(), "a", 1));
    // Nothing left behind: the temporary file is removed on failure.
    auto left = plat::ListDir(dir.path, "*.*");
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ("set.bin", left[0].name);
}

TEST(FilesOps, ResultCodes) {
    TempDir dir{"pelmora-files-"};
    std::string file = dir / "f.txt";
    std::string folder = dir / "sub";
    std::string missing = dir / "missing";
    Put(file, "x");
    ::mkdir(folder.c_str(), 0755);

    struct Case {
        const char* what;
        int result;
        int expected;
    } cases[] = {
        {"MakeFolder on a folder", JFILESYS::MakeFolder(folder), 1},
        {"MakeFolder on a file", JFILESYS::MakeFolder(file), 1},
        {"MakeFolder new", JFILESYS::MakeFolder(dir / "made"), 0},
        {"MakeFolder two levels", JFILESYS::MakeFolder(dir / "a/b"), 2},
        {"MakeFolder with backslashes", JFILESYS::MakeFolder(dir.path + "\\made2"), 0},
        {"TruncateFile existing", JFILESYS::TruncateFile(file.c_str()), 0},
        {"TruncateFile missing", JFILESYS::TruncateFile(missing.c_str()), 1},
        {"DeleteFileIfExists missing", JFILESYS::DeleteFileIfExists(missing), 1},
        {"DeleteFileIfExists existing", JFILESYS::DeleteFileIfExists(file), 0},
        {"DeleteFolderTree null", JFILESYS::DeleteFolderTree(nullptr), 0},
        {"DeleteFolderTree missing", JFILESYS::DeleteFolderTree(missing.c_str()), 0},
        {"DeleteFolderTree folder", JFILESYS::DeleteFolderTree(folder.c_str()), 1},
        {"PrependLine in a missing folder", JFILESYS::PrependLine((missing + "/x").c_str(), "a"), 1},
        {"AppendLine in a missing folder", JFILESYS::AppendLine((missing + "/x").c_str(), "a"), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.result) << c.what;

    EXPECT_TRUE(JFILESYS::FileExists(dir / "made"));
    EXPECT_TRUE(JFILESYS::FileExists(dir / "made2"));
    EXPECT_FALSE(JFILESYS::FileExists(dir / "a"));
    EXPECT_FALSE(JFILESYS::FileExists(file));
    EXPECT_FALSE(JFILESYS::FileExists(folder));
    EXPECT_FALSE(JFILESYS::FileExists(nullptr));
    // TruncateFile never creates.
    EXPECT_FALSE(JFILESYS::FileExists(missing));
}

TEST(FilesOps, LinesOnTopAndAtTheEnd) {
    TempDir dir{"pelmora-files-"};
    struct Case {
        const char* what;
        const char* before;  // null: no file
        bool prepend;
        std::string after;
    } cases[] = {
        {"prepend creates", nullptr, true, "a"},
        {"prepend on top", "b", true, "a\nb"},
        {"prepend on empty file", "", true, "a"},
        {"append creates", nullptr, false, "a"},
        {"append on empty file", "", false, "a"},
        {"append below", "b", false, "b\na"},
    };
    for (const Case& c : cases) {
        std::string path = dir / "lines.txt";
        ::unlink(path.c_str());
        if (c.before) Put(path, c.before);
        int r = c.prepend ? JFILESYS::PrependLine(path.c_str(), "a")
                          : JFILESYS::AppendLine(path.c_str(), "a");
        EXPECT_EQ(0, r) << c.what;
        EXPECT_EQ(c.after, ReadBytes(path)) << c.what;
    }
}

TEST(FilesOps, ReadWholeFile) {
    TempDir dir{"pelmora-files-"};
    std::string path = dir / "LC.pzl";
    Put(path, std::string("Анна\0x", 10));
    char* text = JFILESYS::ReadWholeFile(path.c_str());
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("Анна", text);
    delete[] text;

    // A missing file is created empty.
    std::string fresh = dir / "fresh.txt";
    text = JFILESYS::ReadWholeFile(fresh.c_str());
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("", text);
    delete[] text;
    EXPECT_TRUE(JFILESYS::FileExists(fresh));

    EXPECT_EQ(nullptr, JFILESYS::ReadWholeFile(dir.path.c_str()));
    EXPECT_EQ(nullptr, JFILESYS::ReadWholeFile((dir / "no/such").c_str()));
}

TEST(FilesListing, OrderIndicesModesAndPatterns) {
    TempDir dir{"pelmora-files-"};
    for (const char* d : {"B", "a", "Zed"}) ::mkdir((dir / d).c_str(), 0755);
    for (const char* f : {"c", "2.pzl", "10.PZL", "1.pzl", "x.pzl.bak"}) Put(dir / f, "");

    using List = std::vector<std::pair<int, std::string>>;
    // Newest first: the head is the name found last (highest index); names in NTFS order.
    EXPECT_EQ((List{{2, "Zed"}, {1, "B"}, {0, "a"}}),
              Nodes(JFILESYS::ListDir(dir.path.c_str(), "*.*", 1)));
    EXPECT_EQ((List{{2, "2.pzl"}, {1, "10.PZL"}, {0, "1.pzl"}}),
              Nodes(JFILESYS::ListDir(dir.path.c_str(), "*.pzl", 0)));
    EXPECT_EQ(8u, Nodes(JFILESYS::ListDir((dir.path + "\\").c_str(), "*.*", 0)).size());
    EXPECT_EQ(List{}, Nodes(JFILESYS::ListDir(dir.path.c_str(), "*.*", 2)));
    EXPECT_EQ(List{}, Nodes(JFILESYS::ListDir((dir / "missing").c_str(), "*.*", 0)));
    EXPECT_EQ(List{}, Nodes(JFILESYS::ListDir(dir.path.c_str(), "*.sav", 0)));
}

TEST(FilesListing, NameOrderAndPatterns) {
    EXPECT_TRUE(plat::NameLess("a", "B"));
    EXPECT_TRUE(plat::NameLess("B", "c"));
    EXPECT_TRUE(plat::NameLess("ab", "ABC"));
    EXPECT_TRUE(plat::NameLess("Z", "_"));  // '_' sorts after the upper-case letters
    EXPECT_FALSE(plat::NameLess("a", "a"));
    EXPECT_TRUE(plat::NameMatches("noext", "*.*"));
    EXPECT_TRUE(plat::NameMatches("SAVE.Pzl", "*.pzl"));
    EXPECT_FALSE(plat::NameMatches("save.pzl.bak", "*.pzl"));
    EXPECT_TRUE(plat::NameMatches("a1.pzl", "a?.pzl"));
}

TEST(FilesTree, DeletesReadOnlyFilesAndNeverFollowsLinks) {
    TempDir dir{"pelmora-files-"};
    std::string outside = dir / "outside";
    ::mkdir(outside.c_str(), 0755);
    Put(outside + "/keep.txt", "keep");
    Put(dir / "outside.txt", "keep too");

    std::string player = dir / "player";
    ::mkdir(player.c_str(), 0755);
    ::mkdir((player + "/deep").c_str(), 0755);
    Put(player + "/1.pzl", "save");
    ::chmod((player + "/1.pzl").c_str(), 0444);
    Put(player + "/deep/set.bin", "x");
    ASSERT_EQ(0, ::symlink(outside.c_str(), (player + "/link_to_folder").c_str()));
    ASSERT_EQ(0, ::symlink((dir / "outside.txt").c_str(), (player + "/deep/link_to_file").c_str()));
    ASSERT_EQ(0, ::symlink((dir / "gone").c_str(), (player + "/dangling").c_str()));
    ::chmod((player + "/deep").c_str(), 0555);

    EXPECT_EQ(1, JFILESYS::DeleteFolderTree(player.c_str()));
    EXPECT_FALSE(plat::Exists(player));
    EXPECT_EQ("keep", ReadBytes(outside + "/keep.txt"));
    EXPECT_EQ("keep too", ReadBytes(dir / "outside.txt"));

    // A link given as the tree itself is refused, not followed.
    std::string link = dir / "link";
    ASSERT_EQ(0, ::symlink(outside.c_str(), link.c_str()));
    EXPECT_EQ(0, JFILESYS::DeleteFolderTree(link.c_str()));
    EXPECT_EQ("keep", ReadBytes(outside + "/keep.txt"));
}

TEST(FilesUserData, RootFollowsXdgDataHome) {
    TempDir dir{"pelmora-files-"};
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    std::string home = dir / "data/home";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    EXPECT_EQ(home + "/Quarrow/Pelmora 2", plat::UserDataRoot());
    EXPECT_EQ(home + "/Quarrow", plat::UserCompanyFolder());
    // The data home is made (with parents); the root is not, so a first start can be told.
    EXPECT_TRUE(plat::IsDirectory(home));
    EXPECT_FALSE(plat::Exists(home + "/Quarrow"));

    char* docs = DocumentsFolder();
    ASSERT_NE(nullptr, docs);
    EXPECT_EQ(home, docs);
    delete[] docs;

    // Relative values are ignored in favour of $HOME/.local/share.
    ::setenv("XDG_DATA_HOME", "relative/path", 1);
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", dir.path.c_str(), 1);
    EXPECT_EQ(dir.path + "/.local/share/Quarrow/Pelmora 2", plat::UserDataRoot());
    ::setenv("HOME", oldHome.c_str(), 1);

    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(FilesAtomic, ReplacesWholeFile) {
    TempDir dir{"pelmora-files-"};
    std::string path = dir / "game.xml";
    Put(path, "a much longer old content");
    EXPECT_TRUE(plat::WriteFileAtomic(path, "new"));
    EXPECT_EQ("new", ReadBytes(path));
    EXPECT_EQ(1u, plat::ListDir(dir.path, "*.*").size());
    EXPECT_FALSE(plat::WriteFileAtomic(dir / "no/such/file", "x"));
}

// A rewritten file keeps the permission bits of the file it replaces, whichever writer of the
// game rewrites it; only set-id bits are dropped and the owner keeps reading and writing.
TEST(FilesAtomic, RewrittenFileKeepsItsMode) {
    TempDir dir{"pelmora-files-"};
    const mode_t oldMask = ::umask(022);
    struct Case {
        mode_t before, after;
    };
    const Case cases[] = {
        {0600, 0600}, {0640, 0640}, {0644, 0644}, {0666, 0666}, {0604, 0604},
        {0755, 0755}, {04755, 0755}, {02750, 0750}, {0400, 0600}, {0000, 0600},
    };
    std::string path = dir / "Progress.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Put(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        EXPECT_TRUE(plat::WriteFileAtomic(path, "new"));
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        EXPECT_EQ(ReadBytes(path), "new");
        // The text-mode writer, the line writers and the keep-aside writer go the same way.
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        EXPECT_EQ(fileSys.WriteTextFile(path.c_str(), "x\n", 2), 0);
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        std::string kept;
        EXPECT_TRUE(plat::WriteFileAtomicKeepingOld(path, "newer", path + ".bad", &kept));
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        std::remove(kept.c_str());
    }
    // A new file: 0644 less the umask, as any file the user makes.
    EXPECT_TRUE(plat::WriteFileAtomic(dir / "set.bin", "fresh"));
    struct stat st;
    ASSERT_EQ(::stat((dir / "set.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ::umask(077);
    EXPECT_TRUE(plat::WriteFileAtomic(dir / "LC.pzl", "Anna"));
    ASSERT_EQ(::stat((dir / "LC.pzl").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ::umask(oldMask);
}

// The keep-aside writer: the old file gets its second name only with the new one complete; a
// taken name (a file, a dangling link) is never replaced; a failed write leaves nothing behind.
TEST(FilesAtomic, KeepingTheOldFile) {
    TempDir dir{"pelmora-files-"};
    const std::string path = dir / "Progress.xml";
    Put(path, "damaged 1");
    std::string kept;
    EXPECT_TRUE(plat::WriteFileAtomicKeepingOld(path, "whole 1", path + ".bad", &kept));
    EXPECT_EQ(kept, path + ".bad");
    EXPECT_EQ(ReadBytes(path), "whole 1");
    EXPECT_EQ(ReadBytes(path + ".bad"), "damaged 1");

    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (path + ".bad-2").c_str()), 0);
    Put(path, "damaged 2");
    EXPECT_TRUE(plat::WriteFileAtomicKeepingOld(path, "whole 2", path + ".bad", &kept));
    EXPECT_EQ(kept, path + ".bad-3");
    EXPECT_EQ(ReadBytes(path + ".bad-3"), "damaged 2");
    EXPECT_EQ(ReadBytes(path + ".bad"), "damaged 1");
    struct stat st;
    EXPECT_EQ(::lstat((path + ".bad-2").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_FALSE(plat::Exists(dir / "nowhere"));

    // Nothing to keep: a plain write, no second name.
    EXPECT_TRUE(plat::WriteFileAtomicKeepingOld(dir / "new.xml", "x", dir / "new.xml.bad", &kept));
    EXPECT_EQ(kept, "");
    EXPECT_FALSE(plat::Exists(dir / "new.xml.bad"));

    // A folder that cannot be written: false, the old file in place, no second name, no
    // temporary file (root is never refused by file modes, so only others can see it).
    if (::geteuid() != 0) {
        Put(path, "damaged 3");
        ASSERT_EQ(::chmod(dir.path.c_str(), 0555), 0);
        EXPECT_FALSE(plat::WriteFileAtomicKeepingOld(path, "whole 3", path + ".bad", &kept));
        ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
        EXPECT_EQ(ReadBytes(path), "damaged 3");
        EXPECT_FALSE(plat::Exists(path + ".bad-4"));
        for (const plat::DirEntry& e : plat::ListDir(dir.path, "*.*"))
            EXPECT_FALSE(plat::IsStaleTempName(e.name)) << e.name;
    }
}

TEST(FilesLog, OffUntilInit) {
    TempDir dir{"pelmora-files-"};
    JFILESYS fs;
    EXPECT_EQ(1, fs.Log("x"));
    EXPECT_EQ(1, fs.LogInt(3));
    std::string cwd = plat::GetCwd();
    ASSERT_EQ(0, fs.LogInit("game", dir.path.c_str()));
    fs << "line" << 5;
    fs.LogNamedInt("n", 2);
    fs.Log("top", false);
    EXPECT_EQ("top\nInit\nline\n5\nn = 2", ReadBytes(dir / "game.log"));
    plat::SetCwd(cwd);
}
