// An input bus. Instruments have none; the class gives the scope its element type.
#pragma once

#include <AUBase/AUIOElement.h>

class AUInputElement : public AUIOElement {
public:
    explicit AUInputElement(AUBase* audioUnit);
};
