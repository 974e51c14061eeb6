// Cost of the thermodynamic scaling figures of one stream: the scaling page computes three and
// Scaling by Recovery one a point of its chart, so one stream should take well under 1 ms.
#include "water/thermodynamic_scaling.hpp"

#include <benchmark/benchmark.h>

using namespace haldren;

namespace {

// A brackish well water and a seawater concentrate at 50 % recovery, the salty end.
void BM_thermodynamicStream(benchmark::State &state) {
    ThermodynamicStream s;
    if (state.range(0) == 0) {
        s.mgL = {600, 15, 60, 150, 5, 0.1, 900, 500, 25};
        s.alkalinityMeqL = 5;
        s.ph = 7.4;
    } else {
        s.mgL = {21540, 798, 2580, 824, 15.8, 0.04, 38700, 5420, 2};
        s.alkalinityMeqL = 4.6;
        s.ph = 8.2;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(thermodynamicScaling(s));
    }
}
BENCHMARK(BM_thermodynamicStream)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
