#pragma once

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64) || defined(_M_IX86)
#include <xmmintrin.h>
#define OSTREL_HAS_MXCSR 1
#else
#define OSTREL_HAS_MXCSR 0
#endif

// Runs a scope with flush-to-zero and denormals-are-zero set (MXCSR mask
// 0x8040 on x86) and restores the previous mode on every way out. The
// elliptic cascades have no offset against subnormal numbers of their own.
// On other processors it does nothing.
class ScopedFlushDenormals
{
public:
#if OSTREL_HAS_MXCSR
    ScopedFlushDenormals()
        : previous(_mm_getcsr())
    {
        _mm_setcsr(previous | 0x8040u);
    }
    ~ScopedFlushDenormals()
    {
        _mm_setcsr(previous);
    }
#else
    ScopedFlushDenormals() = default;
#endif

    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
#if OSTREL_HAS_MXCSR
    unsigned int previous;
#endif
};
