// The executable of the bundle the bundle tests lay out: a principal class and a
// helper, registered through the bundle's class-registration function.
#include <Foundation/Foundation.h>

class FoundationTestFactory : public NSSubclass<FoundationTestFactory, NSObject> {
public:
    static NSClassTable<FoundationTestFactory> classTable();
    NSUInteger interfaceVersion() const { return 0; }
    NSString* description() override;
};

class FoundationTestHelper : public NSSubclass<FoundationTestHelper, NSObject> {
public:
    NSString* description() override;
};

NSClassTable<FoundationTestFactory> FoundationTestFactory::classTable()
{
    return {.methods = {{"interfaceVersion", &FoundationTestFactory::interfaceVersion}}};
}

NSString* FoundationTestFactory::description() { return "Tarvokinelle"_ns; }

NSString* FoundationTestHelper::description() { return "helper"_ns; }

extern "C" __attribute__((visibility("default"))) void NSBundleRegisterClasses()
{
    NSRegisterClasses<FoundationTestFactory, FoundationTestHelper>();
}
