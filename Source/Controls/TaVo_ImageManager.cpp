#include "TaVo_ImageManager.h"

#include "TaVo_MainThread.h"

namespace {

TaVo_ImageManager* gSharedImageManager = nil; // made once, never destroyed

} // namespace

const std::array<const char*, TaVo_ImageManager::kImageCount>& TaVo_ImageManager::imageNames()
{
    static const std::array<const char*, kImageCount> names{
        "PV_FolderTiny", "TarvokinelleLogo", "PV_Initials",   "PV_AlertImage", "smallSine",
        "smallTriangle", "smallSquare",      "smallRampUp",   "smallRampDown", "smallRandom",
        "PV_PowerOn",    "PV_PowerOff",      "PV_MIDIKeys"};
    return names;
}

TaVo_ImageManager* TaVo_ImageManager::sharedImageManager()
{
    TaVo_AssertMainThread("TaVo_ImageManager");
    if (!gSharedImageManager) alloc()->init();
    return gSharedImageManager;
}

id TaVo_ImageManager::allocWithZone(NSZone*)
{
    TaVo_AssertMainThread("TaVo_ImageManager");
    if (gSharedImageManager) return nil;
    gSharedImageManager = new TaVo_ImageManager();
    gSharedImageManager->excludeFromLiveCount(); // lives for the process
    return gSharedImageManager;
}

TaVo_ImageManager* TaVo_ImageManager::init()
{
    if (!NSObject::init()) return nil;
    NSAutoreleaseScope pool;
    NSBundle* bundle = NSBundle::bundleForClass(classObject());
    for (std::size_t i = 0; i < kImageCount; ++i) {
        NSString* name = NSString::stringWithUTF8String(imageNames()[i]);
        NSString* path = bundle->pathForImageResource(name);
        if (!path)
            NSLog("TaVo_ImageManager: the image %s is missing from %s; it draws nothing", imageNames()[i],
                  bundle->resourcePath()->UTF8String());
        mImages[i] = NSImage::alloc()->initByReferencingFile(path);
    }
    return this;
}
