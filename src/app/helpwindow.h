#pragma once
// The help window: the manual kelvaro.html from beside the program, in a window
// of its own that does not block the others. A missing manual is reported in
// the window itself.

#include <QWidget>

class QTextBrowser;

namespace kelvaro {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QTextBrowser* manual = nullptr;

    // Shows the manual at `path` from its beginning, or says that it is missing.
    void showManual(const QString& path);
};

} // namespace kelvaro
