// Whether this test program runs under the address sanitizer (GCC and clang say it in their
// own ways). Under it freed memory waits in a quarantine and the heap is the sanitizer's own,
// so the C library's heap figures and the resident set do not tell what the game holds.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define GLEAMIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLEAMIX_ADDRESS_SANITIZER 1
#endif
#endif
