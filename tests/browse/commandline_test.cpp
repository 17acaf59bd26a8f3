#include "platform/label.h"
#include "platform/listbox.h"
#include "support/fixtures.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// Only the named file is loaded: the folder's first entry, unreadable here, is
// neither reported nor shown on the way to it.
TEST(CommandLine, OpensTheNamedFileWithoutLoadingTheFirstEntry) {
    PictureFolder pictures;
    pictures.text(QStringLiteral("a.jpg"));
    pictures.picture(QStringLiteral("b.jpg"), 150, 110);
    pictures.picture(QStringLiteral("c.gif"), 170, 120);
    struct Case {
        const char* named;
        const char* selected;
        QSize window;
        QStringList messages;
    };
    const Case cases[] = {
        {"b.jpg", "b.jpg", {152, 112}, {}},
        {"c.gif", "c.gif", {172, 122}, {}},
        // The first entry is what the user asked for: its failure is reported once.
        {"a.jpg", "a.jpg", {}, {"There was an error with this image. It will not be displayed."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        RunningApp app(pictures.file(QString::fromLatin1(c.named)));
        ASSERT_TRUE(app.started);
        EXPECT_EQ(app.mainWindow().fileList().text(), QString::fromLatin1(c.selected));
        EXPECT_EQ(app.doubles.messages->texts, c.messages);
        if (c.window.isValid()) {
            EXPECT_EQ(app.state().imageWindow()->size(), c.window);
        }
    }
}

} // namespace
} // namespace kelvaro::testing
