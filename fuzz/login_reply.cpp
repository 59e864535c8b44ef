// The account service's replies, as the login windows read them.
#include <account/loginlogic.h>

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const login::AccountReply reply = login::parseAccountReply(text);
    for (const char* key : {"msg", "token", "data", "userinfo"}) {
        reply.text(QString::fromLatin1(key));
        reply.userText(QString::fromLatin1(key));
    }
    login::pictureCodeBase64(reply.text(QStringLiteral("msg")));
    login::errorText(1, reply.code);
    return 0;
}
