// Song-data cuts: the time of each of the two cuts of a song start (the lyrics field and the artist picture
// address) on answers of 2 MiB, the most a song-data read takes, shaped by a hostile service:
//  - left markers over and over, never closed (every start of a field runs to the end of the answer);
//  - one field that fills the answer, closed at its end;
//  - right markers that almost match, over and over, inside the field.
// Goal: each cut within 50 ms.
//
//   song_data_bench [trials]     (default 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/statistics.h"
#include "services/music/song_data.h"

namespace {

constexpr std::size_t kAnswerBytes = 2 * 1024 * 1024;
constexpr double kGoalMs = 50;

std::string Repeated(const std::string& piece, std::size_t bytes = kAnswerBytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() + piece.size() <= bytes)
        text += piece;
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int trials = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;
    struct Shape {
        const char* name;
        std::string answer;
    };
    const Shape shapes[] = {
        {"left markers never closed", Repeated("lyrics\":\"img\":\"")},
        {"one field filling the answer", "{\"img\":\"" + Repeated("x", kAnswerBytes / 2) +
                                             "\",\"lyrics\":\"" + Repeated("y", kAnswerBytes / 2) +
                                             "\",\"z\":1}"},
        {"right markers almost matching", "{\"img\":\"" + Repeated("\",x", kAnswerBytes / 2) +
                                              "\",\"lyrics\":\"" + Repeated("\",x", kAnswerBytes / 2) +
                                              "\",\"z\":1}"},
    };
    std::printf("song-data cuts on 2 MiB answers (%d trials each), goal %.0f ms per cut:\n", trials, kGoalMs);
    bool met = true;
    for (const Shape& shape : shapes) {
        for (int field = 0; field < 2; ++field) {
            std::vector<double> ms;
            std::size_t cut = 0;
            for (int t = 0; t < trials; ++t) {
                std::vector<std::string> fields;
                const auto start = std::chrono::steady_clock::now();
                cut = (field == 0 ? ExtractLyricsField(shape.answer, fields)
                                  : ExtractImgField(shape.answer, fields))
                          .size();
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
            }
            const double median = bench::Median(ms);
            met = met && median <= kGoalMs;
            std::printf("  %-32s %-7s median %8.2f ms   max %8.2f ms   (%s; %zu bytes cut)\n", shape.name,
                        field == 0 ? "lyrics" : "picture", median, bench::Percentile(ms, 1.0),
                        median <= kGoalMs ? "met" : "NOT met", cut);
        }
    }
    return met ? 0 : 1;
}
