#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "app/TextLocale.h"

namespace brevalo::app {

void UseUtf8TextLocale() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) {
        return;
    }
    // Qt takes the locale from the environment again as it starts, so the character type
    // goes there; C.UTF-8 is on every glibc system. LC_ALL, when set, outranks LC_CTYPE.
    const char* utf8 = "C.UTF-8";
    const char* all = std::getenv("LC_ALL");
    setenv(all != nullptr && *all != '\0' ? "LC_ALL" : "LC_CTYPE", utf8, 1);
    std::setlocale(LC_ALL, "");
}

}  // namespace brevalo::app
