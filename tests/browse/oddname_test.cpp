#include "platform/listbox.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/mainwindow.h"

#include <fstream>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// A file whose name is not UTF-8 is listed, and picking it says what is wrong
// with it instead of a bare error number; the next picture still opens.
TEST(OddName, AFileNameThatIsNotUtf8IsNamedAsTheProblem) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    std::ofstream(pictures.path().toStdString() + "bad\xff.jpg") << "not read";
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& files = app.mainWindow().fileList();
    const auto odd = QStringLiteral("bad") + QChar(QChar::ReplacementCharacter) + ".jpg";
    ASSERT_TRUE(files.items().contains(odd));

    clickRow(files, odd);
    ASSERT_EQ(app.doubles.messages->texts.size(), 1);
    EXPECT_TRUE(app.doubles.messages->texts.front().contains(QStringLiteral("not valid UTF-8")));
    EXPECT_FALSE(app.doubles.messages->texts.front().contains(QStringLiteral("Error:")));
    clickRow(files, QStringLiteral("a.jpg"));
    EXPECT_EQ(app.doubles.messages->texts.size(), 1);
}

} // namespace
} // namespace kelvaro::testing
