/*
 * Runs the app on GTK and WebKitGTK. The constructor makes one web context and a persistent
 * network session. run registers the app scheme and starts a GtkApplication: its startup signal
 * runs the queued setup steps, and its activate signal opens a view and window for each configured
 * window. Each view gets the bridge content manager and policy, permission, load and close
 * handlers, plus a bridge limited to the app and dev origins. open_window wraps the view with the
 * close guard and records it by label. In automation mode the driver's create-web-view requests
 * make the windows instead.
 */
#include "platform/gtk/gtk_engine.h"

#include <cstdio>
#include <exception>

#include "platform/gtk/app_scheme.h"
#include "platform/gtk/bridge_transport.h"
#include "platform/gtk/close_guard.h"
#include "platform/gtk/secret_vault.h"

namespace lumora::platform::gtk {

namespace {

// GTK windows have no Win32 handle; the answer says what they are instead.
class GtkNativeWindow final : public capture::NativeWindow {
 public:
  // The weak pointer sets window_ to null when the window is finalized, so native_handle can
  // report "window has been closed".
  explicit GtkNativeWindow(GtkWindow* window) : window_(window) {
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }
  ~GtkNativeWindow() override {
    // The weak pointer is removed only while the window still exists.
    if (window_ != nullptr) g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

  capture::HandleResult native_handle() override {
    if (window_ == nullptr) return {std::nullopt, "window has been closed"};
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
    if (surface == nullptr) return {std::nullopt, "window has no native surface"};
    // The display's GObject type name decides the kind: a name starting "GdkX11" gives x11 and one
    // starting "GdkWayland" gives wayland. Any other name leaves kind at its default.
    const char* type = G_OBJECT_TYPE_NAME(gdk_surface_get_display(surface));
    capture::NativeHandle handle;
    if (g_str_has_prefix(type, "GdkX11")) {
      handle.kind = capture::NativeHandle::Kind::x11;
    } else if (g_str_has_prefix(type, "GdkWayland")) {
      handle.kind = capture::NativeHandle::Kind::wayland;
    }
    return {handle, {}};
  }

 private:
  GtkWindow* window_;
};

class GtkProcessControl final : public process::ProcessControl {
 public:
  explicit GtkProcessControl(GtkEngine* engine) : engine_(engine) {}
  // Both go through quit, which defers the teardown to an idle callback; restart exits with code 0
  // and sets the restart flag.
  void exit(int code) override { engine_->quit(code, false); }
  void restart() override { engine_->quit(0, true); }

 private:
  GtkEngine* engine_;
};

}  // namespace

// One recorded window: the label it was opened under, the GTK window, and its capture adapter.
struct GtkEngine::Window {
  std::string label;
  GtkWindow* window = nullptr;
  std::unique_ptr<GtkNativeWindow> native;
};

// Static handlers connected with the engine as user data; they read and change the engine's
// private state.
struct EngineCallbacks {
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    auto* engine = static_cast<GtkEngine*>(data);
    // New-window requests are always ignored, so a page cannot open a second view.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // Only the main frame's main resource is checked; subframe and subresource responses keep
      // the default handling.
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      const std::string origin = app::origin_of(uri != nullptr ? uri : "");
      const auto* ctx = engine->app_context_;
      // dev_origin is compared only when it is set, so an empty origin cannot match an empty
      // dev_origin. app_context_ is null before run, and then every navigation is refused.
      const bool ours = ctx != nullptr && (origin == ctx->app_origin || (!ctx->dev_origin.empty() && origin == ctx->dev_origin));
      if (!ours) {
        g_message("refused navigation of the window to %s", uri != nullptr ? uri : "(none)");
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    }
    return FALSE;
  }

  static gboolean permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    // Every permission request is denied.
    webkit_permission_request_deny(request);
    return TRUE;
  }

