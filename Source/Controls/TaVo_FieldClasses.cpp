// The number and note fields, the text fields and the control labels.
#include "PV_FilteringTextField.h"
#include "TaVo_BundleClasses.h"
#include "TaVo_ControlLabel.h"
#include "TaVo_MIDINoteField.h"
#include "TaVo_NumberField.h"
#include "TaVo_TextField.h"
#include "TaVo_TextFieldCell.h"

const TaVo_BundleClasses::Group kFieldClasses("fields",
                                              NSRegisterClasses<TaVo_NumberField, TaVo_MIDINoteField, TaVo_TextField,
                                                                TaVo_TextFieldCell, TaVo_ControlLabel,
                                                                PV_FilteringTextField>);
