// Start-up: from starting the game process to its first menu frame (the first update after
// loading, logged "Settings off ok", whose frame is drawn in the same pass), no splash logos.
// Runs the real binary in a scratch game folder linked to build/game's data, with a prepared
// user folder, on the display in DISPLAY (for example a private Xvfb). Reports, never asserts.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Folders {
    std::string game, user;
    Folders() {
        char g[] = "/tmp/pelmora_bench_game_XXXXXX";
        char u[] = "/tmp/pelmora_bench_user_XXXXXX";
        game = ::mkdtemp(g);
        user = ::mkdtemp(u);
        const fs::path built = PELMORA_GAME_DIR;
        fs::create_directory_symlink(built / "DATA", fs::path(game) / "DATA");
        for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt", "pzls.xml"})
            fs::copy_file(built / f, fs::path(game) / f);
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(game, ec);
        fs::remove_all(user, ec);
    }
};

// Seconds from fork to the line, or a negative value when the game ended or failed first.
double RunToMenu(const Folders& f) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(f.game.c_str()) != 0) _exit(90);
        setenv("XDG_DATA_HOME", f.user.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        freopen("/dev/null", "w", stderr);
        execl(PELMORA_GAME_DIR "/pelmora2", "pelmora2", static_cast<char*>(nullptr));
        _exit(93);
    }
    close(out[1]);
    double seconds = -1;
    FILE* in = fdopen(out[0], "r");
    char line[4096];
    while (in && std::fgets(line, sizeof line, in)) {
        if (std::strcmp(line, "Settings off ok\n") == 0) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (in) fclose(in);
    return seconds;
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs DISPLAY (run under Xvfb)");
        return;
    }
    Folders f;
    // The first start writes the tables and the user folder; the runs measured are later starts.
    if (RunToMenu(f) < 0) {
        state.SkipWithError("the game did not reach its menu");
        return;
    }
    for (auto _ : state) {
        const double s = RunToMenu(f);
        if (s < 0) {
            state.SkipWithError("the game did not reach its menu");
            return;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_StartToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
