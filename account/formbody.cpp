#include "account/formbody.h"

#include <QUrl>

QByteArray formBody(const std::vector<std::pair<const char*, QString>>& pairs)
{
    QByteArray body;
    for (const auto& [key, value] : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += key;
        body += '=';
        body += QUrl::toPercentEncoding(value);
    }
    return body;
}
