#include "ProgressDisplay.h"

#include "Utils.h"

#include <algorithm>
#include <cmath>

namespace ProgressDisplay {
namespace {

// The display never leaves 0 to 100, whatever the package or the scale says.
int clampPercent(double percent)
{
    if (!std::isfinite(percent))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(percent), 0.0, 100.0));
}

} // namespace

int DownloadPercent(double fraction, double scale)
{
    return clampPercent(fraction * scale * 100.0);
}

double NextInstallFraction(double installFraction, double reported)
{
    double f = installFraction + 0.15;
    if (f > 0.95)
        f = 0.95;
    if (reported > f)
        f = reported;
    return f;
}

int InstallPercent(double installFraction, double scale)
{
    return clampPercent(((1.0 - scale) * installFraction + scale) * 100.0);
}

std::string ProgressText(int percent, double secondsSinceDownloadStart, const std::string& custom)
{
    std::string format = custom;
    if (format.empty())
        format = secondsSinceDownloadStart > 60.0 ? "正在安装中:%d%%，请耐心等待..."
                                                  : "正在安装中:%d%%，请稍候...";
    // Only the one number is put in; any other conversion in a custom format stays as text.
    std::string text;
    bool placed = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                text += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 'd' && !placed) {
                text += std::to_string(percent);
                placed = true;
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return Utils::LimitCharacters(text, 249);
}

} // namespace ProgressDisplay
