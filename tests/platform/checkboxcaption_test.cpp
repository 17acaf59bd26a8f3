#include "input.h"
#include "platform/checkboxcaption.h"
#include "platform/label.h"

#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

// A click on the text beside a check box ticks it and a second click clears it,
// whichever kind of label carries the text; a disabled box stays as it is.
TEST(CheckBoxCaption, AClickOnTheTextTicksTheBox) {
    QWidget window;
    window.resize(240, 60);
    QCheckBox box(&window);
    box.setGeometry(8, 8, 17, 17);
    Label programLabel(&window);
    programLabel.setText(QStringLiteral("Loop Screen Saver"));
    programLabel.setGeometry(28, 8, 170, 17);
    QLabel plainLabel(QStringLiteral("These images are for mature viewers."), &window);
    plainLabel.setGeometry(28, 30, 200, 17);
    tickByCaption(box, programLabel);
    tickByCaption(box, plainLabel);
    window.show();

    for (QWidget* caption :
         {static_cast<QWidget*>(&programLabel), static_cast<QWidget*>(&plainLabel)}) {
        testing::clickOn(*caption);
        EXPECT_TRUE(box.isChecked());
        testing::clickOn(*caption);
        EXPECT_FALSE(box.isChecked());
    }
    box.setEnabled(false);
    testing::clickOn(programLabel);
    EXPECT_FALSE(box.isChecked());
}

} // namespace
} // namespace kelvaro
