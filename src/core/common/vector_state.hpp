#pragma once

namespace haldren {

/// Clears the upper halves of the AVX registers when the processor has them. Code that leaves
/// them in use (some graphics and platform libraries do, once a window application has
/// started) makes every later SSE instruction of the thread wait on them, which slows the
/// engine's exp-heavy element steps about ten times. The calculation calls this before it
/// starts; the numbers do not change, as no value of ours lives in those halves.
inline void clearUpperVectorState() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        __asm__ volatile("vzeroupper" ::: "memory");
#endif
}

} // namespace haldren
