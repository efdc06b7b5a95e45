// libcurl, loaded at the first proxy check rather than with the module:
// linked, it and the libraries it needs (Kerberos, LDAP, SSH, TLS) would
// cost every host tens of milliseconds at start-up for a check that most
// runs never make. Once loaded it stays for the life of the process, so a
// check worker that outlives the module's caller never loses it.
#pragma once

#include <curl/curl.h>

namespace proxy {

struct CurlLibrary {
  decltype(&curl_easy_init) easyInit;
  decltype(&curl_easy_cleanup) easyCleanup;
  decltype(&curl_easy_setopt) easySetopt;
  decltype(&curl_easy_perform) easyPerform;
  decltype(&curl_easy_getinfo) easyGetinfo;
  decltype(&curl_slist_append) slistAppend;
  decltype(&curl_slist_free_all) slistFreeAll;
};

// The loaded library, or nullptr when the system has none (the check then
// fails as any other failure of the library would). Safe from any thread.
const CurlLibrary* Curl();

}  // namespace proxy
