#include "dialogs/servicelinks.h"

#include "common/servicesettings.h"

#include <QDesktopServices>

namespace servicelinks {
namespace {

QUrl fromSetting(const std::string& address)
{
    return address.empty() ? QUrl() : QUrl(QString::fromStdString(address));
}

} // namespace

QUrl websitePage(const char* path)
{
    const services::ServiceUrl url =
        services::ServiceSettings::current().url(services::Host::Website, path);
    return fromSetting(url.url);
}

QUrl serviceChat()
{
    return fromSetting(services::ServiceSettings::current().link(services::Link::ServiceChat));
}

QUrl onlineConverter()
{
    return fromSetting(services::ServiceSettings::current().link(services::Link::OnlineConverter));
}

QUrl groupJoin()
{
    return fromSetting(services::ServiceSettings::current().link(services::Link::GroupJoin));
}

bool open(const QUrl& address)
{
    return !address.isEmpty() && QDesktopServices::openUrl(address);
}

} // namespace servicelinks
