#include "account/webengineloader.h"

#include "platform/admin.h"
#include "platform/systemwebengine.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

void finalizeEngine();

const platform::webengine::Api* loadEngine()
{
    // An engine that the installation carries beside the program comes first.
    if (const platform::webengine::Api* api = platform::webengine::systemEngine(
            QCoreApplication::applicationDirPath().toStdU16String())) {
        qAddPostRoutine(finalizeEngine);
        return api;
    }
    // The engine's browser processes refuse to start for root unless their sandbox is off.
    if (platform::admin::isProcessAdmin() &&
        qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QLibrary library(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                     QLatin1String(platform::webengine::kWebEngineLibrary));
    if (!library.load())
        return nullptr;
    using Entry = const platform::webengine::Api* (*)();
    const auto entry =
        reinterpret_cast<Entry>(library.resolve(platform::webengine::kWebEngineEntry));
    const platform::webengine::Api* api = entry ? entry() : nullptr;
    if (!api || api->version != platform::webengine::kApiVersion)
        return nullptr;
    qAddPostRoutine(finalizeEngine);
    return api;
}

const platform::webengine::Api*& loadedEngine()
{
    static const platform::webengine::Api* api = loadEngine();
    return api;
}

void finalizeEngine()
{
    if (const platform::webengine::Api* api = loadedEngine())
        api->finalize();
}

} // namespace

const platform::webengine::Api* webEngine()
{
    return loadedEngine();
}
