// The options' program choosers say which program they ask for and, with no
// program named yet, open on the listed folder rather than the program's.
#include "optionswindows.h"
#include "support/qtprinting.h"

#include <QPushButton>

namespace kelvaro::testing {
namespace {

TEST(ProgramChoosers, WithoutAProgramOpenOnTheListedFolder) {
    auto settings = ProgramFolder::defaultSettings();
    settings.browser.clear();
    settings.editor = "editor"; // not a path: nothing to open on
    RunningApp app(QString(), settings);
    PictureFolder pictures;
    app.walkTo(pictures.path());
    app.finishStartup();
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    auto& dialogs = *app.doubles.fileDialogs;

    clickOn(child<QPushButton>(*dialog, "Command1"));
    clickOn(child<QPushButton>(*dialog, "Command2"));

    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Choose web browser"));
    EXPECT_EQ(dialogs.requests[1].title, QStringLiteral("Choose picture editor"));
    for (const auto& request : dialogs.requests) {
        EXPECT_FALSE(request.save);
        EXPECT_EQ(request.start, pictures.path());
    }
}

} // namespace
} // namespace kelvaro::testing
