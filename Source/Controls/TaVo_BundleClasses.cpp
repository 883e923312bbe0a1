#include "TaVo_BundleClasses.h"

#include <utility>

namespace {

struct Entry {
    std::string name;
    TaVo_BundleClasses::Registration registerClasses;
};

// Filled before main() from the groups' static objects, read after.
std::vector<Entry>& Groups()
{
    static auto* groups = new std::vector<Entry>; // lives for the process
    return *groups;
}

} // namespace

TaVo_BundleClasses::Group::Group(const char* name, Registration registerClasses)
{
    Groups().push_back({name, registerClasses});
}

void TaVo_BundleClasses::registerAll()
{
    for (const Entry& group : Groups())
        if (group.registerClasses) group.registerClasses();
}

std::vector<std::string> TaVo_BundleClasses::groupNames()
{
    std::vector<std::string> names;
    for (const Entry& group : Groups()) names.push_back(group.name);
    return names;
}
