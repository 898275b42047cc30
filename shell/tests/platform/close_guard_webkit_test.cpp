// Closing the window with unsaved work in the page: the page's leave check runs,
// our Vietnamese question is asked, and the window goes only when the user says so.
// The engine asks only pages the user has interacted with, so the test clicks
// into the page with real input (xdotool) before each close.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/gtk/close_guard.h"

namespace lumora::platform::gtk {
namespace {

// `dirty` stands for answers the page has not saved yet.
constexpr char kPage[] = R"(<!doctype html><html><body style="margin:0">
<textarea style="width:300px;height:200px"></textarea>
<script>
  window.dirty = false;
  addEventListener('beforeunload', (event) => {
    if (!window.dirty) return;
    event.preventDefault();
    event.returnValue = '';
  });
</script></body></html>)";

void serve_page(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
  g_object_unref(stream);
}

// Iterates the main loop until `done` holds or the time runs out.
template <typename Done>
bool spin_until(Done done, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(2000);
  }
  return true;
}

GtkWindow* leave_question() {
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
    g_object_unref(window);
    const char* title = gtk_window_get_title(window);
    if (title != nullptr && std::string(title) == kLeaveTitle) return window;
  }
  return nullptr;
}

GtkButton* button_labelled(GtkWidget* root, const char* label) {
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_BUTTON(child)) {
      const char* text = gtk_button_get_label(GTK_BUTTON(child));
      if (text != nullptr && std::string(text) == label) return GTK_BUTTON(child);
    }
    if (GtkButton* found = button_labelled(child, label); found != nullptr) return found;
  }
  return nullptr;
}

class CloseGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool initialised = false;
    if (!initialised) {
      gtk_init();
      context_ = webkit_web_context_new();
      webkit_web_context_register_uri_scheme(context_, "app", serve_page, nullptr, nullptr);
      initialised = true;
    }
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, nullptr));
    window_ = GTK_WINDOW(gtk_window_new());
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    gtk_window_set_default_size(window_, 400, 300);
    gtk_window_set_child(window_, GTK_WIDGET(view_));
    guard_window_close(window_, view_);
    // As the shell does: the page's agreement to close ends the window.
    g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView* view, gpointer) {
                       if (GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view)); root != nullptr) {
                         gtk_window_destroy(GTK_WINDOW(root));
                       }
                     }),
                     nullptr);
    gtk_window_present(window_);
    bool loaded = false;
    const gulong handler = g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                                              if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                                            }),
                                            &loaded);
    webkit_web_view_load_uri(view_, "app://localhost/index.html");
    ASSERT_TRUE(spin_until([&] { return loaded; }));
    g_signal_handler_disconnect(view_, handler);
  }

  void TearDown() override {
    if (window_ != nullptr) {
      g_signal_handlers_disconnect_matched(window_, G_SIGNAL_MATCH_ID, g_signal_lookup("close-request", GTK_TYPE_WINDOW), 0,
                                           nullptr, nullptr, nullptr);
      gtk_window_destroy(window_);
    }
    spin_until([] { return leave_question() == nullptr; });
  }

  // Runs `script` in the page and waits for it.
  void run(const char* script) {
    bool done = false;
    webkit_web_view_evaluate_javascript(
        view_, script, -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer flag) {
          g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
          *static_cast<bool*>(flag) = true;
        },
        &done);
    spin_until([&] { return done; });
  }

  // A real click into the page: the engine then counts the page as used.
  void click_into_page() {
    // Let the window reach the screen first.
    spin_until([] { return false; }, std::chrono::seconds(1));
    ASSERT_EQ(std::system("xdotool mousemove 40 40 click 1"), 0);
    spin_until([] { return false; }, std::chrono::seconds(1));
  }

  static inline WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
};

TEST_F(CloseGuard, UnsavedWorkKeepsTheWindowUntilTheUserChoosesToLeave) {
  run("window.dirty = true;");
  click_into_page();

  // The user stays: closing the question keeps the window and the page.
  gtk_window_close(window_);
  ASSERT_TRUE(spin_until([] { return leave_question() != nullptr; })) << "no question was asked";
  GtkWindow* question = leave_question();
  EXPECT_NE(button_labelled(GTK_WIDGET(question), kLeaveStay), nullptr);
  gtk_window_close(question);
  ASSERT_TRUE(spin_until([] { return leave_question() == nullptr; }));
  spin_until([] { return false; }, std::chrono::seconds(1));
  ASSERT_NE(window_, nullptr) << "the window closed although the user stayed";

  // A second close request asks again; "Rời đi" closes the window.
  gtk_window_close(window_);
  ASSERT_TRUE(spin_until([] { return leave_question() != nullptr; })) << "the second close was not asked about";
  GtkButton* leave = button_labelled(GTK_WIDGET(leave_question()), kLeaveGo);
  ASSERT_NE(leave, nullptr);
  g_signal_emit_by_name(leave, "clicked");
  EXPECT_TRUE(spin_until([this] { return window_ == nullptr; })) << "the window stayed although the user chose to leave";
}

TEST_F(CloseGuard, NothingUnsavedClosesAtOnce) {
  click_into_page();
  gtk_window_close(window_);
  EXPECT_TRUE(spin_until([this] { return window_ == nullptr; }));
  EXPECT_EQ(leave_question(), nullptr);
}

}  // namespace
}  // namespace lumora::platform::gtk
