// The benchmark: every workload on every implementation at 1,000, 100,000 and 1,000,000
// elements. Names are <family>/<workload>/<impl>/<n>; each reports ns_op, the time of one
// operation (the measured time of an iteration divided by n).
//
// Preparing and dropping the containers is not measured: each iteration times its Run alone
// with a steady clock (manual time), so only the operations themselves count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "zor_bench_workloads.h"

namespace {

void RunWorkload(benchmark::State& ioState, const zorbench::WorkloadInfo* iInfo) {
    const std::size_t n = static_cast<std::size_t>(ioState.range(0));
    const zorbench::KeySet& keys = zorbench::Keys(n);
    std::unique_ptr<zorbench::Workload> work = iInfo->make(keys);
    double total = 0;
    for (auto _ : ioState) {
        work->Prepare();
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t checksum = work->Run();
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(checksum);
        work->Finish();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        total += seconds;
        ioState.SetIterationTime(seconds);
    }
    const double ops = static_cast<double>(ioState.iterations()) * static_cast<double>(n);
    ioState.SetItemsProcessed(static_cast<std::int64_t>(ops));
    ioState.counters["ns_op"] = ops > 0 ? total * 1e9 / ops : 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (const zorbench::WorkloadInfo& info : zorbench::Registry()) {
        benchmark::RegisterBenchmark(info.Id().c_str(), RunWorkload, &info)
            ->Arg(1000)
            ->Arg(100000)
            ->Arg(1000000)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
