/*
 * Tests the set_capture_protection command against fake window and affinity objects. The command
 * must set the requested state rather than count requests, pass failure texts through unchanged,
 * and reject bad arguments or unknown windows before touching the affinity.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/capture/capture_protection.h"
#include "dispatch_helper.h"

namespace lumora::capture {
namespace {

// Stands in for user32: remembers each call and the window's current affinity.
class FakeAffinity : public DisplayAffinity {
 public:
  // Records every call, even failing ones, but changes current only on success.
  bool set_window_display_affinity(std::uintptr_t hwnd, std::uint32_t affinity) override {
    calls.push_back({hwnd, affinity});
    if (fail) return false;
    current = affinity;
    return true;
  }
  std::vector<std::pair<std::uintptr_t, std::uint32_t>> calls;
  std::uint32_t current = kWdaNone;
  bool fail = false;
};

class FakeWindow : public NativeWindow {
 public:
  HandleResult native_handle() override { return result; }
  // By default the window reports a Win32 handle of 0x1234.
  HandleResult result{NativeHandle{NativeHandle::Kind::win32, 0x1234}, {}};
};

struct Harness {
  FakeAffinity affinity;
  FakeWindow window;
  bridge::CommandRegistry registry;
  Harness() {
    // Only the label "main" resolves to a window; any other label yields null.
    register_capture_protection(registry, [this](const std::string& label) -> NativeWindow* { return label == "main" ? &window : nullptr; },
                                &affinity);
  }
  bridge::Outcome set(const bridge::Json& enabled, const std::string& label = "main") {
    return testing::call(registry, "set_capture_protection", {{"enabled", enabled}}, label);
  }
};

TEST(CaptureProtection, SetsTheStateInsteadOfCounting) {
  Harness h;
  ASSERT_TRUE(h.set(true).is_ok());
  // Enabling twice and disabling once must end at kWdaNone, and each request makes its own call,
  // three in all.
  ASSERT_TRUE(h.set(true).is_ok());
  EXPECT_EQ(h.affinity.current, kWdaExcludeFromCapture);
  ASSERT_TRUE(h.set(false).is_ok());
  EXPECT_EQ(h.affinity.current, kWdaNone);
  ASSERT_EQ(h.affinity.calls.size(), 3u);
  // The first call must target the fake handle and carry 0x11.
  EXPECT_EQ(h.affinity.calls[0], (std::pair<std::uintptr_t, std::uint32_t>{0x1234, 0x11}));
}

TEST(CaptureProtection, TurningOffANeverProtectedWindowSucceeds) {
  Harness h;
  // Disabling needs no earlier enable and still calls the affinity.
  ASSERT_TRUE(h.set(false).is_ok());
  ASSERT_EQ(h.affinity.calls.size(), 1u);
  EXPECT_EQ(h.affinity.calls[0].second, kWdaNone);
}

TEST(CaptureProtection, FailuresAnswerTheirText) {
  struct Case {
    const char* name;
    HandleResult handle;
    bool affinity_fails;
    const char* expected;
  };
  // Handle errors pass through as given, and X11 or Wayland handles get the same "not a Win32
  // window" text.
  const Case cases[] = {
      {"affinity call fails", {NativeHandle{NativeHandle::Kind::win32, 7}, {}}, true, "SetWindowDisplayAffinity failed"},
      {"no native handle", {std::nullopt, "the window is not realized"}, false, "the window is not realized"},
      {"X11 window", {NativeHandle{NativeHandle::Kind::x11, 0}, {}}, false, "window is not a Win32 window"},
      {"Wayland window", {NativeHandle{NativeHandle::Kind::wayland, 0}, {}}, false, "window is not a Win32 window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.window.result = c.handle;
    h.affinity.fail = c.affinity_fails;
    EXPECT_EQ(testing::error_of(h.set(true)), c.expected);
  }
}

TEST(CaptureProtection, RejectsBadArgumentsAndUnknownWindows) {
  Harness h;
  EXPECT_EQ(testing::error_of(h.set("yes")), "invalid args for command set_capture_protection: argument `enabled` must be a boolean");
  EXPECT_EQ(testing::error_of(testing::call(h.registry, "set_capture_protection", bridge::Json::object())),
            "invalid args for command set_capture_protection: missing required argument `enabled`");
  EXPECT_EQ(testing::error_of(h.set(true, "other")), "window \"other\" not found");
  // No rejected request may reach the affinity.
  EXPECT_TRUE(h.affinity.calls.empty());
}

TEST(CaptureProtection, PlatformWithoutAffinityAnswersNotWin32) {
  FakeWindow window;
  // A null affinity is answered as a non-Win32 platform, whatever handle the window reports.
  EXPECT_EQ(set_capture_protection(window, nullptr, true), "window is not a Win32 window");
}

}  // namespace
}  // namespace lumora::capture
