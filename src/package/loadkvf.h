#pragma once
// loadkvf, the package procedure. Listing mode (kvf_mode false) fills the package
// list with the names of the package's pictures; fetch mode (kvf_mode true)
// fetches the picture selected there, after the password and login gates, into
// the download file, and shows it with its description.

#include "storage/outcome.h"

#include <QString>
#include <functional>

namespace kelvaro {

class AppState;

// The download file beside the program.
QString downloadFile(const AppState& module);

// Listing mode gives back a failure to read the package, for the file list's
// failure path. Fetch mode reports every failure itself (info label or message)
// and then succeeds. `showLogin` opens the login dialog for a picture behind a
// secured site.
Status loadkvf(AppState& module, const QString& path, const std::function<void()>& showLogin);

} // namespace kelvaro
