#pragma once

#include <type_traits>
#include <utility>

// The edge between a host and the plug-in: a C++ exception thrown behind an
// entry point (by the framework, or an allocation that fails) must never
// cross into the host, which cannot catch it and aborts. Each entry point
// makes its call through one of these and answers with an error instead.
// Neither allocates, so both serve the audio thread too.
namespace entry_boundary
{
// What `call` returns, or `onThrow` when it throws.
template <typename Call>
std::invoke_result_t<Call> answerOr(std::invoke_result_t<Call> onThrow, Call&& call) noexcept
{
    try
    {
        return std::forward<Call>(call)();
    }
    catch (...)
    {
        return onThrow;
    }
}

// Runs `call`, which answers nothing; an exception ends it there.
template <typename Call>
void run(Call&& call) noexcept
{
    try
    {
        std::forward<Call>(call)();
    }
    catch (...)
    {
    }
}
} // namespace entry_boundary
