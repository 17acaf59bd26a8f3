#include "app/commands.h"

#include "app/module1.h"
#include "describe/describecommands.h"

namespace kelvaro {

void connectCommands(Module1& module) {
    (void)module;
    connectDescribeCommands(module);
}

} // namespace kelvaro
