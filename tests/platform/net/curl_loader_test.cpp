// libcurl through the loader: not in the process until the first call, then every kind of argument reaches
// the library as libcurl's own API passes it. "Not loaded yet" is looked at in a fresh process, so it holds
// also when the whole program runs in one.
#include "platform/net/curl_loader.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/fake_server.h"

namespace {

using testsupport::FakeServer;
using testsupport::Reply;

size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

TEST(CurlLoaderTest, TheLibraryComesWithTheFirstCallNotWithTheProgram) {
    // In a fresh process of this program: the cases run before this one in the same process have made
    // their first call already. Exit 1: loaded before the call; 2: not loaded by it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (net::CurlLibraryLoaded())
                std::_Exit(1);
            CURL* handle = curl_easy_init();
            if (handle == nullptr || !net::CurlLibraryLoaded())
                std::_Exit(2);
            curl_easy_cleanup(handle);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// One request that passes a long, a text, a function, a curl_off_t and a header list in, and reads a long, a
// text and a curl_off_t back: the server sees exactly what each option says.
TEST(CurlLoaderTest, OptionsAndInformationOfEveryTypeReachTheLibrary) {
    FakeServer server;
    server.Route("/echo", [](const testsupport::RecordedRequest& request) {
        return Reply{.status = 201, .body = "got " + request.body + " " + request.Header("X-Probe")};
    });
    const std::string url = server.Url("/echo");

    CURL* handle = curl_easy_init();
    ASSERT_NE(handle, nullptr);
    std::string body;
    const char post[] = "abcdef";
    curl_slist* headers = curl_slist_append(nullptr, "X-Probe: yes");
    ASSERT_NE(headers, nullptr);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_URL, url.c_str()), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_POSTFIELDS, post), CURLE_OK);
    // Only the first three bytes of the body go out.
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(3)), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Collect), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 5000L), CURLE_OK);
    ASSERT_EQ(curl_easy_perform(handle), CURLE_OK);

    EXPECT_EQ(body, "got abc yes");
    long status = 0;
    EXPECT_EQ(curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
    EXPECT_EQ(status, 201);
    char* effective = nullptr;
    EXPECT_EQ(curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective), CURLE_OK);
    ASSERT_NE(effective, nullptr);
    EXPECT_EQ(std::string(effective), url);
    curl_off_t downloaded = 0;
    EXPECT_EQ(curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &downloaded), CURLE_OK);
    EXPECT_EQ(downloaded, static_cast<curl_off_t>(body.size()));
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
}

TEST(CurlLoaderTest, AnUnknownOptionGetsTheLibrarysOwnAnswer) {
    CURL* handle = curl_easy_init();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(curl_easy_setopt(handle, static_cast<CURLoption>(9999), 1L), CURLE_UNKNOWN_OPTION);
    curl_easy_cleanup(handle);
}

}  // namespace
