#include "CLocaleScope.h"

namespace CFInternal {

namespace {
locale_t CLocale() noexcept {
    // Made once and kept for the process.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
} // namespace

CLocaleScope::CLocaleScope() noexcept {
    if (locale_t c = CLocale())
        mPrevious = uselocale(c);
}

CLocaleScope::~CLocaleScope() {
    if (mPrevious)
        uselocale(mPrevious);
}

} // namespace CFInternal
