// The allocator as the game tunes it: the blocks a software renderer bins a frame into go back
// to the system when the frame has been drawn, even with small allocations made after them that
// live on (in the heap those would pin the blocks' pages).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"

namespace {

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(MemoryTuning, AFramesBinningBlocksLeaveWithTheFrame) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator takes no tuning from glibc's";
#endif
    plat::TuneMemory();
    // A frame of a large pile moving: 26 blocks of 64 KiB and their own bookkeeping.
    constexpr std::size_t kBlock = 64 * 1024 + 16;
    constexpr int kBlocks = 26;
    const long before = ResidentBytes();
    std::vector<void*> blocks;
    std::vector<void*> living;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::malloc(kBlock));
        ASSERT_NE(nullptr, blocks.back());
        std::memset(blocks.back(), 1, kBlock);
        // Made while the frame is binned, kept after it.
        living.push_back(std::malloc(48));
    }
    const long binned = ResidentBytes();
    for (void* b : blocks) std::free(b);
    const long after = ResidentBytes();
    for (void* p : living) std::free(p);
    ASSERT_GT(binned - before, long(kBlocks * kBlock) / 2) << "the blocks were never resident";
    EXPECT_LT(after - before, long(kBlock) * 2) << "freed blocks still resident: " << (after - before);
}

TEST(MemoryTuning, TheWorkingFolderTakesNoMoreThanItsPath) {
    // Every loaded image keeps a path that starts with it.
    const std::string cwd = plat::GetCwd();
    ASSERT_FALSE(cwd.empty());
    EXPECT_LT(cwd.capacity(), 2 * cwd.size() + 32);
}

}  // namespace
