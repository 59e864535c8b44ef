#pragma once

#include <QString>

namespace plotwise {

// Registers the drawn images (:/images/...) and the icon font (:/fonts/...) of the
// program. Linking plotwise_resources already registers them before main() runs; this
// call only makes the dependency explicit. Safe to call more than once.
void initArtwork();

// Makes the Chinese UI fonts that the windows name resolve to Noto Sans CJK SC where the
// system lacks them: 微软雅黑 (Microsoft YaHei) and 黑体 (SimHei). Call once at start, after
// the application object exists.
void installFonts();

// Loads the bundled icon font and gives its family name; empty when it cannot be loaded.
QString loadIconFont();

// The family that stands in for a missing Chinese UI font.
QString cjkFallbackFamily();

} // namespace plotwise
