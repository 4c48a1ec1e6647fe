// The pure rules of the progress display: the bar position, the numbers' form, the speed and amount text,
// and the percent label's place.
#include <gtest/gtest.h>

#include "updater/package_download.h"

namespace {

// Each case pairs a double with its exact text: whole values, including 1e15, print with no point
// and no exponent, -0.0 prints as "0" with no sign, and 1/3 and 2/3 stop at thirteen decimals with
// the last digit rounded.
TEST(ProgressRules, NumbersTakeTheShortestDecimalForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "12.5"},
        {3.0, "3"},
        {0, "0"},
        {1024, "1024"},
        {976.56, "976.56"},
        {0.01, "0.01"},
        {2, "2"},
        {-0.0, "0"},
        {1e15, "1000000000000000"},
        {123456789.125, "123456789.125"},
        {1.0 / 3.0, "0.3333333333333"},
        {2.0 / 3.0, "0.6666666666667"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortestDecimal(c.value), c.text) << c.value;
    }
}

// Traced: 12800 bytes/s divided by 1024 is 12.5 kb/s and 512000 bytes is 500 Kb; 2097152 bytes is
// exactly 2 Mb, while 1000 / 1024 = 0.9765625 kb/s shows as 0.98.
TEST(ProgressRules, SpeedAndAmountReadInKilobytesThenMegabytes) {
    const struct {
        double speed;
        double downloaded;
        const char* text;
    } cases[] = {
        {12800, 512000, "速度 12.5kb/s       已下载500 Kb"},
        {0, 0, "速度 0kb/s       已下载0 Kb"},
        // Exactly 1024 kilobytes stay in kilobytes; one byte more turns to megabytes.
        {1024, 1048576, "速度 1kb/s       已下载1024 Kb"},
        {1024, 1048586, "速度 1kb/s       已下载1 Mb"},
        {1000, 2097152, "速度 0.98kb/s       已下载2 Mb"},
        {1536000, 52428800 + 524288, "速度 1500kb/s       已下载50.5 Mb"},
        // Rounded to two decimals, halves away from zero.
        {5, 1000000, "速度 0kb/s       已下载976.56 Kb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadInfoText(c.speed, c.downloaded), c.text) << c.downloaded;
    }
}

// The position is the downloaded share of the total as a whole percent: 3 of 8 is 37.5%, giving
// 38, and 4.99 of 1000 is 0.499%, giving 0; a total of 0 gives 0 however much was downloaded.
TEST(ProgressRules, ThePositionRoundsHalvesAwayAndThePercentLabelMovesAlong) {
    const struct {
        double downloaded;
        double total;
        int position;
        int left;
    } cases[] = {
        {1000000, 2000000, 50, 197},
        {0, 0, 0, 0},
        {5000, 0, 0, 0},
        {2000000, 2000000, 100, 395},
        {5, 1000, 1, 3},
        {4.99, 1000, 0, 0},
        {3, 8, 38, 150},
        {20, 100, 20, 79},
    };
    for (const auto& c : cases) {
        const int position = ProgressPosition(c.downloaded, c.total);
        EXPECT_EQ(position, c.position) << c.downloaded << " of " << c.total;
        EXPECT_EQ(PercentLabelLeft(position), c.left) << position;
    }
    // Every position from 0 to 100 maps to position * 395 / 100 in integer division, so 50 gives
    // 197 (19750 / 100, truncated) and 100 gives 395.
    for (int position = 0; position <= 100; ++position) {
        EXPECT_EQ(PercentLabelLeft(position), position * 395 / 100) << position;
    }
}

}  // namespace
