// Switches the calling thread to the "C" locale for its lifetime, so that printf and
// strtod family calls (ours and libplist's) use a point as decimal separator whatever
// the process locale is.
#pragma once

#include <clocale>
#include <locale.h>

namespace CFInternal {

class CLocaleScope {
public:
    CLocaleScope() noexcept;
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t mPrevious = nullptr;
};

} // namespace CFInternal
