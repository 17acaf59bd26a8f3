#include "app/commands.h"

#include "app/module1.h"

namespace kelvaro {

void connectCommands(Module1& module) {
    (void)module;
}

} // namespace kelvaro
