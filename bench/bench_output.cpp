// Output channel throughput: byte stuffing and flushing of command bytes,
// beside a plain copy of the same bytes through a buffer of the same size,
// and flushing to the stand-in spooler with its WritePrinter calls per MB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "channel.h"
#include "winplat_test.h"
#include "winspool.h"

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
    for (size_t at = 0; at < data.size(); at += kCommand) ChannelPut(ch, data.data() + at, kCommand);
    ChannelFlush(ch);
}

// The same bytes copied into the command buffer and on into a second buffer
// in rounds of the same size, without stuffing.
void CopyAll(std::vector<BYTE>* cmd, std::vector<BYTE>* out, const std::vector<BYTE>& data) {
    DWORD fill = 0;
    for (size_t at = 0; at < data.size(); at += kCommand) {
        if (fill + kCommand >= DL_CMDBUFFER) {
            std::memcpy(out->data(), cmd->data(), fill);
            benchmark::DoNotOptimize(out->data());
            fill = 0;
        }
        std::memcpy(cmd->data() + fill, data.data() + at, kCommand);
        fill += kCommand;
    }
    std::memcpy(out->data(), cmd->data(), fill);
    benchmark::DoNotOptimize(out->data());
}

void BM_StuffVersusCopy(benchmark::State& state) {
    PoolInit();
    DL_CHANNEL ch{};
    if (ChannelInit(&ch, 1, u"C:\\") || ChannelOpen(&ch, DL_SINK_NONE, nullptr)) {
        state.SkipWithError("channel");
        return;
    }
    std::vector<BYTE> data = Sample(), cmd(DL_CMDBUFFER), out(DL_CMDBUFFER);
    double stuffSeconds = 0, copySeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        StuffAll(&ch, data);
        auto t1 = Clock::now();
        CopyAll(&cmd, &out, data);
        auto t2 = Clock::now();
        stuffSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMB));
    state.counters["stuff_to_copy_ratio"] = copySeconds > 0 ? stuffSeconds / copySeconds : 0;
    ChannelClose(&ch);
    ChannelRelease(&ch);
}
BENCHMARK(BM_StuffVersusCopy)->UseManualTime();

void BM_FlushToSpooler(benchmark::State& state) {
    std::string root = (std::filesystem::temp_directory_path() / "tqbench-output").string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    winplat::SetRoot(root);
    winplat::MakeRootFolders();
    HANDLE printer = nullptr;
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"bench"), nullptr, const_cast<LPWSTR>(u"RAW")};
    if (!winplat::AddPrinter({u"Bench", u"Bench Driver"}) ||
        !OpenPrinterW(const_cast<LPWSTR>(u"Bench"), &printer, nullptr) ||
        !StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc))) {
        state.SkipWithError("printer");
        return;
    }
    PoolInit();
    DL_CHANNEL ch{};
    ChannelInit(&ch, 1, u"C:\\");
    ChannelOpen(&ch, DL_SINK_PRINTER, printer);
    std::vector<BYTE> data = Sample();
    size_t calls = 0;
    for (auto _ : state) {
        StuffAll(&ch, data);
        state.PauseTiming();
        calls += winplat::PrinterWrites().size();
        winplat::ClearPrinterWrites();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMB));
    state.counters["WritePrinter_per_MB"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
    if (ch.wStatus) state.SkipWithError("write failed");
    ChannelClose(&ch);
    ChannelRelease(&ch);
    EndDocPrinter(printer);
    ClosePrinter(printer);
    std::filesystem::remove_all(root);
}
// Each iteration appends 1 MB to the printer's output file.
BENCHMARK(BM_FlushToSpooler)->Iterations(64);

}  // namespace
