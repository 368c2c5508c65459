// Which sanitizer the code is built under, as GCC and clang each tell it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZELDIC_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define ZELDIC_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELDIC_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define ZELDIC_THREAD_SANITIZER 1
#endif
#if __has_feature(memory_sanitizer)
#define ZELDIC_MEMORY_SANITIZER 1
#endif
#endif
// Any of them: its runtime has an allocator of its own.
#if defined(ZELDIC_ADDRESS_SANITIZER) || defined(ZELDIC_THREAD_SANITIZER) || defined(ZELDIC_MEMORY_SANITIZER)
#define ZELDIC_SANITIZED 1
#endif
