// The component entry of TarvokinelleCarbon.component: the open call makes the view
// object for the instance; every other call goes to the view base's dispatch.
#include "TarvokinelleCarbonView.h"

#include <AUBase/AUCarbonViewEntry.h>

extern "C" __attribute__((visibility("default"))) OSStatus TarvokinelleCarbonViewEntry(ComponentParameters* params,
                                                                                        void* storage)
{
    return AUCarbonViewEntry<TarvokinelleCarbonView>(params, storage);
}
