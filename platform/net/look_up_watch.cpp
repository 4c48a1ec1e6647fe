/*
 * Marks an easy handle as looking a host up, from libcurl's resolver-start callback until its
 * socket-option callback. On that mark, an owner either joins a worker thread or leaves it behind.
 * Watch installs both callbacks with this watch as their data; a look-up's start and Finished both
 * wake waiters on changed_.
 */
#include "platform/net/look_up_watch.h"

#include <curl/curl.h>

namespace net {

struct LookUpWatch::Callbacks {
    static int OnLookUpStart(void*, void*, void* self) {
        auto* watch = static_cast<LookUpWatch*>(self);
        {
            std::lock_guard lock(watch->mutex);
            watch->lookingUp_ = true;
        }
        watch->changed_.notify_all();
        return 0;
    }

    static int OnSocket(void* self, curl_socket_t, curlsocktype) {
        auto* watch = static_cast<LookUpWatch*>(self);
        std::lock_guard lock(watch->mutex);
        watch->lookingUp_ = false;
        return CURL_SOCKOPT_OK;
    }
};

void LookUpWatch::Watch(void* easy) {
    CURL* handle = static_cast<CURL*>(easy);
    curl_easy_setopt(handle, CURLOPT_RESOLVER_START_FUNCTION, &Callbacks::OnLookUpStart);
    curl_easy_setopt(handle, CURLOPT_RESOLVER_START_DATA, this);
    curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &Callbacks::OnSocket);
    curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, this);
}

bool LookUpWatch::LookingUp() {
    std::lock_guard lock(mutex);
    return lookingUp_;
}

void LookUpWatch::Finished() {
    {
        std::lock_guard lock(mutex);
        finished_ = true;
    }
    changed_.notify_all();
}

void LookUpWatch::EndThread(std::thread& thread) {
    if (!thread.joinable())
        return;
    std::unique_lock lock(mutex);
    // Blocks until the thread has finished or a look-up has begun; when both hold, finished_ wins
    // and the thread is joined. dropped_ is set under mutex, which the thread holds while calling
    // back its owner.
    changed_.wait(lock, [this] { return finished_ || lookingUp_; });
    if (finished_) {
        lock.unlock();
        thread.join();
    } else {
        dropped_ = true;
        lock.unlock();
        thread.detach();
    }
}

}  // namespace net
