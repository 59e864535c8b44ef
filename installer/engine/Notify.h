#pragma once
// The notifications that the downloaders and the install and uninstall tasks send to the
// controller, which passes each on to the window.

#include <functional>
#include <string>

// Called on worker threads; `text` is valid only during the call.
using NotifyCallback = std::function<void(int code, double value, const std::string& text)>;

enum NotifyCode : int
{
    DL_CODE_START = 1001,
    DL_CODE_PROGRESS = 1002,
    DOWNLOAD_SUCCESS = 1003,
    DL_CODE_FAIL = 1004,
    DL_CODE_RETRY = 1005,
    DL_CODE_MD5_MISMATCH = 1006,

    IST_CODE_START = 2001,
    IST_CODE_PROGRESS = 2002,
    INSTALL_SUCCESS = 2003,
    IST_CODE_FAIL = 2004,

    IST_INFO_INST_PATH = 3000,
    IST_INFO_EXE_PATH = 3001,
    IST_INFO_UNINST_EXE = 3002,
    IST_INFO_UNINST_EP = 3003,
    IST_INFO_START_URL = 3004,
    IST_INFO_STARTUP_STYLE = 3005,
    IST_INFO_TOP_SHOW_DETENTION = 3007,
    IST_INFO_FINISH_CLOSE_DETENTION = 3008,
    IST_INFO_MESSAGE = 3009,

    UNIST_CODE_PROGRESS = 5002,
    UNIST_CODE_SUCCESS = 5003,
    UNIST_CODE_FAIL = 5004,
    UNIST_CODE_ERROR = 5005,
};

// The three downloaders. Each is made with its callback, the URL and the target path, does
// nothing until started, and stops and joins all its threads when destroyed.
class CDownloader
{
public:
    virtual ~CDownloader() = default;
    // Begins a download on a worker; may be called from the worker that asked for a retry.
    virtual void Start() = 0;
};
