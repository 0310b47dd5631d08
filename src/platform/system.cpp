#include "platform/system.h"

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define PELMORA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMORA_LEAK_CHECK 1
#endif
#endif
#ifdef PELMORA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

namespace plat {

namespace {
uint32_t (*g_clockSource)() = nullptr;

std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

uint32_t NowMs() {
    if (g_clockSource) return g_clockSource();
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetNowMsSourceForTests(uint32_t (*source)()) { g_clockSource = source; }

void SleepMs(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool StartThread(void (*body)(void*), void* arg) {
    try {
        std::thread(body, arg).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void LogLine(std::string_view line) {
    std::lock_guard<std::mutex> lock(LogMutex());
    std::cout << line << std::endl;
}

void ShowMessage(const char* caption, const char* text) {
    const char* c = caption ? caption : "";
    const char* t = text ? text : "";
    {
        std::lock_guard<std::mutex> lock(LogMutex());
        std::cerr << c << ": " << t << std::endl;
    }
    LogLine(std::string("MESSAGE [") + c + "] " + t);
}

void TuneMemory() {
    // A fixed threshold also turns off glibc's sliding one, which after the first large free
    // would keep every later texture-sized block in the heap. From 64 KiB on: a software GL
    // driver bins each frame into blocks of that size that come and go every frame; in the heap,
    // small allocations made meanwhile split their holes, and the heap kept growing by several
    // MB while the pile moved.
    constexpr int kMapFrom = 64 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMapFrom);
    // The heap's top goes back from 512 KiB free, as before the threshold came down.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024);
}

void ReleaseFreeMemory() { malloc_trim(0); }

void Exit(int code) {
    {
        std::lock_guard<std::mutex> lock(LogMutex());
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
    }
    _exit(code);
}

void ExitAfterRun(int code) {
#ifdef PELMORA_LEAK_CHECK
    {
        std::lock_guard<std::mutex> lock(LogMutex());
        std::cout.flush();
        std::fflush(nullptr);
    }
    __lsan_do_leak_check();
#endif
    Exit(code);
}

}  // namespace plat
