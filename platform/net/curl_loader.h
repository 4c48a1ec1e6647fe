#pragma once
// libcurl is loaded at its first use, not with the program: it and the libraries it pulls in (TLS, Kerberos,
// LDAP, SSH) cost start-up time and several MiB of memory, and a start-up without the network never needs
// them. curl_loader.cpp defines the libcurl functions that this program calls; each loads the library once
// (and starts it) and forwards the call, so callers use libcurl's own API as they always did. When the
// library cannot be loaded, every call gives its failure value (a null handle, CURLE_FAILED_INIT).

namespace net {

// True once libcurl is mapped into the process (loaded by a first call, or by anything else).
bool CurlLibraryLoaded();

}  // namespace net
