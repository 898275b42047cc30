/*
 * Registers the process exit and restart commands, which pass the work to the shared
 * ProcessControl. Each command replies ok before it acts, because the window or the process may be
 * gone once exit or restart has run.
 */
#include "core/process/process_commands.h"

#include <limits>

#include "core/bridge/args.h"

namespace lumora::process {

void register_process_commands(bridge::CommandRegistry& registry, const std::shared_ptr<ProcessControl>& control) {
  registry.add("plugin:process|exit", "plugin:process|exit", [control](const bridge::Json& args, const bridge::CallContext&, const bridge::Reply& reply) {
    const auto code = bridge::optional_int_arg(args, "code").value_or(0);
    // The argument is read as a wider integer; a value outside int's range is refused rather than
    // cut down to fit.
    if (code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max()) throw bridge::ArgumentError("argument `code` is out of range");
    reply(bridge::Outcome::ok());
    control->exit(static_cast<int>(code));
  });
  registry.add("plugin:process|restart", "plugin:process|restart", [control](const bridge::Json&, const bridge::CallContext&, const bridge::Reply& reply) {
    reply(bridge::Outcome::ok());
    control->restart();
  });
}

}  // namespace lumora::process
