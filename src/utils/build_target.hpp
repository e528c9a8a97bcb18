#pragma once

// The operating system and processor architecture the program was built for, which is what the program
// reports as its own (to the page and in the app information).
namespace brevane::utils {

#if defined(__linux__)
inline constexpr auto kBuildOs = "linux";
#elif defined(__APPLE__)
inline constexpr auto kBuildOs = "macos";
#elif defined(_WIN32)
inline constexpr auto kBuildOs = "windows";
#else
inline constexpr auto kBuildOs = "unknown";
#endif

#if defined(__x86_64__)
inline constexpr auto kBuildArch = "x86_64";
#elif defined(__aarch64__)
inline constexpr auto kBuildArch = "aarch64";
#elif defined(__i386__)
inline constexpr auto kBuildArch = "x86";
#elif defined(__arm__)
inline constexpr auto kBuildArch = "arm";
#else
inline constexpr auto kBuildArch = "unknown";
#endif

}  // namespace brevane::utils
