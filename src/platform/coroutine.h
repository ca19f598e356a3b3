#pragma once

// The coroutine types of whichever standard library builds the game: the
// browser build's libc++ still keeps them under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace sf::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace sf::co
#else
#include <experimental/coroutine>
namespace sf::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace sf::co
#endif
