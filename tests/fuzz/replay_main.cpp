// Without libFuzzer (the GCC build): runs the fuzz entry point once on every file named on the
// command line or found under a folder named there, in name order. The test command runs it over
// each target's corpus and reproducers, so every input that once found a fault stays a test.
// Like libFuzzer it takes -timeout=S (seconds an input may take) and -rss_limit_mb=N (the
// process's peak resident memory, checked after each input): an input past either fails.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

const char* current = "";

void TimedOut(int) {
    static const char text[] = "replay: timeout on ";
    (void)!::write(2, text, sizeof text - 1);
    (void)!::write(2, current, std::char_traits<char>::length(current));
    (void)!::write(2, "\n", 1);
    ::_exit(1);
}

long PeakRssMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    unsigned timeout = 0;
    long rssLimitMb = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag.rfind("-timeout=", 0) == 0) {
            timeout = unsigned(std::stoul(flag.substr(9)));
            continue;
        }
        if (flag.rfind("-rss_limit_mb=", 0) == 0) {
            rssLimitMb = std::stol(flag.substr(14));
            continue;
        }
        const fs::path arg = fs::absolute(argv[i]);
        if (fs::is_directory(arg)) {
            for (const auto& e : fs::recursive_directory_iterator(arg))
                if (e.is_regular_file() && e.path().filename() != "README") inputs.push_back(e.path());
        } else if (fs::is_regular_file(arg)) {
            inputs.push_back(arg);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    // After the paths are absolute: a target may change the working folder.
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    if (timeout > 0) ::signal(SIGALRM, TimedOut);
    for (const fs::path& p : inputs) {
        std::fprintf(stderr, "replay %s\n", p.c_str());
        std::ifstream in(p, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A copy of exactly the input's size, as libFuzzer gives it: reads past its end show.
        std::vector<uint8_t> copy(bytes.begin(), bytes.end());
        current = p.c_str();
        ::alarm(timeout);
        LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
        ::alarm(0);
        if (rssLimitMb > 0 && PeakRssMb() > rssLimitMb) {
            std::fprintf(stderr, "replay: %s took the process to %ld MB, past -rss_limit_mb=%ld\n",
                         p.c_str(), PeakRssMb(), rssLimitMb);
            return 1;
        }
    }
    std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
    return 0;
}
