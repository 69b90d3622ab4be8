#pragma once
// C++20 coroutines from <coroutine>, or from <experimental/coroutine> where the standard library
// predates it (the web build's libc++, whose clang compiles the same coroutines against it).
// Code names the library's parts through engine::coro.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif
