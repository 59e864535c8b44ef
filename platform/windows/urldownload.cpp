// Downloads through the system's URL monikers (URLDownloadToFileW), followed through a
// bind-status callback that reports progress and redirects and can abort the transfer, also
// before a redirect that the caller refuses.
// The transfer is synchronous and calls the callback on the calling thread. The callback also
// sees the HTTP status: the monikers save an error page (a 404, say) like any other body and
// report success, so an error status ends the transfer as a failure here.

#include "platform/urldownload.h"

#include "win.h"

#include <urlmon.h>

namespace platform::urldownload {
namespace {

// Lives on the stack of toFile for the whole transfer; the references that the transfer takes
// are counted only to keep COM's rules, not to own it.
class BindCallback final : public IBindStatusCallback, public IHttpNegotiate
{
public:
    explicit BindCallback(const Observer& observer) : m_observer(observer) {}

    bool aborted() const { return m_aborted; }
    bool refused() const { return m_refused; }
    DWORD httpStatus() const { return m_httpStatus; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IBindStatusCallback)) {
            *object = static_cast<IBindStatusCallback*>(this);
            AddRef();
            return S_OK;
        }
        if (IsEqualIID(id, IID_IHttpNegotiate)) {
            *object = static_cast<IHttpNegotiate*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }

    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD*, BINDINFO* info) override
    {
        if (info && info->cbSize >= offsetof(BINDINFO, dwCodePage) + sizeof(DWORD))
            info->dwCodePage = CP_UTF8; // addresses are UTF-8 before they are escaped
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                                         LPCWSTR statusText) override
    {
        if (m_aborted)
            return E_ABORT;
        if (statusCode == BINDSTATUS_REDIRECTING && statusText && m_observer.redirecting &&
            !m_observer.redirecting(win::narrow(statusText))) {
            m_refused = true;
            return E_ABORT;
        }
        const bool data = statusCode == BINDSTATUS_BEGINDOWNLOADDATA ||
                          statusCode == BINDSTATUS_DOWNLOADINGDATA ||
                          statusCode == BINDSTATUS_ENDDOWNLOADDATA;
        if (data && m_observer.progress && !m_observer.progress(progress, progressMax)) {
            m_aborted = true;
            return E_ABORT;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE BeginningTransaction(LPCWSTR, LPCWSTR, DWORD,
                                                   LPWSTR* additionalHeaders) override
    {
        if (additionalHeaders)
            *additionalHeaders = nullptr;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE OnResponse(DWORD status, LPCWSTR, LPCWSTR,
                                         LPWSTR* additionalHeaders) override
    {
        if (additionalHeaders)
            *additionalHeaders = nullptr;
        m_httpStatus = status;
        return status >= 400 ? E_ABORT : S_OK;
    }

private:
    const Observer& m_observer;
    DWORD m_httpStatus = 0;
    ULONG m_references = 1;
    bool m_aborted = false;
    bool m_refused = false;
};

} // namespace

std::int32_t toFile(const std::string& url, const std::filesystem::path& target,
                    const Observer& observer, const Options&)
{
    // The system applies its own receive timeout; urlmon offers no way to set another.
    win::ComScope com;
    std::filesystem::path partial = target;
    partial += ".download";
    std::error_code error;
    std::filesystem::remove(partial, error);

    BindCallback callback(observer);
    HRESULT result =
        ::URLDownloadToFileW(nullptr, win::widen(url).c_str(), partial.c_str(), 0, &callback);
    if (callback.httpStatus() >= 400)
        result = callback.httpStatus() == 404 || callback.httpStatus() == 410 ? NotFound
                                                                              : DownloadFailure;
    else if (callback.refused())
        result = RedirectRefused;
    else if (callback.aborted())
        result = Aborted;
    if (SUCCEEDED(result)) {
        result = Ok;
        if (!::MoveFileExW(partial.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            result = CannotWrite;
    }
    if (result != Ok)
        std::filesystem::remove(partial, error);
    return static_cast<std::int32_t>(result);
}

} // namespace platform::urldownload
