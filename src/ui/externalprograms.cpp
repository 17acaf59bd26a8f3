/*
 * Launches programs through the platform's own object, reporting a failure to the user, and checks
 * web addresses by parsing alone.
 */
#include "ui/externalprograms.h"

#include "ui/appstate.h"

#include <QUrl>

namespace kelvaro {

bool startProgram(AppState& state, const QString& program, const QStringList& arguments) {
    if (state.platform().programs->start(program, arguments))
        return true;
    state.platform().messages->show(
        state.messageParent(), QStringLiteral("The program %1 could not be started.").arg(program));
    return false;
}

bool isWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const auto scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace kelvaro
