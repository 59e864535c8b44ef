#pragma once
// Window tests run Qt's network, bearer and D-Bus threads, which the thread sanitizer cannot
// follow in the uninstrumented Qt libraries; under it they are skipped. The request objects'
// own threads are checked by the account client tests.

#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_THREAD_SANITIZER()                                                              \
    GTEST_SKIP() << "Qt's uninstrumented threads look racy to the thread sanitizer"
#else
#define SKIP_UNDER_THREAD_SANITIZER()                                                              \
    do {                                                                                           \
    } while (false)
#endif
