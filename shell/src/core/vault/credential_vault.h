#pragma once
// One secret per e-mail address in the operating system's protected
// credential storage, for remembered sign-ins. Secrets are never logged.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/bridge/command_registry.h"

namespace lumora::vault {

inline constexpr std::string_view kUnavailable = "credential storage is not available";

// Trimmed and lower-cased (ASCII); nothing when the address is empty or has no '@'.
std::optional<std::string> normalise_email(std::string_view email);

struct ReadResult {
  std::optional<std::string> secret;  // nothing stored for this key
  std::optional<std::string> error;
};

// Back ends answer asynchronously; callbacks may run on any thread.
class CredentialVault {
 public:
  virtual ~CredentialVault() = default;
  virtual void store(const std::string& key, const std::string& secret, std::function<void(std::optional<std::string> error)> done) = 0;
  virtual void read(const std::string& key, std::function<void(ReadResult)> done) = 0;
  virtual void remove(const std::string& key, std::function<void(std::optional<std::string> error)> done) = 0;
};

// `credential_store` {email, secret}, `credential_read` {email} → string|null,
// `credential_delete` {email}; the shell's own commands, no permission entry.
void register_credential_commands(bridge::CommandRegistry& registry, const std::shared_ptr<CredentialVault>& vault);

}  // namespace lumora::vault
