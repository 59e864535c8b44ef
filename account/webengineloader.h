#pragma once
// Loads the web-view engine library on first use, so that a start that shows no web page
// pays nothing for it. Null when the library is missing or does not fit.

#include "platform/webengine.h"

const platform::webengine::Api* webEngine();
