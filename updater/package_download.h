#pragma once
// The package download's reports, its one-second progress display and the hand-over: the verified package
// is started, the running player is ended and the updater closes.
#include <sys/types.h>

#include <cstdint>
#include <string>

// The downloader's callback, on the downloader's thread: reports 3 (total length known) and 4 (complete) are
// handed to the window thread; every other report is ignored. Returns 0.
int OnUpdaterDownloadEvent(int event, std::int64_t arg2, std::int64_t value, std::int64_t arg4,
                           std::int64_t arg5);
// What the window thread does with them.
void OnTotalLengthKnown(std::int64_t totalBytes);
void OnDownloadComplete();
// The tick of 时钟1.
void OnUpdaterProgressTimer();

// The first process of this user running a program of that name (ASCII letters in either case unless
// caseSensitive), or 0 when none runs.
pid_t FindProcessIdByName(const std::string& name, bool caseSensitive = false);
// Ends the process at once (exit as by a kill: nothing of it runs); without idGiven it ends the updater
// itself. A process id of 0 or less is never signalled. True when it was ended.
bool TerminateProcessById(pid_t pid, bool idGiven = false);
pid_t GetOwnProcessId();

// The pieces of the progress display.
// The bar position: downloaded / total * 100 rounded half away from zero; 0 while the total is 0.
int ProgressPosition(double downloadedBytes, double totalBytes);
// A number in the runtime's shortest decimal form: at most 13 significant digits, no trailing zeros, no
// exponent (12.5 -> "12.5", 3.0 -> "3").
std::string ShortestDecimal(double value);
// "速度 " + speed + "kb/s       已下载" + amount + unit, from the bytes of the speed query and the downloaded
// length (kilobytes up to 1024 of them, then megabytes with " Mb").
std::string DownloadInfoText(double speedBytes, double downloadedBytes);
// The left edge of the percent label under the bar.
int PercentLabelLeft(int position);
// The status text after a package failed its signature check.
extern const char* const kPackageRefusedText;
