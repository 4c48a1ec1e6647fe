#pragma once
// The full HTTP request: one request of an http or https address with a numbered method, default request
// headers added to the caller's own, cookies sent and collected, proxy and server credentials, one time-out
// for every phase and an optional ban on redirects. The status text receives the answer's status ("200 OK")
// or one of the numbered failure texts below. A page that declares a character set other than "gbk" or
// "gb2312" is decoded again in that set. Pending window messages run once per response header line and as
// the call ends, never while it connects, sends, waits or reads. Texts are GBK.
#include <string>
#include <string_view>

inline constexpr char kWinHttpUnsupported[] = "700 当前系统不支持WinHttp服务!";
inline constexpr char kWinHttpBadUrl[] = "701 解析URL地址失败!";
inline constexpr char kWinHttpNoSession[] = "702 创建WinHttp会话失败!";
inline constexpr char kWinHttpNoConnection[] = "703 创建WinHttp连接失败!";
inline constexpr char kWinHttpNoRequest[] = "704 创建WinHttp请求失败!";
inline constexpr char kWinHttpTimeoutFailed[] = "705 设置超时时间失败!";
inline constexpr char kWinHttpProxyCredentialsFailed[] = "707 设置代理凭证失败!";
inline constexpr char kWinHttpCookieOptionFailed[] = "708 禁止自动设置Cookies失败!";
inline constexpr char kWinHttpRedirectOptionFailed[] = "709 重定向设置失败!";
inline constexpr char kWinHttpHeadersFailed[] = "710 设置协议头失败!";
inline constexpr char kWinHttpSendFailed[] = "711 发送请求失败!";
inline constexpr char kWinHttpNoResponse[] = "712 服务器未响应!";
inline constexpr char kWinHttpReadFailed[] = "713 读取数据失败!";

// Everything but the address may be left out. Out-arguments are written only when given; on a failure
// before the response headers only the status text is written.
struct WinHttpRequestArgs {
    int method = 0;                           // 0 GET, 1 POST, 2 HEAD, 3 PUT, anything else GET
    std::string body;                         // sent with any method
    std::string* cookies = nullptr;           // in and out; null = not given (no cookies kept at all)
    std::string* collectedCookies = nullptr;  // out: name=value of every Set-Cookie line, joined by "; "
    std::string extraHeaders;                 // the caller's header lines, separated by "\r\n"
    std::string* responseHeaders = nullptr;   // out: the raw response header block
    bool noRedirect = false;
    std::string serverUser, serverPassword;  // Basic, used when both are given
    std::string proxy;                       // empty: no proxy
    std::string proxyUser, proxyPassword;    // Basic, used when both are given
    int timeoutSeconds = 0;                  // below 1: 30 seconds
    std::string* location = nullptr;         // out: the answer's Location value
    std::string* statusText = nullptr;       // out: "200 OK" or a numbered failure text
    std::string* responseBytes = nullptr;    // out: the raw answer body
};

// The answer body as a text (up to its first zero byte, decoded again per its declared character set);
// empty when the call fails before the response headers are read.
std::string HttpRequestWinHttp(std::string_view url, const WinHttpRequestArgs& args = {});

// The request's header text: the extra headers and "\r\n" (when not empty), then each default line whose
// name the text does not yet hold; the Cookie line only for a non-empty cookie text.
std::string WinHttpHeaderText(std::string_view extraHeaders, const std::string* cookies);
