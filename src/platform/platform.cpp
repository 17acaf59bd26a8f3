/*
 * Fills a Platform with the services that act on the real desktop, leaves the intervals at their
 * defaults, and has endProgram leave the event loop with code 0.
 */
#include "platform/platform.h"

#include <QCoreApplication>

namespace kelvaro {

Platform Platform::real() {
    Platform platform;
    platform.messages = std::make_unique<QtMessageBoxes>();
    platform.fileDialogs = std::make_unique<QtFileDialogs>();
    platform.programs = std::make_unique<DetachedProgramStarter>();
    platform.transfer = std::make_unique<NetworkTransfer>();
    platform.printer = std::make_unique<DefaultPrinter>();
    platform.trash = std::make_unique<DesktopTrash>();
    platform.endProgram = [] { QCoreApplication::exit(0); };
    return platform;
}

} // namespace kelvaro
