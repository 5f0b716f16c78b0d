#pragma once
// The C library's locale for the program's text.

namespace brevalo::app {

// Takes the user's locale, but with UTF-8 text wherever it would not have it (the POSIX
// locale of a fresh system): the desktop receives the window captions in the locale's
// encoding, and only UTF-8 carries Japanese. Call before the application object exists.
void UseUtf8TextLocale();

}  // namespace brevalo::app
