#pragma once

#include <functional>
#include <stop_token>

// Runs `fn` on the user-interface thread (the thread of the Qt application
// object) and waits until it has run. On the user-interface thread itself, or
// without an application object, it runs at once. The wait gives up when `stop`
// is requested (the owner is shutting the calling thread down and may itself be
// the user-interface thread waiting for it): then `fn` is not run if it has not
// started yet, and the result is false. Exceptions from `fn` do not escape.
bool RunOnUIThreadAndWait(const std::function<void()>& fn, std::stop_token stop = {});

// True on the user-interface thread.
bool IsUIThread();
