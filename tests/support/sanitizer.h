#pragma once
// GLINT_UNDER_ASAN is 1 in a build with AddressSanitizer, under either compiler (GCC says so
// with __SANITIZE_ADDRESS__, clang through __has_feature): the tests that walk every level take
// a sample there, the sanitizer build being many times slower.
#if defined(__SANITIZE_ADDRESS__)
#define GLINT_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLINT_UNDER_ASAN 1
#endif
#endif
#ifndef GLINT_UNDER_ASAN
#define GLINT_UNDER_ASAN 0
#endif
