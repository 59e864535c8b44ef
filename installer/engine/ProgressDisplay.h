#pragma once
// The one percentage that the progress page shows for download and installation together.
// The download fills the share `scale` of the bar, the installation the rest.

#include <string>

namespace ProgressDisplay {

// The percentage for a downloaded fraction (0 to 1).
int DownloadPercent(double fraction, double scale);

// The install phase's fraction after one more install notification carrying `reported`
// (the package's own fraction, or 0): at least 15 % more, at most 95 %, unless the package
// reports more.
double NextInstallFraction(double installFraction, double reported);

// The percentage for an install phase's fraction.
int InstallPercent(double installFraction, double scale);

// The label text: `custom` when given (with one %d), else the patient wording after more than
// 60 seconds of downloading.
std::string ProgressText(int percent, double secondsSinceDownloadStart, const std::string& custom);

} // namespace ProgressDisplay
