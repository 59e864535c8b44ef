#pragma once
// Pauses and time limits of the downloaders. The defaults are the product's; tests shorten
// them before any downloader runs.

namespace Timings {

struct Values
{
    int curlRetryPauseMs = 500;    // single-stream downloader, between attempts
    int partRetryPauseMs = 400;    // multi-part downloader, between attempts of one part
    int partStartPauseMs = 100;    // multi-part downloader, between part starts
    int systemRetryPauseMs = 1000; // system downloader, after a failed attempt
    int stallSeconds = 5;          // a transfer that receives nothing this long fails
};

Values& current();

} // namespace Timings
