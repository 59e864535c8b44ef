// Connectivity from the system's network list. The calling thread may have COM initialised
// already; otherwise the check gives it an apartment for the duration of the call.

#include "platform/network.h"

#include "platform/threadinfo.h"
#include "win.h"

#include <netlistmgr.h>
#include <objbase.h>

namespace platform::network {

Connectivity check()
{
    Connectivity result;
    win::ComScope com;
    INetworkListManager* manager = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL,
                                  IID_INetworkListManager, reinterpret_cast<void**>(&manager))) ||
        !manager) {
        result.flags = 0;
        result.status = Status::NoConnection;
        return result;
    }
    NLM_CONNECTIVITY connectivity = NLM_CONNECTIVITY_DISCONNECTED;
    if (FAILED(manager->GetConnectivity(&connectivity)))
        connectivity = NLM_CONNECTIVITY_DISCONNECTED;
    result.flags = static_cast<std::uint16_t>(connectivity & 0xFFFF);
    if (result.flags == 0) {
        threadinfo::debugOutput("GetConnectivity " + std::to_string(result.flags));
        result.status = Status::NoConnection;
    } else {
        // MinGW names the property getter get_IsConnectedToInternet without its prefix.
        VARIANT_BOOL internet = VARIANT_FALSE;
        if (FAILED(manager->IsConnectedToInternet(&internet)))
            internet = VARIANT_FALSE;
        if (internet != VARIANT_TRUE) {
            threadinfo::debugOutput("get_IsConnectedToInternet:" + std::to_string(internet));
            result.status = Status::LocalOnly;
        } else {
            result.status = Status::Internet;
        }
    }
    manager->Release();
    ::CoFreeUnusedLibraries();
    return result;
}

} // namespace platform::network
