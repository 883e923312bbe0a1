/*
 * Builds an input element with no setup beyond AUIOElement's.
 */
#include <AUBase/AUInputElement.h>

AUInputElement::AUInputElement(AUBase* audioUnit) : AUIOElement(audioUnit) {}
