#include "app/commands.h"

#include "app/outsidecommands.h"
#include "describe/describecommands.h"
#include "files/filecommands.h"
#include "options/optionscommands.h"
#include "package/frmkvfsave.h"
#include "package/packageviewing.h"
#include "slideshow/slideshowcommands.h"
#include "ui/module1.h"

namespace kelvaro {

void connectCommands(Module1& module) {
    connectOutsideCommands(module);
    connectDescribeCommands(module);
    connectPackageViewing(module);
    connectPackageCreation(module);
    connectOptionsCommands(module);
    connectFileCommands(module);
    connectSlideShowCommands(module);
}

} // namespace kelvaro
