/*
 * Wraps a CGContext and keeps, per thread, the current context and a stack of saved ones. Saving
 * and restoring also save and restore the CGContext's own state, so calls must be paired on the
 * same thread.
 */
#include <AppKit/NSGraphicsContext.h>

#include <vector>

namespace {

// The thread's current context and the contexts remembered by saveGraphicsState,
// each holding one reference.
struct ThreadContexts {
    NSGraphicsContext* current = nullptr;
    // May hold nulls, for saves made with no current context.
    std::vector<NSGraphicsContext*> saved;
    ~ThreadContexts()
    {
        for (NSGraphicsContext* c : saved) {
            if (c) c->release();
        }
        if (current) current->release();
    }
};

ThreadContexts& Contexts()
{
    thread_local ThreadContexts contexts;
    return contexts;
}

} // namespace

NSGraphicsContext* NSGraphicsContext::graphicsContextWithGraphicsPort(CGContextRef port, BOOL flipped)
{
    NSGraphicsContext* context = alloc()->initWithGraphicsPort(port, flipped);
    return NSAutorelease(context);
}

NSGraphicsContext* NSGraphicsContext::initWithGraphicsPort(CGContextRef port, BOOL flipped)
{
    if (!init()) return nil;
    // Without a port there is nothing to wrap; the half-built object is released before nil is
    // returned.
    if (!port) {
        release();
        return nil;
    }
    mPort = CGContextRetain(port);
    mFlipped = flipped;
    return this;
}

void NSGraphicsContext::dealloc()
{
    CGContextRelease(mPort);
    mPort = nullptr;
    super::dealloc();
}

NSGraphicsContext* NSGraphicsContext::currentContext() { return Contexts().current; }

void NSGraphicsContext::setCurrentContext(NSGraphicsContext* context)
{
    ThreadContexts& contexts = Contexts();
    // Retained before the old one is released, so setting the same context again cannot free it.
    if (context) context->retain();
    if (contexts.current) contexts.current->release();
    contexts.current = context;
}

void NSGraphicsContext::saveGraphicsState()
{
    ThreadContexts& contexts = Contexts();
    NSGraphicsContext* current = contexts.current;
    if (current) {
        current->retain();
        CGContextSaveGState(current->mPort);
    }
    // Pushed even when null, so the matching restore brings back "no context".
    contexts.saved.push_back(current);
}

void NSGraphicsContext::restoreGraphicsState()
{
    ThreadContexts& contexts = Contexts();
    if (contexts.saved.empty()) return;
    NSGraphicsContext* context = contexts.saved.back();
    contexts.saved.pop_back();
    setCurrentContext(context);
    if (context) {
        // Applies to the context that was saved, not the one being replaced. The stack's reference
        // goes last, after setCurrentContext has taken its own.
        CGContextRestoreGState(context->mPort);
        context->release();
    }
}

void NSGraphicsContext::flushGraphics() { CGContextFlush(mPort); }

void NSGraphicsContext::setShouldAntialias(BOOL antialias)
{
    mAntialias = antialias;
    CGContextSetShouldAntialias(mPort, antialias);
}
