#pragma once
// The bodies of the account service's form-encoded POST requests.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// key=value pairs joined by "&", each value percent-encoded as UTF-8 form data.
QByteArray formBody(const std::vector<std::pair<const char*, QString>>& pairs);
