// The delegate messages of the controls (selectors, the pad button): a message goes
// out only after respondsToSelector: has confirmed it; a delegate that lacks it, or a
// missing delegate, is a wiring fault of the interface file and raises
// NSInternalInconsistencyException "Delegate doesn't respond to <selector without its
// colon>". Controls check before they change any state of their own, so a refused
// message leaves them as they were; the toolkit's dispatcher logs the exception.
#pragma once

#include <Foundation/Foundation.h>

class TaVo_Delegate {
public:
    TaVo_Delegate() = delete;

    // Raises unless delegate is set and responds to selector.
    static void require(id delegate, const char* selector);
    // require, then sends the message (arguments as NSSendMessage takes them).
    template <class Signature, class... Arguments>
    static void send(id delegate, const char* selector, Arguments&&... arguments)
    {
        require(delegate, selector);
        NSSendMessage<Signature>(delegate, sel(selector), std::forward<Arguments>(arguments)...);
    }
};
