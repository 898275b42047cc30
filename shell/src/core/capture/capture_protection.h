#pragma once
// Capture protection excludes a window from screenshots and screen sharing.
// Only Win32 windows can do it (display affinity); the logic is written
// against small interfaces so it is the same on every back end.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/bridge/command_registry.h"

namespace lumora::capture {

inline constexpr std::uint32_t kWdaNone = 0x00;
inline constexpr std::uint32_t kWdaExcludeFromCapture = 0x11;

// What a window's native handle is. Only `win32` handles carry an HWND.
struct NativeHandle {
  enum class Kind { win32, wayland, x11, other };
  Kind kind = Kind::other;
  std::uintptr_t hwnd = 0;
};

// Either the handle or the text of why it could not be obtained.
struct HandleResult {
  std::optional<NativeHandle> handle;
  std::string error;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual HandleResult native_handle() = 0;
};

// user32's SetWindowDisplayAffinity; false when the call fails.
class DisplayAffinity {
 public:
  virtual ~DisplayAffinity() = default;
  virtual bool set_window_display_affinity(std::uintptr_t hwnd, std::uint32_t affinity) = 0;
};

// Sets (not counts) the protection of `window`: empty on success, else the error text.
std::optional<std::string> set_capture_protection(NativeWindow& window, DisplayAffinity* affinity, bool enabled);

// Finds the native window behind a window label; null when there is none.
using WindowLookup = std::function<NativeWindow*(const std::string& label)>;

// Registers `set_capture_protection` {enabled}; runs synchronously on the
// caller's thread. `affinity` may be null where the platform has none.
void register_capture_protection(bridge::CommandRegistry& registry, WindowLookup windows, DisplayAffinity* affinity);

}  // namespace lumora::capture
