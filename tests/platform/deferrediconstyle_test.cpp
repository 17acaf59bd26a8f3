#include "platform/deferrediconstyle.h"

#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace kelvaro {
namespace {

// Looked up late, the icons are still the style's own, drawn the same.
TEST(DeferredIconStyle, IconsAreTheWrappedStylesOwn) {
    const auto key = QApplication::style()->name();
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(key));
    DeferredIconStyle deferred(key);
    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_MessageBoxWarning, QStyle::SP_DirIcon}) {
        SCOPED_TRACE(int(which));
        const auto expected = plain->standardIcon(which).pixmap(16).toImage();
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(deferred.standardIcon(which).pixmap(16).toImage(), expected);
    }
}

// A menu bar too narrow for its menus shows them through its extension button,
// which still carries the style's icon.
TEST(DeferredIconStyle, MenuBarExtensionButtonShowsTheIcon) {
    const auto key = QApplication::style()->name();
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(key));
    QMenuBar bar;
    bar.setStyle(new DeferredIconStyle(key));
    for (const auto* title : {"&File", "&Image", "&Help", "&Window", "&Tools"})
        bar.addMenu(QString::fromLatin1(title));
    bar.resize(60, bar.sizeHint().height());
    bar.show();
    QApplication::processEvents();
    const auto* extension = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(extension, nullptr);
    EXPECT_TRUE(extension->isVisible());
    EXPECT_EQ(
        extension->icon().pixmap(16).toImage(),
        plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage());
}

} // namespace
} // namespace kelvaro
