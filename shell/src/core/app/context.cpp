/*
 * Builds the context the shell runs with. It makes a one-window table and grants that "main"
 * window the store, updater and process-exit/restart permissions on the command registry. With a
 * development server URL, that URL is the start page and its origin is kept; otherwise the start
 * page is index.html under the app origin, and the asset table must hold it.
 * run_on_thread_with_stack runs a job on a pthread of a chosen stack size, waits for it and
 * rethrows what the job threw.
 */
#include <pthread.h>

#include <exception>
#include <stdexcept>

#include "core/app/window_table.h"

namespace lumora::app {

std::vector<WindowConfig> window_table(std::string_view start_url) {
  return {WindowConfig{"main", "Lumora", 1400.0, 960.0, std::string(start_url), std::string(kBrowserArguments)}};
}

std::vector<WindowPermissions> permission_table() {
  std::vector<std::string> granted;
  for (const char* command : {"load", "get_store", "set", "get", "has", "delete", "clear", "reset", "keys", "values", "entries",
                              "length", "reload", "save"}) {
    // Gives names like "plugin:store|load", matching the permission strings commands are
    // registered with.
    granted.push_back(std::string("plugin:store|") + command);
  }
  for (const char* command : {"check", "download", "install", "download_and_install"}) {
    granted.push_back(std::string("plugin:updater|") + command);
  }
  granted.emplace_back("plugin:process|exit");
  granted.emplace_back("plugin:process|restart");
  return {WindowPermissions{"main", std::move(granted)}};
}

std::string origin_of(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  const auto host_end = url.find_first_of("/?#", scheme_end + 3);
  return std::string(url.substr(0, host_end));
}

Context build_context(bridge::CommandRegistry& registry, assets::AssetTable assets, std::string_view dev_server_url) {
  Context ctx;
  ctx.app_origin = "app://localhost";
  // A development server takes precedence, and the index.html check is made only when the embedded
  // assets will be served.
  if (!dev_server_url.empty()) {
    ctx.dev_origin = origin_of(dev_server_url);
    if (ctx.dev_origin.empty()) throw std::runtime_error("the development server address is not a URL: " + std::string(dev_server_url));
  } else if (assets.find("/index.html") == nullptr) {
    throw std::runtime_error("the embedded assets hold no index.html");
  }
  std::string start = dev_server_url.empty() ? ctx.app_origin + "/index.html" : std::string(dev_server_url);
  ctx.windows = window_table(start);
  ctx.assets = assets;
  ctx.permissions = permission_table();
  for (const auto& window : ctx.permissions) {
    for (const auto& permission : window.permissions) registry.allow(window.label, permission);
  }
  return ctx;
}

namespace {

struct ThreadJob {
  const std::function<void()>* work;
  std::exception_ptr error;
};

// Catches everything, because an exception leaving a thread function would terminate the process;
// the error is carried back through the job.
void* thread_main(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  try {
    (*job->work)();
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  ThreadJob job{&work, nullptr};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) throw std::runtime_error("unable to create thread with 8MiB stack");
  pthread_t thread;
  // pthread_create runs only if setting the stack size succeeded, so `thread` is used only when
  // `created` is true.
  const bool created = pthread_attr_setstacksize(&attr, stack_bytes) == 0 && pthread_create(&thread, &attr, thread_main, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!created) throw std::runtime_error("unable to create thread with 8MiB stack");
  // The job lives on this stack, so the join must finish before the error is read or the function
  // returns.
  pthread_join(thread, nullptr);
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace lumora::app
