// System services the engine needs from the operating system: a millisecond clock that tests can
// replace, sleeping, the one re-entrant frame lock type, detached threads, the standard-output
// log (whole lines, never interleaved), message boxes for a headless desktop, and process exit.
// Everything here is safe to call from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <sstream>
#include <string_view>

namespace plat {

// Milliseconds of a steady clock as an unsigned 32-bit value; it wraps after ~49 days, so
// callers subtract in uint32 arithmetic.
uint32_t NowMs();
// Replaces the clock behind NowMs (tests); nullptr restores the real clock. Not thread-safe
// against concurrent NowMs calls: set it before starting anything that reads the clock.
void SetNowMsSourceForTests(uint32_t (*source)());

void SleepMs(unsigned ms);

// The frame lock is re-entrant: code that holds it may call code that takes it again.
using FrameLock = std::recursive_mutex;

// Runs body(arg) on a new detached thread. False when the thread could not be started.
bool StartThread(void (*body)(void*), void* arg);

// Writes line plus '\n' to standard output under a mutex and flushes, so lines of the two
// threads never interleave and nothing is lost when the process ends through Exit.
void LogLine(std::string_view line);
// The parts written as an std::ostream writes them (numbers included), logged as one line.
template <class... Parts>
void LogLineOf(const Parts&... parts) {
    std::ostringstream line;
    (line << ... << parts);
    LogLine(line.str());
}

// A message box stand-in that never blocks: "caption: text" on standard error and the line
// "MESSAGE [caption] text" in the log.
void ShowMessage(const char* caption, const char* text);

// The allocator's settings for a process that makes and frees large buffers (textures, a
// picture's copies during the cut): every block of 256 KiB or more is mapped on its own, so it
// goes back to the system when freed instead of raising the threshold and staying in the heap.
// Call once at start, before other threads allocate.
void TuneMemory();
// Gives the system back the free pages the allocator holds, after a burst of temporary
// allocations (a cut). Any thread; costs a few milliseconds at most.
void ReleaseFreeMemory();

// Flushes standard output and error, then ends the process at once with code (static
// destructors do not run, so a still-running loading thread cannot race them).
[[noreturn]] void Exit(int code);
// Exit at the end of a normal run. In a build with AddressSanitizer the heap is first checked
// for leaks, which Exit would otherwise skip: a leak is reported on standard error and the
// process ends with the sanitizer's failure code instead of code. Main thread.
[[noreturn]] void ExitAfterRun(int code);

}  // namespace plat
