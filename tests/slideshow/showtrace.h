#pragma once
// What a running show puts on the screen, one line per tick: the size of the
// full-screen picture (or "closed"), the full-screen label when it is seen, and
// the info label of the window the show reports to.

#include "platform/label.h"
#include "support/fixtures.h"
#include "support/qtprinting.h"
#include "ui/fullscreenwindow.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace kelvaro::testing {

// Settings for a quick show: a tenth of a second a picture.
inline Settings showSettings(const char* firstimage, const char* loop) {
    auto settings = ProgramFolder::defaultSettings();
    settings.seconds = "0.1";
    settings.firstimage = firstimage;
    settings.loop = loop;
    return settings;
}

class ShowTrace {
public:
    // Made right after the show has started: the first line is the start.
    ShowTrace(AppState& state, QTimer& timer, Label& info) : state_(state), info_(info) {
        record();
        // Connected after the show's own step, so each line follows a step.
        QObject::connect(&timer, &QTimer::timeout, &guard_, [this] { record(); });
    }

    void record() {
        const auto& screen = *state_.fullScreenWindow();
        QString line = QStringLiteral("closed");
        if (screen.isVisible()) {
            const auto size = screen.pictureLabel().size();
            line = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            if (screen.captionLabel().isVisibleTo(&screen))
                line += QStringLiteral(" + ") + screen.captionLabel().caption();
        }
        lines.append(line + QStringLiteral(" | ") + info_.caption());
    }

    bool waitForLines(qsizetype count) {
        return QTest::qWaitFor([&] { return lines.size() >= count; }, 10000);
    }
    bool waitForEnd() {
        return QTest::qWaitFor([&] { return lines.last().startsWith(QLatin1String("closed")); },
                               10000);
    }

    QStringList lines;

private:
    AppState& state_;
    Label& info_;
    QObject guard_;
};

} // namespace kelvaro::testing
