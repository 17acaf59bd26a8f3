// The real file dialogs: their title, the folder they open on and the name they
// offer, answered by the keys a person presses.
#include "platform/filedialogs.h"
#include "support/qtprinting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

struct Seen {
    QString title;
    QString folder;
    QStringList offered;
};

// Runs `show` while a timer looks at the dialog it opens, types `typed` (if
// any) into the box that has the focus and presses `key`.
template <class Show>
std::optional<QString> answerWith(int key, Seen& seen, Show show, const QString& typed = {}) {
    QTimer::singleShot(0, [&seen, key, typed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = {dialog->windowTitle(), dialog->directory().absolutePath(), dialog->selectedFiles()};
        QWidget* box = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        if (!typed.isEmpty()) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, typed);
        }
        QTest::keyClick(box, Qt::Key(key));
        if (dialog->isVisible()) // still open: the test fails below, not by hanging
            dialog->reject();
    });
    return show();
}

TEST(QtFileDialogs, OpenOnTheStartFolderWithTheirTitleAndOfferedName) {
    QTemporaryDir dir;
    const auto folder = QDir(dir.path()).canonicalPath();
    const auto picture = folder + QStringLiteral("/sunset.png");
    QFile existing(picture);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QtFileDialogs dialogs;
    const QString filter = QStringLiteral("All Files |*.*");
    Seen seen;

    // Enter saves under the offered name, without a question of the dialog's own.
    auto chosen = answerWith(Qt::Key_Return, seen, [&] {
        return dialogs.save(nullptr, QStringLiteral("Save picture"), picture, filter);
    });
    EXPECT_EQ(seen.title, QStringLiteral("Save picture"));
    EXPECT_EQ(seen.folder, folder);
    EXPECT_EQ(seen.offered, QStringList{picture});
    EXPECT_EQ(chosen, std::optional<QString>(picture));

    // A folder ending in "/" opens there; Esc cancels.
    chosen = answerWith(Qt::Key_Escape, seen, [&] {
        return dialogs.open(nullptr, QStringLiteral("Open picture"), folder + QLatin1Char('/'),
                            filter);
    });
    EXPECT_EQ(seen.title, QStringLiteral("Open picture"));
    EXPECT_EQ(seen.folder, folder);
    EXPECT_EQ(chosen, std::nullopt);

    // A name typed without an ending gets the one ending the filter names.
    chosen = answerWith(
        Qt::Key_Return, seen,
        [&] {
            return dialogs.save(nullptr, QStringLiteral("Save page as PDF"),
                                folder + QStringLiteral("/red.pdf"),
                                QStringLiteral("PDF File|*.pdf"));
        },
        QStringLiteral("page"));
    EXPECT_EQ(chosen, std::optional<QString>(folder + QStringLiteral("/page.pdf")));
}

} // namespace
} // namespace kelvaro
