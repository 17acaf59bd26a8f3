// Package creation's file dialogs say what they do and open on the folder being
// packaged, never on the program's folder.
#include "app/frmcontrols.h"
#include "fixtures.h"
#include "package/frmkvfsave.h"
#include "support/input.h"
#include "support/qtprinting.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

TEST(PackageCreationDialogs, OpenOnTheFolderBeingPackaged) {
    RunningApp app;
    PictureFolder pictures;
    const auto sub = pictures.folder(QStringLiteral("sub"));
    app.walkTo(pictures.path());
    app.finishStartup();
    pressShortcut(app.main(), app.main().file_createkvf->shortcut());
    auto* dialog = shownWindow<frmkvfsave>();
    ASSERT_NE(dialog, nullptr);
    auto& dialogs = *app.doubles.fileDialogs;

    // Browse opens on the listed folder; the folder of the file chosen becomes
    // the source, where both dialogs open next.
    dialogs.answers = {sub + QStringLiteral("any.jpg"), std::nullopt, std::nullopt};
    clickOn(*dialog->browse_button);
    clickOn(*dialog->browse_button);
    clickOn(*dialog->Command1);

    const struct {
        bool save;
        QString title;
        QString start;
    } expected[] = {
        {false, "Open picture", pictures.path()},
        {false, "Open picture", sub},
        {true, "Save package", sub},
    };
    ASSERT_EQ(dialogs.requests.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialogs.requests[i].save, expected[i].save);
        EXPECT_EQ(dialogs.requests[i].title, expected[i].title);
        EXPECT_EQ(dialogs.requests[i].start, expected[i].start);
    }
}

} // namespace
} // namespace kelvaro::testing
