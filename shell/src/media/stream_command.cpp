#include "media/stream_command.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "media/stream_server.h"

namespace lumora::media {

namespace {

// Started once, on first use; never stopped (media may play until the process ends).
class LazyEndpoint {
 public:
  explicit LazyEndpoint(ProxySettings settings) : settings_(std::move(settings)) {}

  // The base address, or the reason there is none.
  bridge::Outcome base() {
    std::lock_guard lock(mutex_);
    if (!server_) {
      try {
        server_ = std::make_unique<StreamServer>(settings_);
      } catch (const std::system_error& e) {
        return bridge::Outcome::error(std::string("the media stream endpoint did not start: ") + e.what());
      }
    }
    return bridge::Outcome::ok(bridge::Json{{"base", server_->base_url()}});
  }

 private:
  ProxySettings settings_;
  std::mutex mutex_;
  std::unique_ptr<StreamServer> server_;
};

}  // namespace

void register_media_stream_command(bridge::CommandRegistry& registry, ProxySettings settings) {
  // Shared with the handler, which the registry keeps for the life of the process.
  auto endpoint = std::make_shared<LazyEndpoint>(std::move(settings));
  registry.add("media_stream_base", "",
               [endpoint](const bridge::Json& /*args*/, const bridge::CallContext& /*ctx*/, const bridge::Reply& reply) {
                 reply(endpoint->base());
               });
}

}  // namespace lumora::media
