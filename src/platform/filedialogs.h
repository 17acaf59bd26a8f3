#pragma once
// Open and save dialogs. A filter is "Description|pattern" as the program's texts
// give it (for example "Kelvaro File|*.kvf*"). Nothing means the user cancelled.

#include <QString>
#include <optional>

class QWidget;

namespace kelvaro {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // `title` says what the dialog does ("Save picture"). `start` is where it
    // opens: a folder ending in "/", a full path (its folder, with its name
    // offered) or a bare name. The result is the full path chosen. A save
    // dialog never asks about replacing a file: its callers decide that.
    virtual std::optional<QString> open(QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter) = 0;
    virtual std::optional<QString> save(QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter) = 0;
};

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> open(QWidget* parent, const QString& title, const QString& start,
                                const QString& filter) override;
    std::optional<QString> save(QWidget* parent, const QString& title, const QString& start,
                                const QString& filter) override;
};

// "Kelvaro File|*.kvf*" as Qt writes a name filter: "Kelvaro File (*.kvf*)".
QString qtNameFilter(const QString& filter);

} // namespace kelvaro
