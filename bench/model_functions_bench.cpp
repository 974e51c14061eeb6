// Cost of one call of each membrane model function, as the element step makes them.
#include "engine/osmotic_pressure.hpp"
#include "engine/permeability.hpp"
#include "engine/pressure_drop.hpp"

#include <benchmark/benchmark.h>

using namespace haldren;

namespace {

Concentrations brackishFeed() {
    // Value-initialised, so every solute not set below stays zero.
    Concentrations c{};
    c[index(Solute::Na)] = 450;
    c[index(Solute::Ca)] = 90;
    c[index(Solute::Mg)] = 30;
    c[index(Solute::K)] = 12;
    c[index(Solute::Sr)] = 2;
    c[index(Solute::Cl)] = 650;
    c[index(Solute::HCO3)] = 250;
    c[index(Solute::NO3)] = 15;
    c[index(Solute::SO4)] = 220;
    c[index(Solute::F)] = 1;
    c[index(Solute::B)] = 0.5f;
    c[index(Solute::SiO2)] = 20;
    return c;
}

void BM_evaluateOsmoticPressure(benchmark::State &state) {
    Concentrations c = brackishFeed();
    for (auto _ : state) {
        // Passing the input through DoNotOptimize each iteration keeps the compiler from treating
        // it as constant and hoisting or folding the call; the result is passed too so the call is
        // not dropped.
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(evaluateOsmoticPressure(c, 25.0f));
    }
}
BENCHMARK(BM_evaluateOsmoticPressure);

void BM_evaluatePermeability(benchmark::State &state) {
    // Held in a variable and fed through DoNotOptimize for the same reason, so the argument is not
    // a compile-time constant.
    float y = 120.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(y);
        auto a = evaluatePermeability("EM-115", y);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_evaluatePermeability);

void BM_evaluatePressureDrop(benchmark::State &state) {
    // As above, the flow argument is hidden from the optimiser on each iteration.
    float q = 45.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(evaluatePressureDrop(q, 2, "34"));
    }
}
BENCHMARK(BM_evaluatePressureDrop);

} // namespace
