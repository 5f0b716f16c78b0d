#include <windows.h>

#include "ui/common/ToolkitState.h"

namespace brevalo::ui {

namespace {

constexpr wchar_t kScratchKey[] = L"Software\\Brevalo scratch";

}  // namespace

ToolkitWritesDiscarded::ToolkitWritesDiscarded() {
    HKEY scratch = nullptr;
    // Volatile: it is never saved, not even when the program ends before removing it; Qt's
    // keys cannot be made below it, so its writes fail and go nowhere.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &scratch, nullptr) != ERROR_SUCCESS) {
        return;
    }
    if (RegOverridePredefKey(HKEY_CURRENT_USER, scratch) != ERROR_SUCCESS) {
        RegCloseKey(scratch);
        RegDeleteKeyW(HKEY_CURRENT_USER, kScratchKey);
        return;
    }
    m_scratch = scratch;
}

ToolkitWritesDiscarded::~ToolkitWritesDiscarded() {
    if (m_scratch == nullptr) {
        return;
    }
    auto* scratch = static_cast<HKEY>(m_scratch);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(scratch, nullptr);
    RegCloseKey(scratch);
    RegDeleteKeyW(HKEY_CURRENT_USER, kScratchKey);
}

}  // namespace brevalo::ui
