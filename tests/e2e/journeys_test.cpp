// The real program on a private X server, driven only by X input events (xdotool),
// through the journeys a person makes first. Each check is of what a person sees:
// which windows are up, where and how large, and the colours on the screen.

#include "core/passwordhash.h"
#include "package/packagerecord.h"
#include "platform/paths.h"
#include "platform/picturetypes.h"
#include "session.h"
#include "support/hugepictures.h"
#include "support/picturebombs.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>

namespace kelvaro::e2e {
namespace {

// The password journey types this twice, first with its last letter left off and then whole.
const QString kPassword = QStringLiteral("open sesame");

// The same with a password guarding the options, stored as the program stores it.
Settings withPassword() {
    // A copy of the common settings, so the other journeys stay without a password. The settings
    // hold the hash, while the journey types the plain text.
    auto settings = kSettings;
    settings.password = hashPassword(kPassword).toStdString();
    return settings;
}

// Looks for a PDF at `path` that pdftoppm renders with the picture's colour in it.
QString pdfShows(const QString& path, const Picture& picture) {
    // The checks in these tests return an empty string when what they look for is there, and
    // otherwise a text saying what was seen instead, which gives expect() something to report.
    if (!QFileInfo::exists(path))
        return path + QStringLiteral(" is not there");
    QTemporaryDir rendered;
    const auto page = rendered.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    // At 30 dots per inch a Letter page becomes 255 x 330 pixels, enough to look for a colour.
    // With -singlefile and -png, pdftoppm adds no page number and writes page.png, the name loaded
    // below.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-singlefile"),
                    QStringLiteral("-png"), path, page});
    // waitForFinished() also returns false when pdftoppm cannot be started; standard error is then
    // empty and errorString() holds the reason.
    if (!pdftoppm.waitForFinished(kStepMs) || pdftoppm.exitCode() != 0)
        return QStringLiteral("pdftoppm cannot read it: ") +
               QString::fromLocal8Bit(pdftoppm.readAllStandardError()) + pdftoppm.errorString();
    const QImage image(page + QStringLiteral(".png"));
    // The least trace of the colour is enough, as the picture may cover only a part of the page.
    if (shareOf(image, picture.colour) > 0)
        return {};
    return QStringLiteral("its page (%1x%2) shows no %3")
        .arg(image.width())
        .arg(image.height())
        .arg(hex(picture.colour));
}

// One act or one check of a journey. The name is printed before run is called, so the log tells
// how far a journey got.
struct Step {
    std::string name;
    std::function<void(Session&)> run;
};

// The steps run in order in one session and lean on the state that earlier ones left, so a step
// cannot simply be moved or dropped. The settings are handed to the session before the first step.
struct Journey {
    const char* name;
    std::vector<Step> steps;
    Settings settings = kSettings;
};

// The file name is captured by value, because the step runs long after this function has returned.
// An empty name starts the program without a file.
Step start(const QString& file) {
    return {"start with " + (file.isEmpty() ? std::string("nothing") : file.toStdString()) +
                " on the command line",
            [file](Session& s) { s.start(file); }};
}

// The step keeps a reference to the picture and not a copy, so it has to be given a constant that
// outlives the tests; a temporary would be gone when the step runs. The same holds for
// expectFullScreen().
Step expectImage(const char* name, const Picture& picture) {
    return {name, [&picture](Session& s) {
                s.expect("the image window sized to the picture, showing its colour",
                         [&] { return s.imageShows(picture); });
            }};
}

// The list's place on the screen is asked for when the step runs and not when the journey is
// built, because no window exists at that time.
Step clickFile(const char* name, int row) {
    return {name, [row](Session& s) { s.screen().click(s.row(mainControl(s, kFilelist), row)); }};
}

Step doubleClickFolder(const char* name, int row) {
    return {name,
            [row](Session& s) { s.screen().doubleClick(s.row(mainControl(s, kDirlist), row)); }};
}

Step expectFolders(const char* name, int entries, int selected) {
    return {name, [entries, selected](Session& s) {
                s.expect("the folder list's entries and selection",
                         [&] { return s.listShows(mainControl(s, kDirlist), entries, selected); });
            }};
}

// The message box, frame and all, inside the screen and above every other window of
// the program.
Step expectMessageBox(const char* name) {
    return {name, [](Session& s) {
                s.expect("a message box wholly on the screen, above the other windows",
                         [&]() -> QString {
                             // The box has to exist and its whole frame has to lie on the screen.
                             // If either fails, the windows that are up serve as the answer, so
                             // the report shows what was there in its stead.
                             const auto box = s.messageBox();
                             if (!box || !s.screen().rect().contains(box->frame))
                                 return s.shownWindows();
                             // The top window a person can see (a window manager keeps
                             // small windows of its own off the screen).
                             auto shown = s.screen().windows();
                             std::erase_if(shown, [&](const ShownWindow& w) {
                                 return !s.screen().rect().intersects(w.frame);
                             });
                             // The list runs from the bottom window to the top one, so the last
                             // entry is the one that nothing covers.
                             if (shown.back().id == box->id)
                                 return {};
                             return s.shownWindows();
                         });
            }};
}

Step expectNoMessageBox(const char* name) {
    return {name, [](Session& s) {
                s.expect("no message box", [&]() -> QString {
                    return s.messageBox() ? s.shownWindows() : QString();
                });
            }};
}

Step expectFullScreen(const char* name, const Picture& picture) {
    return {name, [&picture](Session& s) {
                s.expect("the full-screen view: the picture in the middle of the screen, the "
                         "background in its corners",
                         [&] { return s.fullScreenShows(s.centredOnBackground(picture.colour)); });
            }};
}

// Ctrl+L on the main window: the whole screen shows the folder's first picture in
// its middle.
Step startShow(const char* name) {
    return {name, [](Session& s) {
                // The shortcut goes to whichever window has the keyboard, and after a closed view
                // or a picked file that need not be the main window.
                focusMain(s);
                s.screen().key(QStringLiteral("ctrl+l"));
                s.expect("a full-screen window, a.bmp in its middle on the background",
                         [&] { return s.fullScreenShows(s.centredOnBackground(kRed.colour)); });
            }};
}

// A click on the image window's picture.
Step clickPicture(const char* name) {
    return {name, [](Session& s) {
                // A failed ASSERT leaves only this lambda; the loop in the Run test sees the
                // failure after the step and stops the journey.
                const auto image = s.imageWindow();
                ASSERT_TRUE(image) << s.shownWindows().toStdString();
                s.screen().click(image->rect.center());
            }};
}

Step pressEscOnFullScreen() {
    return {"press Esc", [](Session& s) {
                // Waits until the view has the keyboard; an Escape sent earlier would go to the
                // window that had it before.
                expectKeyboard(s, s.fullScreenWindow());
                s.screen().key(QStringLiteral("Escape"));
            }};
}

