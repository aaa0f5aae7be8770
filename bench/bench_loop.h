// The timing loop shared by the compressor benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

// Codes every input once per iteration; encode returns the coded size or a
// negative value on failure. Stores the coded bytes of one pass in *pcbOut;
// returns false after marking the benchmark failed.
template <typename Input, typename Encode>
bool CodeEvery(benchmark::State& state, const std::vector<Input>& inputs, Encode encode,
               size_t* pcbOut) {
    for (auto _ : state) {
        *pcbOut = 0;
        for (const auto& in : inputs) {
            long cb = encode(in);
            if (cb < 0) {
                state.SkipWithError("encoder failed");
                return false;
            }
            benchmark::DoNotOptimize(cb);
            *pcbOut += static_cast<size_t>(cb);
        }
    }
    return true;
}
