// The engine reports every failure through `fehler` and never throws: running out of memory inside
// an operation becomes error 7.
#pragma once

#include <new>
#include <stdexcept>

#include "engine/common/fehler.h"

namespace dbf_engine {

// Runs an operation's body; what it returns, or a value-initialised result after setting 7.
template <class Rumpf>
auto ohneAusnahme(int& fehler, Rumpf&& rumpf) noexcept -> decltype(rumpf()) {
    try {
        return rumpf();
    } catch (const std::bad_alloc&) {
        fehler = F_SPEICHER;
    } catch (const std::length_error&) {
        fehler = F_SPEICHER;
    }
    return decltype(rumpf())();
}

}  // namespace dbf_engine
