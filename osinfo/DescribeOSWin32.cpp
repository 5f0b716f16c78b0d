// DescribeOS on Windows. RtlGetVersion reports the true version; GetVersionExA would report
// the one that the compatibility layer hands to programs without a manifest (6.2 on
// Windows 8 and later).

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "osinfo/mdlDecideOS.h"

namespace brevalo {
namespace {

using RtlGetVersionFn = LONG(WINAPI*)(PRTL_OSVERSIONINFOEXW);

RtlGetVersionFn FindRtlGetVersion() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr)
        return nullptr;
    FARPROC proc = GetProcAddress(ntdll, "RtlGetVersion");
    if (proc == nullptr)
        return nullptr;
    // Through void(*)(), the one function type that any other converts to without warning.
    return reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void (*)()>(proc));
}

class Win32VersionQuery final : public VersionQuery {
public:
    BasicVersionInfo Basic() override {
        BasicVersionInfo info;
        if (RtlGetVersionFn rtlGetVersion = FindRtlGetVersion()) {
            RTL_OSVERSIONINFOEXW record{};
            record.dwOSVersionInfoSize = sizeof record;
            if (rtlGetVersion(&record) == 0) {
                m_productType = record.wProductType;
                m_haveProductType = true;
                info.ok = true;
                info.dwPlatformId = record.dwPlatformId;
                info.dwMajorVersion = record.dwMajorVersion;
                info.dwMinorVersion = record.dwMinorVersion;
                info.dwBuildNumber = record.dwBuildNumber;
                return info;
            }
        }
        // Systems before NT have no RtlGetVersion; there the classic query tells the truth.
        OSVERSIONINFOA record{};
        record.dwOSVersionInfoSize = sizeof record;
        if (GetVersionExA(&record) == FALSE)
            return info;
        info.ok = true;
        info.dwPlatformId = record.dwPlatformId;
        info.dwMajorVersion = record.dwMajorVersion;
        info.dwMinorVersion = record.dwMinorVersion;
        info.dwBuildNumber = record.dwBuildNumber;
        return info;
    }

    ExtendedVersionInfo Extended() override {
        ExtendedVersionInfo info;
        if (m_haveProductType) {
            info.ok = true;
            info.wProductType = m_productType;
            return info;
        }
        OSVERSIONINFOEXA record{};
        record.dwOSVersionInfoSize = sizeof record;
        if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&record)) == FALSE)
            return info;
        info.ok = true;
        info.wProductType = record.wProductType;
        return info;
    }

private:
    bool m_haveProductType = false;
    BYTE m_productType = 0;
};

}  // namespace

std::string DescribeOS() {
    Win32VersionQuery query;
    return DescribeWindows(query);
}

}  // namespace brevalo
