/*
 * Raises unless the delegate answers the selector; the message drops one final colon, so "a:b:"
 * reads "a:b".
 */
#include "TaVo_Delegate.h"

#include <string>

void TaVo_Delegate::require(id delegate, const char* selector)
{
    if (delegate && delegate->respondsToSelector(sel(selector))) return;
    std::string name(selector);
    if (name.ends_with(':')) name.pop_back();
    NSException::raise(NSInternalInconsistencyException, "Delegate doesn't respond to %s", name.c_str());
}
