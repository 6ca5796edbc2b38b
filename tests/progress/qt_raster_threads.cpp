// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's raster engine hands the fills of large shapes (a plot's axes and grid lines, the frame
// of a tab page) to its global thread pool and waits for them on futex-based semaphores, which
// ThreadSanitizer cannot see: each such fill would be reported as a race inside Qt. In this
// program, whose windows draw plots, ThreadSanitizer leaves the calls made by the libraries it
// did not instrument to themselves; Dittaro's own code stays checked.

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1";
}
#endif
