// The panels, the image view, the link label and the section caption.
#include "TaVo_BundleClasses.h"
#include "TaVo_FillRect.h"
#include "TaVo_ImageView.h"
#include "TaVo_NoTabHeader.h"
#include "TaVo_RoundRect.h"
#include "TaVo_RoundRect2.h"
#include "TaVo_URLLabel.h"

const TaVo_BundleClasses::Group kPanelClasses("panels", NSRegisterClasses<TaVo_FillRect, TaVo_ImageView, TaVo_RoundRect,
                                                                          TaVo_RoundRect2, TaVo_URLLabel,
                                                                          TaVo_NoTabHeader>);
