/*
 * Compares DescribeOS() with what the test reads from the running machine itself, so no expected
 * version is written down. One test applies on every system and only rules out an empty, failed or
 * multi-line answer. On Windows the registry gives the expected end of the text; on Linux the
 * shell gives the start and uname the end. What stands between the compared parts is left open.
 */
#include <gtest/gtest.h>

#include <string>

#include "osinfo/mdlDecideOS.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>
#else
#include <sys/utsname.h>

#include <cstdio>
#include <memory>
#endif

namespace brevalo {
namespace {

TEST(DescribeOSTest, DescribesThisMachine) {
    const std::string text = DescribeOS();
    EXPECT_FALSE(text.empty());
    // The failure message is itself not empty, so the check above would let it pass.
    EXPECT_NE(text, "OS情報取得に失敗しました");
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

#if defined(_WIN32)

// The version as the registry records it, which no compatibility layer adjusts: from
// Windows 10 on in CurrentMajorVersionNumber and CurrentMinorVersionNumber (CurrentVersion
// stays "6.3" there), before that in CurrentVersion.
struct RegistryVersion {
    std::string version;  // "10.0", "6.1"
    std::string build;
};

std::optional<std::string> RegistryText(HKEY key, const wchar_t* name) {
    wchar_t value[128] = {};
    // The size is in bytes and holds back one character. The registry may return a string without
    // its terminator; the zeroed last element then still ends the loop below. A value too long for
    // the buffer makes the query fail and gives nullopt.
    DWORD size = sizeof value - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return std::nullopt;
    }
    std::string text;
    for (const wchar_t* c = value; *c != L'\0'; ++c) {
        text += static_cast<char>(*c);  // digits and dots only
    }
    return text;
}

std::optional<DWORD> RegistryNumber(HKEY key, const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD) {
        return std::nullopt;
    }
    return value;
}

std::optional<RegistryVersion> VersionFromRegistry() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
                      KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RegistryVersion found;
    const std::optional<DWORD> major = RegistryNumber(key, L"CurrentMajorVersionNumber");
    const std::optional<DWORD> minor = RegistryNumber(key, L"CurrentMinorVersionNumber");
    // This tests that both values exist, not that they are nonzero: 10 and 0 give "10.0".
    if (major && minor) {
        found.version = std::to_string(*major) + "." + std::to_string(*minor);
    } else {
        // A missing text becomes empty here and is turned into nullopt only after the key is
        // closed, so one close serves both outcomes.
        found.version = RegistryText(key, L"CurrentVersion").value_or("");
    }
    found.build = RegistryText(key, L"CurrentBuildNumber").value_or("");
    RegCloseKey(key);
    if (found.version.empty() || found.build.empty()) {
        return std::nullopt;
    }
    return found;
}

TEST(DescribeOSTest, NamesTheTrueWindowsVersion) {
    const std::string text = DescribeOS();
    EXPECT_EQ(text.rfind("Microsoft Windows ", 0), 0u) << text;
    const std::optional<RegistryVersion> registry = VersionFromRegistry();
    ASSERT_TRUE(registry.has_value());
    const std::string tail = " version " + registry->version + " (Build " + registry->build + ")";
    // With a shorter text the unsigned subtraction below would wrap around and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

#elif defined(__linux__)

// What the shell itself makes of the os-release file, as an independent reading.
std::string ShellPrettyName() {
    // The first readable file wins, since exit ends the loop. Sourcing it lets the shell resolve
    // quotes and escapes, and printf %s adds no newline that would spoil the comparison.
    const char* command =
        "sh -c 'for f in /etc/os-release /usr/lib/os-release; do "
        "if [ -r \"$f\" ]; then . \"$f\"; printf %s \"$PRETTY_NAME\"; exit; fi; done'";
    // pclose runs on each way out, but not for a null pipe.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
    if (!pipe)
        return {};
    std::string out;
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    return out;
}

TEST(DescribeOSTest, StartsWithTheReleaseNameAndEndsWithTheKernel) {
    const std::string text = DescribeOS();
    const std::string pretty = ShellPrettyName();
    ASSERT_FALSE(pretty.empty()) << "this system's os-release has no PRETTY_NAME";
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind(pretty + " ", 0), 0u) << text;

    struct utsname names {};
    ASSERT_EQ(uname(&names), 0);
    const std::string kernel = std::string(" ") + names.sysname + " " + names.release;
    ASSERT_GE(text.size(), kernel.size());
    EXPECT_EQ(text.substr(text.size() - kernel.size()), kernel) << text;
}

#endif

}  // namespace
}  // namespace brevalo