Step expectShowStopped(const char* name = "the show stops: the main and image windows are back") {
    return {name, [](Session& s) {
                // Both other windows must be up as well, so a view that closes without bringing
                // them back does not pass.
                s.expect("no full-screen window", [&]() -> QString {
                    if (!s.fullScreenWindow() && s.mainWindow() && s.imageWindow())
                        return {};
                    return s.shownWindows();
                });
            }};
}

// The save dialog is up, centred on the main window (as the window manager's
// frame allows), and has the keyboard.
Step expectSaveDialogOverMain(const char* name) {
    return {name, [](Session& s) {
                s.expect("the save dialog centred on the main window", [&]() -> QString {
                    const auto dialog = s.titled(kSavePdfTitle);
                    const auto main = s.mainWindow();
                    if (!dialog || !main)
                        return s.shownWindows();
                    // Centred on it, then moved wholly onto the screen.
                    const QRect screen = s.screen().rect();
                    // The right and bottom edges are pulled in first and the left and top last, so
                    // a dialog larger than the screen keeps its top-left corner visible. For
                    // example, a dialog 400 wide centred at x = 100 would start near -100 and is
                    // expected at 0 on a screen that starts at 0.
                    QRect expected({}, dialog->frame.size());
                    expected.moveCenter(main->frame.center());
                    expected.moveRight(std::min(expected.right(), screen.right()));
                    expected.moveBottom(std::min(expected.bottom(), screen.bottom()));
                    expected.moveLeft(std::max(expected.left(), screen.left()));
                    expected.moveTop(std::max(expected.top(), screen.top()));
                    // The tolerance is on the sum of both distances: 3 across and 1 down passes, 3
                    // across and 2 down does not.
                    if ((dialog->frame.topLeft() - expected.topLeft()).manhattanLength() <= 4)
                        return {};
                    return describe(*dialog) + QStringLiteral(" over ") + describe(*main);
                });
                // Asked last, when the dialog is known to be there. The steps that follow type
                // into it without a click, so it must have the keyboard by itself.
                expectKeyboard(s, s.titled(kSavePdfTitle));
            }};
}

// The user's choice, made in an earlier session, to show every picture type.
Step showAllTypes(bool on) {
    // Ignores the session, since it changes the saved choice and not a running program. It
    // therefore stands ahead of the start() it is meant for, and the journey that turns it on ends
    // by turning it off.
    return {on ? "Show all picture types was ticked before" : "only the short list is shown",
            [on](Session&) { saveShowAllPictureTypes(on); }};
}

