// What the processor offers beyond the build's baseline, asked at run time.
#pragma once

// True on an x86 processor with AVX2; false elsewhere. Safe before main.
bool cpu_avx2();
// True on an x86 processor with the AVX-512 lanes the fillers use (F, BW,
// VL, DQ, VBMI) and BMI2; false elsewhere. Safe before main.
bool cpu_avx512();
