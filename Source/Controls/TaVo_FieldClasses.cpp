// The number and note fields.
#include "TaVo_BundleClasses.h"
#include "TaVo_MIDINoteField.h"
#include "TaVo_NumberField.h"

const TaVo_BundleClasses::Group kFieldClasses("fields", NSRegisterClasses<TaVo_NumberField, TaVo_MIDINoteField>);
