/*
 * Tests build_context, which creates the window table, the start URL and the permission grants for
 * the registry, along with origin_of and the helper that runs work on a thread with a given stack
 * size. Tiny one-byte asset tables stand in for the embedded files, with and without index.html.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

#include "core/app/window_table.h"

namespace lumora::app {
namespace {

const unsigned char kByte[1] = {0};
const assets::EmbeddedAsset kIndexOnly[] = {{"/index.html", "text/html; charset=utf-8", kByte, 1, 1}};
const assets::EmbeddedAsset kNoIndex[] = {{"/other.html", "text/html; charset=utf-8", kByte, 1, 1}};

TEST(WindowTable, OneMainWindowWithTheBrowserArgumentsVerbatim) {
  bridge::CommandRegistry registry;
  const Context ctx = build_context(registry, assets::AssetTable(kIndexOnly), "");
  ASSERT_EQ(ctx.windows.size(), 1u);
  const WindowConfig& main = ctx.windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.title, "Lumora");
  EXPECT_EQ(main.width, 1400.0);
  EXPECT_EQ(main.height, 960.0);
  EXPECT_EQ(main.url, "app://localhost/index.html");
  // One string, handed on unchanged.
  EXPECT_EQ(main.browser_arguments.size(), 185u);
  // The whole flag string, 185 bytes, must arrive as one unchanged value.
  EXPECT_EQ(main.browser_arguments,
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --enable-features=OverlayScrollbar,"
            "msOverlayScrollbarWinStyle:scrollbar_mode/full_mode,msOverlayScrollbarWinStyleAnimation");
}

TEST(WindowTable, MainWindowHoldsExactlyTheFacilityPermissions) {
  bridge::CommandRegistry registry;
  const Context ctx = build_context(registry, assets::AssetTable(kIndexOnly), "");
  ASSERT_EQ(ctx.permissions.size(), 1u);
  // The main window must hold exactly twenty grants in one permission set.
  EXPECT_EQ(ctx.permissions[0].permissions.size(), 14u + 4u + 2u);
  // The grants are applied to the registry: a granted command dispatches, others are refused.
  int ran = 0;
  // read_file is registered like the others but not granted, so it is refused while the other
  // three run.
  for (const char* name : {"plugin:store|entries", "plugin:updater|download_and_install", "plugin:process|restart", "plugin:fs|read_file"}) {
    registry.add(name, name, [&ran](const bridge::Json&, const bridge::CallContext&, bridge::Reply reply) {
      ++ran;
      reply(bridge::Outcome::ok());
    });
  }
  std::vector<bool> ok;
  for (const char* name : {"plugin:store|entries", "plugin:updater|download_and_install", "plugin:process|restart", "plugin:fs|read_file"}) {
    registry.dispatch(name, bridge::Json::object(), {"main", "app://localhost"}, [&ok](bridge::Outcome o) { ok.push_back(o.is_ok()); });
  }
  EXPECT_EQ(ok, (std::vector<bool>{true, true, true, false}));
  // Only the granted handlers ran; the refused command never reached its handler.
  EXPECT_EQ(ran, 3);
}

TEST(Context, StartLocationAndFailures) {
  bridge::CommandRegistry registry;
  // A dev URL replaces the embedded start page, and its origin keeps scheme, host and port without
  // the trailing slash.
  const Context dev = build_context(registry, assets::AssetTable(kNoIndex), "http://127.0.0.1:5175/");
  EXPECT_EQ(dev.windows.front().url, "http://127.0.0.1:5175/");
  EXPECT_EQ(dev.dev_origin, "http://127.0.0.1:5175");
  // build_context throws when there is no dev URL and no index.html, and also when the dev URL
  // does not parse.
  EXPECT_THROW(build_context(registry, assets::AssetTable(kNoIndex), ""), std::runtime_error);
  EXPECT_THROW(build_context(registry, assets::AssetTable(kIndexOnly), "not a url"), std::runtime_error);
}

TEST(Context, OriginOf) {
  // The origin keeps scheme, host and port and drops path and query; URLs without a "//"
  // authority, and the empty string, give an empty origin.
  const std::pair<const char*, const char*> cases[] = {{"app://localhost/index.html", "app://localhost"},
                                                       {"http://127.0.0.1:5175/x?y", "http://127.0.0.1:5175"},
                                                       {"https://lumora.vn", "https://lumora.vn"},
                                                       {"app://localhost?q", "app://localhost"},
                                                       {"about:blank", ""},
                                                       {"", ""}};
  for (const auto& [url, origin] : cases) EXPECT_EQ(origin_of(url), origin) << url;
}

TEST(ContextThread, RunsWithTheRequestedStackAndPassesErrorsOn) {
  std::size_t stack = 0;
  run_on_thread_with_stack(kContextStackBytes, [&] {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
  });
  // The stack actually granted must be at least 8,388,608 bytes.
  EXPECT_GE(stack, std::size_t{8} * 1024 * 1024);
  // An exception thrown by the work is rethrown in the caller with its type intact.
  EXPECT_THROW(run_on_thread_with_stack(kContextStackBytes, [] { throw std::logic_error("context failed"); }), std::logic_error);
  // A stack size the system refuses surfaces as the start-up failure text.
  try {
    // A one-byte stack must be refused with a runtime_error carrying the fixed start-up text.
    run_on_thread_with_stack(1, [] {});
    ADD_FAILURE() << "a one-byte stack was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "unable to create thread with 8MiB stack");
  }
}

}  // namespace
}  // namespace lumora::app
