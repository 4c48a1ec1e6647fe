#pragma once
// The connectivity probe's connection attempt: a TCP connection to the address's host and port, closed at
// once. It sends nothing and loads no HTTP library, so the start-up can ask for it cheaply. The name lookup
// and the connect share the one time-out: a lookup still running when it passes is left to end on its own
// thread, and the check answers false. The time-out is kept on the transport's clock (SetClock), and the
// probe is one of the waits of the running user action (action_budget.h).
#include <netdb.h>

namespace net {

// The name lookup the check uses, with getaddrinfo's arguments and result (the list is freed with
// freeaddrinfo). Tests put a lookup of their own in place so that no name ever leaves the machine; a null
// function restores getaddrinfo.
using NameLookup = int (*)(const char* host, const char* service, const addrinfo* hints, addrinfo** result);
void SetNameLookup(NameLookup lookup);

}  // namespace net