  static void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* engine = static_cast<GtkEngine*>(data);
    // Only the finished event is reported, and only with report_load set; the line is flushed at
    // once.
    if (event == WEBKIT_LOAD_FINISHED && engine->options_.report_load) {
      std::fprintf(stderr, "lumora: page loaded\n");
      std::fflush(stderr);
    }
  }

  // The start-up bench's probe reports its marks here; they go to stderr as one line each.
  static void probe_message(WebKitUserContentManager*, JSCValue* value, gpointer) {
    char* text = jsc_value_to_string(value);
    std::fprintf(stderr, "lumora: probe %s\n", text != nullptr ? text : "");
    std::fflush(stderr);
    g_free(text);
  }

  static void view_close(WebKitWebView* view, gpointer) {
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
    if (root != nullptr) gtk_window_destroy(GTK_WINDOW(root));
  }

  static void startup(GApplication*, gpointer data) {
    auto* engine = static_cast<GtkEngine*>(data);
    try {
      // Steps run in the order they were queued. The first step that throws stops the rest, sets
      // exit code 1 and quits; activate then returns without opening anything.
      for (auto& step : engine->setup_) step();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "lumora: set-up failed: %s\n", e.what());
      engine->setup_failed_ = true;
      engine->exit_code_ = 1;
      g_application_quit(G_APPLICATION(engine->app_));
    }
  }

  static void activate(GApplication* app, gpointer data) {
    auto* engine = static_cast<GtkEngine*>(data);
    if (engine->setup_failed_) return;
    if (engine->options_.automation) {
      // The driver asks for its views; stay alive until it is done.
      if (!engine->held_) {
        g_application_hold(app);
        engine->held_ = true;
      }
      return;
    }
    // Each view is built and placed in its window before its URL loads, so the bridge and close
    // guard are in place for the first page.
    for (const auto& config : engine->app_context_->windows) {
      WebKitWebView* view = engine->create_view(config.label, false);
      engine->open_window(config, view);
      webkit_web_view_load_uri(view, config.url.c_str());
    }
  }

  static void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* engine = static_cast<GtkEngine*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, engine->options_.product_name.c_str());
    // The driver is told version 0.1.0 under the product name.
    webkit_application_info_set_version(info, 0, 1, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(create_controlled_view), engine);
  }

  static WebKitWebView* create_controlled_view(WebKitAutomationSession*, gpointer data) {
    auto* engine = static_cast<GtkEngine*>(data);
    // Every driver-created view uses the first configured window, so windows must not be empty.
    // Views share that label, so each new one replaces the previous map entry.
    const auto& config = engine->app_context_->windows.front();
    WebKitWebView* view = engine->create_view(config.label, true);
    engine->open_window(config, view);
    return view;
  }
};

GtkEngine::GtkEngine(EngineOptions options, bridge::CommandRegistry& registry) : options_(std::move(options)), registry_(registry) {
  context_ = webkit_web_context_new();
  const auto data = (options_.data_dir / "webview").string();
  const auto cache = (options_.cache_dir / "webview").string();
  // The web data and cache go into "webview" folders under the configured data and cache
  // directories.
  session_ = webkit_network_session_new(data.c_str(), cache.c_str());
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(EngineCallbacks::automation_started), this);
  }
}

GtkEngine::~GtkEngine() {
  // Window entries go first, removing their weak pointers while the windows may still exist,
  // before the application, session and context are released.
  windows_.clear();
  if (app_ != nullptr) g_object_unref(app_);
  g_object_unref(session_);
  g_object_unref(context_);
}

void GtkEngine::on_setup(std::function<void()> step) { setup_.push_back(std::move(step)); }

int GtkEngine::run(const app::Context& context) {
  app_context_ = &context;
  // app_context_ points at the caller's context, which callbacks read throughout run, so it must
  // outlive the call.
  register_app_scheme(context_, &context.assets);
  // NON_UNIQUE: a second instance (tests, a restart racing the old process)
  // must not hand its work to the first over D-Bus.
  app_ = gtk_application_new(options_.application_id.c_str(), G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app_, "startup", G_CALLBACK(EngineCallbacks::startup), this);
  g_signal_connect(app_, "activate", G_CALLBACK(EngineCallbacks::activate), this);
  // Our own options are read by main; GApplication sees none, so a driver's
  // arguments never make it fail.
  char name[] = "lumora";
  char* argv[] = {name, nullptr};
  const int status = g_application_run(G_APPLICATION(app_), 1, argv);
  // GApplication's own non-zero status is returned only when no exit code was set; otherwise
  // exit_code_ wins (1 after failed setup, or quit's code).
  if (status != 0 && exit_code_ == 0) return status;
  return exit_code_;
}

