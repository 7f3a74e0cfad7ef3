#pragma once

namespace ka
{
/** Declared here and defined only by the kit's tests, which read the private
    layout and state of the components through it. */
struct KitTestAccess;
} // namespace ka
