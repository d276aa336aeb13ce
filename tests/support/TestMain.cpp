#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZEPL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPL_ASAN 1
#endif
#endif

#ifdef ZEPL_ASAN
// The sanitizer runtime of this system (GCC 12; fixed upstream after GCC 13 and LLVM 16) takes
// a dynamic thread-local block whose address lies 16 bytes into a page for a block of a glibc
// older than 2.25, with a header, and reads the two words before it as an address and a length.
// LeakSanitizer's tracer then dies reading it; that is how the run tests failed on the Firebird
// client library's thread-local storage when TMPDIR was a longer path (where such a block lands
// depends on earlier allocations). Not intercepting __tls_get_addr avoids the
// faulty path; the blocks are heap blocks reachable from the threads' own storage either way.
extern "C" const char *__asan_default_options() {
  return "intercept_tls_get_addr=0";
}
#endif

// Widget tests run without a display. gtest_discover_tests runs the binary without
// the test's environment, so the platform is chosen here.
int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
