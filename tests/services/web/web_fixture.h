#pragma once
// The fixture of the web request tests: a fake server, short time-outs so a stall ends quickly, and no
// message pump left behind.
#include <gtest/gtest.h>

#include "platform/net/pump.h"
#include "platform/net/transport.h"
#include "tests/support/fake_server.h"

class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override { net::SetTimeoutLimit(2000); }
    void TearDown() override {
        net::SetTimeoutLimit(0);
        net::SetMessagePump({});
    }
    testsupport::FakeServer server;
};