// Only describes the steps; nothing is started here. Each journey later gets a screen and a
// session of its own, so none relies on windows that another left open.
std::vector<Journey> journeys() {
    return {
        {"open_a_jpeg_named_jpeg_from_the_command_line",
         {showAllTypes(false), start(QString::fromLatin1(kJpeg.name)),
          expectImage("the .jpeg picture shows, sized to it", kJpeg),
          expectNoMessageBox("nothing to say")}},

        {"pictures_with_wide_gamut_profiles_show_in_true_colours",
         {showAllTypes(false),
          start(QString::fromLatin1(kProPhoto.name)),
          expectImage("the ProPhoto picture shows sRGB red, not its stored numbers", kProPhoto),
          expectNoMessageBox("nothing to say"),
          {"start again with the Adobe RGB picture",
           [](Session& s) {
               // The running copy is ended first, so the image window checked next can only belong
               // to the new start.
               s.kill();
               s.start(QString::fromLatin1(kAdobeRgb.name));
           }},
          expectImage("the Adobe RGB picture shows its sRGB green", kAdobeRgb)}},

        {"open_heic_and_avif_from_the_command_line",
         {showAllTypes(true),
          start(QString::fromLatin1(kHeic.name)),
          expectImage("the phone's HEIC picture shows, sized to it", kHeic),
          {"start again with the AVIF picture",
           [](Session& s) {
               s.kill();
               s.start(QString::fromLatin1(kAvif.name));
           }},
          expectImage("the AVIF picture shows, sized to it", kAvif),
          expectNoMessageBox("nothing to say"),
          showAllTypes(false)}},

        {"an_animated_gif_plays_its_frames",
         {start(QString::fromLatin1(kWave.name)),
          expectImage("the GIF shows its first frame, sized to it", kWave),
          expectImage("its second frame follows in the same window", kWaveNext),
          expectImage("and the first again: it loops", kWave)}},

        {"keys_work_at_once_after_a_start_without_a_file",
         {start(QString()),
          {"Ctrl+E before any click opens the search window in the main window's place",
           [](Session& s) {
               ASSERT_TRUE(s.mainWindow()) << s.shownWindows().toStdString();
               // Sent with no click and no focusMain() before it, because the journey is about the
               // main window having the keyboard from the start.
               s.screen().key(QStringLiteral("ctrl+e"));
               s.expect("the search window, no main window", [&]() -> QString {
                   return s.searchWindow() && !s.mainWindow() ? QString() : s.shownWindows();
               });
           }}}},

        {"start_with_a_picture",
         {start(QString::fromLatin1(kRed.name)),
          {"the image window stands beside the main window, tops aligned",
           [](Session& s) {
               const auto main = s.mainWindow();
               const auto image = s.imageWindow();
               ASSERT_TRUE(main && image) << s.shownWindows().toStdString();
               // As a person sees them: frames and all.
               EXPECT_EQ(image->frame.top(), main->frame.top());
               // QRect's right() is the last column inside the frame, so frames that touch differ
               // by 1. Together the two checks allow 0 to 11 empty columns between the windows.
               EXPECT_GT(image->frame.left(), main->frame.right());
               EXPECT_LE(image->frame.left(), main->frame.right() + 12);
           }},
          expectImage("it is sized to the picture and shows it", kRed),
          {"the picture is selected in the file list",
           [](Session& s) {
               // Looked at once, without waiting, because the step before already saw the picture
               // on the screen.
               EXPECT_EQ(s.listShows(mainControl(s, kFilelist), 3, kRowRed).toStdString(), "");
           }}}},

        {"click_a_picture_in_the_file_list",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          clickFile("click b.bmp", kRowBlue),
          expectImage("the image window takes b.bmp's size and colour", kBlue),
          {"b.bmp is selected",
           [](Session& s) {
               s.expect("b.bmp selected",
                        [&] { return s.listShows(mainControl(s, kFilelist), 3, kRowBlue); });
           }},
          clickFile("click a.bmp", kRowRed),
          expectImage("the image window takes a.bmp's size and colour", kRed)}},

        {"walk_into_a_folder_and_back",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"click the folder sub",
           [](Session& s) { s.screen().click(s.row(mainControl(s, kDirlist), kRowSub)); }},
          expectImage("sub's first picture shows", kGreen),
          expectFolders("the folder list stays, sub selected", 5, kRowSub),
          doubleClickFolder("double-click sub", kRowSub),
          expectFolders("the folder list shows sub's \".\" and \"..\"", 2, kRowDot),
          doubleClickFolder("double-click \"..\"", kRowUp),
          expectFolders("the folder list shows the first folder's entries again", 5, kRowDot),
          expectImage("its first picture shows again", kRed)}},

        {"a_file_that_is_not_a_picture",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          clickFile("click broken.jpg", kRowBroken),
          expectMessageBox("the error message is on screen"),
          {"press Enter",
           [](Session& s) {
               // The message must have the keyboard by itself, so that Enter closes it without a
               // click on it first.
               expectKeyboard(s, s.messageBox());
               s.screen().key(QStringLiteral("Return"));
           }},
          expectNoMessageBox("the message box is gone"),
          expectImage("the image window kept a.bmp", kRed),
          clickFile("click b.bmp", kRowBlue),
          expectImage("b.bmp shows", kBlue),
          clickFile("click broken.jpg again", kRowBroken),
          expectMessageBox("the error message is on screen again"),
          {"click OK",
           [](Session& s) {
               // The box's one button stands in its bottom-right corner, 80 by 24
               // pixels inside margins of 11.
               const auto box = s.messageBox();
               ASSERT_TRUE(box);
               // With margins of 11 the button spans 91 to 11 pixels from the right edge and 35 to
               // 11 from the bottom, so 50 left and 24 up lands close to its middle.
               s.screen().click(box->rect.bottomRight() - QPoint(50, 24));
           }},
          expectNoMessageBox("the message box is gone"),
          expectImage("b.bmp still shows", kBlue)}},

        {"describe_then_search",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"click the info label",
           [](Session& s) { s.screen().click(mainControl(s, kTxtdata).center()); }},
          {"the describe dialog opens",
           [](Session& s) {
               s.expect("the describe dialog", [&]() -> QString {
                   return s.describeWindow() ? QString() : s.shownWindows();
               });
           }},
          {"type a description and a keyword",
           [](Session& s) {
               clickToType(s, s.describeWindow(), describeControl(s, kTxtdescription));
               s.screen().type(QStringLiteral("red sunset"));
               s.screen().click(describeControl(s, kTxtkeywords).center());
               s.screen().type(QStringLiteral("beach"));
           }},
          {"click OK",
           [](Session& s) { s.screen().click(describeControl(s, kDescribeOk).center()); }},
          {"the dialog closes",
           [](Session& s) {
               s.expect("no describe dialog", [&]() -> QString {
                   return s.describeWindow() ? s.shownWindows() : QString();
               });
           }},
          {"end the program with Ctrl+X",
           [](Session& s) {
               // The program is ended by its own command and started anew in the next step, so the
               // keyword found later must have been read back from disk.
               focusMain(s);
               s.screen().key(QStringLiteral("ctrl+x"));
               s.expectEnded();
           }},
          start(QString::fromLatin1(kBlue.name)),
          expectImage("the command line's picture shows", kBlue),
          {"open the search with Ctrl+E",
           [](Session& s) {
               focusMain(s);
               // Taken before the key is sent, because the main window is gone by the time its
               // corner is compared with that of the search window.
               const auto main = s.mainWindow();
               ASSERT_TRUE(main);
               s.screen().key(QStringLiteral("ctrl+e"));
               s.expect("the search window in the main window's place", [&]() -> QString {
                   const auto search = s.searchWindow();
                   if (search && !s.mainWindow() &&
                       search->frame.topLeft() == main->frame.topLeft())
                       return {};
                   return s.shownWindows();
               });
           }},
          {"search for the keyword",
           [](Session& s) {
               // b.bmp is on screen at this point, so the red picture expected after the click can
               // only come from the hit.
               clickToType(s, s.searchWindow(), searchControl(s, kTxtsearch1));
               s.screen().type(QStringLiteral("beach"));
               s.screen().click(searchControl(s, kSearchGo).center());
               s.expect("one hit listed",
                        [&] { return s.listShows(searchControl(s, kListname), 1, -1); });
           }},
          {"click the hit",
           [](Session& s) { s.screen().click(s.row(searchControl(s, kListname), 0)); }},
          expectImage("the described picture shows", kRed)}},

        {"commands_act_on_the_search_hit_on_screen",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"describe a.bmp with the keyword twin",
           [](Session& s) {
               // Only the keyword is filled in, which is enough for the search to find the
               // picture. Both waits matter: the clicks below need the dialog on the screen, and
               // the click on b.bmp in the next step needs it gone.
               s.screen().click(mainControl(s, kTxtdata).center());
               s.expect("the describe dialog", [&]() -> QString {
                   return s.describeWindow() ? QString() : s.shownWindows();
               });
               s.screen().click(describeControl(s, kTxtkeywords).center());
               s.screen().type(QStringLiteral("twin"));
               s.screen().click(describeControl(s, kDescribeOk).center());
               s.expect("no describe dialog", [&]() -> QString {
                   return s.describeWindow() ? s.shownWindows() : QString();
               });
           }},
          clickFile("click b.bmp", kRowBlue),
          expectImage("b.bmp shows", kBlue),
          {"search for twin and click the hit",
           [](Session& s) {
               focusMain(s);
               s.screen().key(QStringLiteral("ctrl+e"));
               s.expect("the search window", [&]() -> QString {
                   return s.searchWindow() ? QString() : s.shownWindows();
               });
               clickToType(s, s.searchWindow(), searchControl(s, kTxtsearch1));
               s.screen().type(QStringLiteral("twin"));
               s.screen().click(searchControl(s, kSearchGo).center());
               s.expect("one hit listed",
                        [&] { return s.listShows(searchControl(s, kListname), 1, -1); });
               // From here a.bmp is on screen while b.bmp was the last one picked in the main
               // window. The rest of the journey checks that the commands follow the screen.
               s.screen().click(s.row(searchControl(s, kListname), 0));
           }},
          expectImage("the hit, a.bmp, shows", kRed),
          {"close the search with Ctrl+Q",
           [](Session& s) {
               // The picked hit shows in another window, yet the search window has to keep the
               // keyboard, or Ctrl+Q would not reach it.
               expectKeyboard(s, s.searchWindow());
               s.screen().key(QStringLiteral("ctrl+q"));
               s.expect("the main window back, no search window", [&]() -> QString {
                   return s.mainWindow() && !s.searchWindow() ? QString() : s.shownWindows();
               });
           }},
          {"the file list has the hit selected",
           [](Session& s) {
               s.expect("a.bmp selected",
                        [&] { return s.listShows(mainControl(s, kFilelist), 3, kRowRed); });
           }},
          expectImage("the hit still shows", kRed),
          {"Ctrl+D asks; Enter answers No and keeps every file",
           [](Session& s) {
               focusMain(s);
               s.screen().key(QStringLiteral("ctrl+d"));
               s.expect("the question",
                        [&]() -> QString { return s.messageBox() ? QString() : s.shownWindows(); });
               expectKeyboard(s, s.messageBox());
               // Enter takes No, so pressing it unread deletes nothing. The files are looked at
               // only once the box is gone, when the answer has been taken.
               s.screen().key(QStringLiteral("Return"));
               s.expect("no message box",
                        [&]() -> QString { return s.messageBox() ? s.shownWindows() : QString(); });
               EXPECT_TRUE(QFileInfo::exists(s.pictureFile(QString::fromLatin1(kRed.name))));
               EXPECT_TRUE(QFileInfo::exists(s.pictureFile(QString::fromLatin1(kBlue.name))));
           }},
          {"Ctrl+D again, Y answers Yes: the hit is deleted, b.bmp is not",
           [](Session& s) {
               focusMain(s);
               s.screen().key(QStringLiteral("ctrl+d"));
               s.expect("the question",
                        [&]() -> QString { return s.messageBox() ? QString() : s.shownWindows(); });
               expectKeyboard(s, s.messageBox());
               s.screen().key(QStringLiteral("y"));
               // The file need not be gone the moment the key is sent, so its absence is waited
               // for. b.bmp is looked at after that, since an earlier look could pass before
               // anything was deleted.
               s.expect("a.bmp gone", [&]() -> QString {
                   return QFileInfo::exists(s.pictureFile(QString::fromLatin1(kRed.name)))
                              ? QStringLiteral("a.bmp is still there")
                              : QString();
               });
               EXPECT_TRUE(QFileInfo::exists(s.pictureFile(QString::fromLatin1(kBlue.name))));
           }}}},

        {"full_screen_view_and_slide_show",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          clickPicture("click the picture"),
          expectFullScreen("the full-screen view covers the screen, a.bmp in its middle", kRed),
          pressEscOnFullScreen(),
          expectShowStopped("the view closes: the main and image windows are back"),
          expectImage("the image window shows a.bmp at its size", kRed),
          clickFile("click b.bmp", kRowBlue),
          expectImage("b.bmp shows", kBlue),
          startShow("start a slide show with Ctrl+L: it begins with the first picture"),
          {"the next picture follows",
           [](Session& s) {
               // No key is pressed for this; the show has to move on by itself within the time
               // that expect() allows.
               s.expect("b.bmp in the middle of the screen, the background around it",
                        [&] { return s.fullScreenShows(s.centredOnBackground(kBlue.colour)); });
           }},
          pressEscOnFullScreen(),
          expectShowStopped(),
          {"the image window shows the picture the file list points at, at its size",
           [](Session& s) {
               // How far the show got depends on when Esc arrived, so either picture may be right.
               // The window is compared with whatever the file list points at.
               s.expect("the listed picture in the image window",
                        [&] { return s.imageShowsListed(); });
           }},
          startShow("start it again"),
          {"a click stops the show",
           [](Session& s) {
               // Twenty pixels in from the left and bottom edges lies on the background, so the
               // click has to stop the show off the picture too.
               s.screen().click({20, s.screen().rect().bottom() - 20});
           }},
          expectShowStopped()}},

        {"enter_answers_the_password_prompt",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"Ctrl+O asks for the password",
           [](Session& s) {
               focusMain(s);
               s.screen().key(QStringLiteral("ctrl+o"));
               s.expect("the password prompt", [&]() -> QString {
                   return s.titled(kPasswordTitle) ? QString() : s.shownWindows();
               });
               expectKeyboard(s, s.titled(kPasswordTitle));
           }},
          {"type a wrong password and press Enter",
           [](Session& s) {
               // One letter short of kPassword, so a comparison that stopped at the end of the
               // typed text would be noticed.
               s.screen().type(QStringLiteral("open sesam"));
               s.screen().key(QStringLiteral("Return"));
           }},
          expectMessageBox("the message says the password is wrong"),
          {"Enter closes the message",
           [](Session& s) {
               expectKeyboard(s, s.messageBox());
               s.screen().key(QStringLiteral("Return"));
           }},
          expectNoMessageBox("the message box is gone"),
          {"type the password over the wrong one and press Enter",
           [](Session& s) {
               // The prompt stays open behind the message and has to get the keyboard back. Ctrl+A
               // selects the wrong text so that typing replaces it; otherwise the two would be
               // joined.
               expectKeyboard(s, s.titled(kPasswordTitle));
               s.screen().key(QStringLiteral("ctrl+a"));
               s.screen().type(kPassword);
               s.screen().key(QStringLiteral("Return"));
           }},
          {"the options window opens, the prompt gone",
           [](Session& s) {
               s.expect("the options window", [&]() -> QString {
                   // The prompt's absence and that of a message are part of the condition, so an
                   // options window opened beside either does not count.
                   if (s.titled(kOptionsTitle) && !s.titled(kPasswordTitle) && !s.messageBox())
                       return {};
                   return s.shownWindows();
               });
           }}},
         withPassword()},

        {"focus_returns_to_the_file_list_after_describe",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"click the info label, type a description and press Enter",
           [](Session& s) {
               // An image of the drive list and path label from before the dialog, kept in the
               // session so that a later step can compare it pixel for pixel.
               s.keptAbove = s.screen().grab(mainControl(s, kDriveAndPath));
               s.screen().click(mainControl(s, kTxtdata).center());
               s.expect("the describe dialog", [&]() -> QString {
                   return s.describeWindow() ? QString() : s.shownWindows();
               });
               // No field is clicked: the dialog must open ready to take the text, and Enter must
               // close it from there.
               expectKeyboard(s, s.describeWindow());
               s.screen().type(QStringLiteral("harbour at dawn"));
               s.screen().key(QStringLiteral("Return"));
               s.expect("no describe dialog", [&]() -> QString {
                   return s.describeWindow() ? s.shownWindows() : QString();
               });
           }},
          {"press Down",
           [](Session& s) {
               // The main window gets no click after the dialog closed, so where Down takes effect
               // shows which control has the focus.
               expectKeyboard(s, s.mainWindow());
               s.screen().key(QStringLiteral("Down"));
           }},
          {"the file list moved on; the drive, the path and the folder list stayed",
           [](Session& s) {
               s.expect("b.bmp selected in the file list",
                        [&] { return s.listShows(mainControl(s, kFilelist), 3, kRowBlue); });
               // Down in the wrong control would have moved this selection or changed the drive.
               // The file list is waited for first, so by now the key has done its work.
               EXPECT_EQ(s.listShows(mainControl(s, kDirlist), 5, kRowDot).toStdString(), "");
               EXPECT_TRUE(s.screen().grab(mainControl(s, kDriveAndPath)) == s.keptAbove)
                   << "the drive list or the path label changed";
           }},
          expectImage("the next picture shows", kBlue)}},

        {"a_picture_larger_than_the_screen",
         {start(QString::fromLatin1(kLarge.name)),
          {"the image window stands wholly inside the screen, the picture's left half in it",
           [](Session& s) {
               s.expect("the image window inside the screen", [&]() -> QString {
                   const auto image = s.imageWindow();
                   // Lying inside the screen is not enough, as a tiny window would do so too. The
                   // window must be more than 600 pixels both ways and show the left half's colour
                   // at the probe.
                   if (image && s.screen().rect().contains(image->frame) &&
                       image->rect.width() > 600 && image->rect.height() > 600 &&
                       near(s.colourAt(s.largeProbe()), kLarge.colour))
                       return {};
                   return s.shownWindows() + QStringLiteral(", at the probe ") +
                          hex(s.colourAt(s.largeProbe()));
               });
           }},
          {"drag the picture to the left: its right half comes under the same point",
           [](Session& s) {
               const auto image = s.imageWindow();
               ASSERT_TRUE(image) << s.shownWindows().toStdString();
               const int y = image->rect.center().y();
               // Runs from 40 pixels inside the right edge to 40 inside the left. The window is
               // more than 600 wide, so the pointer travels at least 520 pixels.
               s.screen().drag({image->rect.right() - 40, y}, {image->rect.left() + 40, y});
               s.expect("the right half's colour at the probe", [&]() -> QString {
                   const auto seen = s.colourAt(s.largeProbe());
                   return near(seen, kLargeRight) ? QString() : hex(seen);
               });
           }},
          clickPicture("a click without moving the pointer"),
          {"the full-screen view covers the screen, the picture's middle in it",
           [](Session& s) {
               // The two points lie at half height, 20 pixels in from the left and right edges.
               // The left half's colour at one and the right half's at the other mean that the
               // seam between them is on the screen.
               const auto area = s.screen().rect();
               s.expect("both halves of the picture across the screen", [&] {
                   return s.fullScreenShows(
                       {{{area.left() + 20, area.center().y()}, kLarge.colour},
                        {{area.right() - 20, area.center().y()}, kLargeRight}});
               });
           }},
          pressEscOnFullScreen(),
          expectShowStopped("the view closes: the main and image windows are back"),
          clickFile("click torn.jpg, not a picture", kRowTorn),
          expectMessageBox("the error message is on screen, above the large window")}},

        {"print_to_pdf_without_a_printer",
         {start(QString::fromLatin1(kRed.name)),
          expectImage("the command line's picture shows", kRed),
          {"Ctrl+P offers to save the page as a PDF",
           [](Session& s) {
               focusMain(s);
               s.screen().key(QStringLiteral("ctrl+p"));
               s.expect("a dialog titled \"Save page as PDF\"", [&]() -> QString {
                   return s.titled(kSavePdfTitle) ? QString() : s.shownWindows();
               });
           }},
          expectSaveDialogOverMain("the dialog stands over the main window, with the keyboard"),
          {"type the name of the picture itself, a.bmp, and press Enter",
           [](Session& s) {
               // Selects whatever name the field holds, so that the typed one replaces it. The
               // dialog already has the keyboard from the step before.
               s.screen().key(QStringLiteral("ctrl+a"));
               s.screen().type(QStringLiteral("a.bmp"));
               s.screen().key(QStringLiteral("Return"));
           }},
          expectMessageBox("the question whether to replace a.bmp"),
          {"Enter answers No",
           [](Session& s) {
               // Here too Enter gives No, and the dialog has to come back so that another name can
               // be typed.
               expectKeyboard(s, s.messageBox());
               s.screen().key(QStringLiteral("Return"));
               s.expect("no message box",
                        [&]() -> QString { return s.messageBox() ? s.shownWindows() : QString(); });
           }},
          expectSaveDialogOverMain(
              "the dialog opens again over the main window, with the keyboard"),
          {"type the name of the program's own settings file and press Enter",
           [](Session& s) {
               s.screen().key(QStringLiteral("ctrl+a"));
               // The full path of a file that the running program owns. Here the answer is a plain
               // message, where a.bmp raised a question that could be answered.
               s.screen().type(s.programFolderPath() + QStringLiteral("/10000000.dat"));
               s.screen().key(QStringLiteral("Return"));
           }},
          expectMessageBox("the message that the file belongs to Kelvaro"),
          {"Enter closes the message",
           [](Session& s) {
               expectKeyboard(s, s.messageBox());
               s.screen().key(QStringLiteral("Return"));
               s.expect("no message box",
                        [&]() -> QString { return s.messageBox() ? s.shownWindows() : QString(); });
           }},
          expectSaveDialogOverMain("the dialog opens once more, with the keyboard"),
          {"type a.pdf in the picture's folder and press Enter",
           [](Session& s) {
               s.screen().key(QStringLiteral("ctrl+a"));
               // A full path, so the result lands in the picture's folder whichever folder the
               // dialog is showing.
               s.screen().type(s.pictureFile(QStringLiteral("a.pdf")));
               s.screen().key(QStringLiteral("Return"));
               s.expect("the dialog gone", [&]() -> QString {
                   return s.titled(kSavePdfTitle) ? s.shownWindows() : QString();
               });
           }},
          {"a.pdf in the picture's folder renders with the picture",
           [](Session& s) {
               // The file may still be incomplete when the dialog has gone. pdfShows() describes a
               // file that is absent or unreadable as a mismatch and not as a failed assertion, so
               // the check can be repeated.
               s.expect("a readable PDF showing a.bmp's colour",
                        [&] { return pdfShows(s.pictureFile(QStringLiteral("a.pdf")), kRed); });
           }}}},

        {"pick_a_package_picture_from_a_web_server",
         {start(kPackage),
          {"the package list shows the package's two pictures",
           [](Session& s) {
               // The package is the only entry of the file list, so row 0 is the selected one. Its
               // pictures stand in a second list, which has to be filled before the next step
               // clicks in it.
               s.expect("shop.kvf selected",
                        [&] { return s.listShows(mainControl(s, kFilelist), 1, 0); });
               s.expect("two package entries",
                        [&] { return s.listShows(mainControl(s, kKvflist), 2, -1); });
           }},
          {"click Sky",
           [](Session& s) { s.screen().click(s.row(mainControl(s, kKvflist), kRowSky)); }},
          expectImage("the fetched picture shows", kSky),
          {"click Meadow",
           [](Session& s) { s.screen().click(s.row(mainControl(s, kKvflist), kRowMeadow)); }},
          expectImage("the other fetched picture shows", kMeadow),
          {"each picture was fetched from the server",
           [](Session& s) {
               // Both order and number count: one request per click, sky first. A picture fetched
               // ahead of its click, fetched twice or not fetched at all would change the joined
               // string.
               QStringList paths;
               for (const auto& request : s.web().requests)
                   paths.append(QString::fromLatin1(request.path));
               EXPECT_EQ(paths.join(QLatin1Char(' ')).toStdString(), "/sky.png /meadow.png");
           }}}},
    };
}

