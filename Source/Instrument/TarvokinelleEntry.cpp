// The component entry of Tarvokinelle.component: the open call makes the
// instrument with its eight PercussionNote voices; every other call goes to the
// base's dispatch.
#include "PercussionNotePool.h"
#include "Tarvokinelle.h"

#include <AUBase/AUComponentEntry.h>

namespace {

class TarvokinelleComponent final : public Tarvokinelle {
public:
    explicit TarvokinelleComponent(ComponentInstance instance)
        : Tarvokinelle(instance, std::make_unique<PercussionNotePool>())
    {
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) OSStatus TarvokinelleEntry(ComponentParameters* params,
                                                                              void* storage)
{
    return AUComponentEntry<TarvokinelleComponent>(params, storage);
}
