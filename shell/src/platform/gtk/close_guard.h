#pragma once
// Closing the window asks the page first, the way a browser tab does: the
// close button runs the page's beforeunload check, and the engine's "leave
// this page?" question is asked in Vietnamese by a dialog of our own.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace lumora::platform::gtk {

// Texts of the question asked before a page with unsaved changes goes away.
inline constexpr const char* kLeaveTitle = "Rời khỏi trang?";
inline constexpr const char* kLeaveText = "Các thay đổi chưa được lưu có thể bị mất.";
inline constexpr const char* kLeaveStay = "Ở lại";
inline constexpr const char* kLeaveGo = "Rời đi";

// From now on a close request on `window` (its close button, the window
// manager, Alt+F4) closes it only when the page in `view` agrees; the view's
// "close" signal then destroys the window. A page that no longer answers does
// not keep the window open.
void guard_window_close(GtkWindow* window, WebKitWebView* view);

}  // namespace lumora::platform::gtk