// Names the journey in gtest's messages.
void PrintTo(const Journey& journey, std::ostream* out) {
    *out << journey.name;
}

// How the screen is run: bare, or with the window manager named. Every journey runs
// on each; a window manager's row needs its package in scripts/setup.
struct Desktop {
    const char* name;
    // Null means no window manager, and the Run test then starts none.
    const char* windowManager;
};
const Desktop kDesktops[] = {{"bare", nullptr}, {"openbox", "openbox"}};

// gtest finds this overload through the namespace of Desktop, so it has to stay beside the type.
void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.name;
}

// The parameter is one desktop with one journey, paired by Combine() below.
class Journeys : public ::testing::TestWithParam<std::tuple<Desktop, Journey>> {};

TEST_P(Journeys, Run) {
    const auto& [desktop, journey] = GetParam();
    // The order matters: first the screen, then the window manager, then the session whose program
    // opens windows there. Locals are destroyed in reverse, so the session goes before the screen
    // it uses.
    XScreen screen(kScreenSize);
    ASSERT_TRUE(screen.ok()) << screen.problem().toStdString();
    if (desktop.windowManager) {
        const auto problem = screen.startWindowManager(QString::fromLatin1(desktop.windowManager));
        ASSERT_TRUE(problem.isNull()) << problem.toStdString();
    }
    Session session(screen, journey.settings);
    const auto name = std::string(desktop.name) + ' ' + journey.name;
    for (const auto& step : journey.steps) {
        // std::endl flushes, so the log already names the step if the program hangs in it.
        std::cout << "[ journey  ] " << name << ": " << step.name << std::endl;
        step.run(session);
        // A failed ASSERT inside a step returns only from that step, and a failed EXPECT does not
        // return at all, so failures are looked for here. Going on would run the next step from a
        // state that was not reached.
        if (HasFailure()) {
            // The report's name takes no spaces: "bare start_with_a_picture" becomes
            // "bare_start_with_a_picture".
            session.report(
                QString::fromStdString(name).replace(QLatin1Char(' '), QLatin1Char('_')));
            FAIL() << "journey " << name << " failed at step: " << step.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kelvaro, Journeys,
                         ::testing::Combine(::testing::ValuesIn(kDesktops),
                                            ::testing::ValuesIn(journeys())),
                         [](const auto& info) {
                             // gtest wants names of letters, digits and underscores that do not
                             // repeat; this gives openbox_describe_then_search, for example. The
                             // names of new desktops and journeys have to keep to that.
                             return std::string(std::get<0>(info.param).name) + '_' +
                                    std::get<1>(info.param).name;
                         });

// The fault table: hostile inputs where a person meets them in the real program,
// one row each, run in one session. Each row gives what the person does, what
// they are then shown, and how soon; after every row the program's peak memory
// stays under kFaultPeakBytes and neither the hostile files nor the program's own
// files have changed. The screen shows no text to read here: the words of each
// message are checked in the window tests named beside each row.
//
// The other hostile inputs are met where they are checked already:
//   saving a package picture named like the settings file   package/savepicture_test
//   folder names outside Windows-1252, 251+ character paths  storage/descriptionstore_test
//   a 20 GB (sparse) settings, description or package file   app/oversizedsettings_test,
//     storage/settings_test, storage/descriptionstore_test, package/packageview_test,
//     tools/kvtool_test
//   a password hash asking for 2147483647 iterations,        core/passwordhash_test,
//   a settings file cut short or with garbage in a field      options/password_test
//   a damaged package record, a file name not in UTF-8       package/packageviewing_test,
//                                                            browse/oddname_test
//   saves killed halfway                                     app/killedsaves_test
constexpr qint64 kFaultPeakBytes = qint64(400) * 1024 * 1024;
// Pictures over the picture budget (512 MB decoded) are shown reduced to fit it:
// one such picture and the program.
constexpr qint64 kReducedPeakBytes = qint64(600) * 1024 * 1024;

// The name doubles as the path on the test's web server. kGood has the 160 x 120 size of the
// folder's first picture, so only its colour tells the two apart; kOther differs from both in size
// as well.
const Picture kGood{"/good.png", {160, 120}, qRgb(20, 150, 220)};
const Picture kOther{"/other.png", {170, 130}, qRgb(220, 120, 40)};
// The hostile folder, sorted as the file list shows it.
enum HostileRow { kRowShown, kRowJpegBomb, kRowPngBomb, kRowServers, kRowHugePng, kRowHugeJpeg };
// The servers' package, in file order.
enum ServerRow { kRowTrickle, kRowEndless, kRowGood, kRowOther, kRowHuge };
// Real pictures of 484 and 400 megapixels, 1.9 GB and 1.6 GB decoded.
constexpr QSize kHugePngSize{22000, 22000};
constexpr QSize kHugeJpegSize{20000, 20000};
// The two colours are far apart, because a huge picture must be told from the one that filled the
// window before it.
const QRgb kHugePngColour = qRgb(30, 140, 60);
const QRgb kHugeJpegColour = qRgb(150, 40, 160);

// act runs once, and shown is then asked until it returns an empty string or withinMs has passed.
// A row that names no memory bound gets kFaultPeakBytes.
struct FaultRow {
    const char* input;    // the hostile input
    const char* expected; // what the person is told, and where the words are checked
    std::function<void(Session&)> act;
    std::function<QString(Session&)> shown; // "" once the expected is on the screen
    int withinMs;
    qint64 mostPeakBytes = kFaultPeakBytes;
};

// The image window fills the room the screen leaves it with a picture of `colour`:
// a picture far larger than the screen, shown (reduced) at last.
std::function<QString(Session&)> largeShows(QRgb colour) {
    // The colour is captured by value when the table is built; the screen is looked at only later,
    // when the row asks.
    return [colour](Session& s) -> QString {
        const auto image = s.imageWindow();
        if (!image)
            return s.shownWindows();
        const double share = shareOf(s.screen().grab(image->rect), colour, 12);
        // Size and share are both needed: a small window filled with the colour is not the large
        // view, and a large window still showing the picture before it has the wrong colour.
        if (image->rect.width() > 600 && image->rect.height() > 600 && share > 0.9)
            return {};
        // For the huge PNG the text ends in ff1e8c3c, the alpha byte followed by 30, 140 and 60 in
        // hexadecimal.
        return QStringLiteral("image window %1, %2% of it %3")
            .arg(image->rect.width())
            .arg(int(share * 100))
            .arg(QString::number(colour, 16));
    };
}

// While a large picture decodes, the program answers a key at once: Alt+F opens
// the File menu over the main window, and Esc closes it again. The milliseconds
// until the menu showed, or nothing when it did not.
std::optional<qint64> menuAnswersWhileDecoding(Session& s) {
    const auto main = s.mainWindow();
    if (!main)
        return std::nullopt;
    // Where the menu drops down, just below the menu bar.
    const QRect below(main->rect.left(), main->rect.top() + 20, 100, 60);
    // The patch as it looks without the menu, taken just before the key. Whatever changes it
    // afterwards counts as the menu having opened.
    const auto before = s.screen().grab(below);
    QElapsedTimer took;
    took.start();
    s.screen().key(QStringLiteral("alt+f"));
    while (took.elapsed() < 5000) {
        // Looks again about every 5 ms. The time is read before Escape is sent, so closing the
        // menu is not counted. Five seconds without a change give no value, which the caller
        // treats as a failure.
        if (s.screen().grab(below) != before) {
            const auto answered = took.elapsed();
            s.screen().key(QStringLiteral("Escape"));
            return answered;
        }
        QTest::qWait(5);
    }
    return std::nullopt;
}

void clickFileRow(Session& s, int row);

// Picks `row` of the file list, a picture that takes seconds to decode, and sees
// the program answer a key meanwhile.
void pickAndProbe(Session& s, int row, const Picture& before) {
    // The click only starts the decode, and the key follows at once, so that the probe falls
    // inside the time the decode takes.
    clickFileRow(s, row);
    const auto answered = menuAnswersWhileDecoding(s);
    ASSERT_TRUE(answered) << "the File menu did not open while the picture decoded";
    std::cout << "             a key answered in " << *answered << " ms while decoding"
              << std::endl;
    // Far below the seconds a decode on the program's main thread would hold it;
    // a loaded machine may delay the screen a little.
    EXPECT_LT(*answered, 500);
    // Looked at once, after the key was answered: if the window still shows the picture from
    // before, the answer came while the decode was running. In the table that picture is kOther,
    // left by the row above.
    EXPECT_EQ(s.imageShows(before), QString()) << "the decode was over before the probe";
}

// A message box stands over the program and the image window kept its size.
QString refusedWithAMessage(Session& s) {
    const auto image = s.imageWindow();
    // 162 x 122 is the 160 x 120 starting picture plus the two pixels the window adds both ways.
    // Showing the refused picture would have changed that size.
    if (!s.messageBox() || !image || image->rect.size() != QSize(162, 122))
        return s.shownWindows();
    return {};
}

// The package's picture in `row` is picked once the hostile fetch has run for
// `afterMs`: the pick cancels that fetch and shows its own picture.
std::function<QString(Session&)> nextPickFetches(int row, const Picture& picture, int afterMs) {
    // State that lasts from one look at the screen to the next. A lambda's own copies are const
    // when it is called, and a std::function may be copied, so the clock and the flag live behind
    // pointers that such copies share.
    const auto since = std::make_shared<QElapsedTimer>();
    const auto picked = std::make_shared<bool>(false);
    return [row, &picture, afterMs, since, picked](Session& s) {
        // The clock starts at the first look, after act has picked the hostile picture, and not
        // when the table is built.
        if (!since->isValid())
            since->start();
        // Picks exactly once, however often the check is asked. With afterMs 0 that is at the
        // first look; with 5000 the endless fetch has had five seconds to fill memory if it were
        // going to.
        if (!*picked && since->elapsed() >= afterMs) {
            s.screen().click(s.row(mainControl(s, kKvflist), row));
            *picked = true;
        }
        return s.imageShows(picture);
    };
}

// Enter closes the message box of the row before.
void closeMessage(Session& s) {
    expectKeyboard(s, s.messageBox());
    s.screen().key(QStringLiteral("Return"));
    s.expect("the message box gone",
             [&]() -> QString { return s.messageBox() ? s.shownWindows() : QString(); });
}

void clickFileRow(Session& s, int row) {
    s.screen().click(s.row(mainControl(s, kFilelist), row));
}

// The bytes of every file below `folder`, to see that nothing was changed.
QMap<QString, QByteArray> filesBelow(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden files and subfolders are included. The map leads from path to content, so comparing
    // two maps also finds files that were added or removed.
    QDirIterator each(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (each.hasNext()) {
        QFile file(each.next());
        // Not the program itself, nor what it prints, nor the lock by which a running
        // copy claims its download file at its first fetch.
        const auto name = QFileInfo(file).fileName();
        if (name == QLatin1String("kelvaro") || name == QLatin1String("output.txt") ||
            name.endsWith(QLatin1String(".dat.lock")))
            continue;
        // A file that cannot be opened is left out, and so shows as a difference if it could be
        // read before.
        if (file.open(QIODevice::ReadOnly))
            files.insert(file.fileName(), file.readAll());
    }
    return files;
}

TEST(FaultTable, HostileInputsGiveAClearAnswerInBoundedMemoryAndTimeAndChangeNothing) {
    // One program goes through all the rows, so what a row leaves behind matters to the next: an
    // open message box, a running fetch, the picture in the image window.
    XScreen screen(kScreenSize);
    ASSERT_TRUE(screen.ok()) << screen.problem().toStdString();
    // The person has every picture type listed, so that the PNG shows in the file list.
    saveShowAllPictureTypes(true);
    // Undone on every return, failed ASSERTs included, as the saved choice would otherwise reach
    // tests that run later.
    const auto listedAgain = qScopeGuard([] { saveShowAllPictureTypes(false); });
    Session s(screen, kSettings);
    QDir().mkpath(s.pictureFile(QStringLiteral("hostile")));
    const auto put = [&](const char* name, const QByteArray& bytes) {
        QFile file(s.pictureFile(QStringLiteral("hostile/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The picture on screen at the start. refusedWithAMessage() relies on its size.
    QImage shown(160, 120, QImage::Format_RGB32);
    shown.fill(Qt::darkGreen);
    ASSERT_TRUE(shown.save(s.pictureFile(QStringLiteral("hostile/a_shown.bmp"))));
    // The leading letters a to f put the files in the order of HostileRow, so a file added or
    // renamed here can shift the rows that the table clicks.
    put("b_bomb.jpg", testing::jpegDeclaring({20000, 20000}));
    put("c_bomb.png", testing::pngDeclaring({22000, 22000}));
    const auto hugePng = s.pictureFile(QStringLiteral("hostile/e_huge.png"));
    ASSERT_TRUE(testing::writeHugePng(hugePng, kHugePngSize, kHugePngColour));
    ASSERT_TRUE(testing::writeHugeJpeg(s.pictureFile(QStringLiteral("hostile/f_huge.jpg")),
                                       kHugeJpegSize, kHugeJpegColour));
    // A byte a second for a minute; 300 MB without end, past the program's cap.
    s.web().serve("/trickle.png",
                  testing::CannedResponse::content(QByteArray(60, 'x')).trickled(1000));
    s.web().serve("/endless.png", testing::CannedResponse::endless(QByteArray(64 * 1024, 'x'),
                                                                   qint64(300) * 1024 * 1024));
    for (const auto* picture : {&kGood, &kOther})
        s.web().serve(picture->name, testing::CannedResponse::content(pngOf(*picture)));
    {
        // The same bytes as e_huge.png, so the last row differs from the local one only in how the
        // picture arrives.
        QFile huge(hugePng);
        ASSERT_TRUE(huge.open(QIODevice::ReadOnly));
        s.web().serve("/huge.png", testing::CannedResponse::content(huge.readAll()));
    }
    std::vector<PackageRecord> records;
    // The names double as paths, "good" being fetched as /good.png, and their order is that of
    // ServerRow: "huge" comes fifth and is row 4.
    for (const char* name : {"trickle", "endless", "good", "other", "huge"})
        records.push_back({0, s.web().url(QStringLiteral("/%1.png").arg(name)).toStdString(), name,
                           "", "", false, "", "", false, false});
    ASSERT_TRUE(
        writePackage(toFsPath(s.pictureFile(QStringLiteral("hostile/d_servers.kvf"))), records)
            .ok());

    const FaultRow rows[] = {
        {"a JPEG of a few hundred bytes declaring 20000 x 20000, picked in the file list",
         "\"This image cannot be viewed.\" (browse/browser_test, platform/pictureloader_test)",
         [](Session& s) { clickFileRow(s, kRowJpegBomb); }, refusedWithAMessage, 5000},
        {"a PNG declaring 22000 x 22000, picked in the file list",
         "\"This image cannot be viewed.\" (browse/browser_test, platform/pictureloader_test)",
         [](Session& s) {
             // The row above ends with its message box still open, so each row that follows a
             // refusal closes it before it clicks.
             closeMessage(s);
             clickFileRow(s, kRowPngBomb);
         },
         refusedWithAMessage, 5000},
        {"a package picture from a server sending a byte a second",
         "the next pick cancels the fetch and shows its own picture at once; alone, the fetch "
         "times out within the minimum rate's window (package/packageviewing_test)",
         [](Session& s) {
             closeMessage(s);
             clickFileRow(s, kRowServers);
             // Five entries: the list's height holds four whole and the fifth's text.
             s.expect("the package's entries",
                      [&] { return s.listShows(mainControl(s, kKvflist), 4, -1); });
             // This only starts the slow fetch. The pick that cancels it is made by the row's
             // check, nextPickFetches(), at its first look.
             s.screen().click(s.row(mainControl(s, kKvflist), kRowTrickle));
         },
         nextPickFetches(kRowGood, kGood, 0), 10000},
        {"a package picture from a server sending without end",
         "streamed to disk in bounded memory, \"this image could not be retrieved.\" at the "
         "256 MB cap; the next pick cancels it and fetches (package/packageviewing_test, "
         "package/transfer_test)",
         [](Session& s) { s.screen().click(s.row(mainControl(s, kKvflist), kRowEndless)); },
         nextPickFetches(kRowOther, kOther, 5000), 30000},
        {"a real PNG of 22000 x 22000 (1.9 GB decoded, 2 MB on disk), picked in the file list",
         "shown reduced to 11000 x 11000, the info label says so (platform/pictureloader_test); "
         "a key is answered while it decodes",
         [](Session& s) { pickAndProbe(s, kRowHugePng, kOther); }, largeShows(kHugePngColour),
         60000, kReducedPeakBytes},
        {"a real JPEG of 20000 x 20000 (1.6 GB decoded), picked next",
         "shown reduced to 10000 x 10000, the PNG before it let go of first",
         [](Session& s) { clickFileRow(s, kRowHugeJpeg); }, largeShows(kHugeJpegColour), 60000,
         kReducedPeakBytes},
        {"the same PNG of 22000 x 22000 fetched from a package",
         "fetched, then decoded reduced off the main thread (package/packageviewing_test)",
         [](Session& s) {
             // The row above left kHugeJpegColour in the window, so the PNG's colour can only come
             // from the new fetch.
             clickFileRow(s, kRowServers);
             // Five entries: the list's height holds four whole and the fifth's text.
             s.expect("the package's entries",
                      [&] { return s.listShows(mainControl(s, kKvflist), 4, -1); });
             s.screen().click(s.row(mainControl(s, kKvflist), kRowHuge));
         },
         largeShows(kHugePngColour), 60000, kReducedPeakBytes},
    };

    s.start(QStringLiteral("hostile/a_shown.bmp"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    // Both are taken after the start, so what the program wrote while starting belongs to the
    // baseline and only changes made during the rows count.
    const auto hostileBefore = filesBelow(s.pictureFile(QStringLiteral("hostile")));
    const auto ownBefore = filesBelow(s.programFolderPath());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        std::cout << "[ fault    ] " << row.input << std::endl;
        QElapsedTimer took;
        // The printed time includes act, while withinMs limits only the wait that follows it, so
        // the time can exceed withinMs in a row that passes.
        took.start();
        row.act(s);
        s.expect(
            row.expected, [&] { return row.shown(s); }, row.withinMs);
        // A process's peak memory does not fall again, so the rows with the higher bound stand
        // last; placed earlier, one could push a later row over kFaultPeakBytes.
        const auto peak = s.programPeakBytes();
        ASSERT_TRUE(peak);
        std::cout << "             answered in " << took.elapsed() << " ms, peak memory "
                  << *peak / (1024 * 1024) << " MB" << std::endl;
        EXPECT_LT(*peak, row.mostPeakBytes) << "peak memory";
        // Compared after each row and not once at the end, so that a change is tied to the input
        // that caused it.
        EXPECT_TRUE(filesBelow(s.pictureFile(QStringLiteral("hostile"))) == hostileBefore)
            << "a hostile file changed";
        EXPECT_TRUE(filesBelow(s.programFolderPath()) == ownBefore)
            << "a file of the program's changed";
        // The next row expects the state that this one should leave, so the table stops at the
        // first row that fails.
        if (::testing::Test::HasFailure()) {
            s.report(QStringLiteral("faulttable"));
            FAIL() << "at the row: " << row.input;
        }
    }
}

} // namespace
} // namespace kelvaro::e2e
