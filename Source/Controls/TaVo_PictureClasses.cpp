// The sound-setting pictures: filter response, oscillator tone and LFO wave shape.
#include "TaVo_BundleClasses.h"
#include "TaVo_FilterView.h"
#include "TaVo_OscillatorView.h"
#include "TaVo_WaveShapeView.h"

const TaVo_BundleClasses::Group kPictureClasses("pictures",
                                                NSRegisterClasses<TaVo_FilterView, TaVo_OscillatorView, TaVo_WaveShapeView>);
