#include "app/frmcontrols.h"
#include "fixtures.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

QString manual() {
    QFile file(QStringLiteral(KELVARO_MANUAL));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << KELVARO_MANUAL;
    return QString::fromUtf8(file.readAll());
}

TEST(Manual, ExplainsEveryMenuItemOfTheMainWindow) {
    QTextDocument document;
    document.setHtml(manual());
    const auto text = document.toPlainText().simplified();
    RunningApp app;
    const auto items = app.main().findChildren<QAction*>();
    ASSERT_FALSE(items.isEmpty());
    for (const auto* item : items) {
        if (item->objectName().isEmpty() || item->text().isEmpty())
            continue;
        const auto caption = QString(item->text()).remove(QLatin1Char('&'));
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
        if (!item->shortcut().isEmpty()) {
            EXPECT_TRUE(text.contains(item->shortcut().toString())) << caption.toStdString();
        }
    }
}

TEST(Manual, EveryLinkInsideItLeadsSomewhere) {
    const auto html = manual();
    QStringList anchors;
    for (const auto& match :
         QRegularExpression(QStringLiteral("name=\"([^\"]+)\"")).globalMatch(html))
        anchors.append(match.captured(1));
    int links = 0;
    for (const auto& match :
         QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(html)) {
        ++links;
        EXPECT_TRUE(anchors.contains(match.captured(1))) << match.captured(1).toStdString();
    }
    EXPECT_GT(links, 0);
}

} // namespace
} // namespace kelvaro::testing
