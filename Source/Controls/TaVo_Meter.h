// The editor's stereo level meter: two bars of thin segments side by side (one above
// the other when the meter is wider than high), each ending in a clip lamp zone of
// kClipZone points. The owner feeds it two levels per meter-timer tick; the meter
// shows their square roots, counts anything below kFloor (10^-3) as silence, rises at
// once and falls by decayCoef per tick, and lights a lamp at full scale that fades
// over kLampDraws draws. An idle meter's refresh costs nothing; a click puts the
// lamps out.
//
// Channel 2 lies at the view's origin (left column or bottom row), channel 1 at half
// the view's cross size, each half of it less one point. Unflipped; the geometry is
// taken from the bounds at initialisation. The three pictures of one channel (unlit,
// unlit with a lit lamp, fully lit) are cached layers. Main thread only.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_Layer.h"

class TaVo_Meter : public NSSubclass<TaVo_Meter, TaVo_BaseControl> {
public:
    TaVo_Meter* initWithFrame(NSRect frame) override;
    TaVo_Meter* initWithCoder(NSCoder* coder) override;
    void initCustomControl();

    BOOL isOpaque() override { return NO; }
    BOOL isFlipped() override { return NO; }
    BOOL wantsDefaultClipping() override { return YES; }

    // One tick of the meter timer with the two channels' peak levels (linear, 0 to 1
    // full scale; below 0 and NaN count as 0).
    void refreshChannel1(float level1, float level2);
    // One channel alone: the lamp lights above full scale, and the level is not
    // floored.
    void refreshChannel1(float level);
    void refreshChannel2(float level);

    // The colour of the lit segments (retained); the layers are drawn again at the
    // next draw. Nothing is redisplayed.
    void setMeterColor(NSColor* colour);
    NSColor* meterColor() const noexcept { return mMeterColor; }

    // Lamp brightness counters, lit while above kLampThreshold; the setters hold them
    // to [0, 1] (NaN gives 0) and redisplay.
    float clipCounter1() const noexcept { return mClipCounter1; }
    float clipCounter2() const noexcept { return mClipCounter2; }
    void setClipCounter1(float counter);
    void setClipCounter2(float counter);

    // The displayed levels, 0 to 1 of the bar.
    float amp1() const noexcept { return mAmp1; }
    float amp2() const noexcept { return mAmp2; }
    BOOL isVertical() const noexcept { return vertical; }

    void mouseDown(NSEvent* event) override;
    void drawRect(NSRect dirtyRect) override;

    static constexpr float kClipZone = 6.0f;        // points at the bar's end
    static constexpr float kLampThreshold = 0.1f;   // lit above this
    static constexpr float kLampStep = 0.005f;      // taken off per draw while lit
    static constexpr float kDecay = 0.82f;          // per tick: 50 ms at the editor's timer
    static constexpr int kLampDraws = 181;          // draws a lamp lit at 1 stays lit

protected:
    void dealloc() override;

private:
    void renderLayers(CGContextRef context);
    static void follow(float& amp, float value, float floor, float decay);
    void drawChannel(NSPoint origin, float& counter, float amp, NSRect clipRect);
    NSRect lengthScaled(float amp) const;

    CGContextRef context = nullptr; // of the current draw
    float mAmp1 = 0, mAmp2 = 0;
    float mClipCounter1 = 0, mClipCounter2 = 0;
    float minus60 = 0;  // the floor: 10^-3 of full scale
    float decayCoef = kDecay;
    NSColor* mMeterColor = nil; // retained
    TaVo_Layer backLayer, clipLayer, meterLayer;
    NSRect viewRect{};
    NSRect meterRect{};   // the part a level fills
    NSRect channelRect{}; // one channel's area
    NSRect clipRect1{}, clipRect2{};
    BOOL mInit = YES;
    BOOL vertical = NO;
};
