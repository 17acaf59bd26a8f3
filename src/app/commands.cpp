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

void connectCommands(AppState& state, Playlist& files) {
    connectOutsideCommands(state);
    connectDescribeCommands(state);
    connectPackageViewing(state);
    connectPackageCreation(state);
    connectOptionsCommands(state);
    connectFileCommands(state);
    connectSlideShowCommands(state, files);
}

} // namespace kelvaro
