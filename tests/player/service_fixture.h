#pragma once
// Player tests against the fake music service on 127.0.0.1: the network as the program entry sets it (the
// window's time-out limit and message pump), with the service and the connectivity probe at the fake server.
#include <stdlib.h>

#include "platform/kit/runtime.h"
#include "platform/net/pump.h"
#include "platform/net/transport.h"
#include "platform/process/process.h"
#include "player/globals.h"
#include "services/defaults/defaults.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/fake_music_service.h"
#include "tests/support/fake_server.h"

namespace playertest {

// Called after the player's own set-up, which points the probe at a closed port.
inline void UseService(const testsupport::FakeServer& server) {
    net::SetTimeoutLimit(3000);
    net::SetMessagePump(kit::DoEvents);  // as the program entry does
    setenv(defaults::kServiceBaseVariable, server.BaseUrl().c_str(), 1);
    setenv(defaults::kProbeUrlVariable, server.BaseUrl().c_str(), 1);
}

inline void LeaveService() {
    net::SetMessagePump({});
    net::SetTimeoutLimit(0);
    unsetenv(defaults::kServiceBaseVariable);
    unsetenv(defaults::kProbeUrlVariable);
}

// The sound fixture with the fake music service behind the player.
class ServicePlayerTest : public SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        UseService(server_);
    }
    void TearDown() override {
        SoundPlayerTest::TearDown();
        LeaveService();
    }
    // Ends the running player; the next start begins from its files alone.
    void EndRun() {
        ReleaseGlobals();
        process::ReleaseInstanceLock();
        InitGlobals();
    }

    testsupport::FakeServer server_;
    testsupport::FakeMusicService service_{server_};
};

}  // namespace playertest
