/*
 * Turns capture protection on or off for the window that made the call. The registered command
 * reads `enabled`, finds the native window by the caller's window label, and passes it to
 * set_capture_protection. That function asks the window for its native handle and sets the display
 * affinity on its HWND. Every failure comes back to the page as error text in the reply, not as an
 * exception.
 */
#include "core/capture/capture_protection.h"

#include "core/bridge/args.h"

namespace lumora::capture {

std::optional<std::string> set_capture_protection(NativeWindow& window, DisplayAffinity* affinity, bool enabled) {
  HandleResult result = window.native_handle();
  // If the window gives no reason, a fixed message is used instead, so the reply never carries an
  // empty error.
  if (!result.handle) return result.error.empty() ? std::string("window has no native handle") : result.error;
  // A null `affinity` gets the same answer as a non-Win32 handle, so back ends without display
  // affinity report one error.
  if (result.handle->kind != NativeHandle::Kind::win32 || affinity == nullptr) return std::string("window is not a Win32 window");
  if (!affinity->set_window_display_affinity(result.handle->hwnd, enabled ? kWdaExcludeFromCapture : kWdaNone)) {
    return std::string("SetWindowDisplayAffinity failed");
  }
  return std::nullopt;
}

void register_capture_protection(bridge::CommandRegistry& registry, WindowLookup windows, DisplayAffinity* affinity) {
  registry.add("set_capture_protection", "",
               [windows = std::move(windows), affinity](const bridge::Json& args, const bridge::CallContext& ctx, const bridge::Reply& reply) {
                 bool enabled = false;
                 try {
                   enabled = bridge::bool_arg(args, "enabled");
                 } catch (const bridge::ArgumentError& e) {
                   reply(bridge::Outcome::error(std::string("invalid args for command set_capture_protection: ") + e.what()));
                   return;
                 }
                 // A missing lookup function is handled like an unknown label.
                 NativeWindow* window = windows ? windows(ctx.window_label) : nullptr;
                 if (window == nullptr) {
                   reply(bridge::Outcome::error("window \"" + ctx.window_label + "\" not found"));
                   return;
                 }
                 auto error = set_capture_protection(*window, affinity, enabled);
                 reply(error ? bridge::Outcome::error(*error) : bridge::Outcome::ok());
               });
}

}  // namespace lumora::capture