WebKitWebView* GtkEngine::create_view(const std::string& label, bool controlled) {
  WebKitUserContentManager* manager = create_bridge_content_manager();
  // The probe script and its "lumoraProbe" handler are added only when a probe script is
  // configured; that handler lives in the page's world.
  if (!options_.probe_script.empty()) {
    WebKitUserScript* probe = webkit_user_script_new(options_.probe_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, probe);
    webkit_user_script_unref(probe);
    g_signal_connect(manager, "script-message-received::lumoraProbe", G_CALLBACK(EngineCallbacks::probe_message), nullptr);
    webkit_user_content_manager_register_script_message_handler(manager, "lumoraProbe", nullptr);
  }
  WebKitSettings* settings = webkit_settings_new();
  if (options_.software_rendering) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Automation views use the automation session instead of the persistent one made in the
  // constructor.
  WebKitNetworkSession* session = controlled ? webkit_web_context_get_network_session_for_automation(context_) : session_;
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "network-session", session,
                                            "user-content-manager", manager, "settings", settings, "is-controlled-by-automation",
                                            controlled ? TRUE : FALSE, nullptr));
  g_object_unref(manager);
  g_object_unref(settings);
  g_signal_connect(view, "decide-policy", G_CALLBACK(EngineCallbacks::decide_policy), this);
  g_signal_connect(view, "permission-request", G_CALLBACK(EngineCallbacks::permission_request), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(EngineCallbacks::load_changed), this);
  g_signal_connect(view, "close", G_CALLBACK(EngineCallbacks::view_close), nullptr);

  // Calls are allowed from the app origin, plus the dev origin when one is set.
  BridgeOptions bridge{&registry_, label, {app_context_->app_origin}};
  if (!app_context_->dev_origin.empty()) bridge.allowed_origins.push_back(app_context_->dev_origin);
  attach_bridge(view, std::move(bridge));
  return view;
}

GtkWindow* GtkEngine::open_window(const app::WindowConfig& config, WebKitWebView* view) {
  auto* window = GTK_WINDOW(gtk_application_window_new(app_));
  gtk_window_set_title(window, config.title.c_str());
  // The icon installed under the application identifier (shell/data).
  gtk_window_set_icon_name(window, options_.application_id.c_str());
  gtk_window_set_default_size(window, static_cast<int>(config.width), static_cast<int>(config.height));
  // Kept with the window for back ends whose engine takes browser arguments.
  g_object_set_data_full(G_OBJECT(window), "lumora-browser-arguments", g_strdup(config.browser_arguments.c_str()), g_free);
  gtk_window_set_child(window, GTK_WIDGET(view));
  guard_window_close(window, view);

  auto entry = std::make_unique<Window>();
  entry->label = config.label;
  entry->window = window;
  entry->native = std::make_unique<GtkNativeWindow>(window);
  // A repeated label replaces the earlier entry and destroys its capture adapter.
  windows_[config.label] = std::move(entry);

  struct Closed {
    GtkEngine* engine;
    std::string label;
  };
  g_signal_connect_data(window, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer data) {
                          auto* closed = static_cast<Closed*>(data);
                          auto& windows = closed->engine->windows_;
                          // The entry is erased only if it still refers to this window, so
                          // destroying an older window whose label was reused keeps the newer
                          // entry.
                          if (auto it = windows.find(closed->label); it != windows.end() && it->second->window == GTK_WINDOW(widget)) windows.erase(it);
                          // In automation mode the hold taken in activate is released when the
                          // last recorded window goes, letting the application end.
                          if (closed->engine->held_ && windows.empty()) {
                            closed->engine->held_ = false;
                            g_application_release(G_APPLICATION(closed->engine->app_));
                          }
                        }),
                        new Closed{this, config.label}, [](gpointer data, GClosure*) { delete static_cast<Closed*>(data); }, G_CONNECT_DEFAULT);
  gtk_window_present(window);
  return window;
}

void GtkEngine::quit(int code, bool restart) {
  exit_code_ = code;
  // The code and flag are set at once; run returns exit_code_ after the loop ends.
  restart_ = restart;
  // Let the command's answer reach the page before the windows go away.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* engine = static_cast<GtkEngine*>(data);
        std::vector<GtkWindow*> open;
        // The pointers are copied first because each destroy runs the handler that erases from
        // windows_, which would break iteration over the map.
        for (auto& [label, window] : engine->windows_) open.push_back(window->window);
        for (auto* window : open) gtk_window_destroy(window);
        g_application_quit(G_APPLICATION(engine->app_));
        return G_SOURCE_REMOVE;
      },
      this);
}

capture::NativeWindow* GtkEngine::native_window(const std::string& label) {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second->native.get();
}

// Each call makes a new vault.
std::shared_ptr<vault::CredentialVault> GtkEngine::credential_vault() { return make_secret_service_vault(); }

// The control keeps a raw pointer to this engine and must not be used after the engine is
// destroyed.
std::shared_ptr<process::ProcessControl> GtkEngine::process_control() { return std::make_shared<GtkProcessControl>(this); }

}  // namespace lumora::platform::gtk
