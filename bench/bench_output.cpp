// Output channel throughput: byte stuffing and flushing of command bytes,
// beside a plain copy of the same bytes through a buffer of the same size,
// and flushing to the stand-in spooler with its WritePrinter calls per MB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "channel.h"

namespace {

const size_t kMB = 1 << 20;
const DWORD kCommand = 1024;

// Page-like data: mostly small values, with the two stuffed bytes at their
// natural rate.
std::vector<BYTE> Sample() {
    std::vector<BYTE> b(kMB);
    std::mt19937 rng(7);
    for (BYTE& x : b) x = static_cast<BYTE>(rng());
    return b;
}

// Puts the bytes as 1 KB commands and flushes.
void StuffAll(DL_CHANNEL* ch, const std::vector<BYTE>& data) {
    for (size_t at = 0; at < data.size(); at += kCommand)
        ChannelPut(ch, data.data() + at, kCommand);
    ChannelFlush(ch);
}

// The same bytes without stuffing: copied into a command buffer of the same
// size and passed on in rounds of the same size, to the printer when one is
// given.
size_t CopyAll(HANDLE printer, std::vector<BYTE>* cmd, std::vector<BYTE>* out,
               const std::vector<BYTE>& data) {
    size_t calls = 0;
    auto send = [&](DWORD fill) {
        std::memcpy(out->data(), cmd->data(), fill);
        benchmark::DoNotOptimize(out->data());
        DWORD written = 0;
        if (printer && WritePrinter(printer, out->data(), fill, &written)) calls++;
    };
    DWORD fill = 0;
    for (size_t at = 0; at < data.size(); at += kCommand) {
        if (fill + kCommand >= DL_CMDBUFFER) {
            send(fill);
            fill = 0;
        }
        std::memcpy(cmd->data() + fill, data.data() + at, kCommand);
        fill += kCommand;
    }
    send(fill);
    return calls;
}

// Stuffing and flushing 1 MB through the channel, timed beside the plain
// copy of the same bytes on the same road; sink 0 discards the rounds, sink 1
// writes them to the stand-in spooler.
void StuffVersusCopy(benchmark::State& state, WORD sink) {
    BenchPrinter printer("tqbench-output");
    HANDLE h = sink == DL_SINK_PRINTER ? printer.h : nullptr;
    PoolInit();
    DL_CHANNEL ch{};
    if ((sink == DL_SINK_PRINTER && !h) || ChannelInit(&ch, 1, u"C:\\") ||
        ChannelOpen(&ch, sink, h)) {
        state.SkipWithError("no channel");
        return;
    }
    std::vector<BYTE> data = Sample(), cmd(DL_CMDBUFFER), out(DL_CMDBUFFER);
    double stuffSeconds = 0, copySeconds = 0;
    size_t calls = 0;
    using Clock = std::chrono::steady_clock;
    bool stuffFirst = true;
    for (auto _ : state) {
        // The one that runs first finds the data further from the processor:
        // they take turns.
        auto t0 = Clock::now();
        if (!stuffFirst) CopyAll(h, &cmd, &out, data);
        auto t1 = Clock::now();
        StuffAll(&ch, data);
        auto t2 = Clock::now();
        if (stuffFirst) CopyAll(h, &cmd, &out, data);
        auto t3 = Clock::now();
        double stuff = std::chrono::duration<double>(t2 - t1).count();
        stuffSeconds += stuff;
        copySeconds += std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count();
        state.SetIterationTime(stuff);
        stuffFirst = !stuffFirst;
        if (h) {
            calls += winplat::PrinterWrites().size() / 2;  // the stuffed half of them
            winplat::ClearPrinterWrites();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMB));
    state.counters["stuff_to_copy_ratio"] = copySeconds > 0 ? stuffSeconds / copySeconds : 0;
    if (h) state.counters["WritePrinter_per_MB"] = double(calls) / double(state.iterations());
    if (ch.wStatus) state.SkipWithError("write failed");
    ChannelClose(&ch);
    ChannelRelease(&ch);
}

void BM_StuffInMemory(benchmark::State& state) { StuffVersusCopy(state, DL_SINK_NONE); }
BENCHMARK(BM_StuffInMemory)->UseManualTime();

// Each iteration appends 2 MB to the printer's output file.
void BM_StuffToSpooler(benchmark::State& state) { StuffVersusCopy(state, DL_SINK_PRINTER); }
BENCHMARK(BM_StuffToSpooler)->UseManualTime()->Iterations(64);

}  // namespace
