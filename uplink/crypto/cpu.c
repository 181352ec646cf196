#include "cpu.h"

#include <stdatomic.h>
#include <stddef.h>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <cpuid.h>

/* The register state the operating system saves across switches (XCR0: bits 1 and 2 for SSE and
 * AVX, 5 to 7 for AVX-512); without it those registers may not be used even where the processor
 * has them. */
static unsigned saved_state(unsigned cpuid1_ecx)
{
    if ((cpuid1_ecx & (bit_OSXSAVE | bit_AVX)) != (bit_OSXSAVE | bit_AVX))
        return 0;
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    return lo;
}

static unsigned detect(void)
{
    unsigned a, b, c, d, found = 0, ecx1 = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        const unsigned need = bit_AES | bit_PCLMUL | bit_SSSE3 | bit_SSE4_1;
        if ((c & need) == need)
            found |= KX_CPU_AES;
        ecx1 = c;
    }
    if (__get_cpuid_max(0, NULL) >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        if (b & bit_BMI2)
            found |= KX_CPU_BMI2;
        const unsigned xcr0 = saved_state(ecx1);
        if ((b & bit_AVX2) && (xcr0 & 0x6u) == 0x6u) {
            found |= KX_CPU_AVX2;
            if ((b & (bit_AVX512F | bit_AVX512VL)) == (bit_AVX512F | bit_AVX512VL) && (xcr0 & 0xE6u) == 0xE6u)
                found |= KX_CPU_AVX512VL;
        }
    }
    return found;
}
#else
static unsigned detect(void)
{
    return 0;
}
#endif

/* Bit 31 marks the detection as done; every thread that races here stores the same value. */
static atomic_uint detected;
static atomic_uint hidden;

unsigned kx_cpu_features(void)
{
    unsigned f = atomic_load_explicit(&detected, memory_order_relaxed);
    if (!(f & 0x80000000u)) {
        f = detect() | 0x80000000u;
        atomic_store_explicit(&detected, f, memory_order_relaxed);
    }
    return f & ~0x80000000u & ~atomic_load_explicit(&hidden, memory_order_relaxed);
}

void kx_cpu_hide(unsigned features)
{
    atomic_store_explicit(&hidden, features, memory_order_relaxed);
}
