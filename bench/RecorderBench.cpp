// What recording costs a frame: one pass's clock, cursor and a few events, written to a file, or
// kept in memory as the time trial keeps every run (the proof of a best time).
// Run: build/bench/recorder_bench (the budget is 0.05 ms a pass).

#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include <GLFW/glfw3.h>

#include "records/Recorder.h"

namespace {

// A busy player: frame times that never repeat, the mouse moving every pass, a key every fifth
// pass.
void playBusily(benchmark::State& state, Recorder& recorder)
{
    recorder.startClock(3.5);
    recorder.writeHeader({"bench", 800, 800, 60.0f, 0.1f, 1000.0f, "", false, ""});
    double clock = 3.5;
    long pass = 0;
    for (auto _ : state) {
        clock += 0.04 + 0.001 * static_cast<double>(pass % 13);
        recorder.beginPass(clock);
        recorder.cursorRead(static_cast<double>(pass % 800), 300.0);
        if (pass % 5 == 0)
            recorder.key(GLFW_KEY_W, pass % 10 == 0 ? GLFW_PRESS : GLFW_RELEASE);
        ++pass;
    }
}

void RecordPass(benchmark::State& state)
{
    const std::string path = "/tmp/kesto-recorder-bench.kesto";
    Recorder recorder;
    if (!recorder.open(path)) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    playBusily(state, recorder);
    recorder.finish("state");
    std::remove(path.c_str());
}
BENCHMARK(RecordPass);

void RecordPassInMemory(benchmark::State& state)
{
    Recorder recorder;
    recorder.openInMemory();
    playBusily(state, recorder);
}
BENCHMARK(RecordPassInMemory);

} // namespace

BENCHMARK_MAIN();
