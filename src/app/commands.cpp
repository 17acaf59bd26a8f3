#include "app/commands.h"

#include "app/outsidecommands.h"
#include "describe/describecommands.h"
#include "files/filecommands.h"
#include "options/optionscommands.h"
#include "package/packagecreationdialog.h"
#include "package/packageviewing.h"
#include "slideshow/slideshowcommands.h"
#include "ui/appstate.h"

namespace kelvaro {

void connectCommands(AppState& module, Playlist& files) {
    connectOutsideCommands(module);
    connectDescribeCommands(module);
    connectPackageViewing(module);
    connectPackageCreation(module);
    connectOptionsCommands(module);
    connectFileCommands(module);
    connectSlideShowCommands(module, files);
}

} // namespace kelvaro
