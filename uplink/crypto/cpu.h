/* Processor features the primitives may use, detected once at run time. Internal to the library. */
#ifndef UPLINK_CPU_H
#define UPLINK_CPU_H

#ifdef __cplusplus
extern "C" {
#endif

/* BMI2: three-operand rotates (SHA-512's scalar rounds are compiled for it as a second variant). */
#define KX_CPU_BMI2 0x1u
/* AES-NI with PCLMULQDQ, SSSE3 and SSE4.1: the AES, CBC, box counter mode and GCM path. */
#define KX_CPU_AES 0x2u
/* AVX2 with the operating system saving the YMM registers: SHA-512's two-block vector schedule. */
#define KX_CPU_AVX2 0x4u
/* AVX-512F and AVX-512VL, with the operating system saving their registers: that schedule with
 * 64-bit vector rotates. */
#define KX_CPU_AVX512VL 0x8u

/* The features of this processor, less those hidden with kx_cpu_hide. */
unsigned kx_cpu_features(void);
/* Tests and benchmarks: from now on report the features without these (0: report all), so that
 * the portable paths can be run on any machine. Not for use while other threads compute. */
void kx_cpu_hide(unsigned features);

#ifdef __cplusplus
}
#endif

#endif
