#pragma once

#include <memory>

#include "core/vault/credential_vault.h"

namespace lumora::platform::gtk {

// The Secret Service (GNOME Keyring, KWallet, …) through libsecret's
// asynchronous API; callbacks run on the main loop.
std::shared_ptr<vault::CredentialVault> make_secret_service_vault();

}  // namespace lumora::platform::gtk
