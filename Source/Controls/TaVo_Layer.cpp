/*
 * Composites the held layer on demand and frees it, clearing the pointer after release.
 */
#include "TaVo_Layer.h"

void TaVo_Layer::drawAtPoint(CGContextRef context, NSPoint point) const
{
    if (!context || !mLayer) return;
    CGContextDrawLayerAtPoint(context, CGPointMake(point.x, point.y), mLayer);
}

void TaVo_Layer::release()
{
    CGLayerRelease(mLayer);
    mLayer = nullptr;
}
