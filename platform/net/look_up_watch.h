#pragma once
// A transfer's end that never waits for a name look-up. Ending a libcurl transfer whose host name is still
// being looked up makes libcurl wait for its look-up thread, which may not answer for a long time (a dead
// name server). A LookUpWatch, set on the transfer's handle, knows when a look-up is under way:
//  - a transfer on the calling thread asks LookingUp() and ends such a transfer elsewhere;
//  - the owner of a transfer on a thread of its own ends that thread with EndThread(): joined when it ends
//    at once, left to end on its own when it is looking a host up.
// Shared between the owner and its thread (std::shared_ptr), as the thread may outlive the owner.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace net {

class LookUpWatch {
  public:
    // Watches the look-ups of one libcurl easy handle (a CURL*), from a look-up's start until a socket is
    // opened. The watch must outlive the handle.
    void Watch(void* easy);

    // True while a look-up is under way.
    bool LookingUp();

    // The thread has done all it does.
    void Finished();

    // The owner, once it has asked the thread to stop: joins it, or, while it looks a host up, leaves it to
    // end on its own and marks the owner gone (Dropped).
    void EndThread(std::thread& thread);

    // Held by the thread while it calls back its owner, so no call runs once the owner is gone; Dropped()
    // is asked under it.
    std::mutex mutex;
    bool Dropped() const { return dropped_; }

  private:
    struct Callbacks;  // libcurl's calls, with libcurl's types

    std::condition_variable changed_;
    bool lookingUp_ = false;
    bool finished_ = false;
    bool dropped_ = false;
};

}  // namespace net
