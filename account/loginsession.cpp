#include "account/loginsession.h"

LoginSession& LoginSession::current()
{
    static LoginSession session;
    return session;
}
